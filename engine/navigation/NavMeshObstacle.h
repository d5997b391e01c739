#pragma once
// A box that carves a hole into every nav mesh while it is enabled (a parked car the player walks
// to, a vehicle blocking a street). The box is `size` around `center` in the object's space,
// widened by each mesh's agent radius and reaching down by the agent's height, so agents keep
// clear of it.
//
// When the carving happens: obstacles added, moved (farther than carvingMoveThreshold, or turned),
// resized, enabled, disabled or destroyed during a frame are applied to the tile caches at the end
// of that frame (the navigation subsystem's end-of-frame stage); every query from the next frame
// on sees the changed tiles, and agents whose corridor crossed them plan again.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshObstacle : public Behaviour {
public:
    Vector3 size{1.0f};
    Vector3 center{0.0f};
    bool carving = true;
    // On: carves only after it has stood still for carvingTimeToStationary seconds.
    bool carveOnlyStationary = false;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    // Takes size and center from a box collider on the object, when there is one.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
