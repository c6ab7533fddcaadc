/*
 * Solves each axis of a child separately: place() turns pins and a hint into an origin and a
 * length, and need() works back from the same pins to the extent that child asks for. The hint and
 * the geometry both read the entry list that addPinned() fills. New pins go through invalidate(),
 * after which Qt asks for both again.
 */
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"

#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace {

struct Span {
    double origin;
    double length;
};

// One axis of a child: its leading and trailing edge pins, its centre pin,
// its fixed length and its hinted length, inside a container of `extent`.
Span place(std::optional<double> lead, std::optional<double> trail, std::optional<double> centre,
           std::optional<double> fixed, double hinted, double extent)
{
    double length = hinted;
    // The first case that fits decides. In an extent of 200, a lead of 10 and a trail of 20 give
    // 170; a lead of 30 with a centre offset of 10 gives 2 * (110 - 30) = 160, the length whose
    // middle falls on 110.
    if (fixed)
        length = *fixed;
    else if (lead && trail)
        length = extent - *lead - *trail;
    else if (lead && centre)
        length = 2 * (extent / 2 + *centre - *lead);
    else if (trail && centre)
        length = 2 * (extent - *trail - (extent / 2 + *centre));
    length = std::max(0.0, length);

    double origin = 0;
    // The leading edge comes first, so with a fixed length and both edges pinned the trailing pin
    // has no effect.
    if (lead)
        origin = *lead;
    else if (trail)
        origin = extent - *trail - length;
    else if (centre)
        origin = extent / 2 + *centre - length / 2;
    return {origin, length};
}

// The extent that one child needs of its container along one axis.
double need(std::optional<double> lead, std::optional<double> trail, std::optional<double> centre,
            std::optional<double> fixed, double hinted)
{
    const double length = fixed ? *fixed : hinted;
    // The offset needs its room on both sides of the middle: length 40 at offset 10 needs 60,
    // where place() puts it from 20 to 60.
    if (centre && !lead && !trail)
        return length + 2 * std::abs(*centre);
    return std::max(0.0, lead.value_or(0) + length + trail.value_or(0));
}

QSize hintOf(QLayoutItem* item)
{
    const QSize hint = item->sizeHint();
    return hint.isValid() ? hint : QSize(0, 0);
}

} // namespace

EditorNodeLayout::EditorNodeLayout(QWidget* container) : QLayout(container)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

EditorNodeLayout::~EditorNodeLayout()
{
    // Deletes the items only; a QWidgetItem does not own its widget. The base destructor cannot do
    // this, as the overridden takeAt() is out of its reach by then.
    for (const Entry& entry : entries_)
        delete entry.item;
}

EditorNodeLayout* EditorNodeLayout::of(QWidget* container)
{
    if (auto* own = dynamic_cast<EditorNodeLayout*>(container->layout()))
        return own;
    return new EditorNodeLayout(container);
}

int EditorNodeLayout::indexOf(const QWidget* view) const
{
    for (int index = 0; index < entries_.size(); ++index)
        if (entries_[index].item->widget() == view)
            return index;
    return -1;
}

void EditorNodeLayout::addPinned(QWidget* view, const EditorPins& pins)
{
    if (!view)
        return;
    // A second entry would lay out the same widget twice. The new pins replace the old ones whole,
    // so a pin left unset is dropped.
    if (const int index = indexOf(view); index >= 0) {
        entries_[index].pins = pins;
        invalidate();
        return;
    }
    addChildWidget(view);
    entries_.append(Entry{new QWidgetItem(view), pins});
    invalidate();
}

std::optional<EditorPins> EditorNodeLayout::pinsOf(const QWidget* view) const
{
    const int index = indexOf(view);
    if (index < 0)
        return std::nullopt;
    return entries_[index].pins;
}

void EditorNodeLayout::setPins(QWidget* view, const EditorPins& pins) { addPinned(view, pins); }

void EditorNodeLayout::addItem(QLayoutItem* item) { entries_.append(Entry{item, {}}); }

QLayoutItem* EditorNodeLayout::itemAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* EditorNodeLayout::takeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return nullptr;
    QLayoutItem* item = entries_[index].item;
    entries_.removeAt(index);
    return item;
}

int EditorNodeLayout::count() const { return static_cast<int>(entries_.size()); }

QSize EditorNodeLayout::sizeHint() const
{
    double width = 0;
    double height = 0;
    for (const Entry& entry : entries_) {
        // A hidden widget normally counts as empty and takes no room.
        if (entry.item->isEmpty())
            continue;
        const QSize hint = hintOf(entry.item);
        const EditorPins& p = entry.pins;
        width = std::max(width, need(p.left, p.right, p.centerX, p.width, hint.width()));
        height = std::max(height, need(p.top, p.bottom, p.centerY, p.height, hint.height()));
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

// Equal to the hint, so that a resizable scroll area scrolls the container instead of squeezing
// it.
QSize EditorNodeLayout::minimumSize() const { return sizeHint(); }

void EditorNodeLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (const Entry& entry : entries_) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = hintOf(entry.item);
        const EditorPins& p = entry.pins;
        const Span x = place(p.left, p.right, p.centerX, p.width, hint.width(), rect.width());
        const Span y = place(p.top, p.bottom, p.centerY, p.height, hint.height(), rect.height());
        const QRect placed(static_cast<int>(std::lround(rect.x() + x.origin)),
                           static_cast<int>(std::lround(rect.y() + y.origin)), static_cast<int>(std::lround(x.length)),
                           static_cast<int>(std::lround(y.length)));
        // Set on the widget itself, because QWidgetItem would centre a view whose maximum size is
        // below the rectangle and so move it off its pinned origin.
        if (QWidget* view = entry.item->widget())
            view->setGeometry(placed);
        else
            entry.item->setGeometry(placed);
    }
}
