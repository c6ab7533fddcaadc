#pragma once

#include <QCursor>

// The cursors shown over the panels' splitter handles. The one-way arrows are
// our own images; the others are the system's.
enum class ResizeCursor { arrow, leftRight, upDown, left, right, up, down };

QCursor makeCursor(ResizeCursor kind);
