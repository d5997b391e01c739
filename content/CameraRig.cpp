#include "content/CameraRig.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/Assets.h"
#include "content/Tables.h"
#include "engine/input/DevFeeder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraInstance.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/camera_input/PostEffectDrawingCrosshatch.h"
#include "game/camera_input/SpeedEffect.h"
#include "game/camera_input/ThirdPersonCameraMode.h"
#include "game/camera_input/UnderwaterEffect.h"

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

// The cross-hatch: ink lines at 45 degrees over the darkest parts of the picture, one direction
// more for each step of darkness, with a slight wobble in time so they look drawn by hand. Only
// deep shade is inked: over everything below mid-grey the lines covered lit streets, grass and
// clothes too, and read as noise on every lit surface.
constexpr const char* CrosshatchFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _TimeX;
uniform float _Distortion;
uniform vec4 _ScreenResolution;
out vec4 fragColor;
float Hatch(vec2 px, float slope, float spacing, float width) {
    return step(mod(px.x + slope * px.y, spacing), width);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float lum = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec2 px = uv * _ScreenResolution.xy;
    px += vec2(sin(px.y * 0.05 + _TimeX * 2.0), cos(px.x * 0.05 + _TimeX * 2.0)) * 0.6;
    float width = max(_Distortion, 0.5);
    float spacing = width * 5.0;
    float ink = 0.0;
    if (lum < 0.12) ink = Hatch(px, 1.0, spacing, width);
    if (lum < 0.06) ink = max(ink, Hatch(px, -1.0, spacing, width));
    if (lum < 0.03) ink = max(ink, Hatch(px + vec2(spacing * 0.5, 0.0), 1.0, spacing, width));
    fragColor = vec4(mix(c.rgb, c.rgb * 0.3, ink * 0.55), 1.0);
}
)";

// The speed lines: short white streaks on a ring around the view axis, wide enough to stay out
// of view while the object sits at its slow depth and to slide in as it comes closer.
void AddSpeedLines(engine::GameObject* cameraObject) {
    auto* lines = engine::GameObject::Create("SpeedLines", cameraObject->transform());
    lines->transform()->SetLocalPosition({0, 0, -8});
    auto* effect = lines->AddComponent<Game::SpeedEffect>();
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent"));
    material->name = "SpeedLines";
    material->SetColor(engine::Color(1, 1, 1, 0.35f));
    constexpr int Count = 16;
    constexpr float Radius = 2.8f;
    for (int i = 0; i < Count; ++i) {
        const float a = 2 * engine::Mathf::PI * (i + 0.5f) / Count;
        auto* line = assets::AddVisual(*lines, "Line", assets::Shape::Cube, material,
                                       {Radius * std::cos(a), Radius * std::sin(a), effect->lineLocalZPos},
                                       {0.015f, 0.015f, 1.2f});
        effect->lines.emplace_back(line->transform());
    }
}

// One preset of each camera effect on the manager's object: our tuning.
void AddEffectPresets(engine::GameObject* effects) {
    auto* fall = effects->AddComponent<Game::Fall>();
    // At rest at first; one push down, a stiff spring back: a dip of a few decimetres at most.
    fall->Mass = 1, fall->Distance = 0, fall->Strength = 40, fall->Damping = 6, fall->Force = 3, fall->ForceFrames = 1;
    fall->Length = 1.0f, fall->FadeIn = 0.05f, fall->FadeOut = 0.3f;
    auto* kick = effects->AddComponent<Game::FireKick>();
    kick->Length = 0.25f, kick->KickTime = 0.05f, kick->KickAngle = 2, kick->FadeIn = 0, kick->FadeOut = 0;
    auto* sprint = effects->AddComponent<Game::SprintShake>();
    // Looping: no fades, which would pulse at every restart.
    sprint->Size = 0.6f, sprint->Speed = 12, sprint->Loop = true, sprint->Length = 1, sprint->FadeIn = 0, sprint->FadeOut = 0;
    auto* quake = effects->AddComponent<Game::Earthquake>();
    quake->Size = 1.5f, quake->Speed = 8, quake->Length = 3, quake->FadeIn = 0.5f, quake->FadeOut = 1;
    auto* blast = effects->AddComponent<Game::ExplosionCFX>();
    blast->Mass = 1, blast->Distance = 0.3f, blast->Strength = 50, blast->Damping = 5, blast->Size = 2, blast->Speed = 15;
    blast->Length = 1.2f, blast->FadeIn = 0.05f, blast->FadeOut = 0.6f;
    auto* stomp = effects->AddComponent<Game::Stomp>();
    stomp->Mass = 1, stomp->Distance = 0.3f, stomp->Strength = 80, stomp->Damping = 6;
    stomp->Length = 0.8f, stomp->FadeIn = 0.05f, stomp->FadeOut = 0.4f;
    for (Game::NodEffect* nod : {static_cast<Game::NodEffect*>(effects->AddComponent<Game::Yes>()),
                                 static_cast<Game::NodEffect*>(effects->AddComponent<Game::No>())}) {
        nod->Angle = 3, nod->Speed = 10, nod->Length = 1, nod->FadeIn = 0.2f, nod->FadeOut = 0.3f;
    }
}

// The driven car's chase camera. The chase sets built in code frame a target whose pivot sits at
// eye height in its middle, 2 m out; our cars' pivot is on the street in the middle of a body
// 4.4 m long, so those values would put the camera inside the boot, under the street. Every set
// (they stay equal) aims 1.5 m above the pivot, over the bonnet, from 6 m back and 8 degrees
// above; the head point ("HeadOffset") stays just above that.
class GameCarConfig final : public Game::CarConfig {
public:
    void LoadDefault() override {
        CarConfig::LoadDefault();
        for (auto& [name, set] : Params) {
            (void)set;
            SetFloat(name, "Distance", 6);
            SetVector3(name, "TargetOffset", {0, 1.5f, 0});
            SetFloat(name, "DefaultYRotation", 8);
        }
        // The values in effect start from the tuned "Default".
        Config::LoadDefault();
    }
};

}  // namespace

void RegisterCameraShaders() {
    using engine::ShaderProperty;
    using engine::ShaderPropertyType;
    auto* shader = engine::Shader::Register(Game::PostEffectDrawingCrosshatch::ShaderName,
                                            {{"_MainTex", ShaderPropertyType::Texture, {}},
                                             {"_TimeX", ShaderPropertyType::Float, {1, 0, 0, 0}},
                                             {"_Distortion", ShaderPropertyType::Float, {2, 0, 0, 0}},
                                             {"_ScreenResolution", ShaderPropertyType::Vector, {0, 0, 0, 0}}},
                                            engine::RenderQueue::Overlay);
    shader->SetFragmentSource(CrosshatchFragment);
}

void MarkIgnoredByCamera(engine::GameObject& root) {
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(true))
        if (!c->isTrigger() && !c->gameObject()->GetComponent<Game::IgnoreCollision>())
            c->gameObject()->AddComponent<Game::IgnoreCollision>();
}

engine::GameObject* BuildCameraRig(const engine::Vector3& playerStart, engine::Transform* target) {
    auto* rig = engine::GameObject::Create(Game::Kit::CameraInstance::RootName);
    auto* managerObject = engine::GameObject::Create("CameraManager", rig->transform());
    managerObject->SetTag(std::string(Tags::MainCamera));
    auto* camera = managerObject->AddComponent<engine::Camera>();
    camera->farClipPlane = 1500;
    // The map and the shop's preview room have cameras of their own.
    camera->cullingMask = engine::AllLayers & ~(1u << Layers::MiniMap) & ~(1u << Layers::ShopRoom);
    const engine::Vector3 eye = playerStart + engine::Vector3(0, 4, -8);
    managerObject->transform()->SetPositionAndRotation(
        eye, engine::Quat::LookRotation(playerStart + engine::Vector3(0, 1.5f, 0) - eye));
    auto* manager = managerObject->AddComponent<Game::CameraManager>();
    manager->ViewCamera = camera;
    manager->CameraTarget = target;
    // The solver after the manager, whose camera it takes when it wakes.
    auto* solver = engine::GameObject::Create("CameraCollision", rig->transform());
    solver->AddComponent<Game::CollisionConfig>();
    solver->AddComponent<Game::CameraCollision>();
    auto* effects = engine::GameObject::Create("CameraEffects", rig->transform());
    effects->AddComponent<Game::EffectManager>();
    AddEffectPresets(effects);
    AddSpeedLines(managerObject);
    managerObject->AddComponent<Game::PostEffectDrawingCrosshatch>()->Width = 1.5f;
    auto* underwater = engine::GameObject::Create("UnderwaterEffect", rig->transform())->AddComponent<Game::UnderwaterEffect>();
    underwater->FogColor = engine::Color(0.08f, 0.28f, 0.35f, 1);
    underwater->FogStartDistance = 25;

    auto* onFoot = AddMode<Game::ThirdPersonCameraMode, Game::ThirdPersonConfig>(rig, "ThirdPersonCamera");
    auto* onFootBig = AddMode<Game::ThirdPersonCameraModeBIG, Game::ThirdPersonConfigBIG>(rig, "ThirdPersonCameraBIG");
    // On the desktop the mouse looks, and a resting mouse is a view the player chose: the view
    // swinging back behind the hero a second later fights it. Touch play keeps the return.
    onFoot->AutoReset = onFootBig->AutoReset = !engine::DevFeeder::enabled();
    AddMode<Game::VehicleCameraMode, GameCarConfig>(rig, "VehicleCamera");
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
