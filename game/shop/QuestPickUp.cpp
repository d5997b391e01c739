#include "game/shop/QuestPickUp.h"

#include "engine/physics/PhysicsAll.h"
#include "game/core/GameEvents.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PoolManager.h"
#include "game/player/CharacterSensor.h"

namespace Game {
namespace Economy {

void QuestPickUp::TakePickUp() {
    InGameLogManager::Instance()->RegisterNewMessage(MessageType::QuestItem, engine::ToString(type));
    std::shared_ptr<GlobalComponent::Qwest::BaseTask> task = RelatedTask.lock();
    GameEvents::Sink().PickedQwestItemEvent(transform()->position(), type, task.get());
    PoolManager::Instance()->ReturnToPool(gameObject());
}

void QuestPickUp::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->GetComponent<Players::CharacterSensor>()) TakePickUp();
}

}  // namespace Economy
}  // namespace Game
