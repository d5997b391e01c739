/*
 * Points the camera at the current weapon model and slides models along the shelf by their local
 * x. InitCamera saves the camera state that DeInitCamera puts back, so it has to run first;
 * lastMovableObject links a forward push to the slide back in DeInitShop.
 */
#include "game/shop/AmmoShop.h"

#include "game/camera_input/CameraManager.h"

namespace Game {
namespace Shop {

void AmmoShop::InitCamera() {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    // Saved before the switch below, which would replace both.
    oldCameraMode = cameras->GetCurrentCameraMode();
    oldCameraTarget = cameras->CameraTarget;
    if (CameraMode* mode = cameraMode.get()) cameras->SetMode(mode, false);
    if (currentWeapIndex < 0 || currentWeapIndex >= static_cast<int>(Weapons.size())) return;
    engine::GameObject* model = Weapons[static_cast<std::size_t>(currentWeapIndex)].WeaponObject.get();
    if (!model) return;
    cameras->SetCameraTarget(model->transform());
    if (CameraMode* mode = cameraMode.get()) mode->SetCameraTarget(model->transform());
    const engine::Vector3 at = model->transform()->position();
    engine::Debug::Log("AmmoShop: looking at {0} {1} {2}", at.x, at.y, at.z);
}

void AmmoShop::DeInitCamera() {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    cameras->SetCameraTarget(oldCameraTarget.get());
    if (CameraMode* mode = oldCameraMode.get()) cameras->SetMode(mode);
}

void AmmoShop::DeInitShop() {
    MoveWeapon(lastMovableObject.get(), false);
    DeInitCamera();
}

void AmmoShop::MoveWeapon(engine::GameObject* weapon, bool forward) {
    // An inactive object cannot run coroutines, so the request is dropped.
    if (!weapon || !gameObject()->activeInHierarchy()) return;
    if (forward) lastMovableObject = weapon;
    StartCoroutine(Slide(engine::Ptr<engine::GameObject>(weapon), forward));
}

engine::Coroutine AmmoShop::Slide(engine::Ptr<engine::GameObject> weapon, bool forward) {
    // The handle is read again each frame, so the slide ends if the model is destroyed.
    while (engine::GameObject* model = weapon.get()) {
        engine::Vector3 local = model->transform()->localPosition();
        engine::Vector3 goal = local;
        goal.x = forward ? static_cast<float>(PushStrength) : 0.0f;
        // From 0 toward -1 in steps of 0.1, the model stops near -0.9 rather than exactly on the
        // goal.
        if (engine::Vec3::Distance(local, goal) <= Arrived) break;
        model->transform()->SetLocalPosition(engine::Vec3::MoveTowards(local, goal, PushSpeed));
        co_await engine::NextFrame{};
    }
}

void AmmoShop::MoveWeaponImmediatly(engine::GameObject* weapon, bool forward) {
    // A slide still running would pull the model away from the position set here.
    StopAllCoroutines();
    if (!weapon) return;
    if (forward) lastMovableObject = weapon;
    engine::Vector3 local = weapon->transform()->localPosition();
    local.x = forward ? static_cast<float>(PushStrength) : 0.0f;
    weapon->transform()->SetLocalPosition(local);
}

}  // namespace Shop
}  // namespace Game
