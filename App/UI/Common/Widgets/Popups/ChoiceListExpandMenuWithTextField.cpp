/*
 * Puts a search row above the choice list and feeds the field's edits into the list's filter. The
 * row is built first, since its bottom edge decides where the list begins, and it is placed again
 * whenever the menu is resized. The field is either lent by the caller, keeping its own look, or
 * created and styled here.
 */
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenuWithTextField.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/MenuRowContent.h"

#include <cmath>

namespace {
constexpr int kSearchRowHeight = 32;
constexpr QSize kSearchIconSize(24, 24);
} // namespace

// The field is stored before construct runs, because addTextViewRow looks at it to decide between
// the lent field and a new one.
ChoiceListExpandMenuWithTextField::ChoiceListExpandMenuWithTextField(double minWidth, Choices choices,
                                                                     std::set<int> selectedValue, bool hasLeftIcons,
                                                                     OrvelTextField* textField, QWidget* parent)
    : ChoiceListExpandMenu(DeferBuild{}, minWidth, std::move(choices), std::move(selectedValue), hasLeftIcons, parent),
      field(textField)
{
    setObjectName(QStringLiteral("ChoiceListExpandMenuWithTextField"));
    construct();
}

QSizeF ChoiceListExpandMenuWithTextField::calculateSelfSize(int count) const
{
    const QSizeF plain = ChoiceListExpandMenu::calculateSelfSize(count);
    // For 3 choices this is 104 + 33 + 4 = 141.
    return QSizeF(plain.width(), plain.height() + extraContent);
}

void ChoiceListExpandMenuWithTextField::initialBuildRows()
{
    QWidget* row = addTextViewRow();
    // QRect::bottom is the last row of pixels inside, hence the + 1: the search row covers 4 to
    // 35, the anchor is 36 and the list starts at 40.
    buildRows(row->geometry().bottom() + 1);
    correctFrameAfterBuiling();
}

QWidget* ChoiceListExpandMenuWithTextField::addTextViewRow()
{
    auto* row = new MenuRowContent(this);
    row->setObjectName(QStringLiteral("searchRow"));

    const QIcon searchImage = imageNamed(QStringLiteral("icon-search"));
    OrvelImageView* icon = nullptr;
    if (!searchImage.isNull()) {
        icon = new OrvelImageView(searchImage, kSearchIconSize, row);
        icon->setObjectName(QStringLiteral("searchIcon"));
    }

    const bool lent = !field.isNull();
    if (lent) {
        field->setParent(row);
        // Qt hides a widget when its parent changes, so a lent field has to be shown again.
        field->show();
    } else {
        field = new OrvelTextField(row);
        field->setObjectName(QStringLiteral("searchField"));
        field->setPlaceholderText(QStringLiteral("Pedal name"));
        field->setAccessibleName(QStringLiteral("Pedal name"));
        // Typed text in the list's own light text colour: the dark list colour
        // would not show on the popup's dark background.
        QPalette colours = field->palette();
        colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
        field->setPalette(colours);
        field->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->addCharacterSpacing(0.6f);
    }
    // textEdited reports typing but not setText, so filling the field from code does not filter.
    // The menu as context object ends the connection with the menu, which a lent field may
    // outlive.
    connect(field.data(), &OrvelTextField::textEdited, this, [this] { controlTextDidChange(field.data()); });

    auto* separator = new QWidget(row);
    separator->setObjectName(QStringLiteral("separator"));
    setIbBackgroundColor(separator, ColorConversion::initFrom(QStringLiteral("2C2D2E")));

    // The guarded pointer turns null if the field is destroyed, and the layout then skips it.
    const QPointer<OrvelTextField> searchField = field;
    // In an area 200 wide, an icon 24 wide starts at 172 and the field runs from 8 to 168; without
    // an icon it runs to 196.
    row->layoutParts = [icon, searchField, separator, lent](QWidget& area) {
        const int gap = static_cast<int>(smallOffset);
        int fieldRight = area.width() - gap;
        if (icon) {
            const QSize natural = icon->sizeHint();
            icon->setGeometry(area.width() - gap - natural.width(), 0, natural.width(), natural.height());
            fieldRight = icon->x() - gap;
        }
        if (searchField) {
            const int fieldHeight = searchField->sizeHint().height();
            const int top = lent ? gap : (area.height() - fieldHeight) / 2;
            searchField->setGeometry(8, top, std::max(0, fieldRight - 8), fieldHeight);
        }
        separator->setGeometry(16, area.height() - 1, std::max(0, area.width() - 32), 1);
    };

    // Both steps come before the return: placeSearchRow does nothing until searchRow is set, and
    // initialBuildRows reads the row's geometry straight away.
    searchRow = row;
    placeSearchRow();
    return row;
}

void ChoiceListExpandMenuWithTextField::placeSearchRow()
{
    // As wide as the menu, 32 high, 4 below its top.
    if (searchRow)
        searchRow->setGeometry(0, static_cast<int>(smallOffset), width(), kSearchRowHeight);
}

// Widening the menu after the rows are built would otherwise leave the search row at its earlier
// width.
void ChoiceListExpandMenuWithTextField::resizeEvent(QResizeEvent* event)
{
    ChoiceListExpandMenu::resizeEvent(event);
    placeSearchRow();
}

// A null sender, or one that is not a line edit, is ignored.
void ChoiceListExpandMenuWithTextField::controlTextDidChange(QObject* sender)
{
    if (auto* edited = qobject_cast<QLineEdit*>(sender))
        filterChoicesByText(edited->text());
}
