/*
 * Builds and runs a popup in which the user picks pedals and effect types for a filter and sees
 * each pick as a removable chip. The first show event sets up delegates, drops the pedal row when
 * it does not apply and makes chips for what the filter already holds. Focusing a row's field
 * opens a list that borrows that field until it closes; the pick comes back through
 * newValueSelected, which changes the filter and adds the chip. Chips edit the same filter when
 * removed. The owner receives the filter only from applyFilter, which clearFilter also ends in,
 * while a press outside closes the popup without handing it over.
 */
#include "UI/Controllers/FilterView/FilterViewController.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/PedalLogoView.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenuWithTextField.h"
#include "UI/Common/Widgets/Popups/MenuRowContent.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 16;
constexpr int kLabelWidth = 96;
constexpr int kFieldHeight = 28;
constexpr double kEngineGap = 6;
constexpr float kKern = 0.7f;

// Makes the fixed caption at the left of a row. The text is set before the character spacing and
// the static setup; the caller sets the width, so that the fields of both rows start at the same
// x.
OrvelTextField* rowTitle(const QString& text, QWidget* parent)
{
    auto* label = new OrvelTextField(parent);
    label->setObjectName(QStringLiteral("rowTitle"));
    label->setFont(OrvelFont::getFont(OrvelFontType::bold, 11));
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, OrvelColors::disabledTextColor());
    label->setPalette(colours);
    label->setStringValue(text);
    label->addCharacterSpacing(kKern);
    label->setupAsStaticField();
    return label;
}

// The accent decides the look: a filled button in the accent colour, or one with just a 1 pixel
// border. Both get the same fixed height, which the margins of the button row in buildView count
// on.
OrvelButton* actionButton(const QString& title, bool accent, QWidget* parent)
{
    auto* button = OrvelButton::createDefaultButton(parent);
    button->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    button->setStringValue(title);
    button->addCharacterSpacing(kKern);
    button->setAccessibleName(title);
    button->setContentTintColor(accent ? OrvelColors::activePanelControl() : OrvelColors::defaultTextColor());
    button->setFixedHeight(kFieldHeight);
    setIbCornerRadius(button, 4);
    if (accent) {
        setIbBackgroundColor(button, OrvelColors::yellowAccent1());
    } else {
        setIbBorderColor(button, ColorConversion::initFrom(QStringLiteral("4B4C4D")));
        setIbBorderWidth(button, 1);
    }
    return button;
}

// A list row's left view at a fixed size: the row places it by its size hint.
class IconBox : public QWidget {
public:
    // Takes the content as a child, so it is destroyed with the box. The size is kept in hint as
    // well, because a plain QWidget without a layout reports no valid size hint.
    IconBox(QWidget* content, QSize size) : hint(size)
    {
        content->setParent(this);
        setFixedSize(size);
    }
    QSize sizeHint() const override { return hint; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Only direct children are stretched to the box; widgets nested inside the content keep
        // the geometry their own parent gives them.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }

private:
    QSize hint;
};

// Where a widget of `content` lies in `container`, in the container's own coordinates.
QPoint originIn(QWidget* widget, QWidget* container)
{
    return container->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0)));
}

} // namespace

// The text form of a field type, used as the id of an open list. typeOf searches through these
// same texts, so they must stay distinct; a value outside the enum gives a null string.
QString FilterViewController::textOf(TextFieldType type)
{
    switch (type) {
    case TextFieldType::pedal:
        return QStringLiteral("pedal");
    case TextFieldType::presetType:
        return QStringLiteral("presetType");
    case TextFieldType::tag:
        return QStringLiteral("tag");
    }
    return {};
}

// Inverse of textOf, found by trying each type in turn: "tag" gives TextFieldType::tag, while an
// unknown or empty text gives nullopt. A new type must be added to this list as well as to the
// switch in textOf.
std::optional<FilterViewController::TextFieldType> FilterViewController::typeOf(const QString& text)
{
    for (const TextFieldType type : {TextFieldType::pedal, TextFieldType::presetType, TextFieldType::tag})
        if (textOf(type) == text)
            return type;
    return std::nullopt;
}

FilterViewController::FilterViewController(QWidget* parent) : FilterPopup(parent)
{
    setObjectName(QStringLiteral("FilterViewController"));
    buildView();
}

// Drops the presenter only if it is the bridge being released, so the late release of an earlier
// bridge cannot cut off a newer one. The other methods test presenter for null before they use it.
void FilterViewController::bridgeReleased(const FilterViewPresenterWrapper* bridge)
{
    if (presenter == bridge)
        presenter = nullptr;
}

FilterViewController::~FilterViewController()
{
    // A list still open holds one of the fields; it goes with its list.
    if (openList)
        openList->viewClosed = nullptr;
}

void FilterViewController::buildView()
{
    setFixedWidth(popupWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Ties the popup's size to the size hint of its layout. This is what lets relayout change the
    // height without a resize call, while the container's fixed width holds the width steady.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    contentContainer = new OutsideClickView(this);
    contentContainer->setObjectName(QStringLiteral("contentContainer"));
    contentContainer->setFixedWidth(popupWidth);
    // Presses inside the popup stop at it.
    contentContainer->userIntercationEnabled = false;
    setIbBackgroundColor(contentContainer, ColorConversion::nsColor(OrvelColors::inactivePanelControl()));
    setIbBorderColor(contentContainer, ColorConversion::initFrom(QStringLiteral("4B4C4D")));
    setIbBorderWidth(contentContainer, 1);
    setIbCornerRadius(contentContainer, 4);
    outer->addWidget(contentContainer);

    auto* column = new QVBoxLayout(contentContainer);
    column->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin);
    column->setSpacing(0);
    column->addWidget(buildRow(QStringLiteral("PEDAL"), pedalNameStackView, pedalNameRowContentView,
                               pedalNameTextFieldContainer, pedalNameLabel, pedalNameTagViewCollection));
    column->addWidget(buildRow(QStringLiteral("EFFECT TYPE"), presetTypeStackView, presetTypeRowContentView,
                               presetTypeTextFieldContainer, presetTypeLabel, presetTypeTagViewCollection));

    auto* buttons = new QWidget(contentContainer);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setFixedHeight(rowHeight + kMargin / 2);
    auto* buttonRow = new QHBoxLayout(buttons);
    // The margins leave exactly a button's height. With a rowHeight of 36, for example, the widget
    // is 44 high, the top margin is 8 + 4 = 12 and the bottom one 4, which leaves 28, the value of
    // kFieldHeight.
    buttonRow->setContentsMargins(0, kMargin / 2 + (rowHeight - kFieldHeight) / 2, 0, (rowHeight - kFieldHeight) / 2);
    buttonRow->setSpacing(8);
    clearButton = actionButton(QStringLiteral("CLEAR"), false, buttons);
    applyButton = actionButton(QStringLiteral("APPLY"), true, buttons);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    buttonRow->addWidget(clearButton, 1);
    buttonRow->addWidget(applyButton, 1);
    connect(clearButton.data(), &QPushButton::clicked, this, [this] { clearFilter(); });
    connect(applyButton.data(), &QPushButton::clicked, this, [this] { applyFilter(); });
    column->addWidget(buttons);
}

// Builds one row, a caption and field line above a chip area, and hands its parts back through the
// reference parameters. The title is more than a caption: comparing it with "PEDAL" picks the
// object and accessible names, so changing that text at the call alone would give the pedal row
// the names of the other one.
QWidget* FilterViewController::buildRow(const QString& title, QPointer<QWidget>& stack, QPointer<QWidget>& rowContent,
                                        QPointer<QWidget>& container, QPointer<OrvelTextField>& field,
                                        QPointer<TagViewCollection>& tags)
{
    stack = new QWidget(contentContainer);
    stack->setObjectName(title == QStringLiteral("PEDAL") ? QStringLiteral("pedalNameStackView")
                                                          : QStringLiteral("presetTypeStackView"));
    auto* rows = new QVBoxLayout(stack);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    rowContent = new QWidget(stack);
    rowContent->setObjectName(QStringLiteral("rowContent"));
    rowContent->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(rowContent);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* label = rowTitle(title, rowContent);
    label->setFixedWidth(kLabelWidth);
    line->addWidget(label);

    container = new QWidget(rowContent);
    container->setObjectName(QStringLiteral("textFieldContainer"));
    container->setFixedHeight(kFieldHeight);
    setIbBackgroundColor(container, ColorConversion::initFrom(QStringLiteral("292A2D")));
    setIbCornerRadius(container, 4);
    auto* inField = new QHBoxLayout(container);
    inField->setContentsMargins(8, 0, 4, 0);
    inField->setSpacing(0);
    field = new OrvelTextField(container);
    field->setObjectName(title == QStringLiteral("PEDAL") ? QStringLiteral("pedalNameLabel")
                                                          : QStringLiteral("presetTypeLabel"));
    field->setAccessibleName(title == QStringLiteral("PEDAL") ? QStringLiteral("Pedal")
                                                              : QStringLiteral("Effect type"));
    QPalette colours = field->palette();
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    field->setPalette(colours);
    // The field goes in first with stretch 1, ahead of the arrow image. returnField restores
    // exactly this place, so the two must be changed together.
    inField->addWidget(field, 1);
    auto* shevron = new OrvelImageView(imageNamed(QStringLiteral("icon-shevron-down-light")), QSize(16, 16), container);
    shevron->setObjectName(QStringLiteral("shevron"));
    inField->addWidget(shevron);
    line->addWidget(container, 1);
    rows->addWidget(rowContent);

    tags = new TagViewCollection(stack);
    // The chip area starts with no height and so takes no room; the height callback installed
    // later opens it up.
    tags->setFixedHeight(0);
    rows->addWidget(tags);
    return stack;
}

// Call this before the popup is first shown: viewWillAppear reads the two flags once, to decide
// whether the pedal row stays. A later call still asks for new data but does not bring a removed
// row back.
void FilterViewController::setup(bool hardware, bool database)
{
    includeHardwarePedals = hardware;
    includeDatabasePedals = database;
    requestDataSource(hardware, database);
}

void FilterViewController::requestDataSource(bool hardware, bool database)
{
    if (!presenter)
        return;
    // An empty answer leaves the current data source in place, as does a missing presenter.
    if (auto offered = presenter->dataSourceRequest(hardware, database))
        dataSource = std::move(offered);
}

void FilterViewController::loadViewIfNeeded()
{
    if (loaded)
        return;
    // Set before viewDidLoad runs, so a nested call during loading returns at once instead of
    // installing everything twice.
    loaded = true;
    viewDidLoad();
}

void FilterViewController::viewDidLoad()
{
    if (presenter) {
        adapter = presenter->getAdapter();
        if (const auto linked = adapter.lock())
            linked->delegate = this;
    }
    // Must come before setupTextFields, which reaches the fields through these rows to set their
    // delegate.
    fillFieldsWrapper();
    setupTextFields();
    setupCloseClickOutside();
    setupTagViewCollections();
    updateTagViewsHiddens();
}

// Runs the appearance steps around the base handler on the first show only. Showing the popup
// again after hiding it therefore keeps the existing chips and does not add those of the filter a
// second time.
void FilterViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    const bool first = !appeared;
    if (first)
        viewWillAppear();
    QWidget::showEvent(event);
    if (first) {
        appeared = true;
        viewDidAppear();
    }
}

// Collects the parts of each row under its type, so that a focused field can be traced back to its
// row. The list is cleared first, so a repeated call does not double the rows.
void FilterViewController::fillFieldsWrapper()
{
    fieldsWrapper.clear();
    fieldsWrapper.push_back({TextFieldType::pedal, pedalNameLabel, pedalNameTextFieldContainer, pedalNameRowContentView,
                             pedalNameStackView});
    fieldsWrapper.push_back({TextFieldType::presetType, presetTypeLabel, presetTypeTextFieldContainer,
                             presetTypeRowContentView, presetTypeStackView});
}

void FilterViewController::setupTextFields()
{
    for (const auto& row : fieldsWrapper)
        if (row.textField)
            row.textField->setOrvelDelegate(this);
    for (OrvelTextField* field : {pedalNameLabel.data(), presetTypeLabel.data()})
        if (field)
            field->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
}

void FilterViewController::setupCloseClickOutside()
{
    if (!contentContainer)
        return;
    // Read once, at loading: a view to be ignored has to be set before the popup is first shown.
    if (ignoreClickView)
        contentContainer->ignoreClickViews.append(ignoreClickView);
    contentContainer->setOutsideClickDelegate(this);
}

// Gathers the chip areas that still exist, since the pedal area goes away with its row. Callers
// can use the returned pointers without a null test, but should not keep them.
std::vector<TagViewCollection*> FilterViewController::tagViewCollections() const
{
    std::vector<TagViewCollection*> areas;
    for (TagViewCollection* area : {pedalNameTagViewCollection.data(), presetTypeTagViewCollection.data()})
        if (area)
            areas.push_back(area);
    return areas;
}

// Gives each area a callback that applies the height it reports and then resizes the popup around
// it. The held pointer turns the callback into a no-op once its area has been destroyed.
void FilterViewController::setupHeightConstraintsForTagViews()
{
    for (TagViewCollection* area : tagViewCollections()) {
        QPointer<TagViewCollection> held(area);
        area->addHeightConstraint(
            [this, held](double height) {
                if (!held)
                    return;
                // Widget heights are whole pixels, so the reported height is rounded to the
                // nearest one: 55.6 becomes 56, where a plain cast would give 55.
                held->setFixedHeight(static_cast<int>(std::lround(height)));
                relayout();
            },
            0);
    }
}

void FilterViewController::setupTagViewCollections()
{
    setupHeightConstraintsForTagViews();
    for (TagViewCollection* area : tagViewCollections())
        area->setDelegate(this);
    if (pedalNameTagViewCollection)
        pedalNameTagViewCollection->setTagHeight(pedalTypeTagSize.height());
    if (presetTypeTagViewCollection)
        presetTypeTagViewCollection->setTagHeight(presetTypeTagHeight);
}

void FilterViewController::updateTagViewsHiddens()
{
    for (TagViewCollection* area : tagViewCollections())
        area->setHidden(false);
}

void FilterViewController::relayout()
{
    // The popup's height follows its rows and chip areas.
    if (QLayout* top = layout()) {
        // invalidate drops the cached size hints and activate lays out at once, so the popup has
        // its new size when this returns rather than at a later layout event.
        top->invalidate();
        top->activate();
    }
}

// The pedal row is dropped only for hardware pedals without database pedals: setup(true, false)
// removes it, and the other three combinations keep it.
void FilterViewController::viewWillAppear()
{
    if (includeHardwarePedals && !includeDatabasePedals && pedalNameStackView) {
        QWidget* row = pedalNameStackView;
        pedalNameStackView = nullptr;
        row->hide();
        // Leaving the parent takes the row out of the popup's layout now, so the relayout below
        // measures without it; deleteLater destroys it only once control is back in the event
        // loop.
        row->setParent(nullptr);
        row->deleteLater();
        // Without its entry, getField no longer finds the pedal field, so focusing it could not
        // open a list for a row that is gone.
        std::erase_if(fieldsWrapper, [](const FilterFieldWrapper& w) { return w.type == TextFieldType::pedal; });
    }
    relayout();
}

// Makes chips for what the filter held before the popup opened. The filter itself is only read
// here, because the two add methods create chips and nothing else.
void FilterViewController::viewDidAppear()
{
    relayout();
    for (const UIPedalType type : filter.pedalTypes())
        addPedalTypeTag(type);
    for (const auto& engine : filter.enginesTypes())
        addEngineTypeTag(engine);
}

// Returns null for a field that belongs to no row. The pointer leads into fieldsWrapper, so it is
// valid only until that vector changes; the caller copies the row for this reason.
const FilterViewController::FilterFieldWrapper* FilterViewController::getField(const OrvelTextField* field) const
{
    for (const auto& row : fieldsWrapper)
        if (row.textField && row.textField == field)
            return &row;
    return nullptr;
}

// Collects the engines to offer for the chosen pedals, in the order of pedalTypes. No chosen pedal
// means no restriction, so the engines of all types are returned in key order. A type without an
// entry adds nothing, and engines listed under two chosen types come back twice, as duplicates are
// not removed.
std::vector<UIEnginePtr>
FilterViewController::getAvailableEngineList(const std::map<UIPedalType, std::vector<UIEnginePtr>>& engines,
                                             const std::vector<UIPedalType>& pedalTypes)
{
    std::vector<UIEnginePtr> offered;
    if (pedalTypes.empty()) {
        for (const auto& [type, list] : engines)
            offered.insert(offered.end(), list.begin(), list.end());
        return offered;
    }
    for (const UIPedalType type : pedalTypes)
        if (const auto found = engines.find(type); found != engines.end())
            offered.insert(offered.end(), found->second.begin(), found->second.end());
    return offered;
}

// Opens the choice list of the row whose field got the focus. It gathers what the filter does not
// hold yet, lends the field to the list as its search field, and leaves it to viewClosed to bring
// the field back. With nothing left to choose, no list opens and the field stays in its row.
void FilterViewController::textFieldBecomeFirstResponder(OrvelTextField* field)
{
    const FilterFieldWrapper* found = getField(field);
    if (!found || !found->textField || !found->rowContent || !found->stackView)
        return;
    const FilterFieldWrapper row = *found;
    // The field sits in an open list's search row: it is already being edited
    // there. Lending a field moves the focus on to the next one, which opens nothing.
    if (openingList || openList || row.textField->parentWidget() != row.textFieldContainer)
        return;
    openingList = true;
    // Clears the flag on every way out, including the early return for an empty list; a flag left
    // set would keep any later list from opening.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{openingList};

    // A fresh object for each opening, holding what this list offers. newValueSelected reads it
    // after the pick, so it has to outlive this call.
    filteredDataSource = std::make_shared<FilterViewDataSource>();
    ChoiceListExpandMenu::Choices choices;
    if (row.type == TextFieldType::pedal) {
        for (std::size_t i = 0; i < dataSource->pedals.size(); ++i) {
            const UIPedalType type = dataSource->pedals[i];
            const auto& chosen = filter.pedalTypes();
            // A pedal already in the filter is left out, so it cannot be picked a second time.
            if (std::find(chosen.begin(), chosen.end(), type) != chosen.end())
                continue;
            auto* logo = new PedalLogoView;
            logo->setupUI(type);
            logo->setSize(pedalTypeChoiceImageSize.width(), pedalTypeChoiceImageSize.height());
            auto* box = new IconBox(logo, pedalTypeChoiceImageSize.toSize());
            choices.emplace(static_cast<int>(i), ChoiceListExpandMenu::Choice{UIPedalTypeHelper::getName(type), true,
                                                                              std::make_shared<IconViewContainer>(box),
                                                                              UIPedalTypeHelper::modelName(type)});
            filteredDataSource->pedals.push_back(type);
        }
    } else if (row.type == TextFieldType::presetType) {
        // The engines of all pedal types go into one flat list under the undefined key, and
        // newValueSelected looks under that same key.
        auto& offered = filteredDataSource->engines[UIPedalType::undefined];
        const auto candidates = getAvailableEngineList(dataSource->engines, filter.pedalTypes());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const UIEnginePtr& engine = candidates[i];
            if (!engine)
                continue;
            const auto& chosen = filter.enginesTypes();
            // Compares by isEqualTo rather than by pointer, so a separate object for an engine
            // that counts as equal is also recognised as chosen.
            if (std::any_of(chosen.begin(), chosen.end(),
                            [&](const UIEnginePtr& e) { return e && e->isEqualTo(*engine); }))
                continue;
            auto* badge = new EngineView;
            badge->updateEngine(engine->titleWord, engine->color);
            auto* box = new IconBox(badge, EngineView::engineSize.toSize());
            choices.emplace(static_cast<int>(i), ChoiceListExpandMenu::Choice{
                                                     engine->fullName, true, std::make_shared<IconViewContainer>(box)});
            offered.push_back(engine);
        }
    }
    if (choices.empty())
        return;

    QWidget* container = popupHost(this);
    auto* list =
        new ChoiceListExpandMenuWithTextField(row.rowContent->width(), std::move(choices), {}, true, row.textField);
    // The id is how the pick finds its row again: newValueSelected turns it back into a type
    // through typeOf.
    list->id = textOf(row.type);
    list->setDelegate(this);
    const QPointer<FilterViewController> self(this);
    // Keeps a copy of the row, not a reference, because the list closes long after this method has
    // returned. The guarded self pointer makes the callback do nothing once the controller is
    // gone.
    list->viewClosed = [self, row] {
        if (self)
            self->returnField(row);
    };
    // The list lies outside the container, so it is registered here; otherwise a press in it would
    // count as a press outside the popup.
    if (contentContainer)
        contentContainer->ignoreClickViews.append(QPointer<QWidget>(list));
    openList = list;
    // The list rises from its row's lower left corner (the menu adds its row
    // height), in front of the popup, which shares its host.
    const QPoint at = originIn(row.rowContent, container) + QPoint(0, row.rowContent->height());
    list->showMenu(QPointF(at.x(), at.y()), container, true);
    if (row.textField) {
        // Moving to a new parent costs the field its focus, so it is set again for typing to go
        // on, with the cursor after the text already there. The focus call may lead back into this
        // method, where openingList and openList stop it.
        row.textField->setFocus(Qt::OtherFocusReason);
        row.textField->setCursorPosition(row.textField->text().size());
    }
}

// Puts the lent field back into its row once the list closes. openList is cleared first, even when
// the field no longer exists, because a value left there would block the next opening.
void FilterViewController::returnField(const FilterFieldWrapper& row)
{
    openList = nullptr;
    if (!row.textField || !row.textFieldContainer)
        return;
    row.textField->setParent(row.textFieldContainer);
    if (auto* line = qobject_cast<QHBoxLayout*>(row.textFieldContainer->layout()))
        line->insertWidget(0, row.textField, 1);
    // Changing a widget's parent hides it, so it must be shown again. The focus is then dropped,
    // so that the next click on the field is a new focus event and opens the list.
    row.textField->show();
    row.textField->clearFocus();
}

// Takes the pick from an open list: the id of the popup tells which row it belongs to, and the
// value is checked against the offered entries before use. An unknown id or a value out of range
// leaves the filter as it is. Filter and chip are always added together, so that they keep
// matching.
void FilterViewController::newValueSelected(int value, PopupWindowView* popup)
{
    if (!popup)
        return;
    const auto type = typeOf(popup->id);
    if (!type)
        return;
    if (*type == TextFieldType::pedal) {
        if (value >= 0 && static_cast<std::size_t>(value) < filteredDataSource->pedals.size()) {
            const UIPedalType chosen = filteredDataSource->pedals[static_cast<std::size_t>(value)];
            filter.appendPedalType(chosen);
            addPedalTypeTag(chosen);
        }
    } else if (*type == TextFieldType::presetType) {
        const auto found = filteredDataSource->engines.find(UIPedalType::undefined);
        if (found != filteredDataSource->engines.end() && value >= 0 &&
            static_cast<std::size_t>(value) < found->second.size()) {
            const UIEnginePtr chosen = found->second[static_cast<std::size_t>(value)];
            filter.appendEngine(chosen);
            addEngineTypeTag(chosen);
        }
    }
    updateTagViewsHiddens();
}

// Adds the chip only; the filter must already hold the type. Pressing remove takes the type out of
// the filter first and the chip out of its area second. The handler is given its own chip as an
// argument, so it need not capture it.
void FilterViewController::addPedalTypeTag(UIPedalType type)
{
    if (!pedalNameTagViewCollection)
        return;
    auto* logo = new PedalLogoView;
    logo->setupUI(type);
    TagView* tag = pedalNameTagViewCollection->insertTag(logo, pedalTypeTagSize.width());
    tag->setAccessibleName(UIPedalTypeHelper::modelName(type));
    const QPointer<FilterViewController> self(this);
    tag->removeTagHandler = [self, type](TagView* chip) {
        if (!self)
            return;
        self->removeTagFromFilter(type);
        if (self->pedalNameTagViewCollection)
            self->pedalNameTagViewCollection->removeTag(chip);
    };
}

// Makes a chip from a badge and a title. A null engine gets none. The handler captures the engine
// pointer itself, which is later used to find the entry in the filter.
void FilterViewController::addEngineTypeTag(const UIEnginePtr& engine)
{
    if (!presetTypeTagViewCollection || !engine)
        return;
    auto* content = new MenuRowContent;
    content->setObjectName(QStringLiteral("engineTagContent"));
    setIbBackgroundColor(content, ColorConversion::initFrom(QStringLiteral("292A2D")));
    setIbCornerRadius(content, 4);
    auto* badge = new EngineView(content);
    badge->updateEngine(engine->titleWord, engine->color);
    auto* label = new OrvelTextField(content);
    label->setObjectName(QStringLiteral("engineTagTitle"));
    label->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    label->setPalette(colours);
    label->setStringValue(engine->fullName);
    label->addCharacterSpacing(kKern);
    label->setupAsStaticField();
    label->setTextMargins(0, 0, 0, 0);
    const QSize badgeSize = EngineView::engineSize.toSize();
    // Placed by hand each time the content is laid out: gap, badge, gap, title, gap, with both
    // parts centred vertically. QRect::right() is the last pixel inside, hence the + 1: a badge 24
    // wide at x 6 ends at 29, so the title starts at 36. A very narrow area gives the title width
    // 0 instead of a negative one.
    content->layoutParts = [badge, label, badgeSize](QWidget& area) {
        const int left = static_cast<int>(kEngineGap);
        badge->setGeometry(left, (area.height() - badgeSize.height()) / 2, badgeSize.width(), badgeSize.height());
        const int textLeft = badge->geometry().right() + 1 + static_cast<int>(kEngineGap);
        const int textHeight = label->sizeHint().height();
        label->setGeometry(textLeft, (area.height() - textHeight) / 2,
                           std::max(0, area.width() - static_cast<int>(kEngineGap) - textLeft), textHeight);
    };
    const double textWidth = StringExtensions::width(engine->fullName, height(), label->font(), kKern);
    // The 18 equals the three gaps of kEngineGap and the 4 is spare room for the title. With a
    // badge of 24 and a text of 50 this gives 96; in an area that wide the title gets 96 - 6 - 36
    // = 54, the text plus its 4. Changing kEngineGap means changing the 18 too.
    const double chipWidth = EngineView::engineSize.width() + (textWidth + 4) + 18;
    TagView* tag = presetTypeTagViewCollection->insertTag(content, chipWidth);
    tag->setAccessibleName(engine->fullName);
    const QPointer<FilterViewController> self(this);
    tag->removeTagHandler = [self, engine](TagView* chip) {
        if (!self)
            return;
        self->removeTagFromFilter(engine);
        if (self->presetTypeTagViewCollection)
            self->presetTypeTagViewCollection->removeTag(chip);
    };
}

// The filter removes by position, so the type is searched for first. A type that is not there
// changes nothing, and only the first match is removed.
void FilterViewController::removeTagFromFilter(UIPedalType type)
{
    const auto& types = filter.pedalTypes();
    if (const auto found = std::find(types.begin(), types.end(), type); found != types.end())
        filter.removePedalType(static_cast<std::size_t>(found - types.begin()));
}

// Works like the pedal version, but matches the pointer and not isEqualTo: it removes the very
// object the chip was made for.
void FilterViewController::removeTagFromFilter(const UIEnginePtr& engine)
{
    const auto& engines = filter.enginesTypes();
    if (const auto found = std::find(engines.begin(), engines.end(), engine); found != engines.end())
        filter.removeEngine(static_cast<std::size_t>(found - engines.begin()));
}

// Ends a popup without telling the delegate: the presenter is closed and the controller destroys
// itself. Deletion waits for the event loop, so the caller may still be inside one of its methods.
void FilterViewController::endUnshown()
{
    if (presenter)
        presenter->close();
    deleteLater();
}

// The closing steps shared by applying and by a press outside. It neither hides nor deletes the
// popup; that is left to the delegate, which is called right after.
void FilterViewController::endScreen()
{
    if (presenter)
        presenter->close();
    if (contentContainer)
        contentContainer->forceRemoveReferences();
}

void FilterViewController::applyFilter()
{
    endScreen();
    if (auto* owner = delegate()) {
        // The filter is handed over before the owner is told to close, since the owner may dismiss
        // the popup in answer to the second call. That call is the same one a press outside makes,
        // so both ways of closing end alike.
        owner->filterUpdate(filter);
        owner->detectClickOutside(this);
    }
}

// Resets the field texts, the filter and the chips together, then applies at once: CLEAR closes
// the popup and hands the owner an empty filter, with no further press on APPLY.
void FilterViewController::clearFilter()
{
    if (presetTypeLabel)
        presetTypeLabel->setText(QString());
    if (pedalNameLabel)
        pedalNameLabel->setText(QString());
    filter = UIFilterModel();
    for (TagViewCollection* area : tagViewCollections())
        area->clearTagView();
    applyFilter();
}

// A press outside closes the popup without calling filterUpdate, so picks made since it opened are
// not reported to the owner.
void FilterViewController::detectClickOutside(OutsideClickView*)
{
    endScreen();
    if (auto* owner = delegate())
        owner->detectClickOutside(this);
}
