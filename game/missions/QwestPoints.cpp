/*
 * Trigger handlers that turn the player's entry into a mission volume into mission events. Each
 * tests the collider for a marker component, locks its weak link and passes the raw pointer on.
 * The start and foot points then go back to the pool, while the vehicle point leaves that to its
 * task.
 */
#include "game/missions/QwestPoints.h"

#include "game/core/GameEvents.h"
#include "game/core/PoolManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/player/CharacterSensor.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

namespace {
template <class Marker>
bool Carries(engine::Collider* other) {
    return other && other->gameObject()->GetComponent<Marker>() != nullptr;
}
}  // namespace

void QwestStart::OnTriggerEnter(engine::Collider* other) {
    auto* hub = Missions::GameEventManager::Instance();
    // During a timed mission the point is neither used nor pooled, so it can be entered again
    // later.
    if (hub->TimeQwestActive() || !Carries<Players::CharacterSensor>(other)) return;
    if (std::shared_ptr<class Qwest> qwest = Qwest.lock()) hub->StartQwest(qwest.get());
    // Back to the pool whether or not the mission started.
    PoolManager::Instance()->ReturnToPool(gameObject());
}

void QwestPoint::OnTriggerEnter(engine::Collider* other) {
    if (!Carries<Players::CharacterSensor>(other)) return;
    std::shared_ptr<BaseTask> task = Task.lock();
    const engine::Vector3 position = transform()->position();
    GameEvents::Sink().PointReachedEvent(position, task.get());
    // Unlinked here because ReachPointTask forgets its point on the event, after which its
    // before-return callback no longer clears this link.
    Task.reset();
    PoolManager::Instance()->ReturnToPool(gameObject());
}

void QwestVehiclePoint::SetRadius(float r) {
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetRadius(r);
}

void QwestVehiclePoint::OnTriggerEnter(engine::Collider* other) {
    if (!Carries<Players::CharacterSource>(other)) return;
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->IsDrivingAVehicle()) return;
    std::shared_ptr<BaseTask> task = Task.lock();
    // An expired link is sent as null, which matches no task.
    GameEvents::Sink().PointReachedByVehicleEvent(transform()->position(), task.get(),
                                                  interactions->LastDrivableVehicle.get());
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
