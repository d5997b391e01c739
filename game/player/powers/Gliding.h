#pragma once
// Gliding: a fast fall high enough above the ground turns into a glide under the fly camera until
// landing, super flight or the end of the fall. The glide's speeds are fields of the locomotion,
// which shows the glide flag to the animator.

namespace Game {
namespace Players {

class AnimationController;

class GlidingPower {
public:
    // Each airborne player step: glide while falling fast with enough height; landing ends it.
    void SetGliding(AnimationController& body, bool glide);
    // Enough free height below the body to glide (always while already gliding).
    bool EnoughHeightForGlide(const AnimationController& body) const;
};

}  // namespace Players
}  // namespace Game
