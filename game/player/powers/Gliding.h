#pragma once
// The gliding power's room in the body's locomotion: a fast fall high enough above the ground
// turns into a glide under the fly camera until landing or super flight. It will hold the height
// probe and the glide's camera and velocities; the glide flag itself stays on the locomotion,
// which shows it to the animator.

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
