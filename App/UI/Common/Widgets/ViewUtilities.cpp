/*
 * Pins widgets inside containers, builds scroll areas and plain images, reloads tables, makes
 * table cells by identifier and sets widget opacity. Pinning hands a copy of itself to a
 * PinningFollower, an event filter owned by the container, which reapplies the insets on resize.
 * Cells need three steps in order: addCellMaker lists a maker for the whole program, registerCell
 * copies it to one table, and makeViewWithIdentifier runs that copy. Both pairs of alpha functions
 * work on the widget's QGraphicsOpacityEffect, so a value set through one pair is read by the
 * other.
 */
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QtDebug>

#include <algorithm>
#include <cmath>

// Keeps one pinned view on its insets while its container changes size.
class PinningFollower : public QObject {
public:
    // Holds its own copy of the pinning, so insets changed later on the caller's object take
    // effect at the next activate().
    PinningFollower(const Pinning& pinning, QObject* parent) : QObject(parent), pinning_(pinning) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            pinning_.apply();
        return false;
    }

private:
    Pinning pinning_;
};

namespace {
const char* const kFollowerName = "pinningFollower";

// A follower is matched by name and by its pinnedView property, so those of other views in the
// same container stay.
void removeFollower(QWidget* container, QWidget* view)
{
    if (!container || !view)
        return;
    for (QObject* child : container->children())
        if (child->objectName() == QLatin1String(kFollowerName) &&
            child->property("pinnedView").value<QObject*>() == view)
            delete child;
}
} // namespace

Pinning::Pinning(QWidget* view, QWidget* container, double leftInset, double rightInset, double topInset,
                 double bottomInset)
    : left(leftInset), right(rightInset), top(topInset), bottom(bottomInset), view_(view), container_(container)
{
}

void Pinning::apply() const
{
    if (!view_ || !container_)
        return;
    // A 200 by 100 container with insets of 10 gives the view (10, 10, 180, 80); toRect() rounds
    // fractional values to whole pixels.
    const QRectF area(left, top, container_->width() - left - right, container_->height() - top - bottom);
    view_->setGeometry(area.toRect());
}

void Pinning::activate()
{
    if (!view_ || !container_)
        return;
    if (view_->parentWidget() != container_)
        view_->setParent(container_);
    // Drops the follower of an earlier activate(), so a repeated call replaces the old insets
    // instead of leaving two followers that set different geometry.
    removeFollower(container_, view_);
    Pinning copy = *this;
    copy.active_ = true;
    // The container owns the follower, which goes on working after this Pinning object is gone.
    auto* follower = new PinningFollower(copy, container_);
    follower->setObjectName(QLatin1String(kFollowerName));
    follower->setProperty("pinnedView", QVariant::fromValue<QObject*>(view_.data()));
    container_->installEventFilter(follower);
    active_ = true;
    // The filter reacts to later resizes, so the first placement is made here; show() follows
    // because setParent() hides a widget.
    apply();
    view_->show();
}

void Pinning::deactivate()
{
    removeFollower(container_, view_);
    active_ = false;
}

Pinning createDefaultConstraints(QWidget* view, QWidget* container, bool activate, double inset)
{
    // With `activate` false the view is parented but neither placed nor shown until activate() is
    // called on the result.
    Pinning pinning(view, container, inset, inset, inset, inset);
    if (view && container && view->parentWidget() != container)
        view->setParent(container);
    if (activate)
        pinning.activate();
    return pinning;
}

// Spacing 10 and widths 50 and 30 put the views at x 10 and 70. The row is laid out once and does
// not follow later size changes. A view given a new parent here is hidden by Qt until the caller
// shows it.
void createHorizontalChainConstraints(const QList<QWidget*>& views, QWidget* container, double spacing)
{
    double x = 0;
    for (QWidget* view : views) {
        if (!view)
            continue;
        if (container && view->parentWidget() != container)
            view->setParent(container);
        // The sum stays fractional and is rounded per view, so rounding errors do not add up along
        // the chain.
        x += spacing;
        view->move(static_cast<int>(std::lround(x)), view->y());
        x += view->width();
    }
}

QScrollArea* createDefaultScrollView(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    scroll->setWidget(content);
    // The scroll area fills its content's background; the content stays clear.
    content->setAutoFillBackground(false);
    return scroll;
}

std::optional<QImage> drawRectangleOnImage(const QRectF& rect, const QColor& color, double)
{
    // Truncated before the test: a width of 0.9 becomes 0 and gives no image, while 10.9 by 4.2
    // gives 10 by 4.
    const int width = static_cast<int>(std::trunc(rect.width()));
    const int height = static_cast<int>(std::trunc(rect.height()));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(color);
    return image;
}

// The selection is kept by row number, not by content: if row 4 was selected and 4 rows remain, 4
// >= 4 clears it and nothing is returned.
std::optional<int> reloadDataWithSelection(QTableView* table)
{
    if (!table)
        return std::nullopt;
    QItemSelectionModel* selection = table->selectionModel();
    // Read before reset(), which clears the selection; of several selected rows the first in this
    // list is kept.
    const QModelIndexList selectedRows = selection ? selection->selectedRows() : QModelIndexList{};
    std::optional<int> row;
    if (!selectedRows.isEmpty())
        row = selectedRows.front().row();
    table->reset();
    table->viewport()->update();
    selection = table->selectionModel();
    if (!selection)
        return std::nullopt;
    if (!row) {
        selection->clearSelection();
        return std::nullopt;
    }
    // A row that is gone after the reload leaves nothing selected.
    if (!table->model() || *row >= table->model()->rowCount()) {
        selection->clearSelection();
        return std::nullopt;
    }
    table->selectRow(*row);
    // selectRow() obeys the table's selection mode; this call goes to the selection model directly
    // and leaves the row as the single selected one.
    selection->select(table->model()->index(*row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return row;
}

void deselectRows(QTableView* table, const QSet<int>& rows)
{
    if (!table || !table->selectionModel() || !table->model())
        return;
    QList<int> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end());
    // Column 0 stands for the row, as the Rows flag widens the deselection to all its columns.
    for (const int row : ordered)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

namespace {

QHash<QString, CellMaker>& cellMakers()
{
    static QHash<QString, CellMaker> makers;
    return makers;
}

// The cells one table registered, kept with the table.
class RegisteredCells : public QObject {
public:
    explicit RegisteredCells(QObject* table) : QObject(table) { setObjectName(QStringLiteral("RegisteredCells")); }
    QHash<QString, CellMaker> cells;
};

RegisteredCells* registeredCells(QAbstractItemView* table, bool make)
{
    auto* found = table->findChild<RegisteredCells*>(QStringLiteral("RegisteredCells"), Qt::FindDirectChildrenOnly);
    if (!found && make)
        found = new RegisteredCells(table);
    return found;
}

} // namespace

// A second maker under the same identifier replaces the first, but tables that have already
// registered it keep the copy they took.
void addCellMaker(const QString& id, CellMaker maker) { cellMakers().insert(id, std::move(maker)); }

void registerCell(QAbstractItemView* table, const QString& id)
{
    if (!table)
        return;
    const auto maker = cellMakers().constFind(id);
    // An empty function counts as not listed, so makeViewWithIdentifier can call a registered
    // maker without testing it.
    if (maker == cellMakers().constEnd() || !*maker) {
        qWarning().noquote() << "No table cell is built under the identifier" << id;
        return;
    }
    registeredCells(table, true)->cells.insert(id, *maker);
}

QWidget* makeViewWithIdentifier(QAbstractItemView* table, const QString& id, QWidget* parent)
{
    if (!table)
        return nullptr;
    const RegisteredCells* registered = registeredCells(table, false);
    if (!registered)
        return nullptr;
    const auto maker = registered->cells.constFind(id);
    if (maker == registered->cells.constEnd())
        return nullptr;
    QWidget* cell = (*maker)(parent);
    if (cell)
        cell->setObjectName(id);
    return cell;
}

void setAlpha(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

double alpha(const QWidget* view)
{
    const auto* effect = view ? qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

double viewAlpha(const QWidget* view)
{
    if (!view)
        return 1;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

// At 1 or more the opacity effect is deleted, whereas setAlpha() keeps it in place. An effect of
// another kind is left alone there, but is replaced once `alpha` is below 1.
void setViewAlpha(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (alpha >= 1) {
        // Fully opaque needs no effect.
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}
