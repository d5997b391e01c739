// What a desktop does to a game mid-drive, in the real window: the pad pulled out, the window
// squeezed to one pixel and back, the focus lost and regained. The game keeps running, keeps
// drawing without a GL error, answers the keys again afterwards, and loses nothing.

#include <SDL.h>

#include <memory>

#include "content/Content.h"
#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/engine/window/WindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

class DesktopFaults : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SDL_SetWindowSize(window()->native(), 1280, 720);
        window()->PumpEvents();
        window()->Present();
        AppInfo::SetScreen(window()->width(), window()->height(), 0);
        content::RegisterAll();
        // As the game's window runs: keys and pads feed the touch controls' inputs.
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        PreferenceStore::SetDefault(std::make_unique<PreferenceStore>(dir.File("prefs.db")));
        skyline_test::SkipDailyBonus();
        skyline_test::SkipFirstRun();
        skyline_test::SkipTutorial();
        Game::PlayerStoreProfile::ClearLoadout();
        SceneManager::LoadScene("Game");
        DetachWindow();
        Frames(120);
        AttachWindow(*window());
        Draw(2);
    }
    void TearDown() override {
        if (pad >= 0) SDL_JoystickDetachVirtual(pad);
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        window()->PumpEvents();
        WindowTest::TearDown();
        DevFeeder::SetCaptureCursor(false);
        DevFeeder::SetEnabled(false);
        PreferenceStore::SetDefault(nullptr);
    }

    void Resize(int w, int h) {
        SDL_SetWindowSize(window()->native(), w, h);
        for (int i = 0; i < 100 && (window()->width() != w || window()->height() != h); ++i) {
            SDL_Delay(10);
            Draw();
        }
        window()->Present();
    }

    // Frames until `done`, at most `frames` of them.
    template <class Done>
    bool DrawUntil(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Draw();
        }
        return done();
    }

    // The car parked by the start, got into by T from its road side.
    Game::Vehicles::DrivableVehicle* GetIntoTheParkedCar() {
        const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
        const Vector3 parked = content::ParkedNearStart(start);
        Game::Vehicles::DrivableVehicle* car = nullptr;
        for (auto* v : FindObjectsOfType<Game::Vehicles::DrivableVehicle>())
            if (v->GetVehicleType() == Game::VehicleType::Car && Vec3::Distance(v->transform()->position(), parked) < 2) car = v;
        if (!car) return nullptr;
        GameObject::FindWithTag("Player")->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
        auto* hub = Game::Players::PlayerInteractionsManager::Instance();
        if (!DrawUntil([&] { return hub->GetInVehicleButton && hub->GetInVehicleButton->activeInHierarchy(); }, 150)) {
            ADD_FAILURE() << "no get-in button beside the car";
            return nullptr;
        }
        Key(SDL_SCANCODE_T, true);
        Draw(2);
        Key(SDL_SCANCODE_T, false);
        return DrawUntil([&] { return hub->sitInVehicle; }, 400) ? car : nullptr;
    }

    platform_test::TempDir dir;
    int pad = -1;
};

TEST_F(DesktopFaults, ThePadPulledTheWindowSqueezedAndTheFocusLostMidDriveLoseNothing) {
    LogCapture log;
    const int money = Game::Economy::PlayerInfoManager::Money();
    pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(pad, 0) << SDL_GetError();
    Draw(2);
    ASSERT_TRUE(Input::IsPadConnected(0));
    Game::Vehicles::DrivableVehicle* car = GetIntoTheParkedCar();
    ASSERT_NE(car, nullptr) << "the hero sits in the parked car";
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    Draw(60);

    // Driving on W, the pad pulled out mid-drive.
    const Vector3 start = car->transform()->position();
    Key(SDL_SCANCODE_W, true);
    Draw(90);
    EXPECT_GT(Vec3::Distance(car->transform()->position(), start), 1.0f) << "W drove the car";
    SDL_JoystickDetachVirtual(pad);
    pad = -1;
    Draw(30);
    EXPECT_FALSE(Input::IsPadConnected(0));
    EXPECT_TRUE(hub->inVehicle) << "pulling the pad out leaves the hero at the wheel";

    // Squeezed to a pixel, drawn, and back.
    Resize(1, 1);
    Draw(10);
    EXPECT_EQ(Screen::width(), 1);
    Resize(1280, 720);
    Draw(10);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);

    // The focus lost mid-drive and regained: the game runs on, the hero at the wheel, and the car
    // answers W again.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Draw(3);
    const float gameTime = Time::time();
    Draw(30);
    EXPECT_GT(Time::time(), gameTime) << "the game runs on without the focus";
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Key(SDL_SCANCODE_W, false);
    Draw(10);
    const Vector3 again = car->transform()->position();
    Key(SDL_SCANCODE_W, true);
    Draw(60);
    Key(SDL_SCANCODE_W, false);
    Draw();
    EXPECT_TRUE(hub->inVehicle);
    EXPECT_GT(Vec3::Distance(car->transform()->position(), again), 0.5f) << "the car drives on after the focus came back";

    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), money) << "nothing is lost";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Count(LogLevel::Error) ? log.Texts(LogLevel::Error)[0] : "");
}

}  // namespace
}  // namespace window_test
