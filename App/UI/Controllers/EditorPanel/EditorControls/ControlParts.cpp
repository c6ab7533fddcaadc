/*
 * Holds the measuring, labelling and input tests that the editor's controls share. Both advance
 * functions go through cachedAdvance(), which measures the exact and the rounded width together,
 * so a call to one fills the table for the other. ControlHost takes the control it is given as its
 * child and keeps it at its own size.
 */
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"

#include "UI/Common/Support/MainThreadTable.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct CaptionAdvance {
    qreal exact = 0;
    int rounded = 0;
};

CaptionAdvance measuredAdvance(const QFont& font, const QString& text)
{
    return {QFontMetricsF(font).horizontalAdvance(text), QFontMetrics(font).horizontalAdvance(text)};
}

CaptionAdvance cachedAdvance(const QFont& font, const QString& text)
{
    auto* table = mainThreadTable<QString, CaptionAdvance>();
    // Without a table the text is measured anew: the result is the same and only the caching is
    // lost.
    if (!table)
        return measuredAdvance(font, text);
    // The line break keeps the font's key apart from the text, so that the two do not run
    // together.
    const QString key = font.key() + QChar(u'\n') + text;
    if (const auto found = table->constFind(key); found != table->constEnd())
        return *found;
    const CaptionAdvance made = measuredAdvance(font, text);
    table->insert(key, made);
    return made;
}

} // namespace

namespace ControlParts {

qreal textAdvance(const QFont& font, const QString& text) { return cachedAdvance(font, text).exact; }

int roundedTextAdvance(const QFont& font, const QString& text) { return cachedAdvance(font, text).rounded; }

QFont font(OrvelFontType type, double size)
{
    QFont made = OrvelFont::getFont(type, size);
    // Qt rejects a pixel size of zero or less, so 0.3 becomes 1; 12.5 rounds to 13.
    made.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return made;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* objectName, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    if (alignment)
        label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void showDisabledHint(QWidget* widget, const UIEditorView& model, bool enabled)
{
    if (!widget)
        return;
    const QString hint = enabled ? QString() : model.getDisabledHint();
    widget->setToolTip(hint);
    widget->setAccessibleDescription(hint);
}

bool isClickKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

std::optional<std::int64_t> steppedPosition(const QKeyEvent* event, std::int64_t value, std::int64_t first,
                                            std::int64_t last)
{
    // The keypad modifier is let through because Qt on macOS sets it on plain arrow keys too.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    const std::int64_t low = std::min(first, last);
    const std::int64_t high = std::max(first, last);
    const std::int64_t toward = last >= first ? 1 : -1;
    // A scale from 0 to 127 has 128 positions, so a page is 13. A scale from 0 to 3 would round to
    // 0 and is raised to 1.
    const std::int64_t page = std::max<std::int64_t>(1, std::llround(static_cast<double>(high - low + 1) / 10));
    std::int64_t wanted = value;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        wanted = value + toward;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        wanted = value - toward;
        break;
    case Qt::Key_PageUp:
        wanted = value + toward * page;
        break;
    case Qt::Key_PageDown:
        wanted = value - toward * page;
        break;
    case Qt::Key_Home:
        wanted = first;
        break;
    case Qt::Key_End:
        wanted = last;
        break;
    default:
        return std::nullopt;
    }
    // On a scale from 127 to 0, Page Up at 5 asks for -8 and gets 0. A value that started off the
    // scale is pulled onto it as well.
    return std::clamp(wanted, low, high);
}

QString accessibleCaption(const QWidget* control, const QString& name)
{
    if (!name.trimmed().isEmpty())
        return name;
    const QWidget* inside = control;
    // Climbs parent by parent, stopping before the window, and looks at the direct children of
    // each. `inside` is the child the climb came from, so a label is not named after itself.
    for (const QWidget* panel = control->parentWidget(); panel && !panel->isWindow(); panel = panel->parentWidget()) {
        for (const QObject* child : panel->children()) {
            const auto* label = qobject_cast<const QLabel*>(child);
            if (label && label != inside && !label->text().trimmed().isEmpty())
                return label->text().trimmed();
        }
        inside = panel;
    }
    return {};
}

bool isClickRelease(const QWidget* widget, const QMouseEvent* event)
{
    // A pointer dragged off the widget before the release therefore cancels the click.
    return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

void assignFromBadge(const QWidget* owner, const QWidget* badge, UIEditorControl* model, int slot)
{
    // Asks whether the badge is shown within its owner, whatever the state of the widgets above
    // the owner.
    if (badge->isVisibleTo(owner) && model)
        model->setAssignement(static_cast<std::int32_t>(slot));
}

} // namespace ControlParts

ControlHost::ControlHost(QWidget* hosted, const char* className, QWidget* parent) : QWidget(parent), hosted_(hosted)
{
    if (!hosted_) {
        std::printf("Failed to load %s\n", className);
        std::fflush(stdout);
        return;
    }
    // As the parent, the host also owns the control and deletes it with itself.
    hosted_->setParent(this);
    hosted_->setGeometry(rect());
}

void ControlHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (hosted_)
        hosted_->setGeometry(rect());
}
