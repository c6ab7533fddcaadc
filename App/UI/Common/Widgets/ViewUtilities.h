#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemView;
class QScrollArea;
class QTableView;

// A view held at fixed insets inside its container: each edge of the view a
// constant away from the same edge of the container. While active the view
// follows every resize of its container.
class Pinning {
public:
    Pinning(QWidget* view, QWidget* container, double left, double right, double top, double bottom);

    void activate();
    void deactivate();
    bool isActive() const { return active_; }

    double left;
    double right;
    double top;
    double bottom;

private:
    friend class PinningFollower;
    void apply() const;

    QPointer<QWidget> view_;
    QPointer<QWidget> container_;
    bool active_ = false;
};

// The view `inset` inside each edge of its container, made a child of it;
// active at once unless `activate` is false.
Pinning createDefaultConstraints(QWidget* view, QWidget* container, bool activate = true, double inset = 0);

// Each view `spacing` after the one before it, the first `spacing` from the
// container's left edge; widths and heights stay the views' own.
void createHorizontalChainConstraints(const QList<QWidget*>& views, QWidget* container, double spacing);

// A frameless, transparent scroll area with a vertical scroll bar whose
// content, a transparent widget, is laid out from the top down.
QScrollArea* createDefaultScrollView(QWidget* parent = nullptr);

// An opaque image of the rectangle's size (truncated to whole pixels) filled
// with `color`; none when either side is zero. `corner` cuts no corners.
std::optional<QImage> drawRectangleOnImage(const QRectF& rect, const QColor& color, double corner);

// Reloads the table keeping its selected row: the row selected before is
// selected alone again and given back; with none selected, none is left
// selected and none given.
std::optional<int> reloadDataWithSelection(QTableView* table);
// Deselects each row of the set, in ascending order.
void deselectRows(QTableView* table, const QSet<int>& rows);

// Table cells are built in code: each cell class is listed once under its
// identifier (ViewID), which is also its class name and objectName.
using CellMaker = std::function<QWidget*(QWidget* parent)>;
void addCellMaker(const QString& id, CellMaker maker);

// Makes the cell listed under `id` available to `table` under that
// identifier. An identifier with no cell listed registers nothing.
void registerCell(QAbstractItemView* table, const QString& id);

// A new cell of the kind `table` registered under `id`, its objectName the
// identifier; none when the table has no cell registered under it.
QWidget* makeViewWithIdentifier(QAbstractItemView* table, const QString& id, QWidget* parent = nullptr);

// A view's alpha value: setting it draws the view and its subviews at that
// opacity; a view never given one reads 1.
void setAlpha(QWidget* view, double alpha);
double alpha(const QWidget* view);

// The opacity of a view, 1 when it was never set; setting 1 or more takes the
// view's opacity effect away.
double viewAlpha(const QWidget* view);
void setViewAlpha(QWidget* view, double alpha);
