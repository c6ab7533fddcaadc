#pragma once

// The placement of the editor's views inside their container, from their
// nodes' constraints: each child keeps its own pins, offsets from the
// container's edges or centres, and an optional fixed width and height.
//
// Along one axis a child with both edges pinned stretches between them; with
// one edge or the centre pinned it is placed there at its fixed size, or at
// its hinted size when it has none; a fixed size wins over a second edge. A
// child pinned on neither edge nor centre sits at the container's origin on
// that axis. The container's hint is the extent that its children's pins and
// sizes need.

#include <QLayout>
#include <QList>
#include <QWidget>

#include <optional>

struct EditorPins {
    // Positive offsets move the view inwards: its left edge right of the
    // container's, its right edge left of it, its top edge below the top, its
    // bottom edge above the bottom. Centre offsets move it right or down.
    std::optional<double> left;
    std::optional<double> right;
    std::optional<double> top;
    std::optional<double> bottom;
    std::optional<double> centerX;
    std::optional<double> centerY;
    std::optional<double> width;
    std::optional<double> height;

    bool empty() const { return !left && !right && !top && !bottom && !centerX && !centerY && !width && !height; }
    // All four edges at these insets.
    static EditorPins edges(double left = 0, double right = 0, double top = 0, double bottom = 0)
    {
        EditorPins pins;
        pins.left = left;
        pins.right = right;
        pins.top = top;
        pins.bottom = bottom;
        return pins;
    }
};

class EditorNodeLayout : public QLayout {
public:
    explicit EditorNodeLayout(QWidget* container = nullptr);
    ~EditorNodeLayout() override;

    // Adds `view` with its pins; a view already here only takes the new pins.
    void addPinned(QWidget* view, const EditorPins& pins);
    // The pins of a view laid out here; none for any other view.
    std::optional<EditorPins> pinsOf(const QWidget* view) const;
    void setPins(QWidget* view, const EditorPins& pins);

    // The layout of `container`, made when it has none.
    static EditorNodeLayout* of(QWidget* container);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Entry {
        QLayoutItem* item;
        EditorPins pins;
    };
    int indexOf(const QWidget* view) const;

    QList<Entry> entries_;
};
