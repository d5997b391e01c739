#pragma once
// The scene's aiming service. It owns the on-screen crosshair, looks for an auto-aim target under
// the crosshair's home a few times per second (game time), moves and colours the crosshair onto
// that target, keeps a smoothed screen point the rope aims at, and casts the shot rays of every
// ranged weapon and vehicle gun into one shared CastResult. The auto-aim switch is a player
// setting stored under "AutoAim".
//
// The settings toggle drives the switch: its listener takes the toggle's value and stores it, and
// nothing that writes the toggle flips the switch again, so a stored "off" survives a scene start.

#include <memory>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/core/Layers.h"
#include "game/core/WeaponNameList.h"

namespace Game {
namespace Damage {
class Combatant;
class HitEntity;
}
namespace Weapons {
class RangedWeapon;
}
enum class TargetType { Enemy = 0, Default = 1, UseObject = 2, None = 3 };

constexpr auto EnumTableOf(TargetType) {
    return engine::MakeEnumTable<TargetType>("Game.TargetType", {
        {"Enemy", TargetType::Enemy},
        {"Default", TargetType::Default},
        {"UseObject", TargetType::UseObject},
        {"None", TargetType::None},
    });
}

// The result of every aim and shot ray: one instance, overwritten by each cast; callers read it
// right after the call and do not keep it.
struct CastResult {
    engine::Ptr<engine::GameObject> TargetObject;
    engine::Vector3 HitPosition{0};
    Game::TargetType TargetType = Game::TargetType::None;
    engine::Ptr<Damage::HitEntity> HitEntity;
    engine::Vector3 HitVector{0};
    float RayLength = 0;
};

class TargetManager : public engine::Behaviour {
public:
    // The profile key of the switch.
    static constexpr const char* AutoAimKey = "AutoAim";

    engine::LayerMask AimingLayerMask;
    engine::LayerMask ShootingLayerMask;
    std::vector<Weapons::WeaponNameList> weaponsWithoutAim;
    // Set by the locomotion while a melee swing or smash runs.
    bool HideCrosshair = false;
    engine::Ptr<engine::Image> CrosshairImage;
    engine::Color CrosshairColor = engine::Color::white();
    engine::Ptr<engine::Transform> CrosshairStart;
    float autoAimPositioningSpeed = 1;
    float aimingUpdateRate = 0.5f;
    engine::Vector3 crosshairImagePosition{0};
    bool UseAutoAim = true;
    engine::Ptr<engine::Toggle> AutoAimToggle;
    // Written by the player body each physics step while auto-aim is on.
    bool MoveCrosshair = true;
    bool ColorCrosshair = true;
    engine::Ptr<engine::Transform> AutoAimTarget;
    engine::Ptr<engine::Camera> Camera;
    engine::Vector3 HumanoidWeaponHoldPosition{0, 1, 0};
    engine::Ptr<Damage::Combatant> player;

    // Throws "TargetManager is not initialized" when none registered.
    static TargetManager* Instance() { return instance.Get(); }
    // The registered manager or null.
    static TargetManager* Registered() { return instance.Registered(); }

    // ---- shots (all over CastWithRay; the result is the shared record)
    // The long form with no distance (far clip), not a humanoid shot; the direction is dropped.
    CastResult& ShootFromCamera(Damage::HitEntity* owner, const engine::Vector3& scatterVector,
                                Weapons::RangedWeapon* customWeapon = nullptr);
    CastResult& ShootFromCamera(Damage::HitEntity* owner, const engine::Vector3& scatterVector,
                                engine::Vector3& shotDirVector, float maxShotDistance, Weapons::RangedWeapon* customWeapon,
                                bool humanoidShoot);
    // From the owner's position + HumanoidWeaponHoldPosition along the direction.
    CastResult& ShootAt(Damage::HitEntity* owner, const engine::Vector3& direction, float maxShootDistance);
    CastResult& ShootFromAt(Damage::HitEntity* owner, const engine::Vector3& fromPos, const engine::Vector3& direction,
                            float maxShootDistance);
    CastResult& CastWithRay(Damage::HitEntity* owner, const engine::Ray& ray, float maxDistance);
    const CastResult& LastCastResult() const { return *castResult; }

    // ---- aim points
    // The aim offset on the auto-aim target along its own axes; zero without a target.
    engine::Vector3 TargetLocalOffset() const;
    engine::Vector3 RopeAimPosition() const { return ropeAimPosition; }
    // The crosshair image's current position (screen pixels).
    engine::Vector3 CurrCrosshairPosition() const;
    // The camera ray through the crosshair's home.
    engine::Ray GetCameraScreenPointToRay() const;
    engine::Vector3 HomePosition() const;

    // ---- the auto-aim setting
    // Flips the switch; the toggle shows it without calling back; the crosshair goes home; stored.
    void ChangeAutoAim();
    // The settings toggle's listener: the switch takes the toggle's value; crosshair home; stored.
    void ChangeAutoAim(bool isOn);
    void SaveAutoAim();
    // Reads the stored switch (default true, written back when missing) and sets the toggle, its
    // listeners running.
    void LoadAutoAim();

    // One auto-aim search (it repeats every aimingUpdateRate seconds of game time from the start).
    void FindAutoAimTarget();
    bool Started() const { return started; }

    // The layer "Character" (-1 while no layer has the name).
    static int CharacterLayer() { return Layers::Character(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float FarClip() const;
    void PlaceCrosshair(const engine::Vector3& position);

    static inline engine::SceneSingleton<TargetManager> instance;

    std::unique_ptr<CastResult> castResult = std::make_unique<CastResult>();
    engine::Vector3 ropeAimPosition{0};
    engine::Vector3 autoAimOffset{0};
    bool started = false;
    engine::EventToken toggleListener = 0;
};

}  // namespace Game
