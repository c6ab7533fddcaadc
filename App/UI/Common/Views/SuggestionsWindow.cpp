/*
 * Draws the suggestions popup: a see-through window, the rounded panel inside it and the rows that
 * light up when selected. A row keeps one flag, isHighlighted; setHighlighted recolours its texts
 * at once and asks for a repaint, and paintEvent picks the background from the same flag.
 */
#include "UI/Common/Views/SuggestionsWindow.h"

#include "UI/Common/ColorExtensions.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor fromHex(const char* hex, float alpha = 1)
{
    QColor colour = ColorConversion::initFrom(QString::fromLatin1(hex));
    // Set after parsing, so it replaces any alpha the parse gave; 0.8 is about 204 of 255.
    colour.setAlphaF(alpha);
    return colour;
}
} // namespace

SuggestionsWindow::SuggestionsWindow(const QRect& contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("SuggestionsWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Suggestions"));
    setGeometry(contentRect);
}

RoundedCornersView::RoundedCornersView(QWidget* parent) : QWidget(parent) {}

RoundedCornersView::RoundedCornersView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    cornerRadius = 3;
}

void RoundedCornersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The fill follows the widget's palette, so a change of its Window colour recolours the panel.
    painter.fillPath(path, palette().color(QPalette::Window));
}

HighlightingView::HighlightingView(QWidget* parent)
    : QWidget(parent), normalCategoryForegroundColor(fromHex("727272")),
      normalOtherForegroundColor(fromHex("FFFFFF", 0.8f)), highlightCategoryForegroundColor(fromHex("2A2412")),
      highlightOtherForegroundColor(fromHex("000000", 0.8f)), normalBackgroundColor(fromHex("131415")),
      highlightBackgroundColor(fromHex("E3C13C"))
{
}

// Bold may show in the style name, the family or the weight, and one of them is enough. The name
// tests are case-sensitive and match parts of words: a style "SemiBold" counts as a header
// whatever its weight.
bool HighlightingView::isHeaderFont(const QFont& font)
{
    return font.styleName().contains(QStringLiteral("Bold")) || font.family().contains(QStringLiteral("Bold")) ||
           font.weight() >= QFont::Bold;
}

QColor HighlightingView::textColor(const QLineEdit& field) { return field.palette().color(QPalette::Text); }

void HighlightingView::setTextColor(QLineEdit& field, const QColor& color)
{
    QPalette colours = field.palette();
    colours.setColor(QPalette::Text, color);
    field.setPalette(colours);
}

void HighlightingView::setHighlighted(bool highlighted)
{
    // A new row is not highlighted, so a first call with false does nothing: the texts must
    // already have their normal colours when they are added.
    if (highlighted == isHighlighted)
        return;
    isHighlighted = highlighted;
    for (QLineEdit* field : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        // A text given no font of its own keeps its colour.
        if (!field->testAttribute(Qt::WA_SetFont))
            continue;
        if (isHeaderFont(field->font()))
            setTextColor(*field, highlighted ? highlightCategoryForegroundColor : normalCategoryForegroundColor);
        else
            setTextColor(*field, highlighted ? highlightOtherForegroundColor : normalOtherForegroundColor);
    }
    update();
}

void HighlightingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), isHighlighted ? highlightBackgroundColor : normalBackgroundColor);
}
