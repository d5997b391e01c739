#pragma once
// The player controller's airborne powers: the glide, entered from the fall while "Gliding" is
// on, and super flight, entered from any state while "IsFlying" is on (hover, forward and sprint
// blended by "Forward"; the flight moves the body by velocity, so the clips carry no root motion).

namespace engine {
class AnimatorLayer;
}

namespace content {

// Adds the states to the base layer; the "Airborne" and "Grounded" states must be there.
void AddPlayerFlightStates(engine::AnimatorLayer& base);

}  // namespace content
