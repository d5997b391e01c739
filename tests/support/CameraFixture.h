#pragma once
// A world holding the Game scene's camera rig over a flat floor: the manager with its camera, one
// object per mode with its config, the input manager with the game preset and the cursor lock,
// the target stand-in tagged "Player" and the target manager. Scripted devices reach the slots
// through the desktop feeder, or tests write the registry directly as touch widgets would.

#include <functional>
#include <memory>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Primitives.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraInstance.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/DebugDraw.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/KitGui.h"
#include "game/camera_input/KitMath.h"
#include "game/camera_input/KitObjects.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/camera_input/Profiler.h"
#include "game/camera_input/ThirdPersonCameraMode.h"
#include "game/weapons/TargetManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedDevices.h"
#include "tests/support/TestStore.h"
#include "tests/support/Yard.h"

namespace camera_test {

using namespace engine;

class CameraTest : public skyline_test::EngineTest, protected skyline_test::ScriptedDevices, protected skyline_test::TestStore {
protected:
    // The preset a Game scene loaded by the fixture starts with (its view distance is the far
    // clip the aim and the weapons reach to); a fixture aiming farther sets a higher one.
    Game::QualityLvls startPreset = Game::QualityLvls::Low;

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        // A store of the test's own: what other tests left stored (settings, the loadout, the
        // hero's look) changes the scene a camera looks at.
        OpenStore();
        skyline_test::SkipDailyBonus();
        skyline_test::SkipFirstRun();
        skyline_test::StorePreset(startPreset);
        skyline_test::SkipTutorial();
        // A fresh profile's loadout: the Game scene starts with its start guns, whatever another
        // test left stored in the shared store.
        Game::PlayerStoreProfile::ClearLoadout();
        InstallScriptedInput();
    }
    void TearDown() override {
        RemoveScriptedInput();
        EngineTest::TearDown();
        CloseStore();
    }

    // Loads a scene holding the rig with a stand-in target at `start` (a capsule tagged "Player"
    // without a collider, moved by the test), the target manager, and whatever `extra` adds.
    void LoadRig(Vector3 start = Vector3(0), std::function<void()> extra = {}) {
        skyline_test::LoadTestScene("CameraRigTest", 90, [start, extra] {
            auto* body = Primitives::Create(PrimitiveType::Capsule, "Player");
            if (auto* collider = body->GetComponent<Collider>()) DestroyImmediate(collider);
            body->SetTag("Player");
            body->SetLayer(LayerMask::NameToLayer("Character"));
            body->transform()->SetPosition(start + Vector3(0, 1, 0));
            GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>();
            content::BuildCameraRig(start, body->transform());
            if (extra) extra();
        });
    }

    Game::CameraManager* manager() { return Game::CameraManager::Instance(); }
    Game::InputManager* input() { return Game::InputManager::Instance(); }
    Camera* camera() { return manager()->ViewCamera.get(); }
    Transform* cam() { return camera()->transform(); }
    Transform* target() { return manager()->CameraTarget.get(); }
    template <class M>
    M* mode() {
        return FindObjectOfType<M>(true);
    }
    Game::ThirdPersonCameraMode* onFoot() { return mode<Game::ThirdPersonCameraMode>(); }
    // Heading of the camera's forward, radians from +z toward +x.
    float Yaw() {
        Vector3 f = cam()->forward();
        return std::atan2(f.x, f.z);
    }
};

}  // namespace camera_test
