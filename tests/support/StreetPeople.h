#pragma once
// The Game scene's street people placed by the player's start (content/Npcs.cpp), told apart from
// those the city's respawn points spawn, which stand under the point's anchor, from the traffic's
// pedestrians, and from the robot on the damage yard (a gang member tagged "Robot",
// content/RobotBody.cpp).

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/npc_traffic/StatusNPC.h"

namespace skyline_test {

inline bool SpawnedByRespawnPoint(const engine::Component* npc) {
    engine::GameObject* anchors = engine::GameObject::Find("Anchors");
    return anchors && npc->transform()->IsChildOf(anchors->transform());
}

// The city traffic's pedestrians stand under the traffic manager (from ten seconds in).
inline bool SpawnedByTraffic(const engine::Component* npc) {
    engine::GameObject* traffic = engine::GameObject::Find("TrafficManager");
    return traffic && npc->transform()->IsChildOf(traffic->transform());
}

// In the scene's order, as FindObjectsOfType gives them.
inline std::vector<Game::Enemy::HumanoidStatusNPC*> StreetPeople() {
    std::vector<Game::Enemy::HumanoidStatusNPC*> out;
    for (auto* s : engine::FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>())
        if (!SpawnedByRespawnPoint(s) && !SpawnedByTraffic(s) && !s->gameObject()->CompareTag("Robot")) out.push_back(s);
    return out;
}

}  // namespace skyline_test
