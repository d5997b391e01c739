/*
 * Turns part of the city's pedestrian anchors into respawn points that start inactive.
 * BuildSpawnPoints walks the anchors with a fixed stride, drops those near the player's start, and
 * lets Of and Mix turn an anchor's position into the distribution its point draws from. Finished
 * points are handed to the stash list, so that manager has to exist first.
 */
#include "content/Spawns.h"

#include <string>

#include "content/Npcs.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/core/StashManager.h"
#include "game/npc_traffic/ObjectRespawner.h"

namespace content {

using engine::GameObject;
using engine::Vector3;
using Game::Traffic::PrefabDistribution;

namespace {

enum class Neighbourhood { Downtown, GangQuarter, Suburb };

// West of the centre the gangs hold the streets, the centre is busy and policed, the east is
// quiet.
Neighbourhood Of(const Vector3& p) {
    // Only x counts, and both limits are exclusive: x = -150 and x = 150 are still Downtown.
    if (p.x < -150) return Neighbourhood::GangQuarter;
    if (p.x > 150) return Neighbourhood::Suburb;
    return Neighbourhood::Downtown;
}

PrefabDistribution Mix(Neighbourhood n) {
    auto t = [](std::string_view name) { return engine::Templates::Find(name); };
    switch (n) {
        case Neighbourhood::GangQuarter: return {{{t(Npcs::GangMember), 3}, {t(Npcs::Civilian), 1}}};
        case Neighbourhood::Suburb: return {{{t(Npcs::Civilian), 4}, {t(Npcs::PoliceOfficer), 1}}};
        case Neighbourhood::Downtown: break;
    }
    // Downtown breaks out of the switch to this return, which also covers any unlisted value.
    return {{{t(Npcs::Civilian), 3}, {t(Npcs::PoliceOfficer), 1}, {t(Npcs::GangMember), 1}}};
}

}  // namespace

void BuildSpawnPoints(const Vector3& playerStart) {
    GameObject* anchors = GameObject::Find("Anchors/PedestrianSpawns");
    if (!anchors) return;
    auto* stash = Game::StashManager::Instance();
    int gangPoints = 0;
    for (int i = 0; i < anchors->transform()->childCount(); i += Spawns::EveryNthAnchor) {
        GameObject* anchor = anchors->transform()->GetChild(i)->gameObject();
        // A skipped anchor is not replaced: if child 3 is too close, the points stand at 0 and 6.
        if (engine::Vec3::Distance(anchor->transform()->position(), playerStart) < Spawns::ClearAroundStart) continue;
        auto* go = GameObject::Create("Respawner");
        // Off before the component is added, so the point is never active while half set up.
        go->SetActive(false);
        go->transform()->SetParent(anchor->transform(), false);
        GameObject::Create("Placeholder", go->transform());
        auto* point = go->AddComponent<Game::ObjectRespawner>();
        point->ObjectType = Game::RespawnedObjectType::Entity;
        point->RespawnTime = Spawns::RespawnTime;
        const Neighbourhood n = Of(anchor->transform()->position());
        point->Distribution = Mix(n);
        // The counter moves only on gang points, so the first, third and fifth of them become
        // guards.
        if (n == Neighbourhood::GangQuarter) point->SpawnGuardNpc = gangPoints++ % Spawns::EveryNthGangGuard == 0;
        if (stash) stash->ObjectsToManage.emplace_back(go);
    }
}

}  // namespace content
