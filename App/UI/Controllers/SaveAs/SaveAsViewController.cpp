/*
 * Shows the save-as sheet and turns clicks and keys into calls on the adapter, which holds the
 * request and the rows. The sheet itself keeps how it looks, such as whether the destination list
 * is open and how tall it is. The adapter reports back through the delegate methods, which refill
 * the fields and reload the list. Methods ask adapter() afresh each time, because the bridge can
 * be released while the sheet still stands. showSelf loads the sheet once and presents it; saving
 * and cancelling end in a call to the window delegate, not in closing the sheet here.
 */
#include "UI/Controllers/SaveAs/SaveAsViewController.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCells.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/LibraryCells.h"
#include "UI/Controllers/SaveAs/DestinationFieldConfigurator.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

using SheetParts::block;
using SheetParts::makeButton;
using SheetParts::makeCaption;
using SheetParts::setTextColor;
using SheetParts::spaced;

constexpr double kLetterSpacing = SheetParts::letterSpacing;
constexpr int kFieldHeight = 36;
constexpr int kStorageHeight = 32;
constexpr int kTagsHeight = 32;
constexpr int kMargin = 24;
constexpr int kBlockGap = 12;

const QString kShevronUp = QStringLiteral("icon-shevron-up-light");
const QString kShevronDown = QStringLiteral("icon-shevron-down-light");

// A rounded field in the field colour.
template <typename Field>
Field* styledField(Field* field, int height, const char* name)
{
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedHeight(height);
    setIbBackgroundColor(field, OrvelColors::inactivePanelControl());
    setIbCornerRadius(field, 4);
    return field;
}

QWidget* makeField(QWidget* parent, int height, const char* name)
{
    return styledField(new QWidget(parent), height, name);
}

bool isPlainKey(const QKeyEvent* event, std::initializer_list<int> keys)
{
    // The keypad flag is masked out, so Enter on the numeric pad counts as plain. With any other
    // modifier, such as Shift, the key does not.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end();
}

} // namespace

// ---- the sheet's choice fields

SaveAsChoiceField::SaveAsChoiceField(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
{
    // A plain QWidget takes no focus by default; this lets both Tab and a click give it to the
    // field.
    setFocusPolicy(Qt::StrongFocus);
}

void SaveAsChoiceField::setValueText(const QString& value)
{
    if (value == value_)
        return;
    value_ = value;
    // The value is part of the accessible name, so a new value has to be reported as a changed
    // name. The test above keeps a repeated value from being reported again.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void SaveAsChoiceField::setExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    // Both bits are set whichever way the field went: they tell which states changed, and
    // addAccessibleStates supplies the new values.
    QAccessible::State states;
    states.expanded = true;
    states.collapsed = true;
    notifyStateChanged(this, states);
}

// The title Storage with the value Library reads "Storage, Library"; before a value is set it
// reads "Storage".
QString SaveAsChoiceField::accessibleText() const
{
    return value_.isEmpty() ? title_ : title_ + QStringLiteral(", ") + value_;
}

void SaveAsChoiceField::addAccessibleStates(QAccessible::State& state) const
{
    // A field that cannot expand reports none of these states, so it is not read out as collapsed.
    if (!expandable)
        return;
    state.expandable = true;
    state.expanded = expanded_;
    state.collapsed = !expanded_;
}

QStringList SaveAsChoiceField::accessibleActions() const
{
    // Without a handler no press is offered, so assistive tools do not announce an action that
    // would do nothing.
    return pressHandler ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
}

void SaveAsChoiceField::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction() && pressHandler)
        pressHandler();
}

void SaveAsChoiceField::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(event)) {
        event->accept();
        return;
    }
    // QWidget ignores the key, which then travels up through the parents. That is how Escape on a
    // closed field reaches the sheet's own keyPressEvent and cancels.
    QWidget::keyPressEvent(event);
}

SaveAsViewController::SaveAsViewController(QWidget* parent)
    : SheetBase(QStringLiteral("SaveAsViewController"), contentWidth, parent)
{
    setupUI();
    setupTableView();
}

SaveAsViewController::~SaveAsViewController()
{
    // The adapter keeps a plain pointer to its delegate, so the sheet has to withdraw before it
    // goes. A delegate set by someone else in the meantime is left alone.
    if (SaveAsAdapter* held = adapter(); held && held->delegate() == this)
        held->setDelegate(nullptr);
}

// Null without a bridge, and also once the bridge has dropped its adapter, so callers test the
// result at each use.
SaveAsAdapter* SaveAsViewController::adapter() const { return presenter ? presenter->getAdapter() : nullptr; }

void SaveAsViewController::bridgeReleased(const SaveAsPresenterWrapper* bridge)
{
    // A call from an earlier bridge leaves a newer one in place.
    if (presenter.data() == bridge)
        presenter = nullptr;
}

// Builds the widgets once, from the constructor. The column layout arranges the blocks, but the
// parts inside the destination area are placed by hand in layoutDestinationArea, because the list
// lies under a strip of fixed height while the area grows and shrinks.
void SaveAsViewController::setupUI()
{
    QWidget* content = contentContainer();

    header_ =
        makeCaption(content, QStringLiteral("SAVE PRESET AS"), spaced(OrvelFontType::bold, 14), "headerTextField");
    header_->setAlignment(Qt::AlignCenter);
    const QFont small = spaced(OrvelFontType::regular, 11);
    nameCaption_ = makeCaption(content, QStringLiteral("NAME"), small, "nameTextField");
    storageCaption_ = makeCaption(content, QStringLiteral("STORAGE"), small, "storageTextField");
    tagsCaption_ = makeCaption(content, QStringLiteral("TAGS"), small, "tagsTextField");

    nameField_ = makeField(content, kFieldHeight, "presetNameField");
    nameText_ = new OrvelTextView(nameField_);
    nameText_->setObjectName(QStringLiteral("presetNameTextView"));
    nameText_->setupClickOutside();
    nameText_->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of being typed into the name.
    nameText_->setTabChangesFocus(true);
    nameText_->isOneLine = true;
    nameText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    nameText_->setFont(spaced(OrvelFontType::regular, 14));
    nameText_->textColor = QColor::fromRgbF(1, 1, 1, 0.8f);
    nameText_->setPlaceholderText(QStringLiteral("PRESET NAME"));
    nameText_->viewport()->setAutoFillBackground(false);
    nameText_->setStyleSheet(QStringLiteral("background: transparent"));
    QPalette palette = nameText_->palette();
    palette.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.8f));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.5f));
    nameText_->setPalette(palette);
    nameText_->setKernValue(kLetterSpacing);
    nameText_->disablePaste = true;
    nameText_->doCommandBySelector = [this](OrvelTextView::TextCommand command) {
        return nameCommand(static_cast<int>(command));
    };
    // The filter sees a key before the text view does; eventFilter uses that to take the
    // empty-name error away before the text changes.
    nameText_->installEventFilter(this);
    auto* nameLayout = new QVBoxLayout(nameField_);
    nameLayout->setContentsMargins(8, 2, 8, 2);
    nameLayout->addWidget(nameText_);

    nameError_ = new QLabel(QStringLiteral("NAME IS REQUIRED"), content);
    nameError_->setObjectName(QStringLiteral("nameErrorLabel"));
    nameError_->setFont(spaced(OrvelFontType::regular, 11));
    setTextColor(nameError_, QPalette::WindowText, OrvelColors::redCrl9());
    nameError_->hide();

    storageField_ =
        styledField(new SaveAsChoiceField(QStringLiteral("Storage"), content), kStorageHeight, "storageFieldContainer");
    storageField_->setCursor(Qt::PointingHandCursor);
    storageField_->keyHandler = [this](QKeyEvent* event) { return storageKey(event); };
    // An assistive press steps to the next storage, as Space does, instead of opening the menu.
    storageField_->pressHandler = [this] { stepStorage(1); };
    storageField_->installEventFilter(this);
    storageLabel_ = makeCaption(storageField_, QString(), spaced(OrvelFontType::regular, 14), "storageLabel");
    auto* storageShevron = new QLabel(storageField_);
    storageShevron->setPixmap(imageNamed(kShevronDown).pixmap(16, 16));
    // A press on the chevron falls through to the field, whose filter opens the menu.
    storageShevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* storageRow = new QHBoxLayout(storageField_);
    storageRow->setContentsMargins(8, 0, 8, 0);
    storageRow->addWidget(storageLabel_, 1);
    storageRow->addWidget(storageShevron);

    // The destination area: the chosen destination and the chevron on top;
    // the list under them while it is open.
    destinationArea_ = new SaveAsChoiceField(QStringLiteral("Destination"), content);
    destinationArea_->setObjectName(QStringLiteral("destinationArea"));
    destinationArea_->expandable = true;
    destinationArea_->keyHandler = [this](QKeyEvent* event) { return destinationKey(event); };
    destinationArea_->pressHandler = [this] { updateExpandStateView(); };
    setIbBackgroundColor(destinationArea_, OrvelColors::inactivePanelControl());
    setIbCornerRadius(destinationArea_, 4);
    destinationArea_->installEventFilter(this);
    destinationArea_->setCursor(Qt::PointingHandCursor);
    destinationContainerFieldView_ = new QWidget(destinationArea_);
    destinationContainerFieldView_->setObjectName(QStringLiteral("destinationContainerFieldView"));
    setIbCornerRadius(destinationContainerFieldView_, 4);
    // This field covers most of the area's top strip. Letting the mouse through it and its
    // children keeps a press there reaching the area, which toggles the list.
    destinationContainerFieldView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    destinationContentView_ = new QWidget(destinationContainerFieldView_);
    destinationContentView_->setObjectName(QStringLiteral("destinationContentView"));
    // While the list is open the field gives way to the prompt to choose.
    listHeader_ = makeCaption(destinationArea_, DestinationFieldConfigurator::zeroCaseText,
                              spaced(OrvelFontType::regular, 14), "listHeader");
    listHeader_->setKernValue(0.55f);
    setTextColor(listHeader_, QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.5f));
    listHeader_->hide();
    collapseButton_ = OrvelButton::createDefaultButton(destinationArea_);
    collapseButton_->setObjectName(QStringLiteral("collapseButton"));
    collapseButton_->setIconSize(QSize(16, 16));
    // The area around the button takes the keys for opening and closing, so the button stays out
    // of the focus order.
    collapseButton_->setFocusPolicy(Qt::NoFocus);
    collapseButton_->setAccessibleName(QStringLiteral("Destinations"));
    connect(collapseButton_, &QPushButton::clicked, this, [this] { updateExpandStateView(); });
    tableView_ = new OrvelTableView(destinationArea_);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->viewport()->setAutoFillBackground(false);
    // The cells draw their own selection.
    QPalette tablePalette = tableView_->palette();
    tablePalette.setColor(QPalette::Base, Qt::transparent);
    tablePalette.setColor(QPalette::Highlight, Qt::transparent);
    tableView_->setPalette(tablePalette);
    // Reached from the destination area while the list is open.
    tableView_->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the list for the next field; the arrows move in it.
    tableView_->setTabKeyNavigation(false);
    tableView_->installEventFilter(this);
    tableView_->hide();
    setDestinationHeight(defaultHeightView);
    setCollapseImage(kShevronDown);

    // Nothing fills the tags: the field is drawn disabled, an area that takes
    // neither the focus nor typing, and a screen reader finds it unavailable.
    tagsView_ = styledField(new QLineEdit(content), kTagsHeight, "tagsView");
    tagsView_->setReadOnly(true);
    tagsView_->setFrame(false);
    tagsView_->setContextMenuPolicy(Qt::NoContextMenu);
    tagsView_->setFocusPolicy(Qt::NoFocus);
    tagsView_->setEnabled(false);
    setViewAlpha(tagsView_, 0.4);
    setTextColor(tagsView_, QPalette::Base, Qt::transparent);
    nameText_->setAccessibleName(QStringLiteral("Preset Name"));
    // Named after the storage it shows once the first model came.
    storageLabel_->setAccessibleName(QStringLiteral("Storage"));
    tableView_->setAccessibleName(QStringLiteral("Destinations"));
    tagsView_->setAccessibleName(QStringLiteral("Tags"));

    cancelButton_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                               OrvelColors::defaultTextColor(), "cancelButton");
    saveButton_ =
        makeButton(content, QStringLiteral("SAVE"), OrvelColors::yellowAccent1(), OrvelColors::accent2(), "saveButton");
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    // Until the adapter's first report.
    saveButton_->setEnabled(false);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, 18, kMargin, 18);
    column->setSpacing(kBlockGap);
    column->addWidget(header_);
    auto* nameBlock = block(nameCaption_, nameField_);
    nameBlock->addWidget(nameError_);
    column->addLayout(nameBlock);
    column->addLayout(block(storageCaption_, storageField_));
    column->addWidget(destinationArea_);
    column->addLayout(block(tagsCaption_, tagsView_));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);

    // The list comes right after the area that opens it, and Tab passes over it while it is
    // hidden. focusRing names the same widgets in the same order, so a change here belongs there
    // too.
    setTabOrder(nameText_, storageField_);
    setTabOrder(storageField_, destinationArea_);
    setTabOrder(destinationArea_, tableView_);
    setTabOrder(tableView_, cancelButton_);
    setTabOrder(cancelButton_, saveButton_);
    content->setFixedWidth(contentWidth);
    // Repeated now that the column is complete. The first call, further up, ran before any layout
    // existed and could not size the content by it.
    setDestinationHeight(defaultHeightView);
}

void SaveAsViewController::setupTableView()
{
    // The cell kinds are registered before their ids are tied to this table, since viewForRow
    // later has the table make cells by those ids.
    registerLibraryCells();
    registerPedalPresetCells();
    tableView_->setRowHeight(LibraryCells::defaultHeight);
    for (const auto cell : ViewID::allCases<ViewID::LeftPanelTableCell>())
        registerCell(tableView_, ViewID::rawValue(cell));
    registerCell(tableView_, PedalPresetCells::presetCellId());
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setDataSource(this);
    tableView_->setDragEnabled(false);
    tableView_->setDragDropMode(QAbstractItemView::NoDragDrop);
    connect(tableView_, &OrvelTableView::rowClicked, this, [this](int row, QPoint at) {
        // A press on a cell's chevron is the chevron's.
        if (auto* cell = qobject_cast<NodeTableCellView*>(tableView_->viewAtRow(row))) {
            for (auto* button : cell->findChildren<OrvelButton*>(QStringLiteral("shevronButton"))) {
                const QPoint inCell = cell->mapFrom(tableView_->viewport(), at);
                // A hidden or disabled chevron does not catch the press, which then chooses the
                // row as anywhere else in the cell. When the chevron does take it, the return
                // keeps the same press from also changing the selection.
                if (button->isVisible() && button->isEnabled() && button->geometry().contains(inCell)) {
                    button->click();
                    return;
                }
            }
        }
        singleClickCell(row);
    });
}

// ---- loading, presentation, dismissal

void SaveAsViewController::viewDidLoad()
{
    // Showing the sheet again must not send the initial request a second time.
    if (loaded_)
        return;
    loaded_ = true;
    // The bridge is not known to the constructor, so the name rule can be picked only here.
    // Without a bridge the filter stays off.
    nameText_->needFilter = presenter && presenter->needFilter();
    nameText_->isCendralJQ = false;
    // The list starts closed, the field filled from what the adapter holds.
    updateState(isCollapsed_);
    if (SaveAsAdapter* held = adapter()) {
        // The delegate is set before the request goes out, so an answer given during the call
        // already reaches the sheet.
        held->setDelegate(this);
        held->startInitialRequest();
    }
}

void SaveAsViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    viewDidLoad();
    present(container);
    // The name takes the focus after present(), when the sheet is in its container.
    nameText_->setFocus(Qt::OtherFocusReason);
}

void SaveAsViewController::close(std::function<void()> completion)
{
    closing_ = true;
    // The bridge is asked to close after the slide-out, so the sheet keeps its data while it
    // moves. The sheet may be destroyed before the slide ends; the guard then skips the bridge,
    // and the completion still runs.
    QPointer<SaveAsViewController> self(this);
    presentation()->slideOut([self, completion = std::move(completion)] {
        if (self && self->presenter)
            self->presenter->close();
        if (completion)
            completion();
    });
}

// ---- name, save, cancel

QString SaveAsViewController::presetName() const { return nameText_->toPlainText(); }

void SaveAsViewController::updatePresetNameLabel(const QString& name)
{
    QString shown = name;
    // Null characters would count as text without being visible. A name made of two of them
    // becomes empty here, so save() stops at it as at any empty name.
    shown.remove(QChar(u'\0'));
    nameText_->setPlainText(shown);
    // The spacing is set again because the text has just been replaced as a whole; the cursor then
    // goes to the end, ready for more typing.
    nameText_->setKernValue(kLetterSpacing);
    nameText_->moveCursor(QTextCursor::End);
}

void SaveAsViewController::showEmptyNameError()
{
    if (presetName().isEmpty())
        nameError_->show();
}

// Works while the name is still empty, which is the moment before the first character goes in;
// eventFilter calls it then. With text in the field it changes nothing.
void SaveAsViewController::hideEmptyNameError()
{
    if (presetName().isEmpty())
        nameError_->hide();
}

void SaveAsViewController::save()
{
    if (presetName().isEmpty()) {
        showEmptyNameError();
        return;
    }
    hideEmptyNameError();
    // The adapter gets the name before the window hears of the save, because the window may react
    // by closing the sheet, and the way to the adapter ends with it.
    if (SaveAsAdapter* held = adapter())
        held->save(presetName());
    if (auto* host = delegate_.get())
        host->savePressed();
}

void SaveAsViewController::cancel()
{
    if (auto* host = delegate_.get())
        host->closePressed();
}

// Reached from key handling in the name and in the sheet. The queued call lets the key event
// finish before the window can take the sheet apart, and it is dropped if the sheet is destroyed
// first. The Cancel button does not need the detour and goes through cancel().
void SaveAsViewController::cancelOperation()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* host = delegate_.get())
                host->closePressed();
        },
        Qt::QueuedConnection);
}

bool SaveAsViewController::nameCommand(int command)
{
    switch (static_cast<OrvelTextView::TextCommand>(command)) {
    case OrvelTextView::TextCommand::insertNewline:
        // Return on an empty name is reported as not taken, and nothing is saved. With a name it
        // follows the same two steps as save().
        if (presetName().isEmpty())
            return false;
        if (SaveAsAdapter* held = adapter())
            held->save(presetName());
        if (auto* host = delegate_.get())
            host->savePressed();
        return true;
    case OrvelTextView::TextCommand::cancelOperation:
        cancelOperation();
        return true;
    default:
        return false;
    }
}

// ---- storage

ChoiceListExpandMenu::Choices SaveAsViewController::storageChoices() const
{
    ChoiceListExpandMenu::Choices choices;
    SaveAsAdapter* held = adapter();
    if (!held)
        return choices;
    // The keys 0 and 1 double as source numbers. openStorage and updateStorageLabel look a source
    // up by its number, and newValueSelected turns 0 into library and 1 into pedal, so these
    // places have to agree when a storage is added.
    for (const auto& [key, title] : held->storageValues)
        choices.emplace(key, ChoiceListExpandMenu::Choice{title, true, nullptr});
    // No slots to save into: Pedal cannot be chosen.
    if (held->getPedalModel().empty())
        if (auto pedal = choices.find(static_cast<int>(UISource::pedal)); pedal != choices.end())
            pedal->second.isActive = false;
    return choices;
}

void SaveAsViewController::openStorage()
{
    SaveAsAdapter* held = adapter();
    if (!storageField_ || !held)
        return;
    const std::set<int> selected{static_cast<int>(held->getSaveInfo()->source)};
    auto* menu = new ChoiceListExpandMenu(storageField_->width(), storageChoices(), selected, false, this);
    menu->setDelegate(this);
    // The corner is in the coordinates of the content container, which is also where the menu is
    // shown, so the menu lands exactly over the field.
    const QPoint at = storageField_->geometry().topLeft();
    menu->showMenu(QPointF(at), contentContainer());
    menu->move(at);
}

void SaveAsViewController::newValueSelected(int position, PopupWindowView*)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    // The position counts the entries of the menu and is turned back into a key: position 1 gives
    // key 1, the pedal. A missing key equals neither number and ends as undefined.
    const auto key = ChoiceListExpandMenu::keyAtPosition(storageChoices(), position);
    const UISource source = key == 0 ? UISource::library : key == 1 ? UISource::pedal : UISource::undefined;
    // Choosing the storage that is already set must not reach the adapter as a change.
    if (source == held->getSaveInfo()->source)
        return;
    held->setSource(source);
}

void SaveAsViewController::updateUI(const SaveInfo& info)
{
    // The type goes before the value, because it chooses the layout the value is then written
    // into.
    updateStorageLabel(info.source);
    updateTypeDestinationField(info.destinationType);
    updateValueDestinationField(info.source, info.destinationType);
}

void SaveAsViewController::updateStorageLabel(UISource source)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const auto title = held->storageValues.find(static_cast<int>(source));
    // A source without a title, such as undefined, leaves the last title standing.
    if (title != held->storageValues.end()) {
        storageLabel_->setStringValue(title->second);
        storageField_->setValueText(title->second);
    }
}

// ---- adapter reports

void SaveAsViewController::modelUpdateComplete()
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const SaveInfoPtr info = held->getSaveInfo();
    // A full model also replaces the text in the name field. A library update, by contrast,
    // reloads the rows and leaves the name and the destination field alone.
    updatePresetNameLabel(info->name);
    updateUI(*info);
    reloadData();
}

void SaveAsViewController::libraryModelUpdated() { reloadData(); }

void SaveAsViewController::saveNameUpdate(const QString& name) { updatePresetNameLabel(name); }

void SaveAsViewController::destinationTypeChanged(UISource source, DestinationFieldType type)
{
    updateTypeDestinationField(type);
    updateValueDestinationField(source, type);
    reloadData();
}

void SaveAsViewController::storageChanged()
{
    reloadData();
    if (SaveAsAdapter* held = adapter())
        updateUI(*held->getSaveInfo());
}

void SaveAsViewController::updateSaveButtonState(bool enabled) { saveButton_->setEnabled(enabled); }

// ---- the destination area

DestinationFieldConfigurator& SaveAsViewController::configurator()
{
    // Made at first use, when setupUI has already built the view it fills.
    if (!configurator_)
        configurator_ = std::make_unique<DestinationFieldConfigurator>(destinationContentView_);
    return *configurator_;
}

void SaveAsViewController::updateTypeDestinationField(DestinationFieldType type)
{
    configurator().configureLayout(type);
    // The type is on screen now, so the one the adapter holds as pending is dropped; otherwise the
    // next collapse would lay it out again.
    if (SaveAsAdapter* held = adapter())
        held->clearUpdatedDestinationType();
}

void SaveAsViewController::updateValueDestinationField(UISource source, DestinationFieldType type)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    // The source decides which model the chosen row is read from. With no row chosen the
    // configurator is not called and the field keeps its contents.
    if (source == UISource::library) {
        if (const auto row = held->getLibrarySelected())
            configurator().updateLibraryUIValue(row, type);
    } else if (source == UISource::pedal) {
        if (const auto slot = held->getPedalSelectedModel())
            configurator().updatePedalPresetUIValue(*slot);
    }
    // The accessible value is refreshed in both cases, so a screen reader does not keep an earlier
    // choice.
    updateDestinationValueText();
}

void SaveAsViewController::updateDestinationValueText()
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    // What the field shows, or its prompt when nothing that takes a preset is chosen.
    const SaveInfoPtr info = held->getSaveInfo();
    // A request of type zeroCase reads as the prompt even if a row is selected. Otherwise the
    // field reads just like the chosen row in the list.
    const QString chosen = info->destinationType == DestinationFieldType::zeroCase
                               ? DestinationFieldConfigurator::zeroCaseText
                               : accessibleText(tableView_, held->getSelectIndex());
    destinationArea_->setValueText(chosen);
}

void SaveAsViewController::updateExpandStateView()
{
    // The flag changes before the views do, because the callbacks at the end of the animations
    // read it to decide what is visible.
    isCollapsed_ = !isCollapsed_;
    updateState(isCollapsed_);
}

void SaveAsViewController::updateState(bool collapsed)
{
    if (collapsed)
        performCollapseView();
    else
        performExpandView();
}

int SaveAsViewController::panelHeightWithoutDestination() const
{
    // The size hint covers the whole column with the destination area at its present height, so
    // that height is taken off again, rounded as setDestinationHeight rounds it. A hint of 420
    // with the area at 40 leaves 380.
    return contentContainer()->sizeHint().height() - static_cast<int>(std::lround(destinationHeight_));
}

void SaveAsViewController::performExpandView()
{
    destinationContainerFieldView_->hide();
    listHeader_->show();
    destinationArea_->setExpanded(true);
    // This is the height left for the area when the rest of the panel and a margin above and below
    // are taken off. A sheet 600 high, a rest of 380 and margins of 20 would leave 180.
    const double available = height() - (panelHeightWithoutDestination() + 2 * contentViewVerticalOffsets);
    setCollapseImage(kShevronUp);
    QPointer<SaveAsViewController> self(this);
    // The target is capped by both the full list height and the space available, but does not fall
    // below the closed height, even in a very low window.
    animateDestination(std::max(defaultHeightView, std::min(expandedHeightView, available)), [self] {
        if (!self)
            return;
        // The list appears when the growing is over. If the area was collapsed in the meantime,
        // the flag has turned and the list stays hidden.
        self->tableView_->setHidden(self->isCollapsed_);
        // The wish to focus the list is used up here, so opening it later with the mouse does not
        // move the focus.
        if (std::exchange(self->focusListWhenShown_, false) && !self->isCollapsed_) {
            QAbstractItemModel* rows = self->tableView_->model();
            const int chosen = self->adapter() ? self->adapter()->getSelectIndex() : -1;
            // Without a chosen row the keyboard starts at row 0. An empty list still takes the
            // focus but gets no current row.
            const int row = chosen >= 0 ? chosen : 0;
            if (rows && row < rows->rowCount())
                self->tableView_->setCurrentIndex(rows->index(row, 0));
            self->tableView_->setFocus(Qt::OtherFocusReason);
        }
    });
}

void SaveAsViewController::performCollapseView()
{
    SaveAsAdapter* held = adapter();
    if (held) {
        // A type the adapter still holds as pending is laid out first, so the value below goes
        // into the right layout.
        if (const auto type = held->getUpdatedDestinationFieldType())
            updateTypeDestinationField(*type);
        const SaveInfoPtr info = held->getSaveInfo();
        updateValueDestinationField(info->source, info->destinationType);
    }
    // The keyboard leaves the list with it, for the area that holds it.
    const bool listHadFocus = tableView_->hasFocus();
    // Hiding the list takes its focus away, which is why the focus was read before this.
    tableView_->hide();
    if (listHadFocus)
        destinationArea_->setFocus(Qt::OtherFocusReason);
    listHeader_->hide();
    destinationArea_->setExpanded(false);
    // Collapsing before the opening animation ends also cancels the wish to focus the list.
    focusListWhenShown_ = false;
    setCollapseImage(kShevronDown);
    QPointer<SaveAsViewController> self(this);
    // The chosen destination returns once the area has shrunk. If the list was opened again
    // meanwhile, the flag keeps it hidden.
    animateDestination(defaultHeightView, [self] {
        if (self)
            self->destinationContainerFieldView_->setVisible(self->isCollapsed_);
    });
}

void SaveAsViewController::animateDestination(double target, std::function<void()> done)
{
    // One animation drives the height at a time. A running one is stopped where it is and its
    // callback runs now, since a stop before the end does not emit finished. One that had already
    // ended also stays here until the next call; its callback is spent, so this merely releases
    // it.
    if (destinationAnimation_) {
        destinationAnimation_->stop();
        destinationAnimation_->deleteLater();
        destinationAnimation_ = nullptr;
        // The callback is moved out before it runs, so it cannot run a second time.
        if (auto finished = std::exchange(destinationDone_, nullptr))
            finished();
    }
    destinationDone_ = std::move(done);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(defaultAnimationMs);
    // Starting from the present height rather than from a fixed one lets an interrupted movement
    // turn round without a jump.
    animation->setStartValue(destinationHeight_);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setDestinationHeight(value.toDouble()); });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        setDestinationHeight(animation->endValue().toDouble());
        // A finished signal from an animation that has since been replaced must not run the
        // callback of its successor.
        if (destinationAnimation_ == animation)
            if (auto finished = std::exchange(destinationDone_, nullptr))
                finished();
    });
    destinationAnimation_ = animation;
    animation->start();
}

// Sets the area's height and carries it through to the whole sheet: the parts inside the area, the
// column, the content's height and finally its place. The animation calls it for each step, so the
// panel grows and shrinks together with the list.
void SaveAsViewController::setDestinationHeight(double height)
{
    // The exact value is kept for the next animation to start from, while the widget gets whole
    // pixels: 100.5 becomes 101.
    destinationHeight_ = height;
    const int h = static_cast<int>(std::lround(height));
    destinationArea_->setFixedHeight(h);
    layoutDestinationArea();
    // The column must recompute at once, or the size hint read next could still be the one for the
    // old height. During setupUI's first call there is no layout yet.
    if (contentContainer()->layout())
        contentContainer()->layout()->activate();
    contentContainer()->setFixedHeight(contentContainer()->sizeHint().height());
    placeContent();
}

void SaveAsViewController::layoutDestinationArea()
{
    const int h = destinationArea_->height();
    const int w = destinationArea_->width();
    const int button = 16;
    // In an area 300 wide the field gets 300 - 16 - 12 = 272, the button starts at 300 - 16 - 8 =
    // 276 and the prompt is 300 - 16 - 24 = 260 wide. The lower bound of 0 covers an area that has
    // no real width yet.
    destinationContainerFieldView_->setGeometry(0, 0, std::max(0, w - button - 12),
                                                static_cast<int>(defaultHeightView));
    destinationContentView_->setGeometry(destinationContainerFieldView_->rect());
    collapseButton_->setGeometry(w - button - 8, (static_cast<int>(defaultHeightView) - button) / 2, button, button);
    const int headerHeight = listHeader_->sizeHint().height();
    listHeader_->setGeometry(8, (static_cast<int>(defaultHeightView) - headerHeight) / 2, std::max(0, w - button - 24),
                             headerHeight);
    // The list gets whatever lies below the top strip, which is nothing while the area has its
    // closed height.
    tableView_->setGeometry(0, static_cast<int>(defaultHeightView), w,
                            std::max(0, h - static_cast<int>(defaultHeightView)));
}

void SaveAsViewController::setCollapseImage(const QString& name)
{
    collapseImageName_ = name;
    collapseButton_->setIcon(imageNamed(name));
}

// ---- the list

void SaveAsViewController::reloadData()
{
    SaveAsAdapter* held = adapter();
    const int index = held ? held->getSelectIndex() : -1;
    tableView_->reloadData();
    // The table's selection is rebuilt from the adapter after the reload. An index of -1 clears
    // it, and an index past the last row is not scrolled to.
    if (index < 0) {
        tableView_->deselectAll();
        return;
    }
    tableView_->selectRowIndexes({index});
    if (index < tableView_->numberOfRows())
        tableView_->scrollTo(tableView_->model()->index(index, 0));
}

int SaveAsViewController::numberOfRows(OrvelTableView*)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return 0;
    // The table shows one storage at a time, and an undefined source gives an empty list.
    switch (held->getSaveInfo()->source) {
    case UISource::library:
        return static_cast<int>(held->getLibraryModel().size());
    case UISource::pedal:
        return static_cast<int>(held->getPedalModel().size());
    default:
        return 0;
    }
}

QString SaveAsViewController::accessibleText(OrvelTableView*, int row)
{
    SaveAsAdapter* held = adapter();
    // The destination field reads its value through here too, with the adapter's index. A row of
    // -1 or one past the end therefore has to give an empty text.
    if (!held || row < 0)
        return {};
    switch (held->getSaveInfo()->source) {
    case UISource::pedal: {
        const auto& slots = held->getPedalModel();
        if (static_cast<std::size_t>(row) >= slots.size() || !slots[row])
            return {};
        const PedalPresetCellModel& slot = *slots[row];
        // A reserved slot keeps its own name even when it is empty. Without a name the slot's
        // label stands alone, and trimming removes the space left after it.
        const QString name =
            slot.isEmpty && !slot.isReserved ? QStringLiteral("EMPTY") : slot.presetName.value_or(QString());
        return (PedalPresetTableCellView::slotLabel(slot.presetNumber, slot.pedalType) + QLatin1Char(' ') + name)
            .trimmed();
    }
    case UISource::library: {
        const auto& rows = held->getLibraryModel();
        if (static_cast<std::size_t>(row) >= rows.size())
            return {};
        return LibraryCells::accessibleText(rows[row]);
    }
    default:
        return {};
    }
}

QWidget* SaveAsViewController::viewForRow(OrvelTableView* table, int row)
{
    SaveAsAdapter* held = adapter();
    if (!held || row < 0)
        return nullptr;
    // The cells draw the selection themselves, so a new cell takes its state from the adapter's
    // index.
    const bool selected = row == held->getSelectIndex();
    switch (held->getSaveInfo()->source) {
    case UISource::pedal: {
        const auto& slots = held->getPedalModel();
        auto* cell = qobject_cast<PedalPresetTableCellView*>(table->makeView(PedalPresetCells::presetCellId()));
        if (!cell || static_cast<std::size_t>(row) >= slots.size())
            return cell;
        cell->setupCell(slots[row]);
        cell->setSelected(selected);
        return cell;
    }
    case UISource::library: {
        const auto& rows = held->getLibraryModel();
        if (static_cast<std::size_t>(row) >= rows.size() || !rows[row])
            return nullptr;
        // The row makes the cell for its own kind. A widget that is not a node cell is refused,
        // because the setup below needs that type.
        auto* cell = qobject_cast<NodeTableCellView*>(rows[row]->initPedalCell(table));
        if (!cell)
            return nullptr;
        cell->setupCell(rows[row], false);
        cell->setSelected(selected);
        // Without the delegate a click on the cell's chevron would not come back to
        // shevronDidClicked.
        cell->setDelegate(this);
        return cell;
    }
    default:
        return nullptr;
    }
}

int SaveAsViewController::heightOfRow(int row) const
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return 0;
    switch (held->getSaveInfo()->source) {
    case UISource::pedal:
        return PedalPresetCells::rowHeight;
    case UISource::library: {
        const auto& rows = held->getLibraryModel();
        // Pedal and user folders get the taller row. A bin, a preset, a null row and a row out of
        // range all take the default height.
        if (row >= 0 && static_cast<std::size_t>(row) < rows.size() && rows[row]) {
            const UINodeType kind = rows[row]->nodeType();
            if (kind == UINodeType::pedal || kind == UINodeType::folder)
                return LibraryCells::folderHeight;
        }
        return LibraryCells::defaultHeight;
    }
    default:
        return 0;
    }
}

void SaveAsViewController::singleClickCell(int row)
{
    if (SaveAsAdapter* held = adapter())
        held->setSelectedIndex(row);
}

void SaveAsViewController::doubleClickMainTableView(int row)
{
    SaveAsAdapter* held = adapter();
    // Opening a node makes sense for library rows alone, so a double click on a pedal slot stops
    // here, as does a row outside the list.
    if (!held || held->getSaveInfo()->source != UISource::library || row < 0 ||
        static_cast<std::size_t>(row) >= held->getLibraryModel().size())
        return;
    held->doubleClick(row);
}

void SaveAsViewController::shevronDidClicked(NodeTableCellView* cell)
{
    SaveAsAdapter* held = adapter();
    // A cell with nothing nested under it has nothing to fold, so its chevron does not reach the
    // adapter.
    if (!held || !cell || !cell->hasNestedNodes())
        return;
    // The row is looked up at the time of the click, because folding moves the rows below and a
    // remembered number would be wrong.
    const int row = tableView_->rowForView(cell);
    if (row >= 0)
        held->doubleClick(row);
}

void SaveAsViewController::selectionIsChanging(OrvelTableView* table)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const UISource source = held->getSaveInfo()->source;
    const QList<int> selected = table->selectedRowIndexes();
    // The table's own highlight is transparent, so each cell that exists has to be told whether it
    // is selected. The source test passes over cells that belong to the other storage.
    for (int row = 0; row < table->numberOfRows(); ++row) {
        QWidget* view = table->viewAtRow(row);
        if (!view)
            continue;
        if (auto* node = qobject_cast<NodeTableCellView*>(view); node && source == UISource::library)
            node->setSelected(selected.contains(row));
        else if (auto* slot = qobject_cast<PedalPresetTableCellView*>(view); slot && source == UISource::pedal)
            slot->setSelected(selected.contains(row));
    }
}

// ---- events

int SaveAsViewController::contentTop() const
{
    // The sheet sits at topOffset if it fits, moves up when the room below runs short, and stops
    // at the margin. With an offset of 100, a margin of 20 and a content height of 500, a window
    // of 700 gives 100, one of 560 gives 40 and one of 500 gives 20.
    const int margin = static_cast<int>(contentViewVerticalOffsets);
    return std::max(std::min(topOffset, height() - margin - contentContainer()->height()), margin);
}

QList<QWidget*> SaveAsViewController::focusRing() const
{
    // The list only while it is open.
    return {nameText_, storageField_, destinationArea_, tableView_, cancelButton_, saveButton_};
}

// ---- keys

void SaveAsViewController::stepStorage(int step)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const ChoiceListExpandMenu::Choices choices = storageChoices();
    const int count = static_cast<int>(choices.size());
    if (count == 0)
        return;
    const auto current = ChoiceListExpandMenu::positionOfKey(choices, static_cast<int>(held->getSaveInfo()->source));
    // Without a current storage the search starts before the first entry, so a step forward tries
    // position 0 first.
    int position = current.value_or(-1);
    for (int tried = 0; tried < count; ++tried) {
        // The remainder is made positive, because in C++ it keeps the sign of the dividend. From 0
        // with a step of -1 and two choices, -1 % 2 is -1, and adding 2 gives position 1.
        position = ((position + step) % count + count) % count;
        const auto key = ChoiceListExpandMenu::keyAtPosition(choices, position);
        // Inactive storages are passed over. With Pedal inactive, a step from Library tries
        // position 1, comes round to 0 and ends there, where newValueSelected finds the storage
        // unchanged.
        if (key && choices.at(*key).isActive) {
            newValueSelected(position, nullptr);
            return;
        }
    }
}

bool SaveAsViewController::storageKey(QKeyEvent* event)
{
    // As a closed combo box does: the arrows and Space step through the
    // storages that can be chosen; the menu stays for the pointer.
    if (isPlainKey(event, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Space})) {
        stepStorage(1);
        return true;
    }
    if (isPlainKey(event, {Qt::Key_Up, Qt::Key_Left})) {
        stepStorage(-1);
        return true;
    }
    return false;
}

void SaveAsViewController::openListFromKeyboard()
{
    if (!isCollapsed_)
        return;
    // Set before the toggle, because the opening animation's callback reads it. The list cannot
    // take the focus sooner, since it is hidden until then.
    focusListWhenShown_ = true;
    updateExpandStateView();
}

bool SaveAsViewController::destinationKey(QKeyEvent* event)
{
    if (isPlainKey(event, {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) ||
        (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)) {
        // Opening with a key also moves the focus into the list, which a plain toggle does not do.
        if (isCollapsed_)
            openListFromKeyboard();
        else
            updateExpandStateView();
        return true;
    }
    // Escape is taken here while the list is open and closes just the list. On a closed area it
    // travels on and cancels the sheet.
    if (isPlainKey(event, {Qt::Key_Escape}) && !isCollapsed_) {
        updateExpandStateView();
        return true;
    }
    return false;
}

// Called from the event filter before the table sees the key. True keeps the key from the table,
// false leaves it to the table's own navigation.
bool SaveAsViewController::listKey(QKeyEvent* event)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return false;
    // This is where the keyboard stands in the table, which need not be the row the adapter holds
    // as chosen.
    const QModelIndex current = tableView_->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Return or Space chooses the row as a click does and closes the list,
    // so the field shows the choice; Escape closes it as it was.
    if (isPlainKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})) {
        if (row >= 0)
            singleClickCell(row);
        if (!isCollapsed_)
            updateExpandStateView();
        return true;
    }
    // The key is taken even if the list is already closing, so Escape in the list does not go on
    // to cancel the sheet.
    if (isPlainKey(event, {Qt::Key_Escape})) {
        if (!isCollapsed_)
            updateExpandStateView();
        return true;
    }
    // Left and Right fold and unfold a library folder, as its chevron does.
    if (isPlainKey(event, {Qt::Key_Left, Qt::Key_Right}) && row >= 0 &&
        held->getSaveInfo()->source == UISource::library) {
        auto* cell = qobject_cast<NodeTableCellView*>(tableView_->viewAtRow(row));
        if (cell && cell->hasNestedNodes()) {
            const auto& rows = held->getLibraryModel();
            const auto folder = static_cast<std::size_t>(row) < rows.size()
                                    ? std::dynamic_pointer_cast<UIFolderNodeProtocol>(rows[row])
                                    : nullptr;
            const bool open = folder ? folder->isOpen : false;
            // Left acts on an open folder and Right on a closed one. An open folder with Left
            // compares true with true and folds, a closed one with Right compares false with false
            // and unfolds, and the other two pairs do nothing.
            if (open == (event->key() == Qt::Key_Left))
                held->doubleClick(row);
            // Folding can change the rows and lose the keyboard's place, so the folder is made
            // current again, provided the list still reaches that far.
            if (QAbstractItemModel* model = tableView_->model(); model && row < model->rowCount())
                tableView_->setCurrentIndex(model->index(row, 0));
        }
        // Taken for library rows with nothing to fold as well, so the table does not act on the
        // key itself.
        return true;
    }
    return false;
}

void SaveAsViewController::layoutContent()
{
    contentContainer()->setFixedWidth(contentWidth);
    // The present height is applied again, so a new layout during an animation does not jump to
    // either end.
    setDestinationHeight(destinationHeight_);
}

void SaveAsViewController::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the sheet end here and do not go on to the widgets behind it. Escape is the
    // one that has an effect.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        cancelOperation();
}

bool SaveAsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && watched == storageField_) {
            openStorage();
            return true;
        }
        // The top strip alone toggles the list. A press lower down belongs to the open list and is
        // passed on.
        if (press->button() == Qt::LeftButton && watched == destinationArea_ &&
            press->position().y() < defaultHeightView) {
            updateExpandStateView();
            return true;
        }
    }
    // The list's keys are offered to listKey first; those it refuses, such as Up and Down, go on
    // to the table.
    if (watched == tableView_ && event->type() == QEvent::KeyPress && listKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == nameText_ && event->type() == QEvent::KeyPress) {
        // Before an edit reaches the name, its spacing is set again and the
        // empty-name error goes (the name rule runs inside the text view).
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that type nothing visible, such as Backspace or the arrows, leave the error
        // showing.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            nameText_->setKernValue(kLetterSpacing);
            hideEmptyNameError();
        }
    }
    // No layout looks after the parts inside the area, so they are placed again whenever its size
    // changes.
    if (watched == destinationArea_ && event->type() == QEvent::Resize)
        layoutDestinationArea();
    return QWidget::eventFilter(watched, event);
}
