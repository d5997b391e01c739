#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationSubsystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshObstacle::Awake() {
    if (auto* box = GetComponent<BoxCollider>()) {
        size = box->size();
        center = box->center();
    }
}

void NavMeshObstacle::OnEnable() { World::Current().Get<NavigationSubsystem>().Register(this); }

void NavMeshObstacle::OnDisable() {
    if (auto* s = World::Current().Find<NavigationSubsystem>()) s->Unregister(this);
}

void NavMeshObstacle::OnDestroy() {
    if (auto* s = World::Current().Find<NavigationSubsystem>()) s->Unregister(this);
}

}  // namespace engine
