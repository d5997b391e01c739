#pragma once
// Small scenes built in code for a test: registered once under their own name, built anew at
// each load, and the yard the body tests stand on (a floor, the pools, the event hub).

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/missions/GameEventManager.h"
#include "game/player/Player.h"

namespace skyline_test {

// Loads the scene `name`, built by `build`. A scene is registered once a process, so the builder
// it runs is the one the latest load gave.
inline void LoadTestScene(const std::string& name, int buildIndex, std::function<void()> build) {
    static std::map<std::string, std::function<void()>> builds;
    const bool fresh = builds.insert_or_assign(name, std::move(build)).second;
    if (fresh) engine::SceneManager::Register(name, buildIndex, [name](engine::Scene&) { builds.at(name)(); });
    engine::SceneManager::LoadScene(name);
}

// A size x size floor on "Terrain" whose top is y = 0.
inline engine::GameObject* BuildFloor(float size) {
    auto* floor = engine::GameObject::Create("Floor");
    floor->SetLayer(content::Layers::Terrain);
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, -0.5f, 0});
    box->SetSize({size, 1, size});
    return floor;
}

// The yard's ground: the floor, the pools and the event hub.
inline void BuildYardGround(float size) {
    BuildFloor(size);
    engine::GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    engine::GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
}

// The player body from content's template at the origin facing +z, its crosshair and aiming,
// and the camera rig following it.
inline Game::Players::Player* BuildAimingBody() {
    Game::Players::Player* player = content::BuildPlayer(engine::Vector3(0), 0);
    content::BuildAiming();
    content::BuildCameraRig(engine::Vector3(0), player->transform());
    return player;
}

}  // namespace skyline_test
