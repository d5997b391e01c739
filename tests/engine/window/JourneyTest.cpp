// The journey: a fresh profile's first hour played in the real window by real SDL events, from
// the start-up notice through the menu into the city and on to the exit, as a new player at the
// desktop plays it. Keys are key presses, looking is relative mouse motion with the cursor
// captured, and clicks land where the control is drawn, found from the UI tree. The game's state
// is checked after every step and each step's frame is written to the build folder
// (journey/NN-step.png) to be looked at.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "content/Content.h"
#include "content/StartupContent.h"
#include "engine/animation/Animator.h"
#include "engine/input/DevFeeder.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphics.h"
#include "content/Economy.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "content/Weapons.h"
#include "content/world/City.h"
#include "engine/platform/WallClock.h"
#include "game/core/GameplayUtils.h"
#include "game/core/QualityManager.h"
#include "game/missions/Dialog.h"
#include "game/missions/DropShip.h"
#include "game/missions/Qwest.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestTimerManager.h"
#include "game/missions/Training.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/weapons/Weapon.h"
#include "tests/support/StreetPeople.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/StatBar.h"
#include "game/ui/MiniMap.h"
#include "game/ui/UIGame.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/core/SoundManager.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/PrivacyViewController.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

#ifndef SKYLINE_TEST_BUILD_DIR
#define SKYLINE_TEST_BUILD_DIR "."
#endif

namespace window_test {
namespace {

using Game::Economy::PlayerInfoManager;

class Journey : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        // A fresh profile: the base fixture's store is empty but for the skipped daily bonus.
        skyline_test::ClearDailyBonus();
        // As the app starts a window: desktop play with mouse look.
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SDL_WarpMouseGlobal(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        RenderSystem::Get().SetBackend(std::make_unique<SwitchedBackend>());
        Drawing(false);
        shots = std::filesystem::path(SKYLINE_TEST_BUILD_DIR) / "journey" / ShotFolder();
        std::filesystem::remove_all(shots);  // this run's frames only
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        for (const auto& e : log.Texts(LogLevel::Error)) std::printf("[journey] logged error: %s\n", e.c_str());
        DevFeeder::Reset();
        WallClock::UseSystem();
        Input::SetCursorLockState(CursorLockMode::None);
        content::InstallStartupNotice(false);
        Game::SoundManager::Instance().SetMusicValue(1);
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }
    virtual const char* ShotFolder() const { return "desktop"; }

    // A frame of play: the window's events pumped and the world stepped. Software GL takes ten
    // times as long to draw a frame as the game takes to step it, so the journey draws only the
    // frames it writes (Shot) and steps the others with the drawing switched off.
    void Draw(int n = 1) {
        for (int i = 0; i < n; ++i) {
            window()->PumpEvents();
            Frame(1.0f / 60.0f);
        }
        frames += n;
    }
    // The window's GL backend, kept for the whole journey, drawing only while switched on.
    class SwitchedBackend : public RenderBackend {
    public:
        bool on = true;
        void DrawFrame(World& world) override {
            if (on) gl.DrawFrame(world);
        }
        bool Capture(const std::string& path, int superSize) override { return gl.Capture(path, superSize); }
        void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) override {
            if (on) gl.Blit(source, destination, material);
        }
        bool SupportsImageEffects() const override { return gl.SupportsImageEffects(); }

    private:
        GlRenderBackend gl;
    };
    static void Drawing(bool on) {
        if (auto* b = dynamic_cast<SwitchedBackend*>(&RenderSystem::Get().backend())) b->on = on;
    }
    static GameObject* EconomyScreen(const char* name) {
        GameObject* canvas = GameObject::Find(std::string(content::Economy::Canvas));
        Transform* t = canvas ? canvas->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // ---- what the player sees and where

    static std::string SceneName() {
        auto* s = SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
    // A point in front of the main camera and inside its picture.
    static bool InView(const Vector3& p) {
        const Vector3 v = Camera::main()->WorldToViewportPoint(p);
        return v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    }
    // In the middle of the view: within `part` of the half-width and half-height of its centre.
    static bool InMiddle(const Vector3& p, float part) {
        const Vector3 v = Camera::main()->WorldToViewportPoint(p);
        return v.z > 0 && std::abs(v.x - 0.5f) < part / 2 && std::abs(v.y - 0.5f) < part / 2;
    }
    static bool Shown(const std::string& path) { return Shown(Find(path)); }
    // Shown and drawn: not faded out with a panel that is there but see-through.
    static bool Visible(GameObject* go) { return Shown(go) && engine::CanvasGroup::GroupAlpha(go) > 0.5f; }
    // An object by its path from the scene root, or below the main canvas.
    static GameObject* Find(const std::string& path) {
        if (GameObject* go = GameObject::Find(path)) return go;
        GameObject* canvas = GameObject::Find("UI/Canvas");
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // A shown, clickable button named so, or whose label reads so (the last one found on top).
    static Button* ButtonFor(const std::string& nameOrText) {
        if (nameOrText.find('/') != std::string::npos) {
            GameObject* go = Find(nameOrText);
            return go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
        }
        Button* found = nullptr;
        for (Button* b : FindObjectsOfType<Button>()) {
            if (!b->gameObject()->activeInHierarchy() || !b->IsInteractable()) continue;
            if (b->gameObject()->name() == nameOrText) found = b;
            else if (auto* label = b->GetComponentInChildren<Text>(); label && label->text() == nameOrText) found = b;
        }
        return found;
    }
    // Window points (from the top left) of a fraction across the element's drawn rectangle.
    SDL_Point At(GameObject* target, float fx = 0.5f, float fy = 0.5f) {
        const Rect r = static_cast<RectTransform*>(target->transform())->worldRect();
        return {static_cast<int>(r.x + r.width * fx), height() - static_cast<int>(r.y + r.height * fy)};
    }

    // ---- real window events

    // A key pressed for a frame and let go.
    void Press(SDL_Scancode sc, int after = 2) {
        Key(sc, true);
        Draw();
        Key(sc, false);
        Draw(after);
    }
    // A key held for some frames.
    void Hold(SDL_Scancode sc, int frames) {
        Key(sc, true);
        Draw(frames);
        Key(sc, false);
        Draw();
    }
    void MouseTo(SDL_Point p, bool held = false) {
        MouseMotion(p, {0, 0}, held);
        Draw();
    }
    void MouseButton(SDL_Point p, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        WindowTest::MouseButton(p, down, button);
        Draw();
    }
    // Relative motion, as SDL reports it while the cursor is captured: `frames` frames of (dx, dy).
    void Look(int dx, int dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            MouseMotion({width() / 2, height() / 2}, {dx, dy});
            Draw();
        }
    }
    // A left click at the middle of what is drawn there; false when no such control shows.
    ::testing::AssertionResult Click(const std::string& nameOrText, float fx = 0.5f, float fy = 0.5f) {
        Button* b = ButtonFor(nameOrText);
        GameObject* target = b ? b->gameObject() : nullptr;
        if (!target && nameOrText.find('/') != std::string::npos) target = Find(nameOrText);
        if (!target || !target->activeInHierarchy()) return ::testing::AssertionFailure() << "no " << nameOrText << " shows";
        const SDL_Point p = At(target, fx, fy);
        MouseTo(p);
        MouseButton(p, true);
        MouseButton(p, false);
        return ::testing::AssertionSuccess();
    }
    // Frames until the condition holds, at most `frames`; whether it did.
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Draw();
        return condition();
    }

    // The frame as drawn, written as the journey's next numbered step.
    void Shot(const std::string& step) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d-", ++shotNumber);
        Drawing(true);
        WindowTest::Draw(2);  // the first frame uploads what the scene draws
        ScreenCapture::CaptureScreenshot((shots / (name + step + ".png")).string());
        WindowTest::Draw();
        frames += 3;
        Drawing(false);
        std::printf("[journey] %s%s at frame %d, %.1f s\n", name, step.c_str(), frames,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        std::fflush(stdout);
    }

    static std::string MenuPanel() {
        auto* menu = FindObjectOfType<Game::MenuPanelManager>();
        return menu && menu->GetCurrentPanel() ? menu->GetCurrentPanel()->gameObject()->name() : "";
    }

    // ---- the city

    static Game::Players::Player* Hero() { return Game::Players::Player::Current(); }
    static Game::Players::PlayerInteractionsManager* Hub() { return Game::Players::PlayerInteractionsManager::Instance(); }
    static Game::Missions::TrainingManager* Tutorial() { return Game::Missions::TrainingManager::Instance(); }
    static std::string TutorialStep() {
        auto* step = Tutorial() ? Tutorial()->CurrentTraining() : nullptr;
        return step ? step->TrainingName : "";
    }
    static Vector3 StartPoint() { return content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }
    // The cursor is the game's: captured for mouse look, as SDL sees it too.
    static bool Captured() { return DevFeeder::cursorCaptured() && SDL_GetRelativeMouseMode(); }
    static float Yaw() { return Camera::main()->transform()->eulerAngles().y; }
    // The hero set down at p, at rest: a walk to a far place done at once.
    void Place(const Vector3& p) {
        Hero()->transform()->SetPosition(p);
        if (auto* body = Hero()->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
        if (auto* guard = Hero()->GetComponent<Game::Players::DontGoThroughThings>())
            guard->SetPrevPostion(Hero()->transform()->position() + guard->offset);
    }
    template <class T>
    static T* Nearest(const Vector3& at) {
        T* best = nullptr;
        for (T* v : FindObjectsOfType<T>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    }
    // The tutorial's clock: the spacing between its steps counts on the local clock's seconds.
    void ClockAt(int second) { WallClock::Fix(WallClock::Ticks(2026, 3, 4, 12, 10, second % 60)); }
    void NextTutorialStep() {
        clockSecond += 5;
        ClockAt(clockSecond);
        Draw(3);
    }

    // A step checked: a failure fails the test, and the journey goes on the way the game allows
    // so that the steps after it are still played and checked.
    bool Check(bool ok, const std::string& step) {
        if (!ok) ADD_FAILURE() << "step failed: " << step;
        return ok;
    }

    // ---- the city's chapters, in the order a new player meets them

    void PlayCity() {
        PlayTutorial();
        OnFoot();
        for (auto* v : Vehicles()) Ride(v);
        Fight();
        Shop();
        Panels();
        MetroRide();
        Mission();
        PauseInPlay();
        Death();
        LevelTwo();
        ExitFromMenu();
    }

    // A tutorial step done the desktop's way.
    void PlayStep(const std::string& step) {
        if (step == "Move") {
            Hold(SDL_SCANCODE_D, 30);
            Hold(SDL_SCANCODE_W, 30);
        } else if (step == "Look") {
            EXPECT_TRUE(Captured()) << "the cursor is captured for mouse look";
            Look(12, 0, 25);
        } else if (step == "Jump") {
            Press(SDL_SCANCODE_SPACE, 5);
        } else if (step == "Sprint") {
            Key(SDL_SCANCODE_W, true);
            Hold(SDL_SCANCODE_LSHIFT, 20);
            Key(SDL_SCANCODE_W, false);
        }
        Draw(3);
        if (!Check(TutorialStep() != step, "tutorial step \"" + step + "\" completes by its desktop input")) {
            Tutorial()->CompleteThisTraining();
            Draw(3);
        }
    }

    // The tutorial's steps, each done the desktop's way.
    void PlayTutorial() {
        ASSERT_NE(Tutorial(), nullptr);
        // Its steps queue a second after the city starts.
        Check(Until([] { return !TutorialStep().empty() || !Tutorial()->Queue().empty(); }, 200), "the tutorial starts");
        std::vector<std::string> done;
        for (int tries = 0; tries < 12 && (!TutorialStep().empty() || !Tutorial()->Queue().empty()); ++tries) {
            if (TutorialStep().empty()) {
                NextTutorialStep();
                continue;
            }
            const std::string step = TutorialStep();
            Shot("tutorial-" + step);
            PlayStep(step);
            done.push_back(step);
        }
        EXPECT_EQ(done, (std::vector<std::string>{"Move", "Look", "Jump", "Sprint"}));
        EXPECT_TRUE(TutorialStep().empty());
        EXPECT_EQ(Time::timeScale(), 1);

        // Once more, switched on again on the pause panel, and skipped by its button.
        Press(SDL_SCANCODE_ESCAPE, 5);
        if (!Check(Shown("Pause"), "Escape opens the pause panel")) return;
        // Its switch off and on again shows every step again.
        Press(SDL_SCANCODE_N, 3);
        Check(Game::BaseProfile::SkipTraining(), "N switches the tutorial off");
        Press(SDL_SCANCODE_N, 3);
        Check(!Game::BaseProfile::SkipTraining(), "N switches the tutorial on");
        Shot("pause-tutorial-on");
        Press(SDL_SCANCODE_ESCAPE, 5);
        Check(!Shown("Pause"), "Escape resumes from the pause panel");
        Check(Captured(), "the cursor is captured again once play resumes");
        for (int i = 0; i < 6 && TutorialStep().empty(); ++i) NextTutorialStep();
        if (!Check(!TutorialStep().empty(), "a tutorial step shows again")) return;
        // Skipped at a step that waits for a tap, as the cursor is free there; the steps before
        // it are played.
        for (int i = 0; i < 8 && (TutorialStep().empty() || TutorialStep() == "Move" || TutorialStep() == "Look"); ++i) {
            if (TutorialStep().empty()) NextTutorialStep();
            else PlayStep(TutorialStep());
        }
        Shot("tutorial-again");
        GameObject* skip = Find("Training/Skip");
        if (!skip && Tutorial()->TrainingPanel->transform()->Find("Skip"))
            skip = Tutorial()->TrainingPanel->transform()->Find("Skip")->gameObject();
        Check(skip && Shown(skip), "the tutorial shows its skip button");
        Game::Weapons::Weapon* gun = Hero()->WeaponController() ? Hero()->WeaponController()->CurrentWeapon() : nullptr;
        const float lastShot = gun ? gun->lastAttackTime : 0;
        if (skip) {
            const SDL_Point p = At(skip);
            MouseTo(p);
            MouseButton(p, true);
            MouseButton(p, false);
            Draw(3);
        }
        if (!Check(TutorialStep().empty() && Tutorial()->TrainingSkipped(), "the skip button's click ends the tutorial")) {
            Tutorial()->SkipTraining();
            Draw(3);
        }
        Check(!gun || gun->lastAttackTime == lastShot, "the click on the skip button fires no shot");
        Check(Captured(), "the cursor is captured after the skip");
        Shot("tutorial-skipped");
    }

    // Walking, mouse look, sprint, jump, crouch.
    void OnFoot() {
        Game::Players::Player* hero = Hero();
        ASSERT_NE(hero, nullptr);
        Place(StartPoint());
        Draw(10);
        Check(Captured(), "the cursor is captured on foot");
        Vector3 from = hero->transform()->position();
        Hold(SDL_SCANCODE_W, 60);
        Check(Vec3::Distance(hero->transform()->position(), from) > 1.5f, "W walks");
        const float yaw = Yaw();
        Look(20, 0, 15);
        Check(std::abs(Mathf::DeltaAngle(Yaw(), yaw)) > 10, "the mouse turns the view");
        Shot("walk-and-look");
        from = hero->transform()->position();
        Key(SDL_SCANCODE_W, true);
        Key(SDL_SCANCODE_LSHIFT, true);
        bool sprinted = false;
        for (int i = 0; i < 40; ++i) {
            Draw();
            sprinted = sprinted || hero->IsSprinting();
            if (i == 30) Shot("sprint");
        }
        Key(SDL_SCANCODE_LSHIFT, false);
        Key(SDL_SCANCODE_W, false);
        Draw();
        Check(sprinted, "Shift sprints");
        Draw(30);
        const float ground = hero->transform()->position().y;
        Key(SDL_SCANCODE_SPACE, true);
        float top = ground;
        for (int i = 0; i < 30; ++i) {
            Draw();
            top = std::max(top, hero->transform()->position().y);
            if (i == 8) Shot("jump");
        }
        Key(SDL_SCANCODE_SPACE, false);
        Check(top > ground + 0.3f, "Space jumps");
        Draw(40);
        Key(SDL_SCANCODE_C, true);
        Draw(10);
        Check(hero->state == Game::Players::Player::MoveState::Crouch, "C held crouches");
        Shot("crouch");
        Key(SDL_SCANCODE_C, false);
        Draw(10);
        Check(hero->state != Game::Players::Player::MoveState::Crouch, "C let go stands up");
    }

    // Every kind parked near the start: the car, the motorcycle, the bicycle, the helicopter, the
    // tank and the two mechs.
    static std::vector<Game::Vehicles::DrivableVehicle*> Vehicles() {
        namespace H = content::HeavyVehicles;
        const Vector3 start = StartPoint();
        std::vector<Game::Vehicles::DrivableVehicle*> out;
        for (const Vector3& parked : {content::ParkedNearStart(start), content::ParkedMotorcycle(start), content::ParkedBike(start),
                                      start + H::HelicopterFromPlayerStart, start + H::TankFromPlayerStart,
                                      start + H::MechFromPlayerStart, start + H::SpiderFromPlayerStart})
            if (auto* v = Nearest<Game::Vehicles::DrivableVehicle>(parked);
                v && Vec3::Distance(v->transform()->position(), parked) < 5)
                out.push_back(v);
        return out;
    }
    // Where a player stands beside it: a step (1.2 m) off its solid hull's side, on the ground.
    static Vector3 Beside(Game::Vehicles::DrivableVehicle* v, float side) {
        Transform* t = v->transform();
        const Vector3 out = Vec3::Normalized(Vector3(t->right().x, 0, t->right().z)) * side;
        float reach = 0;
        for (const Collider* c : v->GetComponentsInChildren<Collider>()) {
            if (c->isTrigger()) continue;
            const Bounds b = c->bounds();
            reach = std::max(reach, Vec3::Dot(b.center - t->position(), out) + std::abs(b.extents.x * out.x) +
                                        std::abs(b.extents.z * out.z));
        }
        Vector3 stand = t->position() + out * (reach + 1.2f);
        stand.y = t->position().y + 0.05f;
        RaycastHit ground;
        if (Physics::Raycast(stand + Vector3(0, 2, 0), Vector3(0, -1, 0), ground, 4, LayerMask(content::Layers::StaticMask()),
                             QueryTriggerInteraction::Ignore))
            stand.y = ground.point.y + 0.05f;
        return stand;
    }
    // A get-out button shows on the vehicle's control panel.
    static bool GetOutShown() {
        for (Transform* panel : GameObject::Find("UI/Canvas/Game/Controls")->transform()->children())
            if (Transform* out = panel->Find("GetOutButton"); out && Visible(out->gameObject())) return true;
        return false;
    }
    // The side a player comes to it from: the car from both, the others from one.
    static std::vector<float> Sides(Game::Vehicles::DrivableVehicle* v) {
        if (dynamic_cast<Game::Vehicles::DrivableCar*>(v)) return {-1, 1};
        if (dynamic_cast<Game::Vehicles::DrivableBike*>(v) || dynamic_cast<Game::Vehicles::DrivableTank*>(v) ||
            v->gameObject()->name().rfind("Spider", 0) == 0)
            return {1};
        return {-1};
    }
    // What the hub and the hero were at, printed when a vehicle's step fails.
    void DumpHub(Game::Vehicles::DrivableVehicle* v) {
        auto* hub = Hub();
        const Vector3 at = Hero()->transform()->position();
        std::printf("[journey] no prompt beside %s at %.1f m: button %d alpha %.2f, outFromCar %d, chosen %s, moveToCar %d, in %d\n",
                    v->gameObject()->name().c_str(), Vec3::Distance(at, v->transform()->position()),
                    Shown(hub->GetInVehicleButton.get()), engine::CanvasGroup::GroupAlpha(hub->GetInVehicleButton.get()),
                    hub->OutFromCar(), hub->LastDrivableVehicle ? hub->LastDrivableVehicle->gameObject()->name().c_str() : "-",
                    Hero()->MoveToCar, hub->inVehicle);
        auto* sensor = Hero()->CharacterSensor.get();
        std::printf("[journey]   hero active %d enabled %d, sensor active %d, locomotion %d, parent %s, ragdoll %d\n",
                    Hero()->gameObject()->activeInHierarchy(), Hero()->enabled(), sensor && sensor->gameObject()->activeInHierarchy(),
                    Hero()->animController && Hero()->animController->enabled(),
                    Hero()->transform()->parent() ? Hero()->transform()->parent()->name().c_str() : "-", Hero()->GetRagdollHips() != nullptr);
        for (const auto& n : hub->NearestVehicles())
            if (n) std::printf("[journey]   listed %s at %.1f m, able %d\n", n->gameObject()->name().c_str(),
                               Vec3::Distance(at, n->transform()->position()), n->IsAbleToEnter());
        for (auto* other : FindObjectsOfType<Game::Vehicles::DrivableVehicle>())
            if (Vec3::Distance(at, other->transform()->position()) < 12)
                std::printf("[journey]   near %s at %.1f m, able %d, active %d\n", other->gameObject()->name().c_str(),
                            Vec3::Distance(at, other->transform()->position()), other->IsAbleToEnter(),
                            other->gameObject()->activeInHierarchy());
    }
    // Each street person still in the scene and what keeps it from counting as calm, printed when
    // too few are.
    static void DumpStreetPeople() {
        const Vector3 start = StartPoint();
        const auto people = skyline_test::StreetPeople();
        std::printf("[journey] %zu street people in the scene\n", people.size());
        for (auto* s : people) {
            const Vector3 at = s->transform()->position();
            std::printf("[journey] street person %s at (%.1f, %.1f, %.1f), %.1f m from the start: dead %d, active %d, "
                        "ragdoll %d, getting up %d, controller %d (quiet %d), health %.0f, last hit by %s\n",
                        s->gameObject()->name().c_str(), at.x, at.y, at.z, Vec3::Distance(at, start), s->IsDead(),
                        s->gameObject()->activeInHierarchy(), s->CurrentRagdoll() != nullptr, s->CurrentWakeUper() != nullptr,
                        s->BaseNPC ? static_cast<int>(s->BaseNPC->CurrentControllerType()) : -9,
                        s->BaseNPC ? static_cast<int>(s->BaseNPC->QuietControllerType) : -9, s->Health.Current,
                        s->LastHitOwner ? s->LastHitOwner->gameObject()->name().c_str() : "-");
        }
    }
    void Ride(Game::Vehicles::DrivableVehicle* v) {
        const std::string kind = v->gameObject()->name();
        auto* hub = Hub();
        for (float side : Sides(v)) {
            const bool car = dynamic_cast<Game::Vehicles::DrivableCar*>(v) != nullptr;
            const std::string what = kind + (car ? (side < 0 ? " (left door)" : " (right door)") : "");
            // Away from every vehicle first, then a step beside this one, facing it.
            Place(StartPoint() + Vector3(20, 0.1f, 0));
            Until([&] { return !Shown(hub->GetInVehicleButton.get()); }, 120);
            // The way into a vehicle opens 5 s after leaving the last one.
            Until([&] { return !hub->OutFromCar(); }, 330);
            Place(Beside(v, side));
            Hero()->transform()->SetRotation(Quat::LookRotation(v->transform()->position() - Hero()->transform()->position()));
            const bool prompt = Until([&] { return Visible(hub->GetInVehicleButton.get()); }, 60);
            if (!prompt) DumpHub(v);
            Check(prompt, what + ": the get-in prompt shows beside it");
            Press(SDL_SCANCODE_T, 2);
            // The hero walks round to the driver's door, then climbs in: up to 10 s.
            const bool in = Until([&] { return hub->inVehicle; }, prompt ? 660 : 60);
            if (!Check(in, what + ": T gets in")) continue;
            // Seated once the climb in is over and the get-out prompt shows; a mech stands up too.
            Check(Until([&] { return hub->IsPossibleGetOut() && !hub->animationController()->tweakStart && GetOutShown(); }, 480),
                  what + ": seated, the get-out prompt shows");
            if (dynamic_cast<Game::Vehicles::DrivableMech*>(v)) {
                auto* animator = v->GetComponent<Animator>();
                if (!Check(animator && Until([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"); }, 300),
                           what + ": it stands up"))
                    DumpHub(v);
            }
            const Vector3 from = v->transform()->position();
            auto* helicopter = dynamic_cast<Game::Vehicles::DrivableHelicopter*>(v);
            if (helicopter) {
                // R held until it lifts off: its rotor takes ten seconds to spin up.
                Key(SDL_SCANCODE_R, true);
                Until([&] { return v->transform()->position().y > from.y + 1.5f; }, 60 * 16);
                Key(SDL_SCANCODE_R, false);
                // A little way ahead, then held back: it keeps its speed a long while.
                Hold(SDL_SCANCODE_W, 30);
                Hold(SDL_SCANCODE_S, 30);
            } else {
                Hold(SDL_SCANCODE_W, 120);
            }
            Check(Vec3::Distance(v->transform()->position(), from) > 1.0f &&
                      (!helicopter || v->transform()->position().y > from.y + 1.0f),
                  what + ": it moves");
            Shot("ride-" + kind + (car ? (side < 0 ? "-left" : "-right") : ""));
            if (helicopter) {
                // Back down until it stands on the ground.
                Key(SDL_SCANCODE_F, true);
                Check(Until([&] { return v->transform()->position().y < from.y + 0.3f; }, 60 * 10), what + ": F brings it down");
                Key(SDL_SCANCODE_F, false);
                const Vector3 d = v->transform()->position() - from;
                std::printf("[journey] %s: down %.1f m ahead and %.1f m up of where it stood\n", what.c_str(),
                            std::hypot(d.x, d.z), d.y);
            } else {
                Hold(SDL_SCANCODE_S, 40);  // brakes
            }
            Draw(60);
            Press(SDL_SCANCODE_T, 2);
            const bool out = Until([&] { return !hub->inVehicle && Hero()->enabled() && !Hero()->transform()->parent(); }, 300);
            if (!Check(out, what + ": T gets out")) {
                hub->GetOutFromVehicle(false);
                Until([&] { return !hub->inVehicle; }, 200);
            }
            // Off and on his feet: the get-out move over, as a player waits for before walking on.
            Check(Until([&] { return !Hero()->animController->IsGettingInOrOut() && Hero()->gameObject()->activeInHierarchy(); }, 300),
                  what + ": on his feet after getting out");
            Draw(20);
            Check(Captured(), what + ": the cursor is still captured on foot");
            const float yawOut = Yaw();
            Look(20, 0, 10);
            Check(std::abs(Mathf::DeltaAngle(Yaw(), yawOut)) > 5, what + ": the mouse still steers the view");
        }
    }

    // People met on the street: one punched, then another shot with the pistol in hand.
    void Fight() {
        std::vector<Game::Enemy::HumanoidStatusNPC*> people;
        // Calm people on their feet only, as a player picks someone standing about. One the rides
        // alarmed runs or fights, and walks off the spot it is met at; one knocked over is its
        // ragdoll (lying or getting up), somewhere else than its own body.
        for (auto* s : skyline_test::StreetPeople())
            if (!s->IsDead() && s->gameObject()->activeInHierarchy() && !s->CurrentRagdoll() && !s->CurrentWakeUper() &&
                s->BaseNPC && s->BaseNPC->CurrentControllerType() == s->BaseNPC->QuietControllerType)
                people.push_back(s);
        if (!Check(people.size() >= 2, "calm people stand near the start")) {
            DumpStreetPeople();
            return;
        }
        Game::Players::Player* hero = Hero();
        hero->Health.Max = hero->Health.Current = 100000;  // the fight is not the death's step
        // The person met `distance` ahead of where the hero faces, face to face: a walk up to it
        // done at once.
        auto face = [&](Game::Enemy::HumanoidStatusNPC* victim, float distance) {
            const Vector3 forward = Vec3::Normalized(Vector3(hero->transform()->forward().x, 0, hero->transform()->forward().z));
            const Vector3 at = hero->transform()->position() + forward * distance;
            victim->transform()->SetPositionAndRotation(at, Quat::LookRotation(-forward));
            if (auto* rb = victim->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
        };
        // The hit shown: the health bar over the hurt person, in view.
        auto barShown = [](Game::Enemy::HumanoidStatusNPC* person) {
            auto* bar = dynamic_cast<Game::UI::WorldStatBar*>(person->Health.StatDisplay.get());
            return bar && bar->gameObject()->activeInHierarchy() && bar->isSetActive && InView(bar->transform()->position());
        };
        Place(StartPoint() + Vector3(0, 0, 2));
        Press(SDL_SCANCODE_BACKSPACE, 20);  // the camera behind the hero

        // The jab first, while the street is calm: a gunshot sends everyone near running.
        auto* holder = hero->WeaponController();
        Game::Weapons::Weapon* gun = holder ? holder->CurrentWeapon() : nullptr;
        Check(dynamic_cast<Game::Weapons::RangedWeapon*>(gun) != nullptr, "the pistol is in hand");
        Game::Enemy::HumanoidStatusNPC* punched = people[0];
        const float health = punched->Health.Current;
        bool struck = false;
        for (int i = 0; i < 6 && !struck; ++i) {
            face(punched, 0.9f);  // again after a try: the last one's contact may push it off
            Hold(SDL_SCANCODE_J, 6);  // tapped as a player taps it, a tenth of a second
            struck = Until([&] { return punched->Health.Current < health; }, 30);
        }
        std::printf("[journey] punched: %.1f m in front, health %.0f of %.0f\n",
                    Vec3::Dot(punched->transform()->position() - hero->transform()->position(), hero->transform()->forward()),
                    punched->Health.Current, health);
        Shot("fist-hit");
        Check(struck && punched->LastHitOwner.get() == hero, "J's jab hits a person in front");
        Check(barShown(punched), "the punched person's health bar shows over it");
        Draw(30);

        // The jab took the fists out: the pistol back in hand from the weapon panel, by its slot.
        Press(SDL_SCANCODE_Y, 10);
        Game::UI::UIWeaponHelper* gunSlot = nullptr;
        for (auto* helper : FindObjectsOfType<Game::UI::UIWeaponHelper>())
            if (helper->gameObject()->activeInHierarchy() && helper->RelatedSlot() && gun &&
                helper->RelatedSlot()->WeaponInstance.get() == gun)
                gunSlot = helper;
        if (Check(gunSlot != nullptr, "the weapon panel shows the gun's slot")) {
            const SDL_Point p = At(gunSlot->gameObject());
            MouseTo(p);
            MouseButton(p, true);
            MouseButton(p, false);
            Draw(10);
        }
        Check(holder && gun && holder->CurrentWeapon() == gun, "a click on its slot puts the pistol back in hand");
        Check(!Shown("Game/ChooseWeaponPanel") && Captured(), "the weapon panel closes and play goes on");

        Game::Enemy::HumanoidStatusNPC* shot = people[1];
        Place(StartPoint() + Vector3(0, 0, 2));
        Draw(10);
        // The mouse brings the crosshair (the view's middle) onto the person's chest.
        auto aim = [&] {
            for (int i = 0; i < 90; ++i) {
                const Vector3 p = Camera::main()->WorldToScreenPoint(shot->transform()->position() + Vector3(0, 1.3f, 0));
                const float dx = p.x - width() / 2.0f, dy = p.y - height() / 2.0f;
                if (p.z > 0 && std::abs(dx) < 6 && std::abs(dy) < 6) break;
                Look(static_cast<int>(std::clamp(dx * 0.3f, -20.0f, 20.0f)), static_cast<int>(std::clamp(-dy * 0.3f, -20.0f, 20.0f)), 1);
            }
            const Vector3 p = Camera::main()->WorldToScreenPoint(shot->transform()->position() + Vector3(0, 1.3f, 0));
            std::printf("[journey] aimed: the person at (%.0f, %.0f, %.1f) on screen, %.1f m from the hero\n", p.x, p.y, p.z,
                        Vec3::Distance(shot->transform()->position(), hero->transform()->position()));
        };
        const float before = shot->Health.Current;
        const SDL_Point middle{width() / 2, height() / 2};
        // A gun scatters its shots: as a player does, the journey aims again and fires again when
        // one goes wide (or the person has stepped aside).
        bool hit = false;
        for (int attempt = 0; attempt < 4 && !hit; ++attempt) {
            if (attempt > 0) {
                MouseButton(middle, false);
                Draw(20);
            }
            face(shot, 6);
            aim();
            MouseButton(middle, true);
            hit = Until([&] { return shot->Health.Current < before; }, 40);
        }
        Draw(5);
        Shot("gun-hit");
        MouseButton(middle, false);
        Check(hit && shot->LastHitOwner.get() == hero, "the left button's shot hits a person in front");
        Check(barShown(shot), "the shot person's health bar shows over it");
        Draw(30);
    }

    // The shop by B: a weapon bought with the money an offer gives, equipped, Escape back.
    void Shop() {
        Place(StartPoint());
        Draw(5);
        Press(SDL_SCANCODE_P, 5);  // the +1000 offer
        Press(SDL_SCANCODE_B, 5);
        auto* shop = Game::Shop::ShopManager::Instance();
        if (!Check(shop->IsOpen(), "B opens the shop")) return;
        Check(!Captured(), "the shop frees the cursor");
        Draw(60);
        Shot("shop");
        const std::string canvas = std::string(content::Economy::Canvas) + "/";
        Check(Click(canvas + "Shop/Categories/Weapons"), "the shop's weapon tab takes a click");
        // The bat: the one weapon a new player can afford and has not got.
        constexpr int bat = 101;
        Check(Click(canvas + "Shop/Elements/Weapons/Viewport/Content/Bat"), "a weapon's tile takes a click");
        Draw(20);
        const int money = PlayerInfoManager::Money();
        Check(Click(canvas + "Shop/BuyPanel/BuyButton"), "the buy button takes a click");
        Check(Game::Shop::ShopManager::BoughtAlredy(bat), "the weapon is bought");
        Check(PlayerInfoManager::Money() < money, "it cost money");
        Draw(10);
        Shot("shop-bought");
        // Placed in its slot: through the slot dialog when it asks, else by the equip button.
        Game::Shop::ShopDialogPanel* dialog = shop->currDialogPanel.get();
        if (dialog && Shown(dialog->gameObject())) {
            for (Button* b : dialog->GetComponentsInChildren<Button>())
                if (b->gameObject()->name().rfind("Slot", 0) == 0 && b->IsInteractable()) {
                    const SDL_Point p = At(b->gameObject());
                    MouseTo(p);
                    MouseButton(p, true);
                    MouseButton(p, false);
                    break;
                }
        } else {
            Click(canvas + "Shop/BuyPanel/EquipButton");
        }
        Draw(10);
        auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(bat));
        bool equipped = false;
        if (auto* weapons = Hero()->WeaponController())
            for (const auto& slot : weapons->WeaponSet.Slots) equipped = equipped || (item && slot.WeaponPrefab == item->Weapon);
        Check(equipped, "the bought weapon is equipped");
        Shot("shop-equipped");
        Press(SDL_SCANCODE_ESCAPE, 10);
        Check(!shop->IsOpen(), "Escape closes the shop");
        Check(!Shown("Pause"), "Escape in the shop does not pause");
        if (Shown("Pause")) Press(SDL_SCANCODE_ESCAPE, 5);
        if (shop->IsOpen()) Click(canvas + "Shop/BackButton");
        Check(Captured(), "the cursor is captured after the shop");
    }

    // Upgrades by U, the weapon panel by Y, the full map by I: each closed by Escape.
    void Panels() {
        GameObject* upgrades = EconomyScreen("Upgrades");
        Press(SDL_SCANCODE_U, 10);
        Check(Shown(upgrades), "U opens Upgrades");
        Shot("upgrades");
        Press(SDL_SCANCODE_ESCAPE, 10);
        Check(!Shown(upgrades), "Escape closes Upgrades");
        Check(!Shown("Pause"), "Escape over Upgrades does not pause");
        Recover();
        if (Shown(upgrades)) upgrades->SetActive(false);
        Draw(3);
        Check(Captured(), "the cursor is captured after Upgrades");

        GameObject* weapons = Find("Game/ChooseWeaponPanel");
        Press(SDL_SCANCODE_Y, 10);
        Check(Shown(weapons), "Y opens the weapon panel");
        Shot("weapon-panel");
        Press(SDL_SCANCODE_ESCAPE, 10);
        Check(!Shown(weapons), "Escape closes the weapon panel");
        Check(!Shown("Pause"), "Escape over the weapon panel does not pause");
        Recover();
        if (Shown(weapons)) weapons->GetComponent<Game::UI::ChooseWeaponPanel>()->ClosePanel();
        Draw(3);

        auto* map = Game::UI::MiniMap::Instance();
        Press(SDL_SCANCODE_I, 10);
        Check(map->IsFullScreen, "I opens the full map");
        Draw(10);
        Shot("full-map");
        Press(SDL_SCANCODE_I, 10);
        Check(!map->IsFullScreen, "I closes the full map");
        Draw(10);
        Check(Captured(), "the cursor is captured after the map");
    }

    // Past a step still open: the pause panel closed the way the game closes it.
    void Recover() {
        if (Shown("Pause")) Click("Pause/Resume");
        if (Shown("Pause") && Game::UIGame::Instance()) Game::UIGame::Instance()->Resume();
        Draw(3);
    }

    // Beside a station M opens the metro's map; a station's mark clicked twice rides there.
    void MetroRide() {
        auto* metro = Game::Traffic::MetroManager::Instance();
        if (!Check(metro && metro->Metros.size() >= 2, "the city has metro stations")) return;
        Place(metro->Metros[0]->transform()->position() + Vector3(0, 0.1f, 0));
        Check(Until([&] { return Shown(Hub()->GetInMetroButton.get()); }, 120), "the metro button shows beside a station");
        Press(SDL_SCANCODE_M, 5);
        if (!Check(metro->InMetro, "M enters the metro")) return;
        GameObject* panel = Find("MetroPanel");
        Check(Until([&] { return Shown(panel); }, 60 * 8), "the metro's map shows");
        Shot("metro");
        Game::Traffic::Metro* to = metro->Metros[1].get();
        auto* mini = Game::UI::MiniMap::Instance();
        auto* view = panel->transform()->Find("Map")->GetComponent<RectTransform>();
        const Rect r = view->worldRect();
        const Vector3 camera = mini->MiniMapCamera->transform()->position();
        const float perPixel = 2 * mini->CameraSize() / r.height;
        const Vector3 mark = to->MetroMark->Icon()->transform()->position();
        const SDL_Point p{static_cast<int>(r.x + r.width / 2 + (mark.x - camera.x) / perPixel),
                          height() - static_cast<int>(r.y + r.height / 2 + (mark.z - camera.z) / perPixel)};
        for (int i = 0; i < 2; ++i) {
            MouseTo(p);
            MouseButton(p, true);
            MouseButton(p, false);
            Draw(10);
        }
        Check(metro->CurrentMetro.get() == to, "two clicks on a station's mark ride there");
        Check(Until([&] { return !metro->InMetro; }, 60 * 8), "out of the metro");
        Draw(10);
        Check(Captured(), "the cursor is captured after the metro");
        Shot("metro-arrived");
    }

    // A timed mission started at its green column: its dialog by Return, its timer running.
    void Mission() {
        auto* hub = Game::Missions::GameEventManager::Instance();
        auto* rush = hub ? hub->FindQwest("Rush") : nullptr;
        if (!Check(rush != nullptr, "the timed mission stands")) return;
        Place(rush->StartPosition);
        Check(Until([&] { return !hub->ActiveQwests.empty(); }, 60), "the mission starts at its green column");
        auto* dialogs = Game::Missions::DialogManager::Instance();
        Check(Until([&] { return dialogs->Showing(); }, 30), "its dialog shows");
        Shot("mission-dialog");
        for (int i = 0; i < 10 && dialogs->Showing(); ++i) Press(SDL_SCANCODE_RETURN, 20);
        Check(!dialogs->Showing(), "Return reads the dialog through");
        auto* timer = Game::GlobalComponent::Qwest::QwestTimerManager::Instance();
        const std::string t0 = timer->TimerText->text();
        Draw(70);
        Check(Shown(timer->TimerText->gameObject()) && timer->TimerText->text() != t0, "its timer runs");
        Check(Captured(), "the cursor is captured after the dialog");
        Shot("mission-timer");
    }

    // Pause, the quests, the settings applied in play.
    void PauseInPlay() {
        Press(SDL_SCANCODE_ESCAPE, 5);
        if (!Check(Shown("Pause"), "Escape pauses")) return;
        Check(!Captured(), "the pause panel frees the cursor");
        Shot("pause");
        Press(SDL_SCANCODE_L, 10);
        Check(Shown("UI/Canvas/Quests"), "L opens the quests");
        Shot("quests");
        Press(SDL_SCANCODE_ESCAPE, 10);
        Check(!Shown("UI/Canvas/Quests"), "Escape closes the quests");
        if (!Shown("Pause")) Press(SDL_SCANCODE_ESCAPE, 5);
        Check(Click("Pause/Settings"), "the pause panel's settings take a click");
        Draw(5);
        Check(Click("SettingsPanel/Presets/QualityMid"), "a preset takes a click in play");
        Draw(20);
        Check(Game::QualityManager::QualityLvl() == Game::QualityLvls::Mid &&
                  static_cast<int>(Camera::main()->farClipPlane) == Game::QualityManager::MidQualityClipPlane,
              "the preset is applied in play");
        Shot("settings-in-play");
        Check(Click("SettingsPanel/Presets/QualityLow"), "a preset takes a click in play");
        Draw(20);
        Check(Click("SettingsPanel/Back"), "the settings' back button");
        Draw(5);
        if (Shown("Pause")) Press(SDL_SCANCODE_ESCAPE, 10);
        Check(!Shown("Pause") && Time::timeScale() > 0, "play resumes");
        Check(Captured(), "the cursor is captured after the pause");
    }

    // Death: the death screen with its cause, then the city afresh.
    void Death() {
        Ptr<Game::Players::Player> hero(Hero());
        hero->Die();
        Draw(30);
        Shot("death");
        Check(Until([&] { return !hero.get() && Hero() && SceneName() == "Game"; }, 60 * 20), "after death the city starts afresh");
        Draw(30);
        Check(Hero() && !Hero()->IsDead(), "a live hero again");
        Check(Captured(), "the cursor is captured after the death screen");
        Shot("after-death");
    }

    // Back to the menu, level 2 from the level list: the drop ship, the jump, the parachute, the
    // landing.
    void LevelTwo() {
        ExitToMenu("exit-question");
        if (SceneName() != "Menu") return;
        Check(!Captured(), "the menu frees the cursor");
        ASSERT_TRUE(Click("MainPanel/Play"));
        ASSERT_EQ(MenuPanel(), "LevelsPanel");
        // Locked: its numbered button plays the rewarded video, which unlocks it off the device at
        // once; clicked again it starts the level.
        Draw(10);
        Check(Click("LevelsPanel/LevelButtons/LevelBtn2"), "level 2's button takes a click");
        Draw(20);
        Shot("level-2-unlocked");
        Check(!Shown("LevelsPanel/LevelButtons/LevelBtn2/Lock"), "the video unlocks level 2");
        Click("LevelsPanel/LevelButtons/LevelBtn2");
        if (!Check(Until([] { return SceneName() == "Game"; }, 600), "level 2 starts from the level list")) return;
        Draw(10);
        auto* ship = FindObjectOfType<Game::Missions::DropShip>();
        if (!Check(ship && Until([&] { return ship->Flying(); }, 120), "the drop ship flies with the hero aboard")) return;
        Draw(60);
        Check(InView(ship->transform()->position()), "the drop ship is in view");
        Shot("drop-ship");
        Press(SDL_SCANCODE_T, 5);
        Check(ship->ReadyToReturn(), "T jumps out");
        Check(Until([&] { return ship->Parachute && Shown(ship->Parachute.get()); }, 120), "the parachute opens");
        Draw(60);  // the view's blend from the ship's camera over
        if (Hero()) {
            const Vector3 head = Hero()->transform()->position() + Vector3(0, 1.7f, 0);
            Check(Vec3::Distance(Camera::main()->transform()->position(), head) < 6 && InView(head),
                  "under the parachute the camera keeps the hero close and in view");
        }
        Draw(120);  // settled under the canopy
        if (Hero()) {
            const Vector3 feet = Hero()->transform()->position();
            Check(InMiddle(feet + Vector3(0, 1.7f, 0), 0.6f) && InMiddle(feet + Vector3(0, 0.1f, 0), 0.6f),
                  "under the parachute the hero is whole in the middle of the view");
            Check(Camera::main()->transform()->forward().y < -0.3f, "under the parachute the view looks down to the ground");
        }
        Shot("parachute");
        Check(Until([&] { return ship->Landed; }, 60 * 40), "the hero lands");
        Draw(30);
        Check(Hero() && !Hero()->IsDead(), "alive on the ground");
        Check(Captured(), "the cursor is captured after the landing");
        Shot("landed");
    }

    // The pause panel's exit to the menu, which asks first.
    void ExitToMenu(const std::string& shot) {
        Press(SDL_SCANCODE_ESCAPE, 5);
        Check(Click("Pause/Exit"), "the pause panel's exit to the menu takes a click");
        Draw(5);
        if (!shot.empty()) Shot(shot);
        Check(Click("Yes"), "the exit's question is answered Yes with a click");
        Check(Until([] { return SceneName() == "Menu"; }, 600), "exit to the menu");
        Draw(20);
    }

    // The menu's exit button ends the game.
    void ExitFromMenu() {
        ExitToMenu("");
        if (SceneName() != "Menu") return;
        Shot("menu-again");
        Check(Click("MainPanel/Publisher/Exit"), "the menu's exit button takes a click");
        Draw(2);
        Check(world().quitRequested(), "the menu's exit button ends the game");
    }

    std::filesystem::path shots;
    int shotNumber = 0;
    int frames = 0;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    int clockSecond = 30;
};

// ---- the journey on the keyboard and mouse

TEST_F(Journey, AFreshProfilesFirstHourAtTheDesktop) {
    // The start-up notice, as the app starts without a scene.
    content::InstallStartupNotice(true);
    ClockAt(clockSecond);
    SceneManager::LoadScene(content::FirstScene());
    Draw(5);
    ASSERT_EQ(SceneName(), "health");
    Shot("notice");
    // It leads on by itself: the first run's benchmark, then the menu.
    ASSERT_TRUE(Until([] { return SceneName() != "health"; }, 60 * 5)) << "the notice stays";
    ASSERT_TRUE(Until([] { return SceneName() == "PerformanceDetecting"; }, 30)) << "a fresh profile runs the benchmark first";
    Draw(30);
    Shot("benchmark");
    ASSERT_TRUE(Until([] { return SceneName() == "Menu"; }, 60 * 15)) << "the benchmark never ends";
    Draw(10);

    // The privacy consent covers the menu until it is agreed to.
    ASSERT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(Game::PrivacyViewController::Confirmed());
    Shot("privacy");
    ASSERT_TRUE(Click("PrivacyPanel/Box/Confirm"));
    Draw(90);
    EXPECT_TRUE(Game::PrivacyViewController::Confirmed());
    EXPECT_FALSE(Shown("PrivacyPanel"));
    ASSERT_EQ(MenuPanel(), "MainPanel");
    Shot("menu");

    // Settings: a preset chosen, the view distance slider moved, back.
    ASSERT_TRUE(Click("MainPanel/Settings"));
    ASSERT_EQ(MenuPanel(), "SettingsPanel");
    ASSERT_TRUE(Click("SettingsPanel/Presets/QualityMid"));
    EXPECT_EQ(Game::QualityManager::QualityLvl(), Game::QualityLvls::Mid);
    Draw(5);
    Shot("settings-mid");
    // Back to the lowest, which software GL draws fastest.
    ASSERT_TRUE(Click("SettingsPanel/Presets/QualityLow"));
    EXPECT_EQ(Game::QualityManager::QualityLvl(), Game::QualityLvls::Low);
    auto* view = Find("SettingsPanel/ViewDistance/Slider")->GetComponent<Slider>();
    ASSERT_NE(view, nullptr);
    const float before = view->value();
    {
        const SDL_Point from = At(view->gameObject(), 0.5f), to = At(view->gameObject(), 0.8f);
        MouseTo(from);
        MouseButton(from, true);
        for (int i = 1; i <= 4; ++i) MouseTo({from.x + (to.x - from.x) * i / 4, from.y}, true);
        MouseButton(to, false);
    }
    EXPECT_GT(view->value(), before) << "the slider follows the drag";
    Draw(10);
    Shot("settings");
    ASSERT_TRUE(Click("SettingsPanel/Back"));
    ASSERT_EQ(MenuPanel(), "MainPanel");

    // The credits and back.
    ASSERT_TRUE(Click("MainPanel/Credits"));
    ASSERT_EQ(MenuPanel(), "CreditsPanel");
    Draw(90);
    Shot("credits");
    ASSERT_TRUE(Click("CreditsPanel/Back"));
    ASSERT_EQ(MenuPanel(), "MainPanel");

    // Play: the level list, level 1, the city.
    ASSERT_TRUE(Click("MainPanel/Play"));
    ASSERT_EQ(MenuPanel(), "LevelsPanel");
    Draw(10);
    Shot("levels");
    ASSERT_TRUE(Click("LevelsPanel/Levels/Level1"));
    ASSERT_TRUE(Until([] { return SceneName() == "Game" && Hero(); }, 600)) << "level 1 never loads";
    Draw(30);

    // The daily bonus is offered on the day's first start; Return takes it.
    auto* bonus = Game::Missions::DailyBonusesManager::Instance();
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(Until([&] { return Shown(bonus->BonusPanel()); }, 300)) << "no daily bonus offered";
    Shot("daily-bonus");
    const int money = PlayerInfoManager::Money();
    Press(SDL_SCANCODE_RETURN, 30);
    EXPECT_FALSE(Shown(bonus->BonusPanel()));
    EXPECT_GT(PlayerInfoManager::Money() + PlayerInfoManager::Gems(), money) << "the bonus was paid";
    Shot("bonus-taken");
    PlayCity();
}

// ---- the same first steps on a game pad

// SDL's virtual game controller, plugged in as a player plugs in a pad: every act is a button or
// a stick of it. The menu is clicked with the mouse on the desktop, so the pad's run starts in
// the city, on a fresh profile past the first run and the consent.
class PadJourney : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        Draw();
        pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(Input::IsPadConnected(0));
    }
    void TearDown() override {
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        Journey::TearDown();
    }
    const char* ShotFolder() const override { return "pad"; }

    void Button(SDL_GameControllerButton b, int after = 3) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        Draw(2);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        Draw(after);
    }
    void Stick(SDL_GameControllerAxis axis, float value, int frames) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value * 32767));
        Draw(frames);
        SDL_JoystickSetVirtualAxis(pad, axis, 0);
        Draw();
    }

    int device = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(PadJourney, TheFirstStepsInTheCityOnAPad) {
    skyline_test::SkipFirstRun();
    skyline_test::SkipPrivacyConsent();
    ClockAt(clockSecond);
    SceneManager::LoadScene("Game");
    ASSERT_TRUE(Until([] { return Hero() != nullptr; }, 60));
    Draw(30);

    // The daily bonus: A takes it.
    auto* bonus = Game::Missions::DailyBonusesManager::Instance();
    ASSERT_TRUE(Until([&] { return Shown(bonus->BonusPanel()); }, 300)) << "no daily bonus offered";
    Shot("daily-bonus");
    Button(SDL_CONTROLLER_BUTTON_A, 30);
    Check(!Shown(bonus->BonusPanel()), "A takes the daily bonus");

    // The tutorial by the sticks and buttons.
    Check(Until([] { return !TutorialStep().empty() || !Tutorial()->Queue().empty(); }, 200), "the tutorial starts");
    std::vector<std::string> done;
    for (int tries = 0; tries < 12 && (!TutorialStep().empty() || !Tutorial()->Queue().empty()); ++tries) {
        if (TutorialStep().empty()) {
            NextTutorialStep();
            continue;
        }
        const std::string step = TutorialStep();
        Shot("tutorial-" + step);
        if (step == "Move") {
            Stick(SDL_CONTROLLER_AXIS_LEFTX, 1, 30);
            Stick(SDL_CONTROLLER_AXIS_LEFTY, -1, 30);
        } else if (step == "Look") {
            Stick(SDL_CONTROLLER_AXIS_RIGHTX, 1, 25);
        } else if (step == "Jump") {
            Button(SDL_CONTROLLER_BUTTON_A, 5);
        } else if (step == "Sprint") {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
            Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, 20);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        }
        Draw(3);
        if (!Check(TutorialStep() != step, "pad: tutorial step \"" + step + "\" completes by the pad"))
            Tutorial()->CompleteThisTraining();
        done.push_back(step);
    }
    EXPECT_EQ(done, (std::vector<std::string>{"Move", "Look", "Jump", "Sprint"}));

    // On foot: the left stick walks, the right one looks, A jumps.
    Game::Players::Player* hero = Hero();
    Place(StartPoint());
    Draw(10);
    Vector3 from = hero->transform()->position();
    Stick(SDL_CONTROLLER_AXIS_LEFTY, -1, 60);
    Check(Vec3::Distance(hero->transform()->position(), from) > 1.5f, "pad: the left stick walks");
    const float yaw = Yaw();
    Stick(SDL_CONTROLLER_AXIS_RIGHTX, 1, 20);
    Check(std::abs(Mathf::DeltaAngle(Yaw(), yaw)) > 10, "pad: the right stick turns the view");
    const float ground = hero->transform()->position().y;
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    float top = ground;
    for (int i = 0; i < 30; ++i) {
        Draw();
        top = std::max(top, hero->transform()->position().y);
    }
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    Check(top > ground + 0.3f, "pad: A jumps");
    Draw(40);
    Shot("on-foot");

    // The car by X, driven by the stick, left by X.
    auto* hub = Hub();
    auto* car = Nearest<Game::Vehicles::DrivableCar>(StartPoint());
    ASSERT_NE(car, nullptr);
    Place(Beside(car, -1));
    Check(Until([&] { return Visible(hub->GetInVehicleButton.get()); }, 90), "pad: the get-in prompt shows");
    Button(SDL_CONTROLLER_BUTTON_X);
    if (Check(Until([&] { return hub->inVehicle; }, 300), "pad: X gets in")) {
        Draw(30);
        from = car->transform()->position();
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
        Draw(120);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        Draw(60);
        Check(Vec3::Distance(car->transform()->position(), from) > 1.0f, "pad: the car drives");
        Shot("car");
        // The way out opens 5 s after getting in.
        Check(Until([&] { return GetOutShown(); }, 330), "pad: the get-out prompt shows");
        Button(SDL_CONTROLLER_BUTTON_X);
        Check(Until([&] { return !hub->inVehicle && Hero()->enabled(); }, 300), "pad: X gets out");
    }

    // The shop by the right stick's click, B back; the pause by Start, B back to play.
    Button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, 30);
    auto* shop = Game::Shop::ShopManager::Instance();
    Check(shop->IsOpen(), "pad: the right stick's click opens the shop");
    Shot("shop");
    Button(SDL_CONTROLLER_BUTTON_B, 10);
    Check(!shop->IsOpen(), "pad: B closes the shop");
    if (shop->IsOpen()) Click(std::string(content::Economy::Canvas) + "/Shop/BackButton");
    Button(SDL_CONTROLLER_BUTTON_START, 10);
    Check(Shown("Pause"), "pad: Start pauses");
    Shot("pause");
    Button(SDL_CONTROLLER_BUTTON_B, 10);
    Check(!Shown("Pause") && Time::timeScale() > 0, "pad: B resumes from the pause panel");

}

}  // namespace
}  // namespace window_test
