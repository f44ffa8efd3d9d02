#include "widgets/uWindowMagnet.h"

#include <cstdlib>

namespace penwick {

QPoint MagnetPosition(const QRect& frame, const QRect& screen, int distance) {
    QPoint at = frame.topLeft();
    // QRect's right and bottom are the last pixel inside; compare the edges one past them.
    const int right = frame.x() + frame.width(), bottom = frame.y() + frame.height();
    const int screenRight = screen.x() + screen.width(), screenBottom = screen.y() + screen.height();
    if (std::abs(frame.x() - screen.x()) <= distance) at.setX(screen.x());
    else if (std::abs(right - screenRight) <= distance) at.setX(screenRight - frame.width());
    if (std::abs(frame.y() - screen.y()) <= distance) at.setY(screen.y());
    else if (std::abs(bottom - screenBottom) <= distance) at.setY(screenBottom - frame.height());
    return at;
}

}  // namespace penwick
