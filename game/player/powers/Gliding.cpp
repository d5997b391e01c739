#include "game/player/powers/Gliding.h"

#include "game/player/AnimationController.h"

namespace Game {
namespace Players {

void GlidingPower::SetGliding(AnimationController&, bool) {}

bool GlidingPower::EnoughHeightForGlide(const AnimationController& body) const { return body.gliding; }

}  // namespace Players
}  // namespace Game
