/*
 * Places six invisible trigger boxes along one street and sets on each the camera change it stands
 * for. A table ties each volume's name to a spot beside the road, and the builder takes its
 * positions from the same lookup that outside callers use, so editing a row moves both together.
 * Building makes one root object, then a child per volume whose event fields choose the kind of
 * change and how it is undone.
 */
#include "content/CameraVolumes.h"

#include <string>

#include "content/Tables.h"
#include "content/world/CityLayout.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraEvent.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::CameraEvent;
using Game::Config;
using Game::Events::EventType;

constexpr float StreetX = -300;  // city::LineCoord(1)
constexpr float Walk = city::RoadHalfWidth + 2;
// Width, height and length in metres. At z 46 and 66 on the same sidewalk the boxes reach from 40
// to 52 and from 60 to 72, which leaves 8 m between the two events.
constexpr Vector3 BoxSize{6, 3, 12};

struct Spot {
    std::string_view name;
    Vector3 ground;
};

const Spot kSpots[] = {
    {CameraVolumes::WideView, {StreetX - Walk, city::KerbHeight, 46}},
    {CameraVolumes::StepBack, {StreetX - Walk, city::KerbHeight, 66}},
    {CameraVolumes::LowView, {StreetX + Walk, city::KerbHeight, 46}},
    {CameraVolumes::Tremor, {StreetX - Walk, city::KerbHeight, 146}},
    {CameraVolumes::RaisedView, {StreetX + Walk, city::KerbHeight, 146}},
    {CameraVolumes::LookAtTower, {StreetX - Walk, city::KerbHeight, 246}},
};

// The name is both the object's name and the key into the table, so it must be one of the names
// listed there. The caller fills in the event fields afterwards.
CameraEvent* Volume(GameObject& root, std::string_view name) {
    auto* object = GameObject::Create(std::string(name), root.transform());
    object->SetLayer(Layers::CameraEvent);
    object->transform()->SetPosition(CameraVolumes::Centre(name));
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(BoxSize);
    box->SetIsTrigger(true);
    return object->AddComponent<CameraEvent>();
}

}  // namespace

Vector3 CameraVolumes::Centre(std::string_view name) {
    // The ground point is raised by half the box height, 1.5 m, so that the box stands on the kerb
    // and is not half sunk in it. A name missing from the table falls through to the world origin.
    for (const auto& s : kSpots)
        if (s.name == name) return s.ground + Vector3(0, BoxSize.y / 2, 0);
    return Vector3(0);
}

void BuildCameraVolumes() {
    auto* root = GameObject::Create(std::string(CameraVolumes::Root));

    auto* wide = Volume(*root, CameraVolumes::WideView);
    wide->Type = EventType::ConfigParam;
    wide->StringParam0 = "FOV";
    wide->ConfigParamValueType = Config::ConfigValue::Range;
    wide->ConfigParamFloat = CameraVolumes::WideViewFov;
    wide->SmoothFloatParams = true;
    wide->SmoothTimeout = 1;
    wide->RestoreOnExit = true;

    auto* back = Volume(*root, CameraVolumes::StepBack);
    back->Type = EventType::ConfigParam;
    back->StringParam0 = "Distance";
    back->ConfigParamValueType = Config::ConfigValue::Range;
    back->ConfigParamFloat = CameraVolumes::StepBackDistance;
    // Walking out does not end this change; the timeout does, so the camera stays back even if the
    // player crosses the box quickly.
    back->RestoreOnExit = false;
    back->RestoreOnTimeout = true;
    back->RestoreTimeout = CameraVolumes::StepBackTimeout;

    auto* low = Volume(*root, CameraVolumes::LowView);
    low->Type = EventType::ConfigMode;
    low->StringParam0 = "Crouch";
    low->RestoreOnExit = true;

    auto* tremor = Volume(*root, CameraVolumes::Tremor);
    tremor->Type = EventType::Effect;
    tremor->CameraEffect = Game::CameraEffects::Type::Earthquake;
    tremor->RestoreOnExit = false;

    auto* raised = Volume(*root, CameraVolumes::RaisedView);
    raised->Type = EventType::ConfigParam;
    raised->StringParam0 = "TargetOffset";
    raised->ConfigParamValueType = Config::ConfigValue::Vector3;
    raised->ConfigParamVector3 = CameraVolumes::RaisedOffset;
    raised->SmoothFloatParams = true;
    raised->SmoothTimeout = 0.5f;
    raised->RestoreOnExit = true;
    raised->RestoreOnTimeout = true;
    raised->RestoreTimeout = 5;

    // The landmark the look-at volume names: a point high above the street ahead.
    auto* lookAt = Volume(*root, CameraVolumes::LookAtTower);
    auto* tower = GameObject::Create("LookAtTowerPoint", root->transform());
    // From the volume at z 246 this gives z 326, 60 m above the box's centre.
    tower->transform()->SetPosition(CameraVolumes::Centre(CameraVolumes::LookAtTower) + Vector3(0, 60, 80));
    lookAt->Type = EventType::LookAt;
    lookAt->LookAtTo = true;
    lookAt->LookAtToObject = tower->transform();
    lookAt->RestoreOnExit = true;
    lookAt->RestoreConfiguration = true;
    lookAt->RestoreConfigurationName = "Default";
}

}  // namespace content
