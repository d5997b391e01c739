#pragma once
// A quest item that a member of a faction dropped for a collect task: picked up by the player's
// sensor, it tells the hub which task it belongs to.
//
// Built so far: what collect tasks need: its kind, the task that dropped it, the take that raises
// PickedQwestItemEvent and goes back to the pool, and the reset on return. Its spin, sound and the
// other pick-up kinds' takes come with the pick-ups.

#include <memory>

#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/QwestPickupType.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {
class BaseTask;
}
}  // namespace GlobalComponent

namespace Economy {

class QuestPickUp : public engine::Behaviour {
public:
    float QuestItemSpawnY = 1;
    GlobalComponent::Qwest::QwestPickupType type = GlobalComponent::Qwest::QwestPickupType::Documents;
    std::weak_ptr<GlobalComponent::Qwest::BaseTask> RelatedTask;

    // Logs the item, raises PickedQwestItemEvent with its task, and goes back to its pool.
    virtual void TakePickUp();
    // Forgets its task (it goes back to its pool).
    void DeInit() { RelatedTask.reset(); }

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Economy
}  // namespace Game
