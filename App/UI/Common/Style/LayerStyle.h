#pragma once

#include <QColor>
#include <QObject>
#include <QSet>

#include <optional>

class QWidget;

// The corners a view can round. The mask values count from the bottom left,
// as view coordinates that grow upward do.
enum class CornerSide { topLeft, topRight, bottomLeft, bottomRight };
int getCornerMask(CornerSide side);
inline constexpr int kAllCorners = 1 | 2 | 4 | 8;

// Border, corner radius and background of one view, painted under the view's
// own drawing. A view has none until one of its properties is written.
class LayerStyle : public QObject {
    Q_OBJECT
public:
    // The view's style; none until it is given one.
    static LayerStyle* of(QWidget* view);
    // The view's style, made on first use.
    static LayerStyle& ensure(QWidget* view);

    std::optional<QColor> borderColor;
    double borderWidth = 0;
    double cornerRadius = 0;
    std::optional<QColor> backgroundColor;
    int maskedCorners = kAllCorners;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LayerStyle(QWidget* view);
};

// The view properties of the design: writing one gives the view its style.
// Reading without a style gives white, or 0 for the sizes.
void setIbBorderColor(QWidget* view, std::optional<QColor> color);
QColor ibBorderColor(QWidget* view);
void setIbBorderWidth(QWidget* view, double width);
double ibBorderWidth(QWidget* view);
void setIbCornerRadius(QWidget* view, double radius);
double ibCornerRadius(QWidget* view);
void setIbBackgroundColor(QWidget* view, std::optional<QColor> color);
QColor ibBackgroundColor(QWidget* view);

// Rounds only the given corners by `radius`; nothing for an empty set or a
// view without a style.
void roundCustomCorners(QWidget* view, const QSet<CornerSide>& corners, double radius);
