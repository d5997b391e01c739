#pragma once
// Small components on the player body or beside it: the left-hand aim pose, the cape's cloth
// reset, and particle effects switched by events (one of them by the scene's own body's super
// flight).

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Cloth.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class AnimationController;
class Player;

// In the IK pass, while aiming: the left hand to the held weapon's grip, the elbow to its hint.
class ShootinIKHandler : public engine::Behaviour {
public:
    engine::Ptr<engine::Animator> anim;
    float ikWeightHand = 1;
    float ikWeightElbow = 1;
    bool DoIKAnimation = false;
    // Moved by the held weapon's grip points.
    engine::Ptr<engine::Transform> leftIKHandTarget;
    engine::Ptr<engine::Transform> leftIKHandHint;
    engine::Ptr<AnimationController> animationController;

protected:
    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;
};

// Restarts a cape's cloth `Frames` frames after every enable, so it does not keep the shape of
// where the body was before.
class CloakResetter : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ptr<engine::Cloth> cloak;  // its own when not set
    int Frames = 1;
    int framesToWait = 0;
    bool reseted = false;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void FindCloth();
};

// Particle systems played and stopped by events the derived effect subscribes to.
class TriggerableVFX : public engine::Behaviour {
public:
    bool ShowDebug = false;
    std::vector<engine::Ptr<engine::ParticleSystem>> ParticleSystems;

    void StartVFX();
    void StopVFX();

protected:
    void Start() override;
    void OnDestroy() override;
    virtual void SetTriggerEvent() {}
    virtual void UnsetTriggerEvent() {}
};

// Runs while the scene's own body (not a swapped-in one) is in super flight; stops when the
// flight ends or that body is disabled or enabled.
class VFXTriggerableOnFly : public TriggerableVFX {
protected:
    void Start() override;
    void SetTriggerEvent() override;
    void UnsetTriggerEvent() override;

private:
    engine::Ptr<Player> subscribed;  // the body whose events hold our callbacks
};

}  // namespace Players
}  // namespace Game
