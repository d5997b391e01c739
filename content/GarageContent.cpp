#include "content/GarageContent.h"

#include <string>

#include "content/Equipment.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/StashManager.h"
#include "game/npc_traffic/ControlableObjectRespawner.h"
#include "game/vehicles/GarageManager.h"

namespace content {

using engine::GameObject;

void BuildGarageContent() {
    GameObject* point = GameObject::Find(std::string(GarageContent::Anchor));
    const engine::Vector3 at = point ? point->transform()->position() : engine::Vector3(0);
    const engine::Quaternion facing = point ? point->transform()->rotation() : engine::Quat::Identity();
    // The point keeps no children: a respawn point takes its first child for the placeholder.
    auto* respawnerObject = GameObject::Create(std::string(GarageContent::Respawner));
    respawnerObject->transform()->SetPositionAndRotation(at, facing);
    auto* respawner = respawnerObject->AddComponent<Game::ControlableObjectRespawner>();
    // A vehicle is an entity: a destroyed one keeps the spot empty for the respawn time.
    respawner->ObjectType = Game::RespawnedObjectType::Entity;

    auto* volumeObject = GameObject::Create(std::string(GarageContent::Volume));
    volumeObject->transform()->SetPositionAndRotation(at, facing);
    volumeObject->SetLayer(Layers::CollisionSensor);
    auto* box = volumeObject->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(GarageContent::VolumeSize);
    box->SetCenter({0, GarageContent::VolumeBottom + GarageContent::VolumeSize.y / 2, 0});
    auto* sensor = volumeObject->AddComponent<Game::Vehicles::GarageSensor>();
    sensor->GarageRespawner = respawner;

    auto* garage = GameObject::Create(std::string(Equipment::Garage))->AddComponent<Game::Vehicles::GarageManager>();
    garage->MainRespawner = respawner;
    garage->GarageSensor = sensor;
    // Both switch with their sector, as the city's respawn points do.
    if (auto* stash = Game::StashManager::Instance())
        for (GameObject* go : {respawnerObject, volumeObject}) stash->ObjectsToManage.emplace_back(go);
}

}  // namespace content
