/*
 * Builds a popup list from a key-ordered map of choices and reports the clicked row to a delegate.
 * Construction runs in a fixed order: the size is computed from the number of choices, the rows
 * are made and measured, they are stacked in a scroll area, and the menu is widened if a row needs
 * more than the minimum width. A click travels from the button covering a row through the row's
 * selector to choicedNewValue, which hands on the row's position rather than its map key.
 */
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/MenuRowContent.h"
#include "UI/Common/Widgets/Popups/EditorChoiceMenuItem.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

double fittedWidth(const OrvelTextField* label)
{
    // A frameless line edit keeps 2 points on either side of its text.
    return StringExtensions::width(label->text(), label->height(), label->font(), label->kernValue()) + 4;
}

} // namespace

QColor ChoiceListExpandMenu::hoverColor() { return OrvelColors::yellowAccent1(); }
QColor ChoiceListExpandMenu::defaultTitleColor() { return OrvelColors::defaultTextColor(); }
QColor ChoiceListExpandMenu::hoverenTitleColor() { return OrvelColors::accent2(); }

ChoiceListExpandMenu::ChoiceListExpandMenu(double minWidth, Choices choices, std::set<int> selectedValue,
                                           bool hasLeftView, QWidget* parent)
    : ChoiceListExpandMenu(DeferBuild{}, minWidth, std::move(choices), std::move(selectedValue), hasLeftView, parent)
{
    construct();
}

// The popup starts at size 0 by 0; construct gives it its real size once the choices are stored.
ChoiceListExpandMenu::ChoiceListExpandMenu(DeferBuild, double minWidth, Choices choices, std::set<int> selectedValue,
                                           bool hasLeftView, QWidget* parent)
    : PopupWindowView(QSizeF(0, 0), parent), minWidthRow(minWidth), doneIcon(imageNamed(QStringLiteral("icon-done"))),
      choices(std::move(choices)), selectedValue(std::move(selectedValue)), hasLeftView(hasLeftView)
{
    setObjectName(QStringLiteral("ChoiceListExpandMenu"));
}

ChoiceListExpandMenu::~ChoiceListExpandMenu() = default;

// The height is settled here from the number of choices, before a row exists: 3 choices give 32 *
// 3 + 2 * 4 = 104. The row building that follows may still change the width.
void ChoiceListExpandMenu::construct()
{
    const QSizeF size = calculateSelfSize(static_cast<int>(choices.size()));
    resize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    initialBuildRows();
}

// With keys 2, 5 and 9, key 5 is at position 1; a key not in the map gives nullopt.
std::optional<int> ChoiceListExpandMenu::positionOfKey(const Choices& choices, int key)
{
    const auto found = choices.find(key);
    if (found == choices.end())
        return std::nullopt;
    return static_cast<int>(std::distance(choices.begin(), found));
}

// The inverse of positionOfKey: with keys 2, 5 and 9, position 2 gives 9, while -1 or 3 gives
// nullopt.
std::optional<int> ChoiceListExpandMenu::keyAtPosition(const Choices& choices, int position)
{
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return std::nullopt;
    return std::next(choices.begin(), position)->first;
}

QSizeF ChoiceListExpandMenu::calculateSelfSize(int count) const
{
    return QSizeF(minWidthRow, calculateHeightContent(count));
}

double ChoiceListExpandMenu::calculateHeightContent(int count) const { return heightRow * count + 2 * offsetBounds; }

void ChoiceListExpandMenu::initialBuildRows()
{
    buildRows(0);
    correctFrameAfterBuiling();
}

void ChoiceListExpandMenu::buildRows(double anchorTop)
{
    rows_ = createRows(choices);
    addRows(rows_, anchorTop);
}

// Must run after buildRows, because createRows is what fills maxWidthRow. The width can end above
// the minimum but not below it, and the height stays as it was.
void ChoiceListExpandMenu::correctFrameAfterBuiling()
{
    resize(static_cast<int>(std::lround(std::max(minWidthRow, maxWidthRow))), height());
}

std::vector<EditorChoiceMenuItem*> ChoiceListExpandMenu::createRows(const Choices& entries)
{
    std::vector<EditorChoiceMenuItem*> made;
    int position = 0;
    for (const auto& [key, choice] : entries) {
        auto* content = new MenuRowContent;
        // A choice without a left view gets an empty widget, so the layout and the menu item below
        // have one to work with in either case.
        QWidget* left = choice.leftView ? choice.leftView->getContent() : new QWidget;
        left->setParent(content);
        auto* title = OrvelHoverMenuView::createTitleMenu(choice.title, OrvelColors::defaultTextColor(), true);
        title->setParent(content);
        // The selection holds positions, not keys: with keys 10, 20 and 30, a selectedValue of {1}
        // marks the row of key 20.
        auto* done = new OrvelImageView(selectedValue.count(position) ? doneIcon : QIcon(), imageIconSize, content);
        done->setObjectName(QStringLiteral("imageViewDone"));
        auto* button = OrvelButton::createDefaultButton(content);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(choice.spokenName());
        const bool keepsLeftWidth = hasLeftView;
        const QSize mark = imageIconSize;
        // The mark is placed from the right edge, the left view from the left, and the title takes
        // what remains. In an area 200 wide with a left view 24 wide, the mark starts at 168 and
        // the title at 36, 128 wide. Without hasLeftView the left view shrinks to nothing and the
        // title starts at 12. The button is raised over the whole row so that it gets the clicks
        // on the title and icons too.
        content->layoutParts = [left, title, done, button, keepsLeftWidth, mark](QWidget& area) {
            const QSize leftSize = keepsLeftWidth ? left->sizeHint().boundedTo(area.size()) : QSize(0, 0);
            const int leftX = static_cast<int>(defaultOffset);
            left->setGeometry(leftX, (area.height() - leftSize.height()) / 2, leftSize.width(), leftSize.height());
            const int markX = area.width() - static_cast<int>(defaultOffset) - mark.width();
            done->setGeometry(markX, (area.height() - mark.height()) / 2, mark.width(), mark.height());
            const int titleX = leftX + leftSize.width() + static_cast<int>(smallOffset);
            const int titleHeight = title->sizeHint().height();
            title->setGeometry(titleX, (area.height() - titleHeight) / 2,
                               std::max(0, markX - static_cast<int>(smallOffset) - titleX), titleHeight);
            button->setGeometry(area.rect());
            button->raise();
        };

        auto* row =
            new EditorChoiceMenuItem(position, choice, done, title, std::make_shared<IconViewContainer>(left), button,
                                     defaultTitleColor(), hoverenTitleColor(), hoverColor(), choice.isActive);
        row->setObjectName(QStringLiteral("EditorChoiceMenuItem"));
        row->setAccessibleName(choice.spokenName());
        QObject::connect(button, &OrvelButton::clicked, row, &OrvelHoverMenuView::buttonPressed);
        createDefaultConstraints(content, row);
        // The downcast holds because this selector is set on EditorChoiceMenuItem rows.
        row->selector = [this](OrvelHoverMenuView* sender) {
            choicedNewValue(static_cast<EditorChoiceMenuItem*>(sender));
        };
        row->target = this;
        row->setDelegate(this);

        title->setStringValue(choice.title);
        title->setAccessibleName(choice.spokenName());
        made.push_back(row);

        // The fixed part is 8 + 16 + 48 + 8 = 80, so a title measuring 100 needs 80 + 104 = 184.
        // Room for two icons is counted even when the menu has no left views.
        const double rowWidth =
            2 * smallOffset + 2 * defaultOffset + 2 * imageIconSize.width() + 2 * smallOffset + fittedWidth(title);
        maxWidthRow = std::max(maxWidthRow, rowWidth);

        if (!choice.isActive) {
            row->isActive = false;
            setTitleColor(title, OrvelColors::disabledTextColor());
        }
        ++position;
    }
    return made;
}

// The list starts 4 below anchorTop and keeps 4 to the other edges, which matches the 2 *
// offsetBounds in the computed height. The stretch at the end takes up spare height, so the
// fixed-height rows stay together at the top.
void ChoiceListExpandMenu::addRows(const std::vector<EditorChoiceMenuItem*>& built, double anchorTop)
{
    listArea = createDefaultScrollView(this);
    Pinning(listArea, this, smallOffset, smallOffset, anchorTop + smallOffset, smallOffset).activate();
    stack = new QVBoxLayout(listArea->widget());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (EditorChoiceMenuItem* row : built) {
        row->setFixedHeight(static_cast<int>(heightRow));
        stack->addWidget(row);
    }
    stack->addStretch(1);
}

// Turns the whole list inactive after a click; nothing in this class turns the rows on again, so a
// further opening needs a new menu.
void ChoiceListExpandMenu::itemDidClicked()
{
    for (EditorChoiceMenuItem* row : rows_)
        row->isActive = false;
}

// Without a delegate the choice is dropped silently. The menu passes itself along so that the
// receiver knows which popup the position belongs to.
void ChoiceListExpandMenu::choicedNewValue(EditorChoiceMenuItem* row)
{
    if (auto* receiver = delegate())
        receiver->newValueSelected(row->value, this);
}

void ChoiceListExpandMenu::showMenu(QPointF point, QWidget* container, bool limitToPoint)
{
    // One row higher in coordinates that grow upward.
    PopupWindowView::showMenu(QPointF(point.x(), point.y() - heightRow), container, limitToPoint);
}

// Rows keep the position they were built with, so a choice from a narrowed list still reports its
// place in the full one. The saved frame is a member because it has to outlast a single edit of
// the text.
void ChoiceListExpandMenu::filterChoicesByText(const QString& text)
{
    filterMenuRows(*this, rows_, baseFrameBeforTextFilter, text);
}
