#pragma once
// For code in the physics step that must act once per rendered frame: several physics steps may
// fall into one frame.

namespace Game {

class OneFrameFixedUpdate {
public:
    // True when called again within the same rendered frame; the first call of a frame notes the
    // frame and returns false.
    bool IsSameFrame();
    // As IsSameFrame, also counting every repeat call in FixedCounts.
    bool IsSameFrameCountFrame();
    int FixedCounts() const { return _fixedCounts; }

private:
    int _prevFrame = 0;
    int _fixedCounts = 1;
};

}  // namespace Game
