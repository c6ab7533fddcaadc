#pragma once

#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"

#include <QPointer>

#include <functional>

class BackupProgressBar;
class OrvelTextField;
class PresetLibraryAdapter;
class PresetLibraryPresenterWrapper;
class SheetButton;
class SheetCheckBox;

// The sheet that previews the presets the library read from a ".syx" file:
// the pedal row and a row per preset, as the library draws them, and the
// choice of a new folder named after the file. IMPORT confirms: the sheet
// then shows how many presets are in so far, and asks the main window to
// close it once the library has them all stored; CANCEL and Escape discard
// what was read, until IMPORT. Each tells the library's bridge once. It
// covers its container, dims it and drops its box in; the rows come as it
// slides in. Main thread.
class ImportPresetsViewController : public SheetBase, public OrvelTableViewDataSource {
    Q_OBJECT
public:
    explicit ImportPresetsViewController(QWidget* parent = nullptr);
    ~ImportPresetsViewController() override;

    // Inputs, set before viewDidLoad.
    PresetLibraryPresenterWrapper* presenter = nullptr;
    void setDelegate(ImportPresetsViewDelegate* delegate) { delegate_.set(delegate); }
    QString importAsFolderName;

    // Takes the adapter from the presenter and fills the folder name. Once.
    void viewDidLoad();
    // Covers `container`, slides in and shows the rows as it starts.
    void showSelf(QWidget* container) override;
    // Slides out, then runs `completion` (also when the sheet has gone).
    void close(std::function<void()> completion) override;

    void import();
    void cancel();
    // Escape: the bridge is told at once, the main window on the next turn.
    void cancelOperation();

    // ---- OrvelTableViewDataSource
    int numberOfRows(OrvelTableView* table) override;
    QWidget* viewForRow(OrvelTableView* table, int row) override;
    int heightOfRow(OrvelTableView* table, int row) override;
    QString accessibleText(OrvelTableView* table, int row) override;

    OrvelTextField* headerTextField() const { return header_; }
    // What the read left out or changed; hidden when nothing was.
    OrvelTextField* summaryTextField() const { return summary_; }
    OrvelTableView* tableView() const { return table_; }
    SheetCheckBox* importAsFolderButton() const { return importAsFolder_; }
    OrvelTextField* importAsFolderNameTextField() const { return folderName_; }
    SheetButton* cancelButton() const { return cancel_; }
    SheetButton* importButton() const { return import_; }
    // While an import runs: "IMPORTING 1200 OF 3000 PRESETS" over its bar.
    OrvelTextField* progressTextField() const { return progressText_; }
    BackupProgressBar* progressBar() const { return progressBar_; }
    bool isImporting() const { return importing_; }

    static constexpr int contentWidth = 420;
    static constexpr int contentHeight = 420;
    static constexpr int topOffset = 118;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    int contentTop() const override { return topOffset; }

private:
    void setupUI();
    void showProgress(int placed, int total);
    void importFinished();

    WeakDelegate<ImportPresetsViewDelegate> delegate_;
    QPointer<PresetLibraryAdapter> adapter_;
    bool loaded_ = false;
    // The rows are shown from the slide-in on.
    bool rowsShown_ = false;
    bool importing_ = false;

    OrvelTextField* header_ = nullptr;
    OrvelTextField* summary_ = nullptr;
    OrvelTableView* table_ = nullptr;
    SheetCheckBox* importAsFolder_ = nullptr;
    OrvelTextField* folderName_ = nullptr;
    SheetButton* cancel_ = nullptr;
    SheetButton* import_ = nullptr;
    QWidget* folderRow_ = nullptr;
    QWidget* progressRow_ = nullptr;
    OrvelTextField* progressText_ = nullptr;
    BackupProgressBar* progressBar_ = nullptr;
};
