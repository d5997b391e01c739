#pragma once
// Whoever takes a vehicle's driver seat, as the vehicles reach it. The player's vehicle-entry
// hub (`Players::PlayerInteractionsManager`, game/player) fills it for the player's body: the
// vehicle it chose or sits in and the body's death at the wheel; the vehicles reach it through
// PlayerSeat() and throw the body out of a wreck through ThrowPlayerOutOfWreck(), both defined on
// the player side (game/player/PlayerSeat.cpp), so no vehicle includes the player's headers. A traffic car's driver (`Traffic::TrafficDriver`, game/npc_traffic) sits
// under its car and fills only LeaveWithVehicle: the car finds it among its children and sends
// it back to its pool with itself, or when the player takes the wheel. What an occupant does not
// fill keeps the answer of an empty seat.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle;

class SeatOccupant {
public:
    // The vehicle chosen to enter, kept while it is driven (null: none).
    virtual DrivableVehicle* ChosenVehicle() const { return nullptr; }
    // Seated in a vehicle now.
    virtual bool InVehicle() const { return false; }
    // The occupant died at the wheel.
    virtual void DieAtTheWheel() {}
    // The vehicle goes back to its pool or the player takes the wheel: a pooled driver leaves.
    virtual void LeaveWithVehicle() {}

protected:
    ~SeatOccupant() = default;
};

// The player's seat (the vehicle-entry hub of the scene), or null without one.
SeatOccupant* PlayerSeat();
// The vehicle under `vehicleRoot` was destroyed: the player's body inside it is put beside it and
// killed, its ragdoll (not a transformer's) thrown sideways with `force`, and the hub's buttons
// go back to the on-foot ones. Nothing when the body is not inside.
void ThrowPlayerOutOfWreck(engine::Transform& vehicleRoot, float force);

}  // namespace Vehicles
}  // namespace Game
