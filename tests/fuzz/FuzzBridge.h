#pragma once
// The bridge to the host as the fuzz programs of the host's messages and answers set it up: a
// scripted host on the device, the bridge ("Constant") started with its receiver ("RewardNode"),
// one frame stepped.

#include <memory>

#include "engine/platform/Host.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/bridge/Constant.h"

namespace fuzz {

// `scene`, when given, is registered empty and loaded first, so what the program makes lives in
// a scene of its own.
inline std::shared_ptr<engine::ScriptedHost> StartBridge(const char* scene = nullptr) {
    auto host = std::make_shared<engine::ScriptedHost>();
    host->SetDevice(true);
    engine::Host::SetCurrent(host);
    engine::World::Current().Get<engine::PlatformSystem>();
    if (scene) {
        engine::SceneManager::Register(scene, 95, [](engine::Scene&) {});
        engine::SceneManager::LoadScene(scene);
    }
    auto* go = engine::GameObject::Create("Constant");
    go->SetActive(false);
    auto* bridge = go->AddComponent<Game::Constant>();
    bridge->isTest = false;
    bridge->RewardNode = engine::Templates::Find("RewardNode");
    go->SetActive(true);
    engine::World::Current().Step(0.02f);
    return host;
}

}  // namespace fuzz
