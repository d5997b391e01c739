/*
 * Puts together the super kick and the water sensor. The kick comes in three steps: its clip and
 * state on the controller, a disabled component with a trigger box under the body, and, once the
 * HUD exists, the link from that component to its button. The water sensor is separate and can
 * hang under any object; it owns a particle splash that it is given to control.
 */
#include "content/PlayerKickContent.h"

#include <string>

#include "content/Tables.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/SuperKick.h"

namespace content {

namespace Names = Game::Players::AnimatorNames;
using engine::GameObject;
namespace Quat = engine::Quat;
using engine::Vector3;

namespace {

// The right leg swings up and out in front while the body leans back, then comes down.
void KickClip(engine::PoseClip& c) {
    // Key times are fractions of the clip. The thigh draws back to 30 degrees at 0.35, then swings
    // 125 degrees to -95 by 0.55, so the strike takes only a fifth of the clip and the return the
    // remaining 0.45.
    c.Rotation("thigh.R", 0, Quat::Identity())
        .Rotation("thigh.R", 0.35f, Quat::Euler(30, 0, 0))
        .Rotation("thigh.R", 0.55f, Quat::Euler(-95, 0, 0))
        .Rotation("thigh.R", 1, Quat::Identity());
    // The knee is bent 70 degrees at the end of the wind-up and straight again at 0.55, so the leg
    // is fully extended just as the thigh peaks.
    c.Rotation("shin.R", 0, Quat::Identity()).Rotation("shin.R", 0.35f, Quat::Euler(70, 0, 0))
        .Rotation("shin.R", 0.55f, Quat::Identity()).Rotation("shin.R", 1, Quat::Identity());
    c.Rotation("spine", 0, Quat::Identity()).Rotation("spine", 0.55f, Quat::Euler(-15, 0, 0)).Rotation("spine", 1, Quat::Identity());
}

constexpr float KickLength = 1.0f;
// The reach in front of the body: a box 1.6 m wide and 2 m deep from the chest down.
constexpr Vector3 ReachCenter{0, 0.9f, 1.1f};
// With the centre at z 1.1 the box runs from 0.1 to 2.1 in front of the body, and from 0 to 1.8 in
// height.
constexpr Vector3 ReachSize{1.6f, 1.8f, 2.0f};

}  // namespace

void AddPlayerKickStates(engine::AnimatorController& controller, engine::AnimatorLayer& base) {
    engine::PoseClip::Register(std::string(KickContent::Clip), KickClip);
    // The trigger parameter is added to the controller first, as the transition below tests it.
    controller.AddTrigger(KickContent::Trigger);
    const std::string state(KickContent::State);
    base.AddState(state, KickLength).Clip(std::string(KickContent::Clip), KickLength);
    base.AddAnyStateTransition(state).If(KickContent::Trigger).CanTransitionToSelf(false).Duration(0.1f);
    base.state(state).AddTransition(Names::GroundedState).ExitTime(1).Duration(0.15f);
}

// The box and the kick component share one child object on the KickSensor layer, apart from the
// body's own colliders. The body's Rigidbody should already be on the root, since it is fetched
// here once.
void AddPlayerKick(GameObject& root) {
    auto* object = GameObject::Create(std::string(KickContent::Object), root.transform());
    object->SetLayer(Layers::KickSensor);
    auto* reach = object->AddComponent<engine::BoxCollider>();
    reach->SetCenter(ReachCenter);
    reach->SetSize(ReachSize);
    // As a trigger the box reports overlaps without pushing on what it meets.
    reach->SetIsTrigger(true);
    auto* kick = object->AddComponent<Game::Players::SuperKick>();
    kick->MainRigidbody = root.GetComponent<engine::Rigidbody>();
    kick->GroundLayerMask = engine::LayerMask(Layers::StaticMask());
    kick->SetEnabled(false);
}

void ConnectKickControls() {
    GameObject* button = GameObject::Find(std::string(KickContent::OnGroundButton));
    auto* body = engine::FindObjectOfType<Game::Players::Player>();
    // The search includes inactive objects. With no body or no kick in the scene, nothing is
    // connected.
    if (auto* kick = body ? body->GetComponentInChildren<Game::Players::SuperKick>(true) : nullptr)
        kick->SuperKickButton = button;
}

void AddCharacterWaterSensor(GameObject& parent) {
    auto* object = GameObject::Create(std::string(KickContent::WaterSensor), parent.transform());
    object->SetLayer(Layers::CollisionSensor);
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.2f);
    trigger->SetIsTrigger(true);
    // The splash: white spray rising from the surface while the body is in the water.
    auto* splashObject = GameObject::Create(std::string(KickContent::Splash), object->transform());
    auto* splash = splashObject->AddComponent<engine::ParticleSystem>();
    splash->main.loop = true;
    splash->main.duration = 1.0f;
    // The splash stays still until something plays it; being a loop, it then runs until stopped.
    splash->main.playOnAwake = false;
    splash->main.startLifetime = 0.6f;
    splash->main.startSpeed = 2.0f;
    splash->main.startSize = 0.25f;
    splash->main.startColor = engine::Color(0.9f, 0.95f, 1, 0.8f);
    // In world space the drops stay where they were thrown up instead of travelling with the body.
    splash->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    splash->emission.rateOverTime = 20;
    splash->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    splash->shape.radius = 0.4f;
    auto* sensor = object->AddComponent<Game::Sensors::CharacterWaterSensor>();
    sensor->WaterEffect = splash;
}

}  // namespace content
