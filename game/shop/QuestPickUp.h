#pragma once
// A quest item that a member of a faction dropped for a collect task: picked up by the player's
// sensor (or a car of the player's), it tells the hub which task it belongs to.

#include <memory>

#include "engine/scene/SceneAll.h"
#include "game/core/QwestPickupType.h"
#include "game/shop/PickUp.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {
class BaseTask;
}
}  // namespace GlobalComponent

namespace Economy {

class QuestPickUp : public PickUp {
public:
    float QuestItemSpawnY = 1;
    GlobalComponent::Qwest::QwestPickupType type = GlobalComponent::Qwest::QwestPickupType::Documents;
    std::weak_ptr<GlobalComponent::Qwest::BaseTask> RelatedTask;

    // Logs the item, raises PickedQwestItemEvent with its task, then the base step.
    void TakePickUp() override;
    // Forgets its task (it goes back to its pool).
    void DeInit() override { RelatedTask.reset(); }
};

}  // namespace Economy
}  // namespace Game
