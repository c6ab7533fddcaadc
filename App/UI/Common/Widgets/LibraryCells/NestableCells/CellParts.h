#pragma once

#include <QColor>
#include <QSize>

class OrvelButton;
class OrvelImageView;
class OrvelTextField;
class QWidget;

// The small parts the library cells are built from.
namespace CellParts {

inline constexpr int shevronSize = 16;
inline constexpr int iconSize = 20;

// A flat chevron button that takes no focus.
OrvelButton* makeShevronButton(QWidget* cell);
// An image view of `natural` size in the pointer's way of nothing.
OrvelImageView* makeIcon(QWidget* cell, const char* name, QSize natural);
// A static, clear label.
OrvelTextField* makeLabel(QWidget* cell, const char* name);
void setTextColor(OrvelTextField* label, const QColor& color);

} // namespace CellParts
