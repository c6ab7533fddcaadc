#pragma once

class QObject;
class QString;

// Who confirms the preset list's slot replacements and swaps: the right panel.
class PedalPresetsViewControllerDelegate {
public:
    virtual ~PedalPresetsViewControllerDelegate() = default;
    // `asking` is passed on unchanged to the confirmation.
    virtual void showPresetReplaceConfirmation(QObject* asking) = 0;
    virtual void showPresetSwapConfirmation(QObject* asking) = 0;
    // The exported file could not be written.
    virtual void showExportFailed() {}
    // A write did not store these slots, named as their rows show them.
    virtual void showPresetsNotWritten(const QString& /*slots*/) {}
};
