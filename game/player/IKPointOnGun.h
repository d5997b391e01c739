#pragma once
// A two-handed gun's grip points: while the gun model is shown (this component enabled), the
// player's left-hand IK is on and its hand target and elbow hint follow the gun's left grip and
// hint points. Only positions are copied.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class ShootinIKHandler;

class IKPointOnGun : public engine::Behaviour {
public:
    engine::Ptr<ShootinIKHandler> IKHandler;
    engine::Ptr<engine::Transform> LeftHandTargetOnPlayer;
    engine::Ptr<engine::Transform> LeftHandHintOnWeapon;
    engine::Ptr<engine::Transform> LeftHandHintOnPlayer;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace Players
}  // namespace Game
