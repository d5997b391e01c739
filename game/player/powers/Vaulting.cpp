#include "game/player/powers/Vaulting.h"

namespace Game {
namespace Players {

void VaultingPower::CheckForObstacles(AnimationController&) {}

void VaultingPower::ObstacleMovement(AnimationController&) {}

void VaultingPower::ClimbEnd(AnimationController&) {}

}  // namespace Players
}  // namespace Game
