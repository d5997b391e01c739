#pragma once
// A world with the game's tables and scripted devices, for the player body, its locomotion, the
// sensors and the aiming: a flat floor and a body made from content's "Player" template in a
// scene of its own (with the camera rig, the pools and the managers the body asks for), or the
// Game scene itself.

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
#include "engine/physics/PhysicsAll.h"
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
#include "tests/support/GameTest.h"
#include "tests/support/Yard.h"

namespace player_test {

using namespace engine;

class PlayerTest : public skyline_test::PlayTest {
protected:

    // A scene with a 200 m floor on "Terrain" at y = 0, the pools and the event hub, the
    // player's canvas with the target manager, the body at the origin facing +z, the camera rig
    // following it, the weapon holder's ammunition display, and whatever `extra` adds before the
    // managers that bring the body up.
    void LoadYard(std::function<void()> extra = {}) {
        skyline_test::LoadTestScene("PlayerYardTest", 91, [extra] {
            skyline_test::BuildYardGround(200);
            Game::Players::Player* player = skyline_test::BuildAimingBody();
            content::BuildWeaponDisplay(*player);  // the ammunition text the weapon holder expects
            if (extra) extra();
            content::BuildPlayerManagers(Vector3(0), 0);
        });
        body = Game::Players::PlayerManager::Instance()->Player.get();
        locomotion = body->GetComponent<Game::Players::AnimationController>();
        animator = locomotion->MainAnimator.get();
    }

    Game::CameraManager* cameras() { return Game::CameraManager::Instance(); }
    Camera* camera() { return cameras()->ViewCamera.get(); }
    Transform* cam() { return camera()->transform(); }
    Game::InputManager* input() { return Game::InputManager::Instance(); }

    Game::Players::Player* body = nullptr;
    Game::Players::AnimationController* locomotion = nullptr;
    Animator* animator = nullptr;
};

// The Game scene played as on the desktop: the feeder on with the cursor captured for mouse look,
// fifty frames run, so the body stands on its feet with the camera settled behind it.
class GameSceneBodyTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        skyline_test::StorePreset(startPreset);
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Frames(50);
        body = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(body, nullptr);
        locomotion = body->GetComponent<Game::Players::AnimationController>();
        ASSERT_NE(locomotion, nullptr);
    }

    // The preset the scene starts with: its view distance is the far clip the aim, the rope and
    // the weapons reach to. A fixture aiming farther than 50 m sets a higher one.
    Game::QualityLvls startPreset = Game::QualityLvls::Low;
    Game::Players::Player* body = nullptr;
    Game::Players::AnimationController* locomotion = nullptr;
};

}  // namespace player_test
