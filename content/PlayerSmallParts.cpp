/*
 * Adds the extras of the player's body, namely hand targets, a cape and a flight trail, and
 * separately the exit trigger inside a building. The body's parts are created as children of the
 * root or the chest and wired to components that already exist, so this must come after the body
 * is built. Buildings are handled one at a time and need no player.
 */
#include "content/PlayerSmallParts.h"

#include <algorithm>
#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Tables.h"
#include "engine/animation/Cloth.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/player/DontGoTrowBuilding.h"
#include "game/player/Player.h"
#include "game/player/PlayerSmallParts.h"
#include "game/player/PlayerSurfaceSensor.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {

void AddCape(GameObject& root) {
    // Without a chest bone the cape hangs from the root instead.
    engine::Transform* chest = root.transform()->Find(std::string(Rig::HipsPath) + "/spine/chest");
    auto* cape = GameObject::Create(std::string(SmallParts::Cape), chest ? chest : root.transform());
    cape->transform()->SetLocalPosition({0, 0.05f, -0.16f});
    // The cloth is 0.9 tall and centred 0.45 below the cape object, so its top edge sits at that
    // object's origin, where it hangs from the back.
    assets::AddVisual(*cape, "CapeCloth", assets::Shape::Cube, assets::Material("Cape", {0.7f, 0.08f, 0.1f, 1}),
                      {0, -0.45f, 0}, {0.5f, 0.9f, 0.02f});
    cape->AddComponent<engine::Cloth>();
    cape->AddComponent<Game::Players::CloakResetter>();
}

void AddFlightTrail(GameObject& root) {
    auto* trail = GameObject::Create(std::string(SmallParts::FlightTrail), root.transform());
    trail->transform()->SetLocalPosition({0, 0.9f, 0});
    auto* ps = trail->AddComponent<engine::ParticleSystem>();
    ps->main.loop = true;
    ps->main.duration = 1;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 0.6f;
    ps->main.startSpeed = 0.5f;
    ps->main.startSize = 0.35f;
    ps->main.startColor = {0.75f, 0.85f, 1, 0.6f};
    // World space leaves the particles behind the moving body, which is what makes a trail of
    // them.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 30;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.3f;
    ps->colorOverLifetime.enabled = true;
    // The alpha runs to 0 over each particle's life, so particles fade out instead of vanishing at
    // 0.6 s.
    ps->colorOverLifetime.color.keys = {{0, engine::Color::white()}, {1, engine::Color(1, 1, 1, 0)}};
    auto* vfx = trail->AddComponent<Game::Players::VFXTriggerableOnFly>();
    vfx->ParticleSystems.emplace_back(ps);
}

}  // namespace

void AddPlayerSmallParts(GameObject& root) {
    auto* body = root.GetComponent<Game::Players::Player>();
    // The sensor may sit on an inactive child, hence the search through those too.
    if (auto* sensor = root.GetComponentInChildren<Game::Players::PlayerSurfaceSensor>(true)) sensor->player = body;

    // The held weapon's grip points move these; the handler is off until a weapon asks for it.
    auto* ik = root.AddComponent<Game::Players::ShootinIKHandler>();
    ik->leftIKHandTarget = GameObject::Create(std::string(SmallParts::LeftHandTarget), root.transform())->transform();
    ik->leftIKHandHint = GameObject::Create(std::string(SmallParts::LeftHandHint), root.transform())->transform();

    AddCape(root);
    AddFlightTrail(root);
}

void AddBuildingExit(GameObject& building, const Vector3& size) {
    const float inset = SmallParts::BuildingExitInset;
    // The inset comes off both sides of each axis: a 10 x 20 x 8 building gets an 8 x 18 x 6
    // trigger.
    const Vector3 inner(size.x - 2 * inset, size.y - 2 * inset, size.z - 2 * inset);
    // A building 2 m or less along any axis has no inside left, so it gets no trigger.
    if (std::min({inner.x, inner.y, inner.z}) <= 0) return;
    auto* exit = GameObject::Create(std::string(SmallParts::BuildingExit), building.transform());
    exit->SetLayer(Layers::BuildingInside);
    auto* trigger = exit->AddComponent<engine::BoxCollider>();
    trigger->SetSize(inner);
    trigger->SetIsTrigger(true);
    exit->AddComponent<Game::Players::DontGoTrowBuilding>();
}

}  // namespace content
