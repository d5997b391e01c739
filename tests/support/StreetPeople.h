#pragma once
// The Game scene's street people placed by the player's start (content/Npcs.cpp), told apart from
// those the city's respawn points spawn, which stand under the point's anchor.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/npc_traffic/StatusNPC.h"

namespace skyline_test {

inline bool SpawnedByRespawnPoint(const engine::Component* npc) {
    engine::GameObject* anchors = engine::GameObject::Find("Anchors");
    return anchors && npc->transform()->IsChildOf(anchors->transform());
}

// In the scene's order, as FindObjectsOfType gives them.
inline std::vector<Game::Enemy::HumanoidStatusNPC*> StreetPeople() {
    std::vector<Game::Enemy::HumanoidStatusNPC*> out;
    for (auto* s : engine::FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>())
        if (!SpawnedByRespawnPoint(s)) out.push_back(s);
    return out;
}

}  // namespace skyline_test
