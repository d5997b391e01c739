/*
 * Tells whether a call falls in the same frame as the previous one.
 */
#include "game/core/OneFrameFixedUpdate.h"

#include "engine/time/Time.h"

namespace Game {

bool OneFrameFixedUpdate::IsSameFrame() {
    int frame = engine::Time::frameCount();
    if (frame == _prevFrame) return true;
    _prevFrame = frame;
    return false;
}

bool OneFrameFixedUpdate::IsSameFrameCountFrame() {
    bool same = IsSameFrame();
    // A frame's first call is not counted: three calls add 2.
    if (same) ++_fixedCounts;
    return same;
}

}  // namespace Game
