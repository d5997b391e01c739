#pragma once
// Whoever takes a vehicle's driver seat, as the vehicles reach it. The player's vehicle-entry
// hub (`Players::PlayerInteractionsManager`, game/player) fills it for the player's body: the
// vehicle it chose or sits in, the body's death at the wheel and its way out of a wreck; the
// vehicles reach it through PlayerSeat(), which the player side defines, so no vehicle includes
// the player's headers. A traffic car's driver (`Traffic::TrafficDriver`, game/npc_traffic) sits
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
    // The vehicle under `vehicleRoot` was destroyed: a body inside it is put beside it and
    // killed, its ragdoll thrown sideways with `force`.
    virtual void ThrowOutOfWreck(engine::Transform& vehicleRoot, float force) {
        (void)vehicleRoot;
        (void)force;
    }
    // The vehicle goes back to its pool or the player takes the wheel: a pooled driver leaves.
    virtual void LeaveWithVehicle() {}

protected:
    ~SeatOccupant() = default;
};

// The player's seat (the vehicle-entry hub of the scene), or null without one.
SeatOccupant* PlayerSeat();

}  // namespace Vehicles
}  // namespace Game
