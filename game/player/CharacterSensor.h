#pragma once
// The trigger on a child of the player body through which it senses vehicles, metro stations and
// talking NPCs, and the marker of the player's own colliders.
//
// While a vehicle's collider stays in it, the vehicle hub hears of it: as a path obstacle while
// the body walks to a car, else as a vehicle nearby. A metro station in it shows the metro button
// and becomes the current station (not while super flying); a talking NPC that enters it greets.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class CharacterSensor : public engine::Behaviour {
protected:
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerEnter(engine::Collider* other) override;
};

// A wider trigger under the CharacterSensor's object that senses vehicles alone: a player standing
// a step or two beside a car, a bike or a helicopter is beside it, while pick-ups, quest points
// and stations keep the CharacterSensor's own reach. It goes off and on with its parent.
class VehicleSensor : public engine::Behaviour {
public:
    // Metres from the body's middle.
    static constexpr float Reach = 2.0f;

protected:
    void OnTriggerStay(engine::Collider* other) override;
};

class CharacterSource : public engine::Behaviour {};

}  // namespace Players
}  // namespace Game
