/*
 * Enters an obstacle with the navigation system on enable and withdraws it on disable or destroy;
 * the carving happens in that system.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshObstacle::Awake() {
    if (auto* box = GetComponent<BoxCollider>()) {
        size = box->size();
        center = box->center();
    }
}

void NavMeshObstacle::OnEnable() { World::Current().Get<NavigationSystem>().Register(this); }

void NavMeshObstacle::OnDisable() {
    if (auto* s = World::Current().Find<NavigationSystem>()) s->Unregister(this);
}

void NavMeshObstacle::OnDestroy() {
    // After OnDisable this finds nothing left to remove and does nothing.
    if (auto* s = World::Current().Find<NavigationSystem>()) s->Unregister(this);
}

}  // namespace engine
