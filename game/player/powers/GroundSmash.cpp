#include "game/player/powers/GroundSmash.h"

namespace Game {
namespace Players {

bool GroundSmashPower::CanSmash(const AnimationController&) const { return false; }

void GroundSmashPower::Smash(AnimationController&) {}

}  // namespace Players
}  // namespace Game
