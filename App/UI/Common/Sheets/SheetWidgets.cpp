/*
 * Paints the sheets' button, panel and progress bar by hand, and builds ready-styled captions,
 * buttons and inputs from them and from the application's text widgets. The factory functions give
 * each widget its parent, object name, font and colours, so a sheet only has to place the result
 * in a layout. moveFocus then carries the keyboard focus round a list of widgets that the sheet
 * supplies.
 */
#include "UI/Common/Sheets/SheetWidgets.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

SheetButton::SheetButton(QColor fill, QColor text, QWidget* parent)
    : OrvelButton(parent), fill_(std::move(fill)), text_(std::move(text))
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a click does not move the focus here, and so does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
}

QSize SheetButton::sizeHint() const
{
    // A title 80 wide asks for 80 + 2 * 20 = 120, unless the minimum width is larger. The height
    // is the larger of the minimum height and the font's.
    const int title = QFontMetrics(font()).horizontalAdvance(text());
    return {std::max(minimumWidth(), title + 2 * padding), std::max(minimumHeight(), QFontMetrics(font()).height())};
}

void SheetButton::setFill(const QColor& fill)
{
    fill_ = fill;
    update();
}

void SheetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the face, the ring and the title all fade together.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The half-pixel inset centres the one-wide ring on the edge pixels; on the bare rectangle,
    // half of it would fall outside the widget and be cut off.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(hasFocus() ? QPen(OrvelColors::defaultTextColor(), 1) : QPen(Qt::NoPen));
    painter.setBrush(isDown() ? fill_.darker(125) : fill_);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    painter.setPen(text_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SheetPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OrvelColors::borderGray(), 1));
    painter.setBrush(OrvelColors::activePanelControl());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), SheetButton::cornerRadius,
                            SheetButton::cornerRadius);
}

BackupProgressBar::BackupProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFixedHeight(6);
}

void BackupProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    // Half the height makes the ends full half circles: 3 at the fixed height of 6.
    const double radius = track.height() / 2;
    painter.setBrush(OrvelColors::cancelButtonGray());
    painter.drawRoundedRect(track, radius, radius);
    // A range whose ends are equal would divide by zero below, so it counts as nothing done.
    const double span = maximum() - minimum();
    const double done = span > 0 ? (value() - minimum()) / span : 0;
    // After reset() a bar of 0 to 100 holds -1, which gives -0.01 here and draws no fill. A value
    // of 25 on a track 200 wide fills 50.
    if (done > 0) {
        painter.setBrush(OrvelColors::yellowAccent1());
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::min(done, 1.0), track.height()),
                                radius, radius);
    }
}

namespace SheetParts {

QFont spaced(OrvelFontType type, double size)
{
    QFont font = OrvelFont::getFont(type, size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Changes one role, whichever is given, in all colour groups of a copy of the palette, then sets
// the copy back; the other roles keep their colours.
void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

OrvelTextField* makeCaption(QWidget* parent, const QString& text, const QFont& font, const char* name)
{
    auto* caption = new OrvelTextField(parent);
    caption->setObjectName(QString::fromLatin1(name));
    caption->setupAsStaticField();
    caption->setFont(font);
    caption->setStringValue(text);
    setTextColor(caption, QPalette::Base, Qt::transparent);
    setTextColor(caption, QPalette::Text, OrvelColors::defaultTextColor());
    return caption;
}

SheetButton* makeButton(QWidget* parent, const QString& title, const QColor& fill, const QColor& text, const char* name)
{
    auto* button = new SheetButton(fill, text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(spaced(OrvelFontType::bold, 14));
    button->setText(title);
    // sizeHint never goes below this minimum, and the fixed vertical policy below holds the button
    // to that hint: 36 high unless the font is taller.
    button->setMinimumHeight(buttonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

OrvelTextView* makeInput(QWidget* field, const QString& placeholder, const char* name)
{
    static const QColor fieldColor(0x2A, 0x2B, 0x2D);
    auto* input = new OrvelTextView(field);
    input->setObjectName(QString::fromLatin1(name));
    input->setupClickOutside();
    input->setFrameShape(QFrame::NoFrame);
    input->setTabChangesFocus(true);
    input->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    input->setPlaceholderText(placeholder);
    // A screen reader reads the field by what its placeholder asks for.
    input->setAccessibleName(placeholder);
    // The viewport and the input both stay clear, so that the rounded colour given to `field`
    // below shows through behind the text.
    input->viewport()->setAutoFillBackground(false);
    input->setStyleSheet(QStringLiteral("background: transparent"));
    QPalette palette = input->palette();
    palette.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.8f));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.5f));
    input->setPalette(palette);
    // `field` must not have a layout yet: Qt does not install a second one on a widget, and the
    // input would then go unplaced.
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(input);
    setIbBackgroundColor(field, fieldColor);
    setIbCornerRadius(field, 4);
    return input;
}

QVBoxLayout* block(QWidget* caption, QWidget* field)
{
    // Made without a parent: the caller has to add it to another layout or set it on a widget,
    // which then owns it.
    auto* pair = new QVBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(caption);
    pair->addWidget(field);
    return pair;
}

bool moveFocus(QWidget* sheet, const QList<QWidget*>& ring, bool next)
{
    // Visibility is asked relative to the sheet, so a candidate counts even while the sheet itself
    // is not shown, but not when it or a parent below the sheet is hidden. Null entries are
    // skipped.
    QList<QWidget*> chain;
    for (QWidget* candidate : ring)
        if (candidate && candidate->isVisibleTo(sheet) && candidate->isEnabled())
            chain << candidate;
    if (chain.isEmpty())
        return true;
    // Gives -1 when the sheet has no focus widget or it is not in the chain; the focus then goes
    // to the first entry, for Backtab too.
    const int at = chain.indexOf(sheet->focusWidget());
    const int count = static_cast<int>(chain.size());
    // Adding count - 1 steps back without a negative remainder: of three, Backtab from 0 gives (0
    // + 2) % 3 = 2, and Tab from 2 gives 3 % 3 = 0.
    const int to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace SheetParts
