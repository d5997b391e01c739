#pragma once
// The pooled trigger volumes of the missions: a mission's start point and the two points that
// tasks place in the world. Each is a template with a trigger collider on a layer that meets the
// player's sensor (CharacterSensor) and the marker collider that stays on while the player drives
// (CharacterSource).

#include <memory>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

class Qwest;
class BaseTask;

// Starts its mission when the player's sensor enters it, then goes back to its pool.
class QwestStart : public engine::Behaviour {
public:
    std::weak_ptr<class Qwest> Qwest;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

// Reports PointReachedEvent for its task when the player's sensor enters it, then goes back to
// its pool.
class QwestPoint : public engine::Behaviour {
public:
    std::weak_ptr<BaseTask> Task;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

// Reports PointReachedByVehicleEvent for its task when the driving player's marker enters it;
// it stays in place.
class QwestVehiclePoint : public engine::Behaviour {
public:
    std::weak_ptr<BaseTask> Task;

    // The sphere trigger's radius, when the object has one.
    void SetRadius(float r);

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
