#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"
#include "UI/Controllers/SaveAs/SaveAsAdapter.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QPointer>

#include <functional>
#include <memory>

class DestinationFieldConfigurator;
class OrvelButton;
class OrvelTextField;
class OrvelTextView;
class QLabel;
class QLineEdit;
class QVariantAnimation;
class SheetButton;

// A field of the save-as sheet that Tab reaches and a screen reader hears as
// a combo box: its title and, after it, the value it shows ("Storage,
// Library"). Its keys go to `keyHandler` first; a screen reader's press
// runs `pressHandler`. An expandable one tells whether it is open.
class SaveAsChoiceField : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    SaveAsChoiceField(const QString& title, QWidget* parent);

    void setValueText(const QString& value);
    QString valueText() const { return value_; }
    void setExpanded(bool expanded);

    std::function<bool(QKeyEvent*)> keyHandler;
    std::function<void()> pressHandler;
    bool expandable = false;

    QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }
    QString accessibleText() const override;
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString title_;
    QString value_;
    bool expanded_ = false;
};

// The save-as sheet: over the main window it takes a name, Library or Pedal,
// and a destination from a list that opens under the destination field, and
// saves or cancels. The request, the rows, the chosen row and its kind live
// in the adapter; the sheet shows them, hands every action to the adapter
// and tells its delegate (the main window) of SAVE and CANCEL. It drops in
// over a darkening veil and goes the same way back. Main thread.
class SaveAsViewController : public SheetBase,
                             public SaveAsAdapterDelegate,
                             public ChoiceListExpandMenuDelegate,
                             public OrvelTableViewDataSource,
                             public NodeTableCellViewDelegate,
                             public SaveAsControllerInput {
    Q_OBJECT
public:
    explicit SaveAsViewController(QWidget* parent = nullptr);
    ~SaveAsViewController() override;

    // The bridge, set by the screen factory; empty once the screen closed.
    QPointer<SaveAsPresenterWrapper> presenter;

    void setDelegate(SaveAsViewDelegate* delegate) { delegate_.set(delegate); }
    SaveAsViewDelegate* delegate() const override { return delegate_.get(); }
    // The bridge's adapter while the screen is open.
    SaveAsAdapter* adapter() const;

    // Links the adapter and asks it for the first model; once (showSelf runs
    // it when no one has).
    void viewDidLoad();
    // Covers `container`, following its size, slides in and puts the typing
    // into the name.
    void showSelf(QWidget* container) override;
    // Slides out, closes the screen through the bridge while the sheet still
    // exists, then runs `completion` in every case.
    void close(std::function<void()> completion) override;

    // ---- from the bridge (SaveAsControllerInput)
    void bridgeReleased(const SaveAsPresenterWrapper* bridge) override;

    // ---- actions
    void save();
    void cancel();
    void cancelOperation();
    void openStorage();
    // The storage menu's rows: Library and Pedal, Pedal inactive without slots.
    ChoiceListExpandMenu::Choices storageChoices() const;
    // A click on the destination area: opens or closes the list.
    void updateExpandStateView();
    void updateState(bool collapsed);
    // The choice of the storage menu: the key's position in it.
    void newValueSelected(int position, PopupWindowView* popup) override;

    // ---- SaveAsAdapterDelegate
    void modelUpdateComplete() override;
    void libraryModelUpdated() override;
    void saveNameUpdate(const QString& name) override;
    void destinationTypeChanged(UISource source, DestinationFieldType type) override;
    void storageChanged() override;
    void updateSaveButtonState(bool enabled) override;

    // ---- the destination list
    void updateTypeDestinationField(DestinationFieldType type);
    void updateValueDestinationField(UISource source, DestinationFieldType type);
    void reloadData();
    void singleClickCell(int row);
    void doubleClickMainTableView(int row);
    int heightOfRow(int row) const;

    // ---- OrvelTableViewDataSource
    int numberOfRows(OrvelTableView* table) override;
    QWidget* viewForRow(OrvelTableView* table, int row) override;
    int heightOfRow(OrvelTableView*, int row) override { return heightOfRow(row); }
    void selectionIsChanging(OrvelTableView* table) override;
    void doubleAction(OrvelTableView*, int row) override { doubleClickMainTableView(row); }
    // A row's name for a screen reader: what its cell shows.
    QString accessibleText(OrvelTableView* table, int row) override;
    // The arrow keys move the list's selection: the cells show it.
    void selectionDidChange(OrvelTableView* table) override { selectionIsChanging(table); }

    // ---- NodeTableCellViewDelegate
    void shevronDidClicked(NodeTableCellView* cell) override;
    void nodeDidRename(NodeTableCellView*, const QString&) override {}

    // ---- sizes
    static constexpr double expandedHeightView = 363;
    static constexpr double defaultHeightView = 32;
    static constexpr int defaultAnimationMs = 200;
    static constexpr double contentViewVerticalOffsets = 16;
    static constexpr int topOffset = 118;
    static constexpr int contentWidth = 420;

    // ---- parts, read by the main window and tests
    bool isCollapsed() const { return isCollapsed_; }
    OrvelTextView* presetNameTextView() const { return nameText_; }
    QWidget* nameErrorLabel() const { return nameError_; }
    OrvelTextField* storageLabel() const { return storageLabel_; }
    SaveAsChoiceField* storageFieldContainer() const { return storageField_; }
    SheetButton* saveButton() const { return saveButton_; }
    SheetButton* cancelButton() const { return cancelButton_; }
    SaveAsChoiceField* destinationArea() const { return destinationArea_; }
    // The prompt in the open list's header.
    QWidget* listHeader() const { return listHeader_; }
    QLineEdit* tagsView() const { return tagsView_; }
    QWidget* destinationContentView() const { return destinationContentView_; }
    QWidget* destinationContainerFieldView() const { return destinationContainerFieldView_; }
    OrvelTableView* tableView() const { return tableView_; }
    OrvelButton* collapseButton() const { return collapseButton_; }
    QString collapseImageName() const { return collapseImageName_; }
    DestinationFieldConfigurator* destinationFieldConfigurator() const { return configurator_.get(); }
    // The destination area's height now, and the animation of its last change.
    double destinationHeight() const { return destinationHeight_; }
    QVariantAnimation* destinationAnimation() const { return destinationAnimation_; }
    // The panel's height without its destination area.
    int panelHeightWithoutDestination() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // 118 from the top while the box fits; never past the margin below.
    int contentTop() const override;
    QList<QWidget*> focusRing() const override;
    // The box keeps its width and the destination area's height.
    void layoutContent() override;

private:
    void setupUI();
    void setupTableView();
    void updateUI(const SaveInfo& info);
    void updateStorageLabel(UISource source);
    void updatePresetNameLabel(const QString& name);
    void showEmptyNameError();
    void hideEmptyNameError();
    // Return in the name; true when handled.
    bool nameCommand(int command);
    // The keys of the storage field, of the closed destination area and of
    // the open list; true when handled.
    bool storageKey(QKeyEvent* event);
    bool destinationKey(QKeyEvent* event);
    bool listKey(QKeyEvent* event);
    // The next storage that can be chosen, `step` away, round the list.
    void stepStorage(int step);
    // Opens the list and puts the keyboard on its chosen row once it shows.
    void openListFromKeyboard();
    void updateDestinationValueText();
    void performExpandView();
    void performCollapseView();
    // Animates the destination area to `height`, then runs `done`; a change
    // still running ends first, its completion with it.
    void animateDestination(double height, std::function<void()> done);
    void setDestinationHeight(double height);
    void layoutDestinationArea();
    void setCollapseImage(const QString& name);
    QString presetName() const;
    DestinationFieldConfigurator& configurator();

    WeakDelegate<SaveAsViewDelegate> delegate_;
    bool loaded_ = false;
    bool isCollapsed_ = true;
    bool closing_ = false;
    double destinationHeight_ = defaultHeightView;
    std::function<void()> destinationDone_;
    std::unique_ptr<DestinationFieldConfigurator> configurator_;
    QString collapseImageName_;

    QVariantAnimation* destinationAnimation_ = nullptr;
    OrvelTextField* header_ = nullptr;
    OrvelTextField* nameCaption_ = nullptr;
    OrvelTextField* storageCaption_ = nullptr;
    OrvelTextField* tagsCaption_ = nullptr;
    QWidget* nameField_ = nullptr;
    OrvelTextView* nameText_ = nullptr;
    QLabel* nameError_ = nullptr;
    SaveAsChoiceField* storageField_ = nullptr;
    OrvelTextField* storageLabel_ = nullptr;
    SaveAsChoiceField* destinationArea_ = nullptr;
    OrvelTextField* listHeader_ = nullptr;
    bool focusListWhenShown_ = false;
    QWidget* destinationContainerFieldView_ = nullptr;
    QWidget* destinationContentView_ = nullptr;
    OrvelButton* collapseButton_ = nullptr;
    OrvelTableView* tableView_ = nullptr;
    QLineEdit* tagsView_ = nullptr;
    SheetButton* saveButton_ = nullptr;
    SheetButton* cancelButton_ = nullptr;
};
