#pragma once
// The Game scene itself on the camera fixture's scripted devices, with the desktop feeder on and
// twenty frames run: the body on foot at its start, the interactions hub, and helpers to find a
// car, tap a HUD button and wait for a condition.

#include <functional>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {

class GameSceneOnFoot : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);
        SceneManager::LoadScene("Game");
        Frames(20);
        hub = Game::Players::PlayerInteractionsManager::Instance();
        player = Game::Players::Player::Current();
    }

    // The car nearest to `at`.
    static Game::Vehicles::DrivableCar* CarNear(const Vector3& at) {
        Game::Vehicles::DrivableCar* best = nullptr;
        for (auto* car : FindObjectsOfType<Game::Vehicles::DrivableCar>())
            if (!best || Vec3::Distance(car->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = car;
        return best;
    }
    // A finger taps the HUD button: down in one frame, up in the next.
    void Tap(GameObject* button) {
        const Rect r = button->GetComponent<RectTransform>()->worldRect();
        const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        script->TouchBegin(0, at);
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool Until(const std::function<bool()>& condition, float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (condition()) return true;
            Frame();
            if (each) each();
        }
        return condition();
    }

    Game::Players::PlayerInteractionsManager* hub = nullptr;
    Game::Players::Player* player = nullptr;
};

}  // namespace camera_test
