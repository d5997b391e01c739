#pragma once
// The pooled component that gets a living ragdoll up again: parented to the ragdoll's hips, it
// waits for the bones to come to rest, hands the bones to animation, plays the get-up clip from
// the chest or the back, blends the ragdoll's pose into it late in each frame (re-anchored on
// the ground, turned to where the body lies), keeps only its yaw and finally gives control back
// to the body where the ragdoll lies.

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "game/ragdolls/RagdollOwner.h"
#include "game/ragdolls/RagdollStatus.h"

namespace Game {
namespace Ragdolls {

class RagdollWakeUper : public engine::Behaviour {
public:
    struct BodyPart {
        engine::Ptr<engine::Transform> Transform;
        engine::Vector3 StoredPosition{0};
        engine::Quaternion StoredRotation{1, 0, 0, 0};
    };

    static constexpr float ReAnchorTime = 0.05f;
    // How far below the re-anchoring ray's start (0.2 m above the target) the ground is sought.
    static constexpr float GroundRayReach = 3.0f;
    static constexpr float PlayerStuckTime = 10;
    static constexpr float StuckPushForce = 500;
    static constexpr float StuckPushRadius = 10;
    static constexpr float StuckDamage = 10;

    float BlendTime = 0.5f;
    // Layers the re-anchoring ray tests.
    std::uint32_t RayLayerMask = 0xFFFFFFFFu;
    // The get-up controller, with the bools "GetUpFromChest" and "GetUpFromBack".
    std::shared_ptr<engine::AnimatorController> WakeUpAnimController;
    float WakeUpFromChestAnimLength = 2;
    float WakeUpFromBackAnimationLength = 2;
    RagdollState CurrentState = RagdollState::Ragdolled;

    // Takes over the ragdoll for this body.
    void Init(engine::GameObject* body, float maxHp, float currentHp, Damage::Defence* defence, Factions::Faction faction);
    void SetRagdollWakeUpStatus(bool wakeUp);
    // The player's fallback while stuck: pushes big objects away and takes damage.
    void TryWakeup();
    void OnHealthChange(float amount);
    // Ends the ragdoll (once): the body back where it lies, alive or dead.
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent);
    void Drowning(float waterDepth);
    static void SetupRagdollMark(engine::GameObject* objectForAttaching, engine::GameObject* poolTrigger);

    Damage::HitEntity* OriginHitEntity() const { return mainHitEntity.get(); }
    // The ragdoll stands for a humanoid body (only the player's bodies are): the body's kind at the
    // knock-down, kept while the ragdoll lies even if the player swaps to another body meanwhile.
    bool IsPlayer() const;
    bool HasBody() const { return static_cast<bool>(mainObject); }
    RagdollStatus* Status() const { return rdStatus.get(); }
    engine::Animator* Anim() const { return anim.get(); }
    float EndTime() const { return rdEndTime; }
    float KnockdownTime() const { return knockdownTime; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Transform* Bone(engine::HumanBodyBones bone) const;
    engine::Coroutine FinishAfter(float seconds);
    void ReAnchor();

    float rdEndTime = -100;
    engine::Vector3 rdHipPosition{0}, rdHeadPosition{0}, rdFeetPosition{0};
    std::vector<BodyPart> bodyParts;
    engine::Ptr<engine::Animator> anim;
    engine::Ptr<engine::Transform> rootTransform;
    engine::Ptr<engine::GameObject> mainObject;
    engine::Ptr<Damage::HitEntity> mainHitEntity;
    // The body's ragdoll owner, read only while the component that implements it lives.
    RagdollOwner* Owner() const { return ownerLife ? owner : nullptr; }
    engine::Ptr<engine::Component> ownerLife;
    RagdollOwner* owner = nullptr;
    float currentReplaceTime = 0;
    engine::Ptr<RagdollStatus> rdStatus;
    float ragDollDestroyTime = 0;
    float knockdownTime = 0;
    engine::Ptr<RagdollDrowning> drowning;
    bool deIniting = false;
};

}  // namespace Ragdolls
}  // namespace Game
