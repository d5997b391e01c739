#pragma once
// Speed lines: thin streaks on an object in front of the camera that come closer as the hero
// moves faster and shimmer (a random roll, a random depth per line) while he does.

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneAll.h"

namespace Game {

class SpeedEffect : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::Transform>> lines;
    float minZPos = -8;
    float maxZPos = -4;
    float lineLocalZPos = 10;
    float deltaZ = 0.5f;
    float deltaRot = 0.5f;  // degrees
    float velocityForMaxEffect = 20;
    float velocityForEnableEffect = 5;
    engine::Ptr<engine::Rigidbody> playerRbody;

    // The object's local z for a speed (m/s): minZPos at 5 m/s and below, maxZPos at 20 and above.
    static float LocalZFor(float speed, float minZ, float maxZ);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Game
