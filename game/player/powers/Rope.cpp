#include "game/player/powers/Rope.h"

#include "game/player/AnimationController.h"

namespace Game {
namespace Players {

void RopePower::HandleRopeStage(AnimationController&) {}

void RopePower::DisableRope(AnimationController& body) { body.ropeIsActive = false; }

}  // namespace Players
}  // namespace Game
