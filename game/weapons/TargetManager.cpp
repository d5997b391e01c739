/*
 * Turns the crosshair into a world-space aim and casts the shot rays. A repeating search along the
 * ray through the crosshair's home stores a target and an offset on it; the frame update projects
 * that target back to the screen and eases the crosshair towards it. A camera shot then reads the
 * image's actual position, so the gun aims where the crosshair is drawn. The shot methods all end
 * in CastWithRay, which overwrites one shared result. The frame update does nothing until Start
 * has found a crosshair image.
 */
#include "game/weapons/TargetManager.h"

#include <array>
#include <span>

#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/BaseProfile.h"
#include "game/damage/HitEntity.h"
#include "game/factions/FactionsManager.h"
#include "game/damage/Combatant.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {

using engine::Ray;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// The muzzle of a gun: its own, else its child "Muzzle", else the gun itself.
engine::Transform* MuzzleOf(Weapons::RangedWeapon* gun) {
    if (!gun) return nullptr;
    if (auto* muzzle = gun->Muzzle.get()) return muzzle;
    if (auto* child = gun->transform()->Find("Muzzle")) return child;
    return gun->transform();
}

}  // namespace

void TargetManager::Awake() {
    instance.Register(this);
}

void TargetManager::OnDestroy() {
    // The token is non-zero only if Start got as far as adding the listener. The listener is bound
    // to this object, so it must come off before the object goes away.
    if (auto* toggle = AutoAimToggle.get(); toggle && toggleListener) toggle->onValueChanged.Remove(toggleListener);
    instance.Unregister(this);
}

void TargetManager::Start() {
    player = Damage::Combatant::CurrentPlayer();
    if (!Camera)
        if (auto* cameras = CameraManager::Registered()) Camera = cameras->ViewCamera;
    // Leaving here keeps `started` false, which is what lets Update use the image without a null
    // check. The search is not scheduled and the stored switch is not read.
    if (!CrosshairImage) {
        engine::Debug::LogWarning("Crosshair Image is not set!");
        UseAutoAim = false;
        return;
    }
    started = true;
    // Both points begin at home, so the first easing steps do not sweep in from the screen origin.
    crosshairImagePosition = HomePosition();
    ropeAimPosition = crosshairImagePosition;
    InvokeRepeating([this] { FindAutoAimTarget(); }, 0, aimingUpdateRate);
    // The cast picks the overload that takes the toggle's value. The listener is added before
    // LoadAutoAim sets the toggle.
    if (auto* toggle = AutoAimToggle.get())
        toggleListener = toggle->onValueChanged.Add(this, static_cast<void (TargetManager::*)(bool)>(&TargetManager::ChangeAutoAim));
    LoadAutoAim();
}

float TargetManager::FarClip() const {
    auto* camera = Camera.get();
    return camera ? camera->farClipPlane : 1000.0f;
}

Vector3 TargetManager::HomePosition() const {
    if (auto* home = CrosshairStart.get()) return home->position();
    return crosshairImagePosition;
}

Vector3 TargetManager::CurrCrosshairPosition() const {
    if (auto* image = CrosshairImage.get()) return image->transform()->position();
    return HomePosition();
}

Ray TargetManager::GetCameraScreenPointToRay() const {
    auto* camera = Camera.get();
    if (!camera) return Ray();
    return camera->ScreenPointToRay(HomePosition());
}

void TargetManager::PlaceCrosshair(const Vector3& position) {
    if (auto* image = CrosshairImage.get()) image->transform()->SetPosition(position);
}

// ---------------------------------------------------------------- auto-aim

void TargetManager::FindAutoAimTarget() {
    // Cleared first, so each early return below leaves no target. The search runs even with the
    // switch off, since the switch only decides whether the crosshair is moved and coloured.
    AutoAimTarget.reset();
    if (!isActiveAndEnabled()) return;
    auto* camera = Camera.get();
    if (!camera) return;
    // The first thing on the ray that is not the player's own body: the body rises into the
    // camera's line when it jumps, and the player is never its own target.
    std::array<engine::RaycastHit, 4> hits{};
    const int count = engine::Physics::RaycastNonAlloc(GetCameraScreenPointToRay(), std::span<engine::RaycastHit>(hits),
                                                       FarClip(), AimingLayerMask);
    const engine::RaycastHit* first = nullptr;
    Damage::Combatant* self = player.get() ? player.get() : Damage::Combatant::CurrentPlayer();
    for (int i = 0; i < count && !first; ++i) {
        const engine::RaycastHit& h = hits[static_cast<std::size_t>(i)];
        if (!self || !h.transform || !h.transform->IsChildOf(self->transform())) first = &h;
    }
    if (!first) return;
    const engine::RaycastHit& hit = *first;
    // A fighter's auto-aim volume stands for the body it belongs to.
    auto* entity = hit.gameObject ? hit.gameObject->GetComponentInParent<Damage::HitEntity>() : nullptr;
    if (!entity || entity->IsDead()) return;
    // A trigger volume yields the entity's own transform; a solid collider yields the object that
    // was hit, which may be a child of the entity.
    AutoAimTarget = hit.collider && hit.collider->isTrigger() ? entity->transform() : hit.gameObject->transform();
    // The stored offset, not the world-space one: TargetLocalOffset takes it along the target's axes.
    const Vector3 world = entity->NPCShootVectorOffset();
    engine::Transform* t = entity->transform();
    // Each dot product is the offset's length along one axis. With forward (1,0,0) and up (0,1,0),
    // a world offset of (1,2,0) is stored as (0,2,1); once the target has turned to forward
    // (0,0,1), it is rebuilt as (0,2,1) in world space.
    autoAimOffset = Vector3(Vec3::Dot(world, t->right()), Vec3::Dot(world, t->up()), Vec3::Dot(world, t->forward()));
}

Vector3 TargetManager::TargetLocalOffset() const {
    engine::Transform* target = AutoAimTarget.get();
    if (!target) return Vec3::zero;
    return target->right() * autoAimOffset.x + target->up() * autoAimOffset.y + target->forward() * autoAimOffset.z;
}

void TargetManager::Update() {
    if (!started) return;
    const float dt = engine::Time::deltaTime();
    // Covers a share of the remaining gap: at speed 1 and a 0.02 s frame, a 100 pixel gap shrinks
    // by 2, then by 1.96. The goal is the one set by an earlier frame, as it is updated further
    // down. It runs with the switch off too, because the rope reads this point.
    ropeAimPosition = Vec3::Lerp(ropeAimPosition, crosshairImagePosition, autoAimPositioningSpeed * dt);
    if (UseAutoAim) PlaceCrosshair(ropeAimPosition);
    engine::Image* image = CrosshairImage.get();
    if (HideCrosshair) {
        if (image->enabled()) image->SetEnabled(false);
        return;
    }
    // The frame that shows the image again only enables it; goal and colour are refreshed from the
    // next frame on.
    if (!image->enabled()) {
        image->SetEnabled(true);
        return;
    }
    engine::Transform* target = AutoAimTarget.get();
    if (!target) {
        crosshairImagePosition = HomePosition();
        image->SetColor(CrosshairColor);
        return;
    }
    if (MoveCrosshair && Camera) {
        Vector3 screen = Camera->WorldToScreenPoint(target->position() + TargetLocalOffset());
        // The projected z is a depth from the camera, not a screen coordinate, so home's z
        // replaces it to keep the image in its own plane.
        screen.z = HomePosition().z;
        crosshairImagePosition = screen;
    } else {
        crosshairImagePosition = HomePosition();
    }
    image->SetColor(ColorCrosshair && UseAutoAim ? engine::Color::red() : CrosshairColor);
}

// ---------------------------------------------------------------- the setting

void TargetManager::ChangeAutoAim() {
    UseAutoAim = !UseAutoAim;
    if (auto* toggle = AutoAimToggle.get()) toggle->SetIsOnWithoutNotify(UseAutoAim);
    // This matters when the switch goes off, because Update then stops placing the image. When it
    // goes on, the next Update moves the image to the eased point.
    PlaceCrosshair(HomePosition());
    SaveAutoAim();
}

void TargetManager::ChangeAutoAim(bool isOn) {
    UseAutoAim = isOn;
    PlaceCrosshair(HomePosition());
    SaveAutoAim();
}

void TargetManager::SaveAutoAim() { BaseProfile::StoreValue(UseAutoAim, AutoAimKey); }

void TargetManager::LoadAutoAim() {
    UseAutoAim = BaseProfile::ResolveValue<bool>(AutoAimKey, true);
    if (auto* toggle = AutoAimToggle.get()) toggle->SetIsOn(UseAutoAim);
}

// ---------------------------------------------------------------- shots

CastResult& TargetManager::ShootFromCamera(Damage::HitEntity* owner, const Vector3& scatterVector,
                                          Weapons::RangedWeapon* customWeapon) {
    Vector3 direction;
    return ShootFromCamera(owner, scatterVector, direction, 0, customWeapon, false);
}

CastResult& TargetManager::ShootFromCamera(Damage::HitEntity* owner, const Vector3& scatterVector, Vector3& shotDirVector,
                                          float maxShotDistance, Weapons::RangedWeapon* customWeapon, bool humanoidShoot) {
    const float farClip = FarClip();
    // The limit applies to the final cast only; the camera ray that finds the aim point always
    // reaches to the far clip.
    if (maxShotDistance <= 0) maxShotDistance = farClip;
    Weapons::RangedWeapon* gun = customWeapon;
    // A held weapon that is not ranged casts to null. There is then no muzzle, and the shot starts
    // at the camera ray's origin.
    if (!gun)
        if (auto* body = player.get() ? player.get() : Damage::Combatant::CurrentPlayer())
            gun = dynamic_cast<Weapons::RangedWeapon*>(body->HeldWeapon());
    auto* camera = Camera.get();
    const Ray aimRay = camera ? camera->ScreenPointToRay(CurrCrosshairPosition()) : Ray();
    // The aim looks past the vehicle the shooter drives (marked for the camera to pass through),
    // so a vehicle's guns never aim at the vehicle itself.
    Vector3 aimPoint = aimRay.origin + aimRay.direction * farClip;
    float nearest = farClip;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(aimRay, farClip, ShootingLayerMask)) {
        // Keeps the nearest usable hit whatever order they arrive in: with hits at 50, 30 (marked)
        // and 12, 50 is taken, 30 is skipped and 12 replaces 50.
        if (hit.distance >= nearest || !hit.gameObject || hit.gameObject->GetComponent<IgnoreCollision>()) continue;
        nearest = hit.distance;
        aimPoint = hit.point;
    }
    engine::Transform* muzzle = MuzzleOf(gun);
    Vector3 origin = muzzle ? muzzle->position() : aimRay.origin;
    // Pulls the start back into the body's own plane at hold height, keeping only the muzzle's
    // sideways offset: local (0.3, 1.4, 0.8) becomes (0.3, 1, 0) with the default hold position. A
    // barrel poking through a wall would otherwise start the ray beyond it.
    if (humanoidShoot && muzzle && owner) {
        engine::Transform* body = owner->transform();
        Vector3 local = body->InverseTransformPoint(origin);
        local.y = HumanoidWeaponHoldPosition.y;
        local.z = 0;
        origin = body->TransformPoint(local);
    }
    Vector3 direction = Vec3::Normalized(aimPoint - origin);
    // A negative dot means the aim point lies behind the muzzle, as when the camera ray meets
    // something between camera and gun. The camera's forward then stands in, so the shot does not
    // fly backwards.
    if (muzzle && !(gun && gun->IgnoreMuzzleDirection) && Vec3::Dot(direction, muzzle->forward()) < 0 && camera)
        direction = camera->transform()->forward();
    // Scatter is added to a unit vector, so its size sets the angle: 0.1 sideways is about 5.7
    // degrees. The caller's direction includes it.
    direction += scatterVector;
    shotDirVector = direction;
    return CastWithRay(owner, Ray(origin, direction), maxShotDistance);
}

CastResult& TargetManager::ShootAt(Damage::HitEntity* owner, const Vector3& direction, float maxShootDistance) {
    // The offset is added in world axes here, not turned with the body; without an owner it is
    // itself the start point.
    const Vector3 from = owner ? owner->transform()->position() + HumanoidWeaponHoldPosition : HumanoidWeaponHoldPosition;
    return CastWithRay(owner, Ray(from, direction), maxShootDistance);
}

CastResult& TargetManager::ShootFromAt(Damage::HitEntity* owner, const Vector3& fromPos, const Vector3& direction,
                                      float maxShootDistance) {
    return CastWithRay(owner, Ray(fromPos, direction), maxShootDistance);
}

CastResult& TargetManager::CastWithRay(Damage::HitEntity* owner, const Ray& ray, float maxDistance) {
    if (maxDistance <= 0) maxDistance = FarClip();
    CastResult& result = *castResult;
    // The shared record is wiped, then filled in as a miss, so nothing from the previous shot
    // survives and a miss can return at once.
    result = CastResult{};
    result.TargetType = TargetType::None;
    result.HitVector = ray.direction;
    result.RayLength = maxDistance;
    result.HitPosition = ray.origin + ray.direction * maxDistance;
    engine::RaycastHit hit;
    // Shots pass through trigger volumes (a fighter's auto-aim volume among them).
    if (!engine::Physics::Raycast(ray, hit, maxDistance, ShootingLayerMask, engine::QueryTriggerInteraction::Ignore)) return result;
    result.TargetObject = hit.gameObject;
    result.TargetType = TargetType::Default;
    result.HitPosition = hit.point;
    result.RayLength = Vec3::Distance(ray.origin, hit.point);
    // Looks only on the hit object itself, unlike the auto-aim search, which also climbs to its
    // parents.
    auto* entity = hit.gameObject ? hit.gameObject->GetComponent<Damage::HitEntity>() : nullptr;
    // Hitting oneself keeps the point and object but leaves HitEntity null and the type Default,
    // so the shooter is not reported as a victim.
    if (entity && entity == owner) return result;
    result.HitEntity = entity;
    // A dead entity is still reported, but its type stays Default.
    if (!entity || entity->IsDead()) return result;
    const Factions::Faction ownerFaction = owner ? owner->Faction : Factions::Faction::NoneFaction;
    // Whatever is not Friendly counts as an enemy; a shot without an owner is judged as
    // NoneFaction.
    if (Factions::FactionsManager::Instance()->GetRelations(entity->Faction, ownerFaction) != Factions::Relations::Friendly)
        result.TargetType = TargetType::Enemy;
    // A shot at a vehicle looks up to 4 units further for a character behind the surface. If one
    // is found, only the position and entity change; TargetObject, RayLength and TargetType still
    // describe the vehicle.
    if (dynamic_cast<Vehicles::VehicleStatus*>(entity)) {
        engine::RaycastHit behind;
        if (engine::Physics::Raycast(hit.point, ray.direction, behind, 4, 1u << CharacterLayer()))
            if (auto* person = behind.gameObject ? behind.gameObject->GetComponent<Damage::HitEntity>() : nullptr) {
                result.HitPosition = behind.point;
                result.HitEntity = person;
            }
    }
    return result;
}

}  // namespace Game
