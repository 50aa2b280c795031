/*
 * Pure arithmetic on coordinates, so placement and hit testing need no window or screen.
 */
#include "toolkit/WindowGeometry.h"

namespace WindowGeometry {

QPoint PlaceAtCursor(const QPoint &cursor, const QSize &window, const QSize &screen)
{
    int left = cursor.x() - window.width() / 2;
    // Example: cursor (100, 300), window 400x200, screen 1920x1080: left -100 becomes 20, and top
    // stays at 200.
    if (left < 0)
        left = 20;
    else if (left > screen.width() - window.width() - 20)
        left = screen.width() - window.width() - 20;
    int top = cursor.y() - window.height() / 2;
    if (top < 0)
        top = 20;
    else if (top + window.height() > screen.height() - 50)
        top = screen.height() - window.height() - 50;
    return {left, top};
}

HitArea HitTest(int x, int y, int w, int h)
{
    // Corners are tested first and take a 10-pixel square; the plain edges below take only 5
    // pixels.
    if (x <= 9 && y <= 9)
        return HitArea::TopLeft;
    if (x > w - 10 && y < 10)
        return HitArea::TopRight;
    if (x > w - 10 && y > h - 10)
        return HitArea::BottomRight;
    if (x < 10 && y > h - 10)
        return HitArea::BottomLeft;
    if (x <= 4)
        return HitArea::Left;
    if (y <= 4)
        return HitArea::Top;
    if (x > w - 5)
        return HitArea::Right;
    if (y > h - 5)
        return HitArea::Bottom;
    return HitArea::Client;
}

} // namespace WindowGeometry
