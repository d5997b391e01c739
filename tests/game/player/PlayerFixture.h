#pragma once
// A world with the game's tables and scripted devices, for the player body, its locomotion, the
// sensors and the aiming: a flat floor and a body made from content's "Player" template in a
// scene of its own (with the camera rig, the pools and the managers the body asks for), or the
// Game scene itself.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "content/Weapons.h"
#include "engine/animation/Animator.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/InputManager.h"
#include "game/core/PoolManager.h"
#include "game/entities/EntityManager.h"
#include "game/missions/GameEventManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/TargetManager.h"
#include "tests/support/Fixtures.h"

namespace player_test {

using namespace engine;

class PlayerTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        // A store of this test's own: parallel tests never see each other's settings.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        storePath = testing::TempDir() + "player-" + info->test_suite_name() + "-" + info->name() + ".db";
        RemoveStore();
        PreferenceStore::SetDefault(std::make_unique<PreferenceStore>(storePath));
        Input::Reset();
        VirtualInput::Reset();
        Input::SetSource(script);
        InputSystem::Install();
    }
    void TearDown() override {
        DevFeeder::Reset();
        Input::Reset();
        VirtualInput::Reset();
        EngineTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
        RemoveStore();
    }
    void RemoveStore() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((storePath + suffix).c_str());
    }

    // A scene with a 200 m floor on "Terrain" at y = 0, the pools and the event hub, the
    // player's canvas with the target manager, the body at the origin facing +z, the camera rig
    // following it, the weapon holder's ammunition display, and whatever `extra` adds before the
    // managers that bring the body up.
    void LoadYard(std::function<void()> extra = {}) {
        static std::function<void()> build;
        build = [extra] {
            auto* floor = GameObject::Create("Floor");
            floor->SetLayer(content::Layers::Terrain);
            auto* box = floor->AddComponent<BoxCollider>();
            box->SetCenter({0, -0.5f, 0});
            box->SetSize({200, 1, 200});
            GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
            GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
            Game::Players::Player* player = content::BuildPlayer(Vector3(0), 0);
            content::BuildAiming();
            content::BuildCameraRig(Vector3(0), player->transform());
            content::BuildWeaponDisplay(*player);  // the ammunition text the weapon holder expects
            if (extra) extra();
            content::BuildPlayerManagers(Vector3(0), 0);
        };
        static bool registered = false;
        if (!registered) {
            SceneManager::Register("PlayerYardTest", 91, [](Scene&) { build(); });
            registered = true;
        }
        SceneManager::LoadScene("PlayerYardTest");
        body = Game::Players::PlayerManager::Instance()->Player.get();
        locomotion = body->GetComponent<Game::Players::AnimationController>();
        animator = locomotion->MainAnimator.get();
    }

    Game::CameraManager* cameras() { return Game::CameraManager::Instance(); }
    Camera* camera() { return cameras()->ViewCamera.get(); }
    Transform* cam() { return camera()->transform(); }
    Game::InputManager* input() { return Game::InputManager::Instance(); }

    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
    std::string storePath;
    Game::Players::Player* body = nullptr;
    Game::Players::AnimationController* locomotion = nullptr;
    Animator* animator = nullptr;
};

}  // namespace player_test
