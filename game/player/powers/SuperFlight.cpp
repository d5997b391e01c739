#include "game/player/powers/SuperFlight.h"

namespace Game {
namespace Players {

void SuperFlightPower::StartStopSuperFly(AnimationController&) {}

void SuperFlightPower::SuperFlyMovement(AnimationController&, const engine::Vector3&) {}

void SuperFlightPower::AutoResetButtonsState(AnimationController&) {}

void SuperFlightPower::ResetCollisionNormal(AnimationController&) {}

}  // namespace Players
}  // namespace Game
