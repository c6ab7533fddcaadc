#include "UI/Common/Widgets/SuggestionsWindow.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Support/MainThreadTable.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
QColor fromHex(const char* hex, float alpha = 1)
{
    QColor colour = ColorConversion::initFrom(QString::fromLatin1(hex));
    colour.setAlphaF(alpha);
    return colour;
}

// A text laid out as a frameless one-line field lays it out, with what the
// field places it by: the height of its line, the width it uses and where
// its cursor stands after it.
struct LaidOutText {
    std::shared_ptr<QTextLayout> layout;
    int lineHeight = 0;
    int widthUsed = 0;
    int cursorX = 0;
    // How far the line's ascent, as the field rounds it, is above the font's.
    int ascentOverFont = 0;
};

// The popup shows the same few names on many rows: each is laid out once per
// font and drawn from that layout, kept for the application object's
// lifetime (the layouts hold its fonts). A table grown past its bound starts
// over.
LaidOutText laidOut(const QString& text, const QFont& font)
{
    auto* table = mainThreadTable<QString, LaidOutText>();
    const QString key = font.key() + QChar(u'\n') + text;
    if (table)
        if (const auto known = table->constFind(key); known != table->constEnd())
            return *known;
    LaidOutText made;
    made.layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option = made.layout->textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    made.layout->setTextOption(option);
    made.layout->setCacheEnabled(true);
    made.layout->beginLayout();
    const QTextLine line = made.layout->createLine();
    made.layout->endLayout();
    const QFontMetrics metrics(font);
    made.lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
    made.widthUsed = qRound(line.naturalTextWidth()) + 1;
    made.cursorX = qRound(line.cursorToX(static_cast<int>(text.size())));
    made.ascentOverFont = qRound(line.ascent()) - metrics.ascent();
    if (table) {
        if (table->size() >= 4096)
            table->clear();
        table->insert(key, made);
    }
    return made;
}

} // namespace

SuggestionsWindow::SuggestionsWindow(const QRect& contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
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
    painter.fillPath(path, palette().color(QPalette::Window));
}

SuggestionTextView::SuggestionTextView(QWidget* parent) : QWidget(parent), color_(palette().color(QPalette::Text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SuggestionTextView::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text_);
    update();
}

void SuggestionTextView::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void SuggestionTextView::setCentred(bool centred)
{
    if (centred == centred_)
        return;
    centred_ = centred;
    update();
}

void SuggestionTextView::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    // Where a frameless one-line field draws its text: 2 points in from
    // either side, its line (at least the font's height) centred on the
    // height as the field rounds it. Text that fits is placed by the
    // alignment; text that with the cursor after it takes more than the room
    // is scrolled to keep the cursor in sight.
    const LaidOutText text = laidOut(text_, font());
    const int top = (height() - text.lineHeight + 1) / 2;
    const int room = width() - 4;
    int scroll = 0;
    if (text.widthUsed <= room)
        scroll = centred_ ? (text.widthUsed - room) / 2 : 0;
    else if (text.cursorX >= room)
        scroll = text.cursorX - room + 1;
    // The line's baseline stays where the font's ascent puts it.
    const QPoint topLeft(2 - scroll, top - text.ascentOverFont);
    QPainter painter(this);
    painter.setPen(color_);
    text.layout->draw(&painter, topLeft);
}

namespace {
// A row's colours, the same for every row: parsed once.
struct RowColours {
    QColor normalCategory = fromHex("727272");
    QColor normalOther = fromHex("FFFFFF", 0.8f);
    QColor highlightCategory = fromHex("2A2412");
    QColor highlightOther = fromHex("000000", 0.8f);
    QColor normalBackground = fromHex("131415");
    QColor highlightBackground = fromHex("E3C13C");
};

const RowColours& rowColours()
{
    static const RowColours colours;
    return colours;
}
} // namespace

HighlightingView::HighlightingView(QWidget* parent)
    : QWidget(parent), normalCategoryForegroundColor(rowColours().normalCategory),
      normalOtherForegroundColor(rowColours().normalOther),
      highlightCategoryForegroundColor(rowColours().highlightCategory),
      highlightOtherForegroundColor(rowColours().highlightOther), normalBackgroundColor(rowColours().normalBackground),
      highlightBackgroundColor(rowColours().highlightBackground)
{
}

bool HighlightingView::isHeaderFont(const QFont& font)
{
    return font.styleName().contains(QStringLiteral("Bold")) || font.family().contains(QStringLiteral("Bold")) ||
           font.weight() >= QFont::Bold;
}

QColor HighlightingView::textColor(const SuggestionTextView& text) { return text.color(); }

void HighlightingView::setTextColor(SuggestionTextView& text, const QColor& color) { text.setColor(color); }

void HighlightingView::setHighlighted(bool highlighted)
{
    if (highlighted == isHighlighted)
        return;
    isHighlighted = highlighted;
    for (SuggestionTextView* text : findChildren<SuggestionTextView*>(Qt::FindDirectChildrenOnly)) {
        // A text given no font of its own keeps its colour.
        if (!text->testAttribute(Qt::WA_SetFont))
            continue;
        if (isHeaderFont(text->font()))
            setTextColor(*text, highlighted ? highlightCategoryForegroundColor : normalCategoryForegroundColor);
        else
            setTextColor(*text, highlighted ? highlightOtherForegroundColor : normalOtherForegroundColor);
    }
    update();
}

void HighlightingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), isHighlighted ? highlightBackgroundColor : normalBackgroundColor);
}
