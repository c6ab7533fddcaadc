/*
 * Builds popup menus row by row, then sizes and places them when shown. createMenuItem assembles a
 * row from a title, a covering button and a right side, and stores a selector that looks up the
 * target when the row is chosen; addItem then puts the row in the column. Width and height can be
 * estimated before any layout has run, from figures kept with the rows and from constants, so the
 * fixed sizes given to rows must agree with those sums.
 */
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The line of a separator row.
QColor separatorColor() { return ColorConversion::initFrom(QStringLiteral("2C2D2E")); }
// The backspace image's own size.
constexpr QSize kBackspaceIconSize(20, 20);
constexpr double kKeyFontSize = 14;

int points(double value) { return static_cast<int>(std::lround(value)); }

QLabel* createKeyLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Margins and indent are zero so that the label's sizeHint is the text alone;
    // createKeyEquivalentPlaceholdeContainer adds it to a width estimate.
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->setIndent(0);
    label->setFont(OrvelFont::getFont(OrvelFontType::compactRegular, kKeyFontSize));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(false);
    setKeyTextColor(label, OrvelColors::disabledTextColor());
    return label;
}

} // namespace

OrvelContextMenu::OrvelContextMenu(QWidget* parent) : PopupWindowView(QSizeF(0, 0), parent) { commonInit(); }

void OrvelContextMenu::commonInit()
{
    setObjectName(QStringLiteral("OrvelContextMenu"));
    addMainStackView();
}

void OrvelContextMenu::addMainStackView()
{
    // Must run in the constructor: addItem and items use `stack` without a null check. Spacing
    // stays 0 because getEstimatedHeight adds up only the row heights and the two insets.
    stack = new QVBoxLayout(this);
    const int inset = points(offsetMenuItem);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(0);
}

void OrvelContextMenu::addItem(OrvelMenuItem* row)
{
    stack->addWidget(row);
    row->setDelegate(this);
}

std::vector<OrvelMenuItem*> OrvelContextMenu::items() const
{
    std::vector<OrvelMenuItem*> rows;
    for (int index = 0; index < stack->count(); ++index)
        if (auto* row = qobject_cast<OrvelMenuItem*>(stack->itemAt(index)->widget()))
            rows.push_back(row);
    return rows;
}

std::vector<QWidget*> OrvelContextMenu::keyboardRows() const
{
    std::vector<QWidget*> rows;
    // isVisibleTo asks whether the row would show once the menu does, so the result is right
    // before the menu is on screen as well. After itemDidClicked it is empty.
    for (OrvelMenuItem* row : items())
        if (!row->isSeparator && row->isActive && row->isVisibleTo(this))
            rows.push_back(row);
    return rows;
}

// --- rows ---------------------------------------------------------------------------

OrvelMenuItem* OrvelContextMenu::createBaseMenuItem(const QString& title, const QColor& titleColor,
                                                    const QColor& selectingColor, bool isActive,
                                                    std::shared_ptr<IconViewContainer> leftView)
{
    // Title at the left, a stretch, the right area at the right. These widgets are children of
    // `content`, and the row's layout adopts `content` below, so deleting the row deletes them
    // too.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuItemContent"));
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(points(offsetContentMenuItem), 0, points(offsetForRightIcon), 0);
    line->setSpacing(0);

    auto* titleLabel = OrvelHoverMenuView::createTitleMenu(title, titleColor, isActive);
    titleLabel->setParent(content);
    // Sized to fit its text.
    const double titleWidth = fittedTitleWidth(titleLabel);
    // Rounded up so that a fraction of a point is not cut off the text: 57.2 gives 58. The
    // estimate below uses the unrounded width.
    titleLabel->setFixedWidth(static_cast<int>(std::ceil(titleWidth)));
    line->addWidget(titleLabel, 0, Qt::AlignVCenter);
    line->addSpacing(points(offsetContentMenuItem));
    line->addStretch(1);

    auto* rightArea = new QWidget(content);
    rightArea->setObjectName(QStringLiteral("rightSideContainer"));
    rightArea->setFixedHeight(points(menuItemHeight));
    auto* rightLine = new QHBoxLayout(rightArea);
    rightLine->setContentsMargins(0, 0, 0, 0);
    rightLine->setSpacing(0);
    line->addWidget(rightArea, 0, Qt::AlignVCenter);

    // Laid last, over the title and the right area.
    auto* button = OrvelButton::createDefaultButton(content);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(title);
    createDefaultConstraints(button, content);
    button->raise();

    auto* row = new OrvelMenuItem(titleLabel, std::move(leftView), button, titleColor,
                                  ColorConversion::nsColor(OrvelColors::accent2()), selectingColor);
    row->setObjectName(QStringLiteral("OrvelMenuItem"));
    // Both menu insets, the title, the gaps on its two sides and the right margin: a title 60 wide
    // gives 8 + 60 + 24 + 8 = 100. createMenuItem adds the right side's share afterwards.
    row->estimatedWidth = 2 * offsetMenuItem + titleWidth + 2 * offsetContentMenuItem + offsetForRightIcon;
    row->isActive = isActive;
    row->selectingColor = selectingColor;
    auto* pin = new QVBoxLayout(row);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
    pin->addWidget(content);
    row->setFixedHeight(points(menuItemHeight));
    row->rightSideContainer = rightArea;
    return row;
}

OrvelMenuItem* OrvelContextMenu::createMenuItem(Action with, QObject* target, const QString& title,
                                                const QString& keyEquivalent, bool isActive)
{
    return createMenuItem(with, target, title, OrvelColors::defaultTextColor(), OrvelColors::yellowAccent1(),
                          keyEquivalent, isActive);
}

OrvelMenuItem* OrvelContextMenu::createMenuItem(Action with, QObject* target, const QString& title,
                                                const QColor& titleColor, const QColor& selectingColor,
                                                const QString& keyEquivalent, bool isActive)
{
    const bool showsIcon = keyEquivalent == Constants::Strings::backspace;
    OrvelImageView* icon = nullptr;
    std::shared_ptr<IconViewContainer> leftView;
    if (showsIcon) {
        // The row's hover colouring reaches the icon through the left view.
        icon = new OrvelImageView(Constants::Image::backspace(), kBackspaceIconSize);
        icon->setObjectName(QStringLiteral("backspaceIcon"));
        icon->setAccessibleName(Constants::Strings::backspace);
        icon->setContentTintColor(OrvelColors::defaultTextColor());
        leftView = std::make_shared<IconViewContainer>(icon);
    }
    OrvelMenuItem* row = createBaseMenuItem(title, titleColor, selectingColor, isActive, leftView);
    row->target = target;
    if (with) {
        // The lambda keeps only the member pointer and reads item->target when the row is chosen.
        // A target destroyed by then gives null, and one that does not implement the delegate
        // fails the cast; in both cases nothing is sent. dynamic_cast crosses from QObject to the
        // delegate interface.
        row->selector = [with](OrvelHoverMenuView* sender) {
            auto* item = static_cast<OrvelMenuItem*>(sender);
            if (auto* receiver = dynamic_cast<OrvelContextMenuDelegate*>(item->target.data()))
                (receiver->*with)(item);
        };
    }
    QObject::connect(row->button(), &OrvelButton::clicked, row, &OrvelHoverMenuView::buttonPressed);

    OrvelMenuItemRightSideView* rightSide = nullptr;
    if (showsIcon) {
        rightSide = addIconContainer(icon);
        icon->setContentTintColor(OrvelColors::disabledTextColor());
    } else {
        rightSide = createKeyEquivalentPlaceholdeContainer(keyEquivalent);
    }
    row->estimatedWidth += rightSide->estimatedWidth.value_or(0);
    row->insertRightSideContainer(rightSide);
    return row;
}

std::pair<QString, QString> OrvelContextMenu::splitKeyEquivalent(const QString& keyEquivalent)
{
    // Without a plus the index is -1, so left(0) is empty and mid(0) is the whole text, with no
    // special case. In "Ctrl+Shift+R" the index is 10: left(11) gives "Ctrl+Shift+" and mid(11)
    // gives "R".
    const qsizetype plus = keyEquivalent.lastIndexOf(QLatin1Char('+'));
    return {keyEquivalent.left(plus + 1), keyEquivalent.mid(plus + 1)};
}

OrvelMenuItemRightSideView* OrvelContextMenu::createKeyEquivalentPlaceholdeContainer(const QString& keyEquivalent)
{
    auto* area = new OrvelMenuItemRightSideView;
    area->setObjectName(QStringLiteral("keyEquivalent"));
    const auto [modifier, key] = splitKeyEquivalent(keyEquivalent);
    auto* modifierField = createKeyLabel(modifier, Qt::AlignRight, area);
    modifierField->setObjectName(QStringLiteral("textFieldKeyModificator"));
    auto* keyField = createKeyLabel(key, Qt::AlignLeft, area);
    keyField->setObjectName(QStringLiteral("textFieldKey"));
    // Sized to fit its text.
    area->estimatedWidth = offsetKeyModificator + modifierField->sizeHint().width();
    area->textFieldKeyModificator = modifierField;
    area->textFieldKey = keyField;
    return area;
}

OrvelMenuItemRightSideView* OrvelContextMenu::addIconContainer(OrvelImageView* imageView)
{
    auto* area = new OrvelMenuItemRightSideView;
    area->setObjectName(QStringLiteral("iconArea"));
    // The icon had no parent until now; the area takes ownership of it, while the row's left view
    // still refers to the same icon for the hover colour.
    imageView->setParent(area);
    area->imageView = imageView;
    return area;
}

OrvelMenuItem* OrvelContextMenu::createSeparator()
{
    // Built with no title, icon or button, so code that walks the rows must test isSeparator
    // before using them.
    auto* row = new OrvelMenuItem(nullptr, nullptr, nullptr, std::nullopt, std::nullopt, std::nullopt);
    row->setObjectName(QStringLiteral("OrvelMenuSeparator"));
    row->isSeparator = true;
    auto* line = new QWidget(row);
    line->setObjectName(QStringLiteral("separatorLine"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbBackgroundColor(line, separatorColor());
    Pinning(line, row, offsetContentMenuItem, offsetContentMenuItem, 0, 0).activate();
    // The same 1 that getEstimatedHeight counts for a separator; change both together.
    row->setFixedHeight(1);
    return row;
}

// --- the menu -----------------------------------------------------------------------

double OrvelContextMenu::getEstimatedWidth() const
{
    double widest = 0;
    for (const OrvelMenuItem* row : items())
        widest = std::max(widest, row->estimatedWidth);
    return widest;
}

double OrvelContextMenu::getEstimatedHeight() const
{
    // Top and bottom inset first. Three action rows and a separator give 8 + 3 * 32 + 1 = 105.
    double height = 2 * offsetMenuItem;
    for (const OrvelMenuItem* row : items())
        height += row->isSeparator ? 1 : menuItemHeight;
    return height;
}

void OrvelContextMenu::itemDidClicked()
{
    // The rows are not switched back on here, so a menu serves for one choice.
    for (OrvelMenuItem* row : items())
        row->isActive = false;
}

void OrvelContextMenu::showMenu(QPointF point, QWidget* container, bool limitToPoint)
{
    // Placed as a menu not yet laid out, of no size.
    resize(0, 0);
    PopupWindowView::showMenu(point, container, limitToPoint);
    QWidget* host = parentWidget();
    if (!host)
        return;
    const QSize natural = sizeHint();
    QPoint origin = pos();
    // With a host 600 high and a menu 105 high, y = 495 just fits; y = 550 would end at 655, so
    // the menu moves up to 445 and its bottom edge lies at 550. When there is too little room
    // above, max(0, ...) holds the top edge at the host's top, so the first rows stay in view.
    if (origin.y() + natural.height() > host->height())
        origin.setY(std::max(0, origin.y() - natural.height()));
    setGeometry(QRect(origin, natural));
}
