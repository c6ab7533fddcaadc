#pragma once

#include "UI/Common/PlaceholderView.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"

class LeftPanelDelegate;
class PresetLibraryPresenterWrapper;

// The preset library. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class PresetLibraryViewController : public PlaceholderView,
                                    public PresetLibraryAsker,
                                    public UploadBackupViewControllerDelegate,
                                    public PresetLibraryAdapterDelegate {
public:
    explicit PresetLibraryViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("PresetLibraryViewController"), parent) {}

    PresetLibraryPresenterWrapper* presenter = nullptr;
    // The main window.
    LeftPanelDelegate* delegate = nullptr;

    // The adapter of its presenter; none without a presenter.
    PresetLibraryAdapter* adapter() const;
    PresetLibraryAdapterAsker* getAdapter() override { return adapter(); }

    // ---- UploadBackupViewControllerDelegate
    void cancelButtonPressed() override {}
    void loadButtonPressed(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals) override;
    // Any thread.
    void interruptButtonPressed(std::function<void()> onCancel) override;
    void backupLoaded(bool) override {}
    QStringList pedalList(UIPedalType type) override;

    // ---- PresetLibraryAdapterDelegate: the sheets come from the main window.
    void applyBackup(const QString& name, UIPedalType pedalType) override;
    void renameBackup(const QString& name, const QString& description) override;
    void dropBackupOnPedal(int backupIndex) override;

    // Row heights of the library's tables: presets, folders and pedal
    // folders, backups.
    static constexpr int defaultHeightCell = 34;
    static constexpr int folderHeightCell = 42;
    static constexpr int backupHeightCell = 58;
};
