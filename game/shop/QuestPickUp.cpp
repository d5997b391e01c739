/*
 * Handles taking a quest item: the log entry and the event go out before the base step finishes
 * the pickup.
 */
#include "game/shop/QuestPickUp.h"

#include "game/core/GameEvents.h"
#include "game/core/InGameLogManager.h"

namespace Game {
namespace Economy {

void QuestPickUp::TakePickUp() {
    if (auto* log = InGameLogManager::Registered()) log->RegisterNewMessage(MessageType::QuestItem, engine::ToString(type));
    // Holds the task alive during the event; if it has already gone, listeners get null.
    std::shared_ptr<GlobalComponent::Qwest::BaseTask> task = RelatedTask.lock();
    GameEvents::Sink().PickedQwestItemEvent(transform()->position(), type, task.get());
    BaseTake();
}

}  // namespace Economy
}  // namespace Game
