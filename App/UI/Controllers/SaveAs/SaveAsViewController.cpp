#include "UI/Controllers/SaveAs/SaveAsViewController.h"

#include "UI/Common/Images.h"
#include "UI/Common/LayerStyle.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"
#include "UI/Common/OrvelTextField.h"
#include "UI/Common/OrvelTextView.h"
#include "UI/Common/SheetPresentation.h"
#include "UI/Common/SheetWidgets.h"
#include "UI/Common/ViewID.h"
#include "UI/Common/ViewUtilities.h"
#include "UI/Common/Views/PedalPresetCells/PedalPresetCells.h"
#include "UI/Common/Views/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Views/LibraryCells/LibraryCells.h"
#include "UI/Controllers/SaveAs/DestinationFieldConfigurator.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Window/MainWindowProtocols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
QWidget* makeField(QWidget* parent, int height, const char* name)
{
    auto* field = new QWidget(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedHeight(height);
    setIbBackgroundColor(field, OrvelColors::inactivePanelControl());
    setIbCornerRadius(field, 4);
    return field;
}

} // namespace

SaveAsViewController::SaveAsViewController(QWidget* parent)
    : SheetBase(QStringLiteral("SaveAsViewController"), contentWidth, parent)
{
    setupUI();
    setupTableView();
}

SaveAsViewController::~SaveAsViewController()
{
    if (SaveAsAdapter* held = adapter(); held && held->delegate() == this)
        held->setDelegate(nullptr);
}

SaveAsAdapter* SaveAsViewController::adapter() const { return presenter ? presenter->getAdapter() : nullptr; }

void SaveAsViewController::bridgeReleased(const SaveAsPresenterWrapper* bridge)
{
    if (presenter.data() == bridge)
        presenter = nullptr;
}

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
    nameText_->installEventFilter(this);
    auto* nameLayout = new QVBoxLayout(nameField_);
    nameLayout->setContentsMargins(8, 2, 8, 2);
    nameLayout->addWidget(nameText_);

    nameError_ = new QLabel(QStringLiteral("NAME IS REQUIRED"), content);
    nameError_->setObjectName(QStringLiteral("nameErrorLabel"));
    nameError_->setFont(spaced(OrvelFontType::regular, 11));
    setTextColor(nameError_, QPalette::WindowText, OrvelColors::redCrl9());
    nameError_->hide();

    storageField_ = makeField(content, kStorageHeight, "storageFieldContainer");
    storageField_->setCursor(Qt::PointingHandCursor);
    storageField_->installEventFilter(this);
    storageLabel_ = makeCaption(storageField_, QString(), spaced(OrvelFontType::regular, 14), "storageLabel");
    auto* storageShevron = new QLabel(storageField_);
    storageShevron->setPixmap(imageNamed(kShevronDown).pixmap(16, 16));
    storageShevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* storageRow = new QHBoxLayout(storageField_);
    storageRow->setContentsMargins(8, 0, 8, 0);
    storageRow->addWidget(storageLabel_, 1);
    storageRow->addWidget(storageShevron);

    // The destination area: the chosen destination and the chevron on top;
    // the list under them while it is open.
    destinationArea_ = new QWidget(content);
    destinationArea_->setObjectName(QStringLiteral("destinationArea"));
    setIbBackgroundColor(destinationArea_, OrvelColors::inactivePanelControl());
    setIbCornerRadius(destinationArea_, 4);
    destinationArea_->installEventFilter(this);
    destinationArea_->setCursor(Qt::PointingHandCursor);
    destinationContainerFieldView_ = new QWidget(destinationArea_);
    destinationContainerFieldView_->setObjectName(QStringLiteral("destinationContainerFieldView"));
    setIbCornerRadius(destinationContainerFieldView_, 4);
    destinationContainerFieldView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    destinationContentView_ = new QWidget(destinationContainerFieldView_);
    destinationContentView_->setObjectName(QStringLiteral("destinationContentView"));
    collapseButton_ = OrvelButton::createDefaultButton(destinationArea_);
    collapseButton_->setObjectName(QStringLiteral("collapseButton"));
    collapseButton_->setIconSize(QSize(16, 16));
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
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->hide();
    setDestinationHeight(defaultHeightView);
    setCollapseImage(kShevronDown);

    tagsView_ = makeField(content, kTagsHeight, "tagsView");
    nameText_->setAccessibleName(QStringLiteral("Preset Name"));
    storageField_->setAccessibleName(QStringLiteral("Storage"));
    // Named after the storage it shows once the first model came.
    storageLabel_->setAccessibleName(QStringLiteral("Storage"));
    destinationArea_->setAccessibleName(QStringLiteral("Destination"));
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

    setTabOrder(nameText_, cancelButton_);
    setTabOrder(cancelButton_, saveButton_);
    content->setFixedWidth(contentWidth);
    setDestinationHeight(defaultHeightView);
}

void SaveAsViewController::setupTableView()
{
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
    if (loaded_)
        return;
    loaded_ = true;
    nameText_->needFilter = presenter && presenter->needFilter();
    nameText_->isCendralJQ = false;
    // The list starts closed, the field filled from what the adapter holds.
    updateState(isCollapsed_);
    if (SaveAsAdapter* held = adapter()) {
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
    nameText_->setFocus(Qt::OtherFocusReason);
}

void SaveAsViewController::close(std::function<void()> completion)
{
    closing_ = true;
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
    shown.remove(QChar(u'\0'));
    nameText_->setPlainText(shown);
    nameText_->setKernValue(kLetterSpacing);
    nameText_->moveCursor(QTextCursor::End);
}

void SaveAsViewController::showEmptyNameError()
{
    if (presetName().isEmpty())
        nameError_->show();
}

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
    const QPoint at = storageField_->geometry().topLeft();
    menu->showMenu(QPointF(at), contentContainer());
    menu->move(at);
}

void SaveAsViewController::newValueSelected(int position, PopupWindowView*)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const auto key = ChoiceListExpandMenu::keyAtPosition(storageChoices(), position);
    const UISource source = key == 0 ? UISource::library : key == 1 ? UISource::pedal : UISource::undefined;
    if (source == held->getSaveInfo()->source)
        return;
    held->setSource(source);
}

void SaveAsViewController::updateUI(const SaveInfo& info)
{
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
    if (title != held->storageValues.end())
        storageLabel_->setStringValue(title->second);
}

// ---- adapter reports

void SaveAsViewController::modelUpdateComplete()
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    const SaveInfoPtr info = held->getSaveInfo();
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
    if (!configurator_)
        configurator_ = std::make_unique<DestinationFieldConfigurator>(destinationContentView_);
    return *configurator_;
}

void SaveAsViewController::updateTypeDestinationField(DestinationFieldType type)
{
    configurator().configureLayout(type);
    if (SaveAsAdapter* held = adapter())
        held->clearUpdatedDestinationType();
}

void SaveAsViewController::updateValueDestinationField(UISource source, DestinationFieldType type)
{
    SaveAsAdapter* held = adapter();
    if (!held)
        return;
    if (source == UISource::library) {
        if (const auto row = held->getLibrarySelected())
            configurator().updateLibraryUIValue(row, type);
    } else if (source == UISource::pedal) {
        if (const auto slot = held->getPedalSelectedModel())
            configurator().updatePedalPresetUIValue(*slot);
    }
}

void SaveAsViewController::updateExpandStateView()
{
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
    return contentContainer()->sizeHint().height() - static_cast<int>(std::lround(destinationHeight_));
}

void SaveAsViewController::performExpandView()
{
    destinationContainerFieldView_->hide();
    const double available = height() - (panelHeightWithoutDestination() + 2 * contentViewVerticalOffsets);
    setCollapseImage(kShevronUp);
    QPointer<SaveAsViewController> self(this);
    animateDestination(std::max(defaultHeightView, std::min(expandedHeightView, available)), [self] {
        if (self)
            self->tableView_->setHidden(self->isCollapsed_);
    });
}

void SaveAsViewController::performCollapseView()
{
    SaveAsAdapter* held = adapter();
    if (held) {
        if (const auto type = held->getUpdatedDestinationFieldType())
            updateTypeDestinationField(*type);
        const SaveInfoPtr info = held->getSaveInfo();
        updateValueDestinationField(info->source, info->destinationType);
    }
    tableView_->hide();
    setCollapseImage(kShevronDown);
    QPointer<SaveAsViewController> self(this);
    animateDestination(defaultHeightView, [self] {
        if (self)
            self->destinationContainerFieldView_->setVisible(self->isCollapsed_);
    });
}

void SaveAsViewController::animateDestination(double target, std::function<void()> done)
{
    if (destinationAnimation_) {
        destinationAnimation_->stop();
        destinationAnimation_->deleteLater();
        destinationAnimation_ = nullptr;
        if (auto finished = std::exchange(destinationDone_, nullptr))
            finished();
    }
    destinationDone_ = std::move(done);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(defaultAnimationMs);
    animation->setStartValue(destinationHeight_);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setDestinationHeight(value.toDouble()); });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        setDestinationHeight(animation->endValue().toDouble());
        if (destinationAnimation_ == animation)
            if (auto finished = std::exchange(destinationDone_, nullptr))
                finished();
    });
    destinationAnimation_ = animation;
    animation->start();
}

void SaveAsViewController::setDestinationHeight(double height)
{
    destinationHeight_ = height;
    const int h = static_cast<int>(std::lround(height));
    destinationArea_->setFixedHeight(h);
    layoutDestinationArea();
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
    destinationContainerFieldView_->setGeometry(0, 0, std::max(0, w - button - 12),
                                                static_cast<int>(defaultHeightView));
    destinationContentView_->setGeometry(destinationContainerFieldView_->rect());
    collapseButton_->setGeometry(w - button - 8, (static_cast<int>(defaultHeightView) - button) / 2, button, button);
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
    if (!held || row < 0)
        return {};
    switch (held->getSaveInfo()->source) {
    case UISource::pedal: {
        const auto& slots = held->getPedalModel();
        if (static_cast<std::size_t>(row) >= slots.size() || !slots[row])
            return {};
        const PedalPresetCellModel& slot = *slots[row];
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
        auto* cell = qobject_cast<NodeTableCellView*>(rows[row]->initPedalCell(table));
        if (!cell)
            return nullptr;
        cell->setupCell(rows[row], false);
        cell->setSelected(selected);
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
    if (!held || held->getSaveInfo()->source != UISource::library || row < 0 ||
        static_cast<std::size_t>(row) >= held->getLibraryModel().size())
        return;
    held->doubleClick(row);
}

void SaveAsViewController::shevronDidClicked(NodeTableCellView* cell)
{
    SaveAsAdapter* held = adapter();
    if (!held || !cell || !cell->hasNestedNodes())
        return;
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
    const int margin = static_cast<int>(contentViewVerticalOffsets);
    return std::max(std::min(topOffset, height() - margin - contentContainer()->height()), margin);
}

QList<QWidget*> SaveAsViewController::focusRing() const { return {nameText_, cancelButton_, saveButton_}; }

void SaveAsViewController::layoutContent()
{
    contentContainer()->setFixedWidth(contentWidth);
    setDestinationHeight(destinationHeight_);
}

void SaveAsViewController::keyPressEvent(QKeyEvent* event)
{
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
        if (press->button() == Qt::LeftButton && watched == destinationArea_ &&
            press->position().y() < defaultHeightView) {
            updateExpandStateView();
            return true;
        }
    }
    if (watched == nameText_ && event->type() == QEvent::KeyPress) {
        // Before an edit reaches the name, its spacing is set again and the
        // empty-name error goes (the name rule runs inside the text view).
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            nameText_->setKernValue(kLetterSpacing);
            hideEmptyNameError();
        }
    }
    if (watched == destinationArea_ && event->type() == QEvent::Resize)
        layoutDestinationArea();
    return QWidget::eventFilter(watched, event);
}
