#pragma once

class QObject;

// Who confirms the preset list's slot replacements and swaps: the right panel.
class PedalPresetsViewControllerDelegate {
public:
    virtual ~PedalPresetsViewControllerDelegate() = default;
    // `asking` is passed on unchanged to the confirmation.
    virtual void showPresetReplaceConfirmation(QObject* asking) = 0;
    virtual void showPresetSwapConfirmation(QObject* asking) = 0;
    // The exported file could not be written.
    virtual void showExportFailed() {}
};
