#pragma once

#include "UI/Common/Seams/CreateBackupViewControllerDelegate.h"
#include "UI/Common/Seams/PedalPresetsBackupAdapterDelegate.h"
#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointer>

#include <functional>
#include <vector>

class OrvelTextField;
class QLabel;
class OrvelTextView;
class SheetButton;

// The sheet in which the user names a backup of the connected pedal, starts
// it, follows its progress and may stop it. It covers its container (the
// main window's content), dims it, and drops its box into place; closing runs
// the same way back. It only collects the texts and shows what the preset
// list's adapter reports: the backup runs in the list's core.
//
// Entering: the two inputs, CANCEL and CREATE (on while the name is not
// empty); Return in the name creates, Escape closes the sheet without telling
// anyone. Creating: the progress message and bar, CANCEL BACKUP. A success
// stays 2 s with its last progress, then closes; a stop closes at once; a
// failure that is not the user's stop stays, with its reason and CANCEL.
// Main thread; the reports may come from any thread.
class CreateBackupViewController : public SheetBase, public PedalPresetsBackupAdapterDelegate {
    Q_OBJECT
public:
    enum class State { entering, creating, stopping, finished, failed, closing };

    explicit CreateBackupViewController(QWidget* parent = nullptr);
    ~CreateBackupViewController() override;

    // True from a sheet's set-up until a sheet starts closing.
    static bool anotherBackupViewIsExist();

    // The main window: told of CANCEL.
    void setMainWindowControllerDelegate(CreateBackupViewControllerDelegate* delegate)
    {
        mainWindowControllerDelegate_.set(delegate);
    }
    // The preset list's adapter: the create, stop and interrupt requests.
    void setPedalPresetsAdapterDelegate(CreateBackupViewControllerDelegate* delegate)
    {
        pedalPresetsAdapterDelegate_.set(delegate);
    }

    // Covers `container` (following its size), takes the focus into the name
    // and slides in.
    void showSelf(QWidget* container) override;
    // Slides out, then runs `completion`; the flag is cleared as it starts.
    // A second close while one runs adds its completion to it.
    void close(std::function<void()> completion) override;

    // The actions of CANCEL, CREATE and CANCEL BACKUP.
    void cancel();
    void create();
    void interruptBackup();

    // ---- PedalPresetsBackupAdapterDelegate
    void backupProgressUpdated(float progressValue, const QString& message) override;
    void backupCreated(bool success) override;

    State state() const { return state_; }
    OrvelTextField* headerTextField() const { return header_; }
    OrvelTextView* nameTextView() const { return nameText_; }
    OrvelTextView* descriptionTextView() const { return descriptionText_; }
    QWidget* nameView() const { return nameView_; }
    QWidget* descriptionView() const { return descriptionView_; }
    QLabel* inProgressTextField() const { return inProgress_; }
    QProgressBar* progressIndicator() const { return progress_; }
    QLabel* infoLabel() const { return info_; }
    SheetButton* cancelButton() const { return cancel_; }
    SheetButton* createButton() const { return create_; }
    SheetButton* cancelBackupButton() const { return cancelBackup_; }
    // The box's distance from the sheet's top, and its height, in place.
    int topOffset() const { return topOffset_; }
    int contentHeight() const { return contentHeight_; }

    static constexpr int contentWidth = 360;
    static constexpr int enteringHeight = 320;
    static constexpr int enteringTopOffset = 170;
    static constexpr int progressHeight = 152;
    static constexpr int progressTopOffset = 254;
    static constexpr int successCloseMs = 2000;
    static constexpr const char* failedText = "Backup failed";

protected:
    void keyPressEvent(QKeyEvent* event) override;
    int contentTop() const override { return topOffset_; }
    QList<QWidget*> focusRing() const override;

private:
    void setupUI();
    // Return and Escape in the name; true when handled.
    bool nameCommand(int command);
    void showEnteringLayout();
    void showProgressLayout();
    void showFailure();
    // Slides out, then leaves its container.
    void closeAndRemove();
    void applyResult(bool success);

    WeakDelegate<CreateBackupViewControllerDelegate> mainWindowControllerDelegate_;
    WeakDelegate<CreateBackupViewControllerDelegate> pedalPresetsAdapterDelegate_;
    State state_ = State::entering;
    // CANCEL BACKUP was pressed: the result that follows is the stop's.
    bool stopRequested_ = false;
    bool flagHeld_ = false;
    QString lastMessage_;
    std::vector<std::function<void()>> closeCompletions_;
    int topOffset_ = enteringTopOffset;
    int contentHeight_ = enteringHeight;

    OrvelTextField* header_ = nullptr;
    OrvelTextField* nameCaption_ = nullptr;
    OrvelTextField* descriptionCaption_ = nullptr;
    QWidget* nameView_ = nullptr;
    QWidget* descriptionView_ = nullptr;
    OrvelTextView* nameText_ = nullptr;
    OrvelTextView* descriptionText_ = nullptr;
    QLabel* inProgress_ = nullptr;
    BackupProgressBar* progress_ = nullptr;
    QLabel* info_ = nullptr;
    SheetButton* cancel_ = nullptr;
    SheetButton* create_ = nullptr;
    SheetButton* cancelBackup_ = nullptr;
};
