#pragma once

#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/ChoiceField.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"
#include "UI/Common/Seams/CreateBackupViewControllerDelegate.h"

#include <QPointer>

#include <functional>
#include <map>

class BackupProgressBar;
class OrvelTextField;
class QLabel;
class SheetButton;
class SheetCheckBox;

// The sheet that uploads a stored backup to a connected pedal of its model.
// It covers its container (the main window's content), dims it and drops its
// box into place. The form asks for the pedal and the parts to restore;
// UPLOAD turns it into the progress stage (message, percentage, bar and the
// interrupt's CANCEL). It slides away after the delay once the library
// reports the upload finished; a confirmed interrupt brings the form back
// with "UPLOAD INTERRUPTED". The upload itself runs in the library's core,
// reached through the delegate.
//
// Keys: while it listens, Return uploads when UPLOAD shows and is enabled,
// Escape cancels in the form; either then stops its listening (Escape in
// the progress stage does only that). Main thread; the progress callback
// may be called on any thread.
class UploadBackupViewController : public SheetBase, public ChoiceFieldDelegate {
    Q_OBJECT
public:
    enum class Stage { form, progress };
    using ProgressCallback = std::function<void(const QString& message, float progress, bool isFinished)>;
    // Runs `work` once the close delay has passed.
    using Delay = std::function<void(QObject* context, std::function<void()> work)>;

    explicit UploadBackupViewController(QWidget* parent = nullptr);
    ~UploadBackupViewController() override;

    // True from a sheet's set-up until it closes.
    static bool anotherBackupViewIsExist();

    // Inputs, set before viewDidLoad.
    void setMainWindowControllerDelegate(CreateBackupViewControllerDelegate* delegate)
    {
        mainWindowControllerDelegate_.set(delegate);
    }
    void setDelegate(UploadBackupViewControllerDelegate* delegate) { delegate_.set(delegate); }
    UploadBackupViewControllerDelegate* delegate() const { return delegate_.get(); }
    UIPedalType deviceType = UIPedalType::undefined;
    QString backupName;
    int backupIndex = -1;
    // The wait between a finished report and the slide-out; 2 s by default.
    void setCloseDelay(Delay delay) { closeDelay_ = std::move(delay); }

    // The set-up: pedal choices, question, check boxes, the form shown. Once.
    void viewDidLoad();
    // Covers `container` (following its size), takes the focus and slides in.
    void showSelf(QWidget* container) override;
    // Shows a report of the library: on the main thread, from any thread.
    ProgressCallback getUpdateCallback();
    // Slides out, then runs `completion` (also when the sheet has gone); the
    // flag is cleared as it starts.
    void close(std::function<void()> completion) override;

    // The buttons and check boxes.
    void cancel();
    void upload();
    void interruptBackup();
    void presetsClicked();
    void globalsClicked();
    // Return and Escape while listening; true when the key was the sheet's.
    bool keyDown(int key);

    // ---- ChoiceFieldDelegate
    void choiceFieldSelectValue(int value) override;
    void choceFieldClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                           ChoiceField* field) override;

    // The question with the name, upper-cased and fitted to 180 points of `font`.
    static QString questionText(const QString& name, const std::function<double(const QString&)>& width);
    // "message NN%": the progress in whole percent, truncated; 0 when not finite.
    static QString progressText(const QString& message, float progress);
    // Whether the model's globals cannot be restored (the Kavrinth models).
    static bool hidesGlobals(UIPedalType type);

    Stage stage() const { return stage_; }
    bool pedalConnected() const { return pedalConnected_; }
    bool listensToKeys() const { return listening_; }
    // The bar's value, 0 to 100, as last set.
    double progressValue() const { return progressValue_; }
    OrvelTextField* headerTextField() const { return header_; }
    QLabel* messageTitle() const { return message_; }
    OrvelTextField* pedalLabel() const { return pedalLabel_; }
    ChoiceField* pedalDropdown() const { return pedalDropdown_; }
    SheetCheckBox* presetsCheckbox() const { return presets_; }
    SheetCheckBox* globalsCheckbox() const { return globals_; }
    OrvelTextField* descriptionTextField() const { return description_; }
    SheetButton* cancelButton() const { return cancel_; }
    SheetButton* createButton() const { return create_; }
    QLabel* inProgressTextField() const { return inProgress_; }
    BackupProgressBar* progressIndicator() const { return progress_; }
    SheetButton* cancelBackupButton() const { return cancelBackup_; }
    // The box's distance from the sheet's top and its height.
    int topOffset() const { return topOffset_; }
    int contentHeight() const { return contentHeight_; }

    static constexpr int contentWidth = 360;
    static constexpr int formTopOffset = 170;
    static constexpr int formHeight = 248;
    static constexpr int progressTopOffset = 218;
    static constexpr int progressHeight = 152;
    static constexpr int closeDelayMs = 2000;
    static constexpr double nameWidthLimit = 180;
    static constexpr const char* interruptedText = "UPLOAD INTERRUPTED";

protected:
    void keyPressEvent(QKeyEvent* event) override;
    int contentTop() const override { return topOffset_; }
    QList<QWidget*> focusRing() const override;

private:
    void setupUI();
    void updateUploadEnabled();
    void showForm();
    void showProgress();
    void applyReport(const QString& message, float progress, bool finished);
    void scheduleClose();
    // Leaves its container and clears the flag, at once.
    void removeSelf();

    WeakDelegate<CreateBackupViewControllerDelegate> mainWindowControllerDelegate_;
    WeakDelegate<UploadBackupViewControllerDelegate> delegate_;
    Delay closeDelay_;
    Stage stage_ = Stage::form;
    bool loaded_ = false;
    bool pedalConnected_ = false;
    bool listening_ = false;
    bool flagHeld_ = false;
    bool closing_ = false;
    // The interrupt was asked and not answered yet.
    bool interruptPending_ = false;
    // The core reported the upload's end: it is what the sheet shows, and an
    // answer to an interrupt that comes after it changes nothing.
    bool ended_ = false;
    // Counts the uploads and interrupts, so that a late close or answer of an
    // earlier one is known.
    int closeTicket_ = 0;
    double progressValue_ = 0;
    int topOffset_ = formTopOffset;
    int contentHeight_ = formHeight;

    OrvelTextField* header_ = nullptr;
    QLabel* message_ = nullptr;
    OrvelTextField* pedalLabel_ = nullptr;
    ChoiceField* pedalDropdown_ = nullptr;
    SheetCheckBox* presets_ = nullptr;
    SheetCheckBox* globals_ = nullptr;
    OrvelTextField* description_ = nullptr;
    SheetButton* cancel_ = nullptr;
    SheetButton* create_ = nullptr;
    QLabel* inProgress_ = nullptr;
    BackupProgressBar* progress_ = nullptr;
    SheetButton* cancelBackup_ = nullptr;
};
