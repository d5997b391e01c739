#include "game/player/powers/WallClimbing.h"

namespace Game {
namespace Players {

void WallClimbingPower::CheckWallClimb(AnimationController&) {}

}  // namespace Players
}  // namespace Game
