/*
 * Adds the siren to police cars and provides the robot car's template and parking place.
 * AddPoliceSiren works on a finished car body, collecting its roof lights and creating map marks
 * and a sound source for the siren component, while the robot car is built from a painted car plus
 * a transformer component.
 */
#include "content/VehiclesAddOns.h"

#include <string>

#include "content/Actors.h"
#include "content/RobotBody.h"
#include "content/Tables.h"
#include "content/world/CityLayout.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "content/MiniMapContent.h"
#include "game/core/MarkForMiniMap.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/PoliceSiren.h"

namespace content {

using engine::GameObject;

void AddPoliceSiren(GameObject& policeCar) {
    auto* siren = policeCar.AddComponent<Game::Vehicles::PoliceSiren>();
    // Either light may be absent from the model; the siren then goes without that one.
    if (auto* red = policeCar.transform()->Find("SimpleModel/SirenRed")) siren->RedLight = red->gameObject();
    if (auto* blue = policeCar.transform()->Find("SimpleModel/SirenBlue")) siren->BlueLight = blue->gameObject();
    auto mark = [&](const char* name, const engine::Color& color) {
        auto* object = GameObject::Create(name, policeCar.transform());
        object->SetLayer(Layers::MiniMap);
        // On the map where the scene has one.
        AddMapMark(*object, MapMarkKind::Siren);
        // The marker is tested because a scene without a map may give none. The object is returned
        // either way, so the siren gets both marks.
        if (auto* marker = object->GetComponent<Game::UI::MarkForMiniMap>()) {
            marker->Color = color;
            marker->ShowIcon();
        }
        return object;
    };
    siren->RedMark = mark("RedMark", {1, 0.1f, 0.1f, 1});
    siren->BlueMark = mark("BlueMark", {0.1f, 0.2f, 1, 1});
    auto* sound = GameObject::Create("Siren", policeCar.transform());
    sound->transform()->SetLocalPosition({0, 1.6f, 0});
    auto* source = sound->AddComponent<engine::AudioSource>();
    source->SetLoop(true);
    source->SetSpatialBlend(1);
    source->SetMaxDistance(120);
    siren->SirenAudioSource = source;
    // The clip goes to the siren component, not to the source, which is given no clip here.
    siren->SirenSound = engine::Resources::LoadAudioClip("Sounds/Siren");
}

// A start at z = 100 gives z = 38, in the taxi's lane and 22 behind it, so changing either
// distance changes the gap.
engine::Vector3 ParkedRobotCar(const engine::Vector3& playerStart) {
    return {city::LaneWidth * 1.5f, 0.05f, playerStart.z - ParkedRobotCarAhead};
}

namespace {
void BuildRobotTrafficCar(GameObject& root) {
    BuildPaintedCar(root, "RobotPaint", {0.85f, 0.45f, 0.08f, 1});
    // The robot's template is looked up when a car is built, so it must be registered by then.
    root.AddComponent<Game::Vehicles::CarTransformer>()->NPCRobotPrefab = engine::Templates::Find(Robot::Npc);
}
}  // namespace

void RegisterVehicleAddOnTemplates() {
    engine::Templates::Register(std::string(AddOnTemplates::RobotCar), BuildRobotTrafficCar);
}

}  // namespace content
