/*
 * Builds the search strip, paints its rounded background and passes user actions on to a delegate.
 * Button clicks run through sortAction() and createFolderAction(), while typing goes straight to
 * the delegate's filter(); without a delegate all three do nothing. The bar does no filtering,
 * sorting or counting itself. The delegate is a plain pointer, so it must outlive the bar or be
 * replaced with null first.
 */
#include "UI/Controllers/IRManager/IRManagerSearchBar.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBarHeight = 32;
// With the 2-pixel margins above and below, 28 + 2 + 2 fills the bar height of 32 exactly.
constexpr int kButtonSize = 28;

OrvelButton* iconButton(const QString& image, const QString& name, QWidget* parent)
{
    auto* button = OrvelButton::createDefaultButton(parent);
    button->setObjectName(name);
    button->setIcon(imageNamed(image));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

IRManagerSearchBar::IRManagerSearchBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IRManagerSearchBar"));
    setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(4);

    auto* glass = new QLabel(this);
    // Rendered for the screen's pixel ratio: at ratio 2 the 18-point icon has 36 x 36 pixels and
    // still fills the 18 x 18 label. The ratio is read once, here.
    glass->setPixmap(imageNamed(QStringLiteral("icon-search")).pixmap(QSize(18, 18), devicePixelRatioF()));
    glass->setFixedSize(18, 18);
    row->addWidget(glass);

    searchTextField = new OrvelTextField(this);
    searchTextField->setObjectName(QStringLiteral("searchTextField"));
    searchTextField->setFrame(false);
    searchTextField->setPlaceholderText(QStringLiteral("Search"));
    searchTextField->setAccessibleName(QStringLiteral("Search"));
    QPalette colours = searchTextField->palette();
    // A clear base lets the strip drawn in paintEvent() show through the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    colours.setColor(QPalette::PlaceholderText, OrvelColors::disabledTextColor());
    searchTextField->setPalette(colours);
    // The only item with a stretch factor, so the field takes the width the others leave.
    row->addWidget(searchTextField, 1);

    foldersCountTextField = new QLabel(this);
    foldersCountTextField->setObjectName(QStringLiteral("foldersCountTextField"));
    foldersCountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    foldersCountTextField->setMinimumWidth(40);
    row->addWidget(foldersCountTextField);

    reorderButton = iconButton(QStringLiteral("icon-sort"), QStringLiteral("reorderButton"), this);
    row->addWidget(reorderButton);
    createFolderButton = iconButton(QStringLiteral("icon-folder-new"), QStringLiteral("createFolderButton"), this);
    row->addWidget(createFolderButton);

    connect(reorderButton, &QPushButton::clicked, this, [this] { sortAction(); });
    connect(createFolderButton, &QPushButton::clicked, this, [this] { createFolderAction(); });
    // Edits of the user's only: text set by code asks for no filter.
    connect(searchTextField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (delegate_)
            delegate_->filter(this, text);
    });
    // Comes last because it touches the field, the label and both buttons, which must exist by
    // now.
    setupUI();
}

void IRManagerSearchBar::setupUI()
{
    searchTextField->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    foldersCountTextField->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
    QPalette colours = foldersCountTextField->palette();
    colours.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    foldersCountTextField->setPalette(colours);
    // Stands until other code writes a count into this public label.
    foldersCountTextField->setText(QStringLiteral("-/-"));
    reorderButton->setToolTip(QStringLiteral("Sort by Name/Creation Date"));
    reorderButton->setAccessibleName(reorderButton->toolTip());
    createFolderButton->setToolTip(QStringLiteral("New Folder"));
    createFolderButton->setAccessibleName(createFolderButton->toolTip());
}

// Switches between the two faces: true shows the new-folder button and the count, false shows the
// sort button alone. The constructor applies neither, so the owner calls this once after making
// the bar to settle the buttons and the placeholder.
void IRManagerSearchBar::setShowCreateFolderButton(bool show)
{
    showCreateFolderButton_ = show;
    createFolderButton->setVisible(show);
    reorderButton->setVisible(!show);
    foldersCountTextField->setVisible(show);
    searchTextField->setPlaceholderText(show ? QStringLiteral("Search Pedal") : QStringLiteral("Search Computer"));
    // Screen readers get the same wording as the placeholder, so the two must change together.
    searchTextField->setAccessibleName(searchTextField->placeholderText());
}

void IRManagerSearchBar::sortAction()
{
    if (delegate_)
        delegate_->sort(this);
}

void IRManagerSearchBar::createFolderAction()
{
    if (delegate_)
        delegate_->createFolder(this);
}

void IRManagerSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 300 the path runs from 0.5 to 299.5 and the line covers 0 to 300.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Filled before the outline is drawn, otherwise the fill would cover the inner half of the
    // border.
    painter.fillPath(shape, OrvelColors::activePanelControl());
    painter.setPen(QPen(OrvelColors::borderGray(), 1));
    painter.drawPath(shape);
}
