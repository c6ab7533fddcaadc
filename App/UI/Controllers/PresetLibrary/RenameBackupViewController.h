#pragma once

#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"

#include <functional>

class OrvelTextField;
class OrvelTextView;
class SheetButton;

// The sheet that gives a backup a new name and description. It covers its
// container, dims it and drops its box in; the name field has the focus.
// RENAME (on while the name is not empty; Return in a field while it is on)
// sends the texts as typed to the library panel's adapter and asks the main
// window to close the sheet; CANCEL only asks the main window; Escape in a
// field closes the sheet telling no one. In import mode RENAME and CANCEL
// report through the import operations instead. Main thread.
class RenameBackupViewController : public SheetBase {
    Q_OBJECT
public:
    explicit RenameBackupViewController(QWidget* parent = nullptr);
    ~RenameBackupViewController() override;

    // True while a rename sheet is on screen, until its closing starts.
    static bool anotherBackupViewIsExist();

    // Inputs, set before viewDidLoad.
    void setMainWindowControllerDelegate(RenameBackupViewControllerDelegate* delegate)
    {
        mainWindowControllerDelegate_.set(delegate);
    }
    void setPresetLibraryAdapterDelegate(RenameBackupViewControllerDelegate* delegate)
    {
        presetLibraryAdapterDelegate_.set(delegate);
    }
    QString backupName;
    QString backupDescription;
    bool importMode = false;

    // Fills the fields. Once.
    void viewDidLoad();
    // Covers `container`, slides in, focuses the name and raises the flag.
    void showSelf(QWidget* container) override;
    // Slides out, then runs `completion` (also when the sheet has gone); the
    // flag is cleared as it starts.
    void close(std::function<void()> completion) override;

    void rename();
    void cancel();

    OrvelTextField* headerTextField() const { return header_; }
    OrvelTextView* nameTextView() const { return nameText_; }
    OrvelTextView* descriptionTextView() const { return descriptionText_; }
    SheetButton* cancelButton() const { return cancel_; }
    SheetButton* renameButton() const { return rename_; }

    static constexpr int contentWidth = 360;
    static constexpr int contentHeight = 290;
    static constexpr int topOffset = 170;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    int contentTop() const override { return topOffset; }
    QList<QWidget*> focusRing() const override;

private:
    void setupUI();
    // Return and Escape in a field; true when handled.
    bool textCommand(int command);

    WeakDelegate<RenameBackupViewControllerDelegate> mainWindowControllerDelegate_;
    WeakDelegate<RenameBackupViewControllerDelegate> presetLibraryAdapterDelegate_;
    bool loaded_ = false;
    bool flagHeld_ = false;
    bool closing_ = false;

    OrvelTextField* header_ = nullptr;
    OrvelTextField* nameCaption_ = nullptr;
    OrvelTextField* descriptionCaption_ = nullptr;
    QWidget* nameView_ = nullptr;
    QWidget* descriptionView_ = nullptr;
    OrvelTextView* nameText_ = nullptr;
    OrvelTextView* descriptionText_ = nullptr;
    SheetButton* cancel_ = nullptr;
    SheetButton* rename_ = nullptr;
};
