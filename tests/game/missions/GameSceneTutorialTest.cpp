// The HUD tutorial in the Game scene on a fresh profile, by scripted input: the on-foot steps show
// in turn over the blocker, input steps complete by holding the controls (feeder keys, the pad),
// tap steps by a tap that also reaches the button below; the steps are stored and a second run
// shows none. The spacing between steps runs on the local clock's second, wrapping at the minute.

#include <algorithm>
#include <memory>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/WallClock.h"
#include "engine/time/Time.h"
#include "game/missions/Training.h"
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

}  // namespace
}  // namespace missions_test
