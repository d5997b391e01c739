#include "content/DropShipContent.h"

#include <string>

#include "content/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "content/Tables.h"
#include "content/world/Ring.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraEvent.h"
#include "game/missions/DropShip.h"
#include "game/player/Player.h"
#include "game/ui/ParachuteControlPanel.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {

GameObject* Find(const char* path) {
    GameObject* go = GameObject::Find(path);
    if (!go) engine::Debug::LogWarning("DropShip: \"{0}\" not found", path);
    return go;
}

GameObject* Point(GameObject& parent, const char* name, const Vector3& at) {
    auto* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(at);
    return go;
}

// The ship's looks: a hull with wings and a tail fin, about 30 m long, and its engine hum.
GameObject* BuildPlane(GameObject& ship) {
    auto* plane = GameObject::Create("Plane", ship.transform());
    const auto hull = assets::Material("DropShipHull", {0.36f, 0.4f, 0.38f, 1});
    const auto dark = assets::Material("DropShipTrim", {0.15f, 0.16f, 0.17f, 1});
    assets::AddVisual(*plane, "Hull", assets::Shape::Cube, hull, {0, 0, 0}, {5, 5, 30});
    assets::AddVisual(*plane, "Nose", assets::Shape::Sphere, hull, {0, 0, 15}, {5, 5, 6});
    assets::AddVisual(*plane, "Wings", assets::Shape::Cube, hull, {0, 1.8f, 2}, {40, 0.8f, 6});
    assets::AddVisual(*plane, "Tail", assets::Shape::Cube, hull, {0, 4.5f, -13}, {0.8f, 6, 4});
    assets::AddVisual(*plane, "Stabiliser", assets::Shape::Cube, hull, {0, 6.5f, -13.5f}, {12, 0.5f, 3});
    for (float x : {-10.0f, 10.0f}) assets::AddVisual(*plane, "Engine", assets::Shape::Cylinder, dark, {x, 0.8f, 3}, {1.8f, 4, 1.8f},
                                                       engine::Quat::Euler(90, 0, 0));
    // One box for the hull: the camera looks through it and nothing meets it.
    auto* shell = GameObject::Create("Shell", plane->transform());
    auto* box = shell->AddComponent<engine::BoxCollider>();
    box->SetSize({5, 5, 34});
    shell->AddComponent<Game::IgnoreCollision>();
    auto* sound = GameObject::Create("EngineSound", plane->transform())->AddComponent<engine::AudioSource>();
    sound->SetClip(engine::Resources::LoadAudioClip("Sounds/EngineIdle"));
    sound->SetLoop(true);
    sound->SetSpatialBlend(1);
    sound->SetMaxDistance(400);
    sound->SetPlayOnAwake(true);  // hums from the moment the ship shows
    plane->SetActive(false);
    return plane;
}

// The canopy over the body's head, hidden until the drop.
GameObject* BuildParachute(Game::Players::Player& player) {
    auto* parachute = GameObject::Create("Parachute", player.transform());
    const auto cloth = assets::Material("ParachuteCloth", {0.9f, 0.45f, 0.1f, 1});
    assets::AddVisual(*parachute, "Canopy", assets::Shape::Sphere, cloth, {0, 5.5f, 0}, {6, 1.6f, 6});
    for (float x : {-2.2f, 2.2f})
        for (float z : {-2.2f, 2.2f})
            assets::AddVisual(*parachute, "Line", assets::Shape::Cube, cloth, {x / 2, 3.4f, z / 2}, {0.03f, 3.6f, 0.03f},
                              engine::Quat::Euler(z * 8, 0, -x * 8));
    parachute->SetActive(false);
    return parachute;
}

// The sky the hero falls through under the canopy, over the whole ring: while he is in it, the
// on-foot camera stands farther back, looks down at him from above (never so steeply that it
// rises into the canopy), and aims at his chest rather than over his head, so that the player sees the hero and the ground ahead below the horizon
// and the canopy stays out of the view. Below the lowest roofs it lets the usual view back.
constexpr float SkyFloor = 20;    // m above the ground
constexpr float SkyCeiling = 400; // m, well over the ship's flight

template <typename Set>
void SkyVolume(GameObject& root, const char* name, const char* key, Set set) {
    auto* object = GameObject::Create(name, root.transform());
    object->SetLayer(Layers::CameraEvent);
    object->transform()->SetPosition({0, (SkyFloor + SkyCeiling) / 2, 0});
    auto* box = object->AddComponent<engine::BoxCollider>();
    const float across = 2 * city::RingHalfSize + 200;
    box->SetSize({across, SkyCeiling - SkyFloor, across});
    box->SetIsTrigger(true);
    auto* event = object->AddComponent<Game::CameraEvent>();
    event->Type = Game::Events::EventType::ConfigParam;
    event->StringParam0 = key;
    set(*event);
    // Eased both ways; in well within the second the camera takes to settle behind a new target,
    // so the lowered view is the one it settles at.
    event->SmoothFloatParams = true;
    event->SmoothTimeout = 0.5f;
    event->RestoreOnExit = true;
}

void BuildParachuteView() {
    auto* root = GameObject::Create("ParachuteView");
    using Kind = Game::Config::ConfigValue;
    SkyVolume(*root, "Distance", "Distance", [](Game::CameraEvent& e) {
        e.ConfigParamValueType = Kind::Range;
        e.ConfigParamFloat = 4.5f;  // m: the hero whole, with the ground around him
    });
    SkyVolume(*root, "Pitch", "DefaultYRotation", [](Game::CameraEvent& e) {
        e.ConfigParamValueType = Kind::Range;
        e.ConfigParamFloat = 30;  // degrees down
    });
    SkyVolume(*root, "PitchLimit", "RotationYMax", [](Game::CameraEvent& e) {
        e.ConfigParamValueType = Kind::Range;
        e.ConfigParamFloat = 45;  // degrees: looking down further would put the camera in the canopy
    });
    SkyVolume(*root, "Aim", "TargetOffset", [](Game::CameraEvent& e) {
        e.ConfigParamValueType = Kind::Vector3;
        e.ConfigParamVector3 = {0, -1.2f, 0};  // from 2 m over his feet to his chest
    });
}

}  // namespace

Game::Missions::DropShip* BuildDropShipContent(Game::Players::Player& player) {
    auto* ship = GameObject::Create("DropShip");
    ship->SetActive(false);  // wakes with its parts in place
    auto* body = ship->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(0);
    body->SetAngularDrag(0);
    body->SetDetectCollisions(false);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    GameObject* plane = BuildPlane(*ship);
    GameObject* hold = Point(*ship, "CargoHold", {0, 0, 0});
    GameObject* drop = Point(*ship, "DropPoint", {0, -6, -6});
    // Above and behind the tail: the flight camera stands a few metres behind this point (its
    // distance and the lag of its follow at the ship's speed), so the whole ship, wings and nose
    // lie ahead and below within the shortest view distance of the quality presets (50 m).
    GameObject* camera = Point(*ship, "CameraPoint", {0, 7, -22});

    auto* dropShip = ship->AddComponent<Game::Missions::DropShip>();
    dropShip->Plane = plane;
    dropShip->CargoHold = hold->transform();
    dropShip->DropPoint = drop->transform();
    dropShip->CameraPoint = camera->transform();
    dropShip->Parachute = BuildParachute(player);
    // The body's bars go together until it lands (it is switched off in the hold and takes no
    // harm before the match starts): the stamina bar alone would stand in the health bar's place.
    for (const char* bar : {"UI/Canvas/Game/HpBar", "UI/Canvas/Game/StaminaBar"})
        if (GameObject* element = Find(bar)) dropShip->UIElementsForDisable.emplace_back(element);
    dropShip->MoveJoystick = Find("UI/Canvas/Game/Controls/Character/OnGroundControls/MoveJoystick");
    // The ship's panel "UI/Canvas/Game/Controls/DropShip" waits hidden, so it is looked up by type.
    auto* panel = engine::FindObjectOfType<Game::DropShipControlPanel>(true);
    if (!panel || !panel->GetOutButton) engine::Debug::LogWarning("DropShip: the ship's control panel not found");
    if (GameObject* button = panel ? panel->GetOutButton.get() : nullptr) {
        dropShip->ParachuteButton = button;
        engine::Ptr<Game::Missions::DropShip> target(dropShip);
        if (auto* click = button->GetComponent<engine::Button>())
            click->onClick.Add([target] {
                if (target) target->Drop();
            });
    }
    BuildParachuteView();
    ship->SetActive(true);
    return dropShip;
}

}  // namespace content
