// The HUD tutorial in the Game scene on a fresh profile, by scripted input: the on-foot steps show
// in turn over the blocker, input steps complete by holding the controls (feeder keys, the pad),
// tap steps by a tap that also reaches the button below; the steps are stored and a second run
// shows none. The spacing between steps runs on the local clock's second, wrapping at the minute.

#include <algorithm>
#include <memory>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/time/Time.h"
#include "game/missions/Training.h"
#include "content/ScreenCatalogue.h"
#include "content/Vehicles.h"
#include "content/world/City.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/ButtonHandler.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/game/missions/MissionsFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace missions_test {
namespace {

using engine::WallClock;
using Game::Missions::TrainingManager;

class GameSceneTutorial : public MissionsTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        skyline_test::ShowTutorial();
        AtSecond(30);
        engine::Input::SetSource(script);
        engine::DevFeeder::SetEnabled(true);
        engine::SceneManager::LoadScene("Game");
        Frames(110);  // past the tutorial's start delay: the elements' trackers reported at second 30
        AtSecond(32);
        Frame();
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        WallClock::UseSystem();
        MissionsTest::TearDown();
    }
    static void AtSecond(int second) { WallClock::Fix(WallClock::Ticks(2026, 3, 4, 12, 10, second)); }
    static TrainingManager* tutorial() { return TrainingManager::Instance(); }
    static std::string Current() {
        auto* step = tutorial()->CurrentTraining();
        return step ? step->TrainingName : "";
    }
    static GameObject* Blocker() { return tutorial()->TrainingPanel.get(); }
    void Tap(const engine::Rect& r) {
        script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    static engine::RectTransform* OnGround(const char* name) {
        return GameObject::Find(std::string("UI/Canvas/Game/Controls/Character/OnGroundControls/") + name)
            ->GetComponent<engine::RectTransform>();
    }
    void Hold(engine::KeyCode key, int frames) {
        script->KeyDown(key);
        Frames(frames);
        script->KeyUp(key);
        Frame();
    }
};

TEST_F(GameSceneTutorial, TheOnFootStepsShowInTurnATapReachesTheButtonBelowAndASecondRunShowsNone) {
    ASSERT_NE(tutorial(), nullptr);
    std::vector<std::string> queued;
    for (const auto& s : tutorial()->Queue()) queued.push_back(s->TrainingName);
    EXPECT_EQ(queued, (std::vector<std::string>{"Move", "Look", "Jump", "Sprint"}));
    ASSERT_EQ(Current(), "Move");
    EXPECT_TRUE(Blocker()->activeSelf());
    EXPECT_EQ(tutorial()->MessageText->text(), "Move with the stick on the left (W A S D)");
    EXPECT_EQ(tutorial()->ToContinueMessageText->text(), "Try it yourself to continue");
    EXPECT_EQ(engine::Time::timeScale(), 1) << "an input step leaves the game running";
    // The frame lies over the stick, 1.2 times its size, though it sits in another canvas.
    const engine::Rect stick = OnGround("MoveJoystick")->worldRect();
    const engine::Rect frame = tutorial()->Pointers[0]->worldRect();
    EXPECT_NEAR(frame.width, stick.width * 1.2f, 1);
    EXPECT_NEAR(frame.height, stick.height * 1.2f, 1);
    EXPECT_NEAR(frame.center().x, stick.center().x, 1);
    EXPECT_NEAR(frame.center().y, stick.center().y, 1);

    // Each axis held for its time, one after the other, completes the step.
    Hold(engine::KeyCode::D, 30);
    EXPECT_EQ(Current(), "Move") << "the vertical axis is still to use";
    Hold(engine::KeyCode::W, 30);
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(Blocker()->activeSelf());
    // The next waits out the spacing on the local clock.
    Frames(5);
    EXPECT_EQ(Current(), "");
    AtSecond(35);
    Frame();
    ASSERT_EQ(Current(), "Look");
    script->PadConnect(0, true);
    script->PadAxis(0, engine::PadAxis::RightX, 1);
    Frames(20);
    script->PadAxis(0, engine::PadAxis::RightX, 0);
    Frame();
    EXPECT_EQ(Current(), "");

    // A tap step pauses the game; the tap on the blocker goes on to the button under it.
    AtSecond(40);
    Frame();
    ASSERT_EQ(Current(), "Jump");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The frame grows about the button's centre, though the button's pivot is its corner: it
    // does not reach over the neighbouring Sprint.
    const engine::Rect jumpRect = OnGround("Jump")->worldRect();
    const engine::Rect jumpFrame = tutorial()->Pointers[0]->worldRect();
    EXPECT_NEAR(jumpFrame.width, jumpRect.width * 1.2f, 1);
    EXPECT_NEAR(jumpFrame.center().x, jumpRect.center().x, 1);
    EXPECT_NEAR(jumpFrame.center().y, jumpRect.center().y, 1);
    EXPECT_EQ(tutorial()->ToContinueMessageText->text(), "点击继续.");
    auto* jump = OnGround("Jump")->GetComponent<engine::Button>();
    int clicked = 0;
    jump->onClick.Add([&] { ++clicked; });
    Tap(OnGround("Jump")->worldRect());
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    AtSecond(45);
    Frame();
    ASSERT_EQ(Current(), "Sprint");
    Tap(tutorial()->MessageText->rectTransform()->worldRect());
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(tutorial()->Queue().empty());
    EXPECT_EQ(Game::BaseProfile::ResolveArray<std::string>(TrainingManager::CompletedTrainingsArray),
              (std::vector<std::string>{"Move", "Look", "Jump", "Sprint"}));

    // A second run: nothing shows.
    engine::SceneManager::LoadScene("Game");
    for (int second = 0; second < 8; ++second) {
        AtSecond(second * 7);
        Frames(40);
        EXPECT_EQ(Current(), "") << second;
    }
    EXPECT_FALSE(Blocker()->activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

// Each step by the desktop's own inputs, as by touches: keys and the captured mouse, or the pad.
TEST_F(GameSceneTutorial, EveryStepCompletesByTheKeyboardAndMouseOrByThePad) {
    struct Route {
        const char* name;
        bool pad;
    };
    for (const Route route : {Route{"keyboard and mouse", false}, Route{"pad", true}}) {
        SCOPED_TRACE(route.name);
        if (route.pad) {
            Game::BaseProfile::ClearArray(TrainingManager::CompletedTrainingsArray);
            AtSecond(30);
            engine::SceneManager::LoadScene("Game");
            Frames(110);
            AtSecond(32);
            Frame();
            script->PadConnect(0, true);
        }
        engine::DevFeeder::SetCaptureCursor(true);  // windowed play
        int second = 32;
        auto next = [&](const char* name) {
            second += 5;
            AtSecond(second);
            Frame();
            ASSERT_EQ(Current(), name);
        };
        ASSERT_EQ(Current(), "Move");
        if (route.pad) {
            for (engine::PadAxis axis : {engine::PadAxis::LeftX, engine::PadAxis::LeftY}) {
                script->PadAxis(0, axis, 1);
                Frames(30);
                script->PadAxis(0, axis, 0);
                Frame();
            }
        } else {
            Hold(engine::KeyCode::D, 30);
            Hold(engine::KeyCode::W, 30);
        }
        EXPECT_EQ(Current(), "");
        next("Look");
        EXPECT_TRUE(engine::DevFeeder::cursorCaptured()) << "an input step keeps mouse look";
        if (route.pad) {
            script->PadAxis(0, engine::PadAxis::RightX, 1);
            Frames(20);
            script->PadAxis(0, engine::PadAxis::RightX, 0);
        } else {
            for (int i = 0; i < 25; ++i) {
                script->MouseMotion({12, 0});
                Frame();
            }
        }
        Frame();
        EXPECT_EQ(Current(), "") << "the view turned for long enough";
        // The tap steps: the framed button's own key or pad button, as a tap on it.
        next("Jump");
        if (route.pad) {
            script->PadButtonDown(0, engine::PadButton::A);
            Frame();
            script->PadButtonUp(0, engine::PadButton::A);
        } else {
            script->KeyTap(engine::KeyCode::Space);
            Frame();  // let go at the next feed
        }
        Frame();
        EXPECT_EQ(Current(), "");
        EXPECT_EQ(engine::Time::timeScale(), 1);
        next("Sprint");
        if (route.pad) {
            script->PadButtonDown(0, engine::PadButton::LeftStick);
            Frame();
            script->PadButtonUp(0, engine::PadButton::LeftStick);
        } else {
            script->KeyTap(engine::KeyCode::LeftShift);
            Frame();
        }
        Frame();
        EXPECT_EQ(Current(), "");
        EXPECT_EQ(Game::BaseProfile::ResolveArray<std::string>(TrainingManager::CompletedTrainingsArray),
                  (std::vector<std::string>{"Move", "Look", "Jump", "Sprint"}));
    }
}

TEST_F(GameSceneTutorial, ATapStepContinuesByReturnOrThePadsAAndTheSkipTakesAClickOrItsKeyNeverAShot) {
    engine::DevFeeder::SetCaptureCursor(true);
    int second = 32;
    auto toStep = [&](const char* name) {
        while (Current() != name && !Current().empty()) {
            tutorial()->CompleteThisTraining();
            second += 5;
            AtSecond(second);
            Frame();
        }
        ASSERT_EQ(Current(), name);
    };
    toStep("Jump");
    script->KeyTap(engine::KeyCode::Return);
    Frame();
    EXPECT_EQ(Current(), "") << "Return continues";
    second += 5;
    AtSecond(second);
    Frame();
    ASSERT_EQ(Current(), "Sprint");
    script->PadConnect(0, true);
    script->PadButtonDown(0, engine::PadButton::A);
    Frame();
    script->PadButtonUp(0, engine::PadButton::A);
    Frame();
    EXPECT_EQ(Current(), "") << "the pad's A continues";

    // A click on the skip button of a tap step (the cursor is free there): skipped, no shot,
    // though the cursor is captured again before the button is let go.
    Game::BaseProfile::ClearArray(TrainingManager::CompletedTrainingsArray);
    engine::SceneManager::LoadScene("Game");
    Frames(110);
    second = 32;
    AtSecond(second);
    Frame();
    toStep("Jump");
    Frame();
    EXPECT_FALSE(engine::DevFeeder::cursorCaptured()) << "a tap step frees the cursor";
    const engine::Rect skip = GameObject::Find("UI/Canvas/Training/Skip")->GetComponent<engine::RectTransform>()->worldRect();
    script->MouseMoveTo(skip.center());
    Frame();
    bool fired = false;
    script->MouseDown(0);
    for (int i = 0; i < 3; ++i) {
        Frame();
        fired = fired || engine::VirtualInput::GetButton("Fire");
    }
    script->MouseUp(0);
    Frame();
    fired = fired || engine::VirtualInput::GetButton("Fire");
    EXPECT_TRUE(tutorial()->TrainingSkipped());
    EXPECT_TRUE(Game::BaseProfile::SkipTraining());
    EXPECT_FALSE(fired);
    EXPECT_TRUE(engine::DevFeeder::cursorCaptured()) << "play is on top again";
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The skip's key in an input step, where the cursor stays captured for mouse look.
    Game::BaseProfile::SetSkipTraining(false);
    Game::BaseProfile::ClearArray(TrainingManager::CompletedTrainingsArray);
    engine::SceneManager::LoadScene("Game");
    Frames(110);
    AtSecond(32);
    Frame();
    ASSERT_EQ(Current(), "Move");
    EXPECT_TRUE(engine::DevFeeder::cursorCaptured());
    script->KeyTap(engine::KeyCode::F2);
    Frame();
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(tutorial()->TrainingSkipped());
    EXPECT_FALSE(Blocker()->activeSelf());
}

// Escape pauses over a step: the pause panel opens on top, the step waits under it, and a tap
// step holds the game still again after the pause panel is left.
TEST_F(GameSceneTutorial, EscapeOpensThePausePanelOverAStepAndPlayComesBackToTheStep) {
    engine::DevFeeder::SetCaptureCursor(true);
    ASSERT_EQ(Current(), "Move");
    GameObject* pause = GameObject::Find("UI/Canvas")->transform()->Find("Pause")->gameObject();
    ASSERT_FALSE(pause->activeSelf());
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(pause->activeSelf()) << "Escape pauses while a step shows";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(engine::DevFeeder::cursorCaptured());
    // The pause panel is on top: what the pointer hits at its resume button is the panel's.
    engine::RectTransform* resume = GameObject::Find("UI/Canvas/Pause/Resume")->GetComponent<engine::RectTransform>();
    EXPECT_TRUE(engine::KeyShortcut::Uncovered(*resume));
    EXPECT_FALSE(engine::KeyShortcut::Uncovered(*Blocker()->transform()));
    // The step does not count the paused time.
    script->KeyDown(engine::KeyCode::D);
    Frames(40);
    script->KeyUp(engine::KeyCode::D);
    Frame();
    EXPECT_EQ(Current(), "Move");
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(pause->activeSelf()) << "Escape again resumes";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Current(), "Move");
    EXPECT_TRUE(engine::DevFeeder::cursorCaptured());

    // A tap step: pausing and resuming leaves the game stopped for the step.
    for (int second = 40; Current() != "Jump"; second += 5) {
        ASSERT_FALSE(Current().empty());
        tutorial()->CompleteThisTraining();
        AtSecond(second);
        Frame();
    }
    EXPECT_EQ(engine::Time::timeScale(), 0);
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(pause->activeSelf());
    script->KeyTap(engine::KeyCode::Space);  // under the pause panel the step's key does nothing
    Frames(3);
    EXPECT_EQ(Current(), "Jump");
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(Current(), "Jump");
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the tap step holds the game again";
    script->KeyTap(engine::KeyCode::Space);
    Frames(2);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameSceneTutorial, TheSpacingWrapsAtTheMinuteAndTheSettingsToggleShowsEveryStepAgain) {
    tutorial()->TimeBetweenTrainings = 3;
    ASSERT_EQ(Current(), "Move");
    struct Case {
        int endedAt, now;
        bool starts;
    };
    // |1 - 58| = 57 lets the next start; ten seconds in, it waits until 13.
    const Case cases[] = {{58, 1, true}, {10, 12, false}, {10, 13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endedAt * 100 + c.now);
        if (!Current().empty()) {
            AtSecond(c.endedAt);
            tutorial()->CompleteThisTraining();
        }
        AtSecond(c.now);
        Frame();
        EXPECT_EQ(!Current().empty(), c.starts);
    }
    EXPECT_EQ(tutorial()->CompletedTrainings().size(), 2u);

    // Off in the settings: stored, nothing more shows.
    tutorial()->CompleteThisTraining();
    auto* toggle = GameObject::Find("UI/Canvas/Game/PauseButton")->GetComponent<engine::Button>();
    toggle->onClick.Invoke();
    Frame();
    auto* training = GameObject::Find("UI/Canvas/Pause/TrainingToggle")->GetComponent<engine::Toggle>();
    EXPECT_TRUE(training->isOn());
    training->SetIsOn(false);
    EXPECT_TRUE(Game::BaseProfile::SkipTraining());
    EXPECT_TRUE(tutorial()->TrainingSkipped());
    // On again: the stored steps are cleared, so every step shows again on its element's next
    // enabling.
    training->SetIsOn(true);
    EXPECT_FALSE(Game::BaseProfile::SkipTraining());
    EXPECT_FALSE(Game::BaseProfile::ResolveArray<std::string>(TrainingManager::CompletedTrainingsArray).has_value() &&
                 !Game::BaseProfile::ResolveArray<std::string>(TrainingManager::CompletedTrainingsArray)->empty());
    EXPECT_TRUE(tutorial()->CompletedTrainings().empty());
    Tap(GameObject::Find("UI/Canvas/Pause/Resume")->GetComponent<engine::RectTransform>()->worldRect());
    AtSecond(50);
    Frame();
    // The step still queued comes first; the others were queued again as the game view came back,
    // in the order their elements woke (the look pad is made before the stick).
    EXPECT_EQ(Current(), "Sprint");
    std::vector<std::string> queued;
    for (const auto& s : tutorial()->Queue()) queued.push_back(s->TrainingName);
    EXPECT_EQ(queued, (std::vector<std::string>{"Sprint", "Look", "Move", "Jump"}));
}

// An input step with no controls to try has nothing to wait for: it ends on its first frame, is
// stored, and the queue goes on.
TEST_F(GameSceneTutorial, AnInputStepWithoutControlsEndsAtOnce) {
    ASSERT_EQ(Current(), "Move");
    auto* step = dynamic_cast<Game::Missions::TrainingInput*>(tutorial()->CurrentTraining());
    ASSERT_NE(step, nullptr);
    step->TestableAxis.clear();
    Frame();
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(Blocker()->activeSelf());
    const auto& done = tutorial()->CompletedTrainings();
    EXPECT_NE(std::find(done.begin(), done.end(), "Move"), done.end());
    AtSecond(37);
    Frame();
    EXPECT_EQ(Current(), "Look") << "the queue goes on";
}

TEST_F(GameSceneTutorial, AnOffSceneStepWatchesItsHiddenElementAndShowsWhenItAppears) {
    engine::Transform* onGround = GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls")->transform();
    GameObject* getIn = onGround->Find("GetInButton")->gameObject();
    ASSERT_FALSE(getIn->activeSelf());
    EXPECT_NE(getIn->GetComponent<Game::Missions::TrainingObjectTracker>(), nullptr) << "watched from its first frame";
    // The on-foot steps done, the button shows as it does beside a car.
    for (int second = 40; !Current().empty(); second += 5) {
        tutorial()->CompleteThisTraining();
        AtSecond(second);
        Frame();
    }
    // By the driver's door of the car parked by the start the button shows.
    auto* player = Game::Players::Player::Current();
    const Vector3 parked = content::ParkedNearStart(content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position);
    Game::Vehicles::DrivableCar* car = nullptr;
    for (auto* c : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
        if (!car || engine::Vec3::Distance(c->transform()->position(), parked) <
                        engine::Vec3::Distance(car->transform()->position(), parked))
            car = c;
    ASSERT_NE(car, nullptr);
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    EXPECT_EQ(hub->GetInVehicleButton.get(), getIn) << "the on-foot set's button is the one shown";
    for (int i = 0; i < 300 && !getIn->activeInHierarchy(); ++i) Frame();
    ASSERT_TRUE(getIn->activeInHierarchy());
    AtSecond(59);
    Frame();
    EXPECT_EQ(Current(), "GetIn");
    EXPECT_EQ(tutorial()->MessageText->text(), "Get into the car next to you (T)");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    tutorial()->ClickOnBlockerPanel();
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameSceneTutorial, TheGetInStepContinuesByTheActionKeyWhichGetsTheHeroIn) {
    tutorial()->TimeBetweenTrainings = 0;
    for (int i = 0; i < 20 && (!Current().empty() || !tutorial()->Queue().empty()); ++i) {
        tutorial()->CompleteThisTraining();
        Frame();
    }
    ASSERT_TRUE(Current().empty() && tutorial()->Queue().empty()) << "the on-foot steps done";
    const Vector3 parked = content::ParkedNearStart(content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position);
    Game::Players::Player::Current()->transform()->SetPosition(parked + Vector3(1.65f, 0, 2.5f));
    for (int i = 0; i < 300 && Current() != "GetIn"; ++i) Frame();
    ASSERT_EQ(Current(), "GetIn");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    script->KeyTap(engine::KeyCode::T);
    Frames(2);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    for (int i = 0; i < 300 && !hub->sitInVehicle; ++i) Frame();
    EXPECT_TRUE(hub->sitInVehicle) << "the key got the hero in as well";
}

// At every window size each step's message and the skip button stand clear of the frame that
// points at the control the step asks for, and inside the window: the look pad's frame, most of
// the view, puts them beside it. Across the top they lay over the look pad.
TEST_F(GameSceneTutorial, NoStepsMessageCoversTheControlItsFramePointsAtAtAnyWindowSize) {
    tutorial()->TimeBetweenTrainings = 0;
    std::vector<std::string> shown;
    const Vector3 parked = content::ParkedNearStart(content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position);
    for (int i = 0; i < 400 && shown.size() < 5; ++i) {
        if (Current().empty()) {
            // The on-foot steps done, the get-in step shows beside the parked car.
            if (tutorial()->Queue().empty()) Game::Players::Player::Current()->transform()->SetPosition(parked + Vector3(1.65f, 0, 2.5f));
            Frame();
            continue;
        }
        shown.push_back(Current());
        for (const content::ScreenSize size : content::ScreenSizes) {
            engine::AppInfo::SetScreen(size.width, size.height, 0);
            Frames(2);
            const engine::Rect frame = tutorial()->Pointers[0]->worldRect();
            const engine::Rect box = tutorial()->MessageText->rectTransform()->parent()->GetComponent<engine::RectTransform>()->worldRect();
            const engine::Rect skip = Blocker()->transform()->Find("Skip")->GetComponent<engine::RectTransform>()->worldRect();
            const engine::Rect window(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
            for (const auto& [name, r] : {std::pair{"the message", box}, std::pair{"the skip button", skip}}) {
                const std::string where = Current() + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ": " + name;
                EXPECT_FALSE(r.Overlaps(frame)) << where << " (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ") over the frame ("
                                                << frame.x << ", " << frame.y << ", " << frame.width << " x " << frame.height << ")";
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= window.width && r.y + r.height <= window.height) << where << " leaves the window";
            }
        }
        engine::AppInfo::SetScreen(1280, 720, 0);
        tutorial()->CompleteThisTraining();
        Frame();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Move", "Look", "Jump", "Sprint", "GetIn"}));
}

}  // namespace
}  // namespace missions_test
