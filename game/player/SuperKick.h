#pragma once
// The super kick: a trigger in front of the player body. While something kickable is within reach
// and the body stands on the ground with enough stamina, the HUD's kick button shows; pressing it
// plays the kick and, after TimeOffsetForAnimation, hurls the target away. The super-kick item
// switches the component on and off.
//
// One target is held at a time, from the first collider met until it leaves the trigger, goes out
// of reach or goes back to its pool (pools deactivate their copies, which sends no trigger exit).

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/Messages.h"
#include "engine/scene/SceneAll.h"
#include "game/weapons/Explosion.h"

namespace Game {
namespace Players {

class AnimationController;
class Player;

class SuperKick : public engine::Behaviour {
public:
    ENGINE_MESSAGES(engine::Behaviour, {"Kick", &SuperKick::Kick})

    static constexpr float Reach = 5;
    static constexpr float Cooldown = 3;
    static constexpr float LyingRagdollDamage = 1000;

    // A kick is under way; vehicle entry waits for it. Every blow ends it, and each body starts
    // and leaves clear, so a scene never inherits an earlier scene's kick.
    static inline bool isInKickState = false;

    // The HUD's kick button (the player swap hands it from body to body).
    engine::Ptr<engine::GameObject> SuperKickButton;
    engine::Ptr<engine::Rigidbody> MainRigidbody;
    engine::LayerMask GroundLayerMask;
    float TimeOffsetForAnimation = 0.5f;
    float kickDamage = 100;
    float HorizontalPushForce = 700;
    float VerticalPushForce = 250;
    bool IgnoreMass = true;  // scale the push by the target's mass
    int staminaForKick = 50;
    Weapons::ForceMultipliers multipliers;
    bool debug = false;

    engine::Ptr<engine::GameObject> lastTarget;
    engine::Vector3 hitPosition{0};
    float distance = 0;
    float currentMultipler = 0;
    float kickTimer = 0;
    bool isAbleToKick = false;
    bool isGrounded = false;
    bool isEnoughStamina = false;
    bool isEnoughClose = false;
    engine::Ptr<AnimationController> animationController;
    engine::Ptr<Player> player;

    // All the conditions under which the button shows and a press kicks.
    bool CanKick() const;
    // The blow on the held target (run by name after the press).
    void Kick();
    // The throw: a continuous force for one physics step at the kick's position + 1 m up, and a
    // turn about the kick's down axis.
    void Push(engine::Rigidbody* r, float multiplier);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void CheckStamina(bool spend);
    void CheckReach();
    void DropTarget();
    // The pool's notice that the held target's copy is about to go back.
    void OnTargetReturning(engine::GameObject* copy);
};

}  // namespace Players
}  // namespace Game
