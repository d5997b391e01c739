#pragma once
// A robot body's transformer as lower layers reach it: the robot car's autopilot lets the robot it
// carried stand up out of the car toward a target, and resets it before the robot goes back to
// its pool; the weapons and vehicles tell a transformer's body apart by it (GetComponent of this
// type) and ask for its form. The player layer's Transformer implements it.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Damage {
class HitEntity;
}

class IRobotTransformer {
public:
    // The robot, carried in car form by `car`, changes back into the robot out of it, then
    // fights `target` (none: no one).
    virtual void TransformOutOf(engine::GameObject* car, Damage::HitEntity* target) = 0;
    // Any change stops and the transformer is left uninitialised, as a pooled robot starts.
    virtual void ResetTransformerState() = 0;
    // The body stands in its car form now (a hit on it sounds like a car's).
    virtual bool InCarForm() const = 0;

protected:
    ~IRobotTransformer() = default;
};

// The transformer on the robot's object or below it, or none.
inline IRobotTransformer* RobotTransformerOf(engine::GameObject& robot) {
    for (engine::Component* c : robot.GetComponentsInChildren<engine::Component>(true))
        if (auto* t = dynamic_cast<IRobotTransformer*>(c)) return t;
    return nullptr;
}

}  // namespace Game
