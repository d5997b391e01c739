/*
 * Writes the kinematic flag across a hierarchy and reads it back; both functions search with the
 * same arguments, so the check covers the bodies the switch wrote.
 */
#include "engine/physics/BodyHierarchy.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SetBodiesSimulated(GameObject& root, bool simulated) {
    for (Rigidbody* body : root.GetComponentsInChildren<Rigidbody>(true)) body->SetIsKinematic(!simulated);
}

bool AreBodiesSimulated(const GameObject& root) {
    for (Rigidbody* body : root.GetComponentsInChildren<Rigidbody>(true))
        if (body->isKinematic()) return false;
    return true;
}

}  // namespace engine
