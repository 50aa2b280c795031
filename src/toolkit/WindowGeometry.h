#pragma once
// Placement of new windows at the mouse and the hit test of borderless
// windows, as plain functions of coordinates.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace WindowGeometry {

// Top-left corner for a window of the given size shown at the cursor: centred
// on it, kept 20 pixels inside the left and right screen edges, 20 below the
// top and 50 above the bottom.
QPoint PlaceAtCursor(const QPoint &cursor, const QSize &window, const QSize &screen);

enum class HitArea { Client, TopLeft, TopRight, BottomRight, BottomLeft, Left, Top, Right, Bottom };

// Which part of a borderless window of size w x h the point (x, y), relative
// to the window, grips.
HitArea HitTest(int x, int y, int w, int h);

}
