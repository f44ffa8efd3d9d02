#pragma once
// The window magnet: a window dragged to within a few pixels of a screen edge snaps onto it.
#include <QPoint>
#include <QRect>

namespace penwick {

inline constexpr int kMagnetDistance = 10;

// Where a window whose frame is `frame` comes to rest on a screen whose free area is `screen`:
// each side within `distance` pixels of the matching screen edge is pulled onto it (the left and
// top edges win over the right and bottom ones when both are that close); otherwise the frame stays.
QPoint MagnetPosition(const QRect& frame, const QRect& screen, int distance = kMagnetDistance);

}  // namespace penwick
