#include "content/CameraRig.h"

#include <string>

#include "content/Tables.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/KitUtils.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/camera_input/ThirdPersonCameraMode.h"

namespace content {

namespace {

// One mode object under the rig with its config. The configs are disabled: their per-frame step
// runs once, from their mode, so a set's transition takes its stated time (enabled, it would also
// run as the config's own frame hook and a transition would end in half the time). The live
// window is then drawn by the mode.
template <class Mode, class Cfg = void>
Mode* AddMode(engine::GameObject* rig, const char* name) {
    auto* go = engine::GameObject::Create(name, rig->transform());
    auto* mode = go->AddComponent<Mode>();
    if constexpr (!std::is_void_v<Cfg>) go->AddComponent<Cfg>()->SetEnabled(false);
    return mode;
}

}  // namespace

engine::GameObject* BuildCameraRig(const engine::Vector3& playerStart, engine::Transform* target) {
    auto* rig = engine::GameObject::Create(Game::Kit::CameraInstance::RootName);
    auto* managerObject = engine::GameObject::Create("CameraManager", rig->transform());
    managerObject->SetTag(std::string(Tags::MainCamera));
    auto* camera = managerObject->AddComponent<engine::Camera>();
    camera->farClipPlane = 1500;
    camera->cullingMask = engine::AllLayers & ~(1u << Layers::MiniMap);  // the map has a camera of its own
    const engine::Vector3 eye = playerStart + engine::Vector3(0, 4, -8);
    managerObject->transform()->SetPositionAndRotation(
        eye, engine::Quat::LookRotation(playerStart + engine::Vector3(0, 1.5f, 0) - eye));
    auto* manager = managerObject->AddComponent<Game::CameraManager>();
    manager->ViewCamera = camera;
    manager->CameraTarget = target;
    engine::GameObject::Create("CameraEffects", rig->transform())->AddComponent<Game::EffectManager>();

    auto* onFoot = AddMode<Game::ThirdPersonCameraMode, Game::ThirdPersonConfig>(rig, "ThirdPersonCamera");
    AddMode<Game::ThirdPersonCameraModeBIG, Game::ThirdPersonConfigBIG>(rig, "ThirdPersonCameraBIG");
    AddMode<Game::VehicleCameraMode, Game::CarConfig>(rig, "VehicleCamera");
    AddMode<Game::FlyCameraMode, Game::FlyConfig>(rig, "FlyCamera");
    AddMode<Game::DeadCameraMode, Game::DeadConfig>(rig, "DeadCamera");
    AddMode<Game::ShopCameraMode>(rig, "ShopCamera");
    AddMode<Game::EmptyCameraMode, Game::EmptyConfig>(rig, "EmptyCamera");
    manager->ActivateModeOnStart = onFoot;

    auto* input = engine::GameObject::Create("CameraInput", rig->transform());
    auto* inputManager = input->AddComponent<Game::InputManager>();
    inputManager->InputPreset = Game::InputPreset::ThirdPerson;
    input->AddComponent<Game::ThirdPersonInput>();
    input->AddComponent<Game::Kit::CursorLocking>();
    return rig;
}

}  // namespace content
