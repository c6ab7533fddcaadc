/*
 * Builds a popup list with one row per map entry in ascending key order and reports the chosen
 * row's position to the delegate. The constructor does all the building: it sets the height from
 * the number of entries, makes the scroll area and the rows, then widens the frame to the widest
 * title. A click passes from the button over a row through the base row's press and blink to
 * choicedNewValue. Positions, not keys, tie selectedValue, rows_ and the delegate together.
 * Filtering hides rows without rebuilding them, so their positions stay valid.
 */
#include "UI/Common/Widgets/Popups/DropDownMenu.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/Popups/MenuRowContent.h"

#include <QPainter>
#include <QResizeEvent>

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The same spacing that createTitleMenu gives its fields, which these titles imitate and take
// their height from; change the two together.
constexpr float kTitleKern = 0.7f;

QFont titleFont()
{
    QFont font = OrvelFont::getFont(OrvelFontType::regular, 14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTitleKern);
    return font;
}

} // namespace

// --- the title ----------------------------------------------------------------------

MenuTitleView::MenuTitleView(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), text_(text), color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(titleFont());
    // What it shows is what a screen reader reads as its name.
    setAccessibleName(text_);
}

void MenuTitleView::setColor(const QColor& color)
{
    // Hover handling runs again on every show and resize of a row, often with the colour already
    // in place; this spares the repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

// The result is fractional: text measuring 61.3 gives 65.3, which createRows rounds up to 66 for
// the widget and uses unrounded for the menu's width.
double MenuTitleView::fittedWidth() const
{
    // A title field keeps 2 points on either side of its text.
    return StringExtensions::width(text_, height(), font(), kTitleKern) + 4;
}

int MenuTitleView::fieldHeight()
{
    // The title fields' own height for the one font they all have, asked of one.
    static const int height = [] {
        // The field lives only while the static is initialised on the first call; later calls
        // return the stored number.
        const std::unique_ptr<OrvelTextField> field(
            OrvelHoverMenuView::createTitleMenu(QString(), OrvelColors::defaultTextColor(), true));
        return field->sizeHint().height();
    }();
    return height;
}

void MenuTitleView::paintEvent(QPaintEvent*)
{
    // Where a frameless one-line field with its cursor at the end draws its
    // text: 2 points in, centred on the height as the field rounds it, and
    // scrolled to keep the cursor in sight when text and cursor take more
    // than the room inside (a point, for titles measured to fit).
    const QFontMetrics metrics(font());
    const QRect content = rect().adjusted(2, 1, -2, -1);
    // The added 1 rounds an odd leftover upwards: 18 points of content and 17 of text put the top
    // 1 point down, while a leftover of 3 gives 2.
    const int top = content.y() + (content.height() - metrics.height() + 1) / 2;
    const QFontMetricsF exact(font());
    const int cursorX = qRound(exact.horizontalAdvance(text_));
    // The cursor needs one point after the text. With 61 points inside, text ending at 60 stays
    // put, at 61 it moves left by 1 and at 70 by 10.
    const int scroll = cursorX + 1 > content.width() ? cursorX - content.width() + 1 : 0;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    // drawText takes the baseline at a point, not the top edge, hence the ascent.
    painter.drawText(QPoint(content.x() - scroll, top + metrics.ascent()), text_);
}

// Used both for the area shown under the pointer and for the lasting background of the rows in
// selectedValue.
QColor DropDownMenu::hoverColor() { return QColor::fromRgbF(0.36f, 0.79f, 0.96f, 1); }
QColor DropDownMenu::defaultTitleColor() { return QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1); }
QColor DropDownMenu::hoverenTitleColor() { return QColor::fromRgbF(0.12f, 0.12f, 0.13f, 1); }

// Rows shrink from 30 to 23 points above 20 entries: 20 make a menu 608 high, 21 one of 491.
// Members are initialised in declaration order, so heightRow_ must stay declared before the
// choices member, or it would count a map already moved from.
DropDownMenu::DropDownMenu(double minWidth, Choices choices, bool isCapitalisationEnabled, std::set<int> selectedValue,
                           bool hasLeftView, QWidget* parent)
    : PopupWindowView(QSizeF(0, 0), parent), isCapitalisationEnabled(isCapitalisationEnabled),
      heightRow_(choices.size() > 20 ? 23 : 30), choices(std::move(choices)), minWidthRow(minWidth),
      selectedValue(std::move(selectedValue)), hasLeftView(hasLeftView)
{
    setObjectName(QStringLiteral("DropDownMenu"));
    // The parameter of the same name has been moved from by now, so the count has to come from the
    // member.
    const QSizeF size = calculateSelfSize(static_cast<int>(this->choices.size()));
    resize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    initialBuildRows();
}

DropDownMenu::~DropDownMenu() = default;

std::optional<int> DropDownMenu::positionOfKey(const Choices& choices, int key)
{
    const auto found = choices.find(key);
    if (found == choices.end())
        return std::nullopt;
    return static_cast<int>(std::distance(choices.begin(), found));
}

// The range test comes first because stepping an iterator past the end is undefined. With keys 3,
// 7 and 9, position 1 gives 7, and positionOfKey turns 7 back into 1.
std::optional<int> DropDownMenu::keyAtPosition(const Choices& choices, int position)
{
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return std::nullopt;
    return std::next(choices.begin(), position)->first;
}

QSizeF DropDownMenu::calculateSelfSize(int count) const { return QSizeF(minWidthRow, calculateHeightContent(count)); }

// Five rows of 30 give 158; a filter that matches nothing still leaves the 8 points of bounds.
double DropDownMenu::calculateHeightContent(int count) const { return heightRow_ * count + 2 * offsetBounds; }

void DropDownMenu::initialBuildRows()
{
    buildRows(0);
    correctFrameAfterBuiling();
}

void DropDownMenu::buildRows(double anchorTop)
{
    // Creates listArea and stack, which the lines below use, so it has to run first.
    addListArea(anchorTop);
    rows_ = createRows(choices, listArea->widget());
    for (EditorDropDownMenuItem* row : rows_)
        stack->addWidget(row);
    // The stretch takes the spare height, keeping the fixed-height rows together at the top.
    stack->addStretch(1);
}

void DropDownMenu::correctFrameAfterBuiling()
{
    // Runs after the rows are built, since createRows finds maxWidthRow. The height set in the
    // constructor is kept. With a minimum of 120 and a widest row of 156.4, the menu becomes 156
    // wide.
    resize(static_cast<int>(std::lround(std::max(minWidthRow, maxWidthRow))), height());
}

std::vector<EditorDropDownMenuItem*> DropDownMenu::createRows(const Choices& entries, QWidget* container)
{
    // Every widget of a row is made in its final parent: moved there later,
    // each would take its parent's font and palette anew, and the title would
    // lay its text out again.
    std::vector<EditorDropDownMenuItem*> made;
    made.reserve(entries.size());
    int position = 0;
    for (const auto& [key, choice] : entries) {
        // The current row stands on the hover colour with the hovered row's
        // dark title, under the pointer or not.
        const bool current = selectedValue.count(position) > 0;
        // The parts are null here because each needs this row as its parent first; setParts and
        // setTitleView supply them below.
        auto* row = new EditorDropDownMenuItem(position, choice, nullptr, nullptr, nullptr,
                                               current ? hoverenTitleColor() : defaultTitleColor(), hoverenTitleColor(),
                                               hoverColor(), choice.isActive, container);
        row->setObjectName(QStringLiteral("EditorDropDownMenuItem"));
        row->setFixedHeight(static_cast<int>(heightRow_));
        // A row without a left view makes none.
        QWidget* left = choice.leftView ? choice.leftView->getContent() : nullptr;
        // Reparenting makes the row the owner of the left widget, which is then destroyed with it.
        if (left)
            left->setParent(row);
        // A copy, so that capitalising the shown text leaves choice.title as given; the button's
        // accessible name uses the latter.
        QString shown = choice.title;
        if (isCapitalisationEnabled)
            StringExtensions::capitalizeFirstLetter(shown);
        // The title names itself after its text.
        auto* title = new MenuTitleView(shown, current ? hoverenTitleColor() : OrvelColors::defaultTextColor(), row);
        if (current)
            setIbBackgroundColor(row, hoverColor());
        const double titleFit = title->fittedWidth();
        const int titleWidth = static_cast<int>(std::ceil(titleFit));
        const int titleHeight = MenuTitleView::fieldHeight();
        title->resize(titleWidth, titleHeight);
        auto* button = OrvelButton::createDefaultButton(row);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(choice.title);
        // Wrapped through a plain QWidget pointer, the left widget counts as a view even if it is
        // an image, so hovering doesn't tint it. The null title label likewise leaves title
        // colours to the overrides in EditorDropDownMenuItem.
        row->setParts(nullptr, left ? std::make_shared<IconViewContainer>(left) : nullptr, button);
        row->setTitleView(title);
        const bool keepsLeftWidth = hasLeftView;
        // The pointers are to children of the row that holds this function. The title is centred
        // on the whole row, whether or not there is a left view: 66 points in a row of 120 start
        // at 27.
        row->layoutParts = [left, title, button, keepsLeftWidth, titleWidth, titleHeight](QWidget& area) {
            if (left) {
                const QSize leftSize = keepsLeftWidth ? left->sizeHint().boundedTo(area.size()) : QSize(0, 0);
                left->setGeometry(static_cast<int>(defaultOffset), (area.height() - leftSize.height()) / 2,
                                  leftSize.width(), leftSize.height());
            }
            title->setGeometry((area.width() - titleWidth) / 2, (area.height() - titleHeight) / 2, titleWidth,
                               titleHeight);
            // Created last, the button lies above the title and fills the row, so a click anywhere
            // on the row reaches it.
            button->setGeometry(area.rect());
        };

        QObject::connect(button, &OrvelButton::clicked, row, &OrvelHoverMenuView::buttonPressed);
        // The cast holds because buttonPressed passes the row itself, and this selector is given
        // only to rows made here.
        row->selector = [this](OrvelHoverMenuView* sender) {
            choicedNewValue(static_cast<EditorDropDownMenuItem*>(sender));
        };
        // buttonPressed skips the selector while no target is set.
        row->target = this;

        row->setDelegate(this);
        made.push_back(row);

        const double rowWidth = 2 * smallOffset + 2 * defaultOffset + 2 * smallOffset + titleFit;
        maxWidthRow = std::max(rowWidth, maxWidthRow);

        if (!choice.isActive) {
            // From here the hover handlers return early for this row, so the dimmed colour set
            // next stays.
            row->isActive = false;
            title->setColor(OrvelColors::disabledTextColor());
        }
        ++position;
    }
    return made;
}

void DropDownMenu::addListArea(double anchorTop)
{
    listArea = createDefaultScrollView(this);
    listArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's keys are the menu's own.
    listArea->setFocusPolicy(Qt::NoFocus);
    Pinning(listArea, this, smallOffset, smallOffset, anchorTop + smallOffset, smallOffset).activate();
    stack = new QVBoxLayout(listArea->widget());
    // calculateHeightContent counts row heights and the bounds only; margins or spacing here would
    // make the rows outgrow the frame.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
}

// Called as a press begins, before the blink. With every row inactive, a second click or key press
// during the blink chooses nothing; buttonPressed later reactivates only the pressed row.
void DropDownMenu::itemDidClicked()
{
    for (EditorDropDownMenuItem* row : rows_)
        row->isActive = false;
}

void DropDownMenu::choicedNewValue(EditorDropDownMenuItem* row)
{
    // Without a delegate the choice is dropped. The menu is passed along so that the receiver can
    // tell which popup reported.
    if (auto* receiver = delegate())
        receiver->newValueSelected(row->value, this);
}

void DropDownMenu::showMenu(QPointF point, QWidget* container, bool limitToPoint)
{
    PopupWindowView::showMenu(point, container, limitToPoint);
    const std::vector<QWidget*> rows = keyboardRows();
    // The set is ordered, so the lowest position that can be chosen wins: with 1 and 4 selected
    // and row 1 inactive, row 4 is highlighted. Positions outside the list are skipped.
    for (const int position : selectedValue) {
        if (position < 0 || position >= static_cast<int>(rows_.size()))
            continue;
        QWidget* current = rows_[static_cast<std::size_t>(position)];
        if (std::find(rows.begin(), rows.end(), current) != rows.end()) {
            highlightRow(current);
            break;
        }
    }
}

std::vector<QWidget*> DropDownMenu::keyboardRows() const
{
    std::vector<QWidget*> shown;
    for (EditorDropDownMenuItem* row : rows_)
        if (row->isActive && row->isVisibleTo(this))
            shown.push_back(row);
    return shown;
}

void DropDownMenu::revealRow(QWidget* row)
{
    if (listArea && row)
        listArea->ensureWidgetVisible(row, 0, 0);
}

void DropDownMenu::filterChoicesByText(const QString& text)
{
    // The stored frame survives from one text to the next until the text is empty. With ten rows
    // of 30, three matches shrink the height from 308 to 98.
    filterMenuRows(*this, rows_, baseFrameBeforTextFilter, text);
}

// --- the row ------------------------------------------------------------------------

EditorDropDownMenuItem::EditorDropDownMenuItem(int value, DropDownMenu::Choice linkedChoice, OrvelTextField* titleLabel,
                                               std::shared_ptr<IconViewContainer> leftView, OrvelButton* button,
                                               std::optional<QColor> titleColorMouseExited,
                                               std::optional<QColor> titleColorMouseEntered,
                                               std::optional<QColor> selectingColor, bool isActiveItem, QWidget* parent)
    : OrvelHoverMenuView(titleLabel, std::move(leftView), button, titleColorMouseExited, titleColorMouseEntered,
                         selectingColor, parent),
      linkedChoice(std::move(linkedChoice)), value(value), isActiveItem(isActiveItem),
      doneIconColor(OrvelColors::yellowAccent1())
{
}

// The base label is null in these rows, so the filter gets its text from the painted title,
// capitalised as shown.
QString EditorDropDownMenuItem::titleText() const { return titleView_ ? titleView_->text() : QString(); }

void EditorDropDownMenuItem::mouseEntered()
{
    OrvelHoverMenuView::mouseEntered();
    // The base returns early for an inactive row, but control still comes back here, so the test
    // is needed again.
    if (isActive && titleView_)
        titleView_->setColor(titleColorMouseEntered);
}

void EditorDropDownMenuItem::mouseExited()
{
    OrvelHoverMenuView::mouseExited();
    // For a row in selectedValue this colour is the dark one too, which keeps its title legible on
    // the lasting hover background.
    if (isActive && titleView_)
        titleView_->setColor(titleColorMouseExited);
}

void EditorDropDownMenuItem::resizeEvent(QResizeEvent* event)
{
    OrvelHoverMenuView::resizeEvent(event);
    // Empty until createRows sets it; a resize before that places nothing.
    if (layoutParts)
        layoutParts(*this);
}
