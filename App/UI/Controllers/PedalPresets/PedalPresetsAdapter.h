#pragma once

#include "UI/Window/MainWindowProtocols.h"

#include <QObject>
#include <QPointer>

class PedalPresetsPresenterWrapper;

// The preset list's adapter, in its role of carrying out the right panel's
// confirmed READ and WRITE: it hands them to its bridge, and does nothing
// without one. The panel's other requests are the main window's.
class PedalPresetsAdapter : public QObject, public RightPedalPanelDelegate {
    Q_OBJECT
public:
    explicit PedalPresetsAdapter(QObject* parent = nullptr) : QObject(parent) {}

    void link(PedalPresetsPresenterWrapper* wrapper) { wrapper_ = wrapper; }
    PedalPresetsPresenterWrapper* wrapper() const { return wrapper_; }

    void showUpdaterWindow(QWidget*) override {}
    void showPresetReplaceConfirmation(QObject*) override {}
    void showPresetSwapConfirmation(QObject*) override {}
    void writeButtonPressed(PedalPresetsWriteAsker* panel) override;
    void readButtonPressed(PedalPresetsReadAsker* panel) override;
    void createBackupButtonPressed(QObject*) override {}

private:
    PedalPresetsPresenterWrapper* wrapper_ = nullptr;
};
