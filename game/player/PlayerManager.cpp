#include "game/player/PlayerManager.h"

#include "game/player/AnimationController.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

void PlayerInitializer::Initialaize() {
    if (!PlayerAm) PlayerAm = GetComponent<Players::AnimationController>();
    if (!PlayerWc) PlayerWc = GetComponent<Weapons::WeaponController>();
    if (!PlayerStatus) PlayerStatus = GetComponent<Players::Player>();
    if (!WaterSensor) WaterSensor = GetComponentInChildren<Sensors::SurfaceSensor>(true);
    if (auto* locomotion = PlayerAm.get()) locomotion->Initialization();
    if (auto* holder = PlayerWc.get()) holder->Initialization();
    if (auto* body = PlayerStatus.get()) body->Initialization(true);
    if (auto* sensor = WaterSensor.get()) sensor->Init();
}

void PlayerManager::Awake() {
    instance.Register(this);
    SetDefualtPlayer();
}

PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    if (!defaultHelper) SetDefualtPlayer();
    return defaultHelper.get();
}

void PlayerManager::SetDefualtPlayer() {
    auto* body = engine::FindObjectOfType<Players::Player>();
    if (!body) return;
    DefaulPlayer = Player = body;
    DefaulAnimationController = AnimationController = body->GetComponent<Players::AnimationController>();
    DefaultWeaponController = WeaponController = body->GetComponent<Weapons::WeaponController>();
    defaultPlayerInstance = currPlayerInstance = body->gameObject();
    if (!playerRagdollInstance && body->Ragdoll) {
        engine::GameObject* ragdoll = engine::Instantiate(*body->Ragdoll);
        ragdoll->SetActive(false);
        defaultRagdollInstance = playerRagdollInstance = ragdoll;
    }
    defaultHelper = body->GetComponent<PlayerSetuperHelper>();
    if (auto* helper = defaultHelper.get())
        if (auto* initializer = helper->Initializer.get() ? helper->Initializer.get() : body->GetComponent<PlayerInitializer>())
            initializer->Initialaize();
    if (auto* cameras = CameraManager::Registered()) defaulCameraMode = cameras->ActivateModeOnStart;
}

}  // namespace Players
}  // namespace Game
