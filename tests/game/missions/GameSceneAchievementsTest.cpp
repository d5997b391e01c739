// Achievements and daily bonuses in the Game scene on a fixed clock, with scripted taps: a day's
// first start offers the bonus panel, its take pays today's bonus once (a reopened panel the same
// day pays nothing and keeps one set of buttons), the next day offers the next bonus; a completed
// collection kind's achievement shows its pop-up, plays its sound at the player, pays and shows the
// completion panel; a death counts once with its cause.

#include <algorithm>
#include <string>

#include "content/AchievementsContent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "game/core/GameEvents.h"
#include "game/missions/Achievement.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/missions/Training.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleCabin.h"
#include "tests/game/missions/MissionsFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace missions_test {
namespace {

namespace M = Game::Missions;
using engine::WallClock;
using Game::Economy::PlayerInfoManager;

class GameSceneAchievements : public MissionsTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::Input::SetSource(script);
        WallClock::Fix(WallClock::Ticks(2026, 5, 10, 9, 30), 120);
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        WallClock::UseSystem();
        MissionsTest::TearDown();
    }
    void Start() {
        engine::SceneManager::LoadScene("Game");
        Frames(5);
    }

    static M::DailyBonusesManager* bonuses() { return M::DailyBonusesManager::Instance(); }
    static GameObject* panel() { return bonuses()->BonusPanel(); }
    static engine::Transform* list() { return bonuses()->BonusListRect->content(); }
    static GameObject* take() { return bonuses()->GetBonusButton.get(); }
    // The reward lines shown, in order.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto* line : bonuses()->ContentContainer->GetComponentsInChildren<M::BonusInfoPrimitive>())
            out.push_back(line->InfoText->text());
        return out;
    }
    // The list button that stands out as selected.
    static int Selected() {
        for (int i = 0; i < list()->childCount(); ++i)
            if (list()->GetChild(i)->localScale().x > 1.2f) return i;
        return -1;
    }
    void Tap(GameObject* button) {
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->worldRect();
        script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    static std::string Int64Text(std::int64_t v) {
        return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int64\"}";
    }
};

TEST_F(GameSceneAchievements, ADaysFirstStartOffersTheBonusWhichPaysOnceUntilTheNextDay) {
    skyline_test::ClearDailyBonus();
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy()) << "a fresh profile is offered the first bonus";
    ASSERT_EQ(list()->childCount(), 7);
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(take()->activeSelf());
    EXPECT_EQ(Lines(), std::vector<std::string>{"Money: 500"});

    const int money = PlayerInfoManager::Money();
    Tap(take());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 500);
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(Raw("BonusIndex"), IntText(1));
    EXPECT_EQ(Raw("BonusReceiving"), Int64Text(WallClock::TodayFileTime()));

    // Opened again the same day: one set of buttons, the received one marked, nothing to take.
    bonuses()->ShowBonusesPanel();
    ASSERT_EQ(list()->childCount(), 7);
    EXPECT_EQ(Selected(), 1);
    auto* first = list()->GetChild(0)->GetComponent<M::DailyBonusUIButton>();
    EXPECT_EQ(first->Image->sprite(), bonuses()->Bonuses[0].ReceivedIcon);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Gems: 5"});
    EXPECT_FALSE(take()->activeSelf());
    const int gems = PlayerInfoManager::Gems();
    bonuses()->ProceedCurrentBonus();
    EXPECT_EQ(PlayerInfoManager::Gems(), gems);
    EXPECT_EQ(Raw("BonusIndex"), IntText(1));
    // Another bonus selected shows its lines, not the button.
    Frame();
    Tap(list()->GetChild(4)->gameObject());
    EXPECT_EQ(Selected(), 4);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Gems: 5", "Money: 2000"}));
    EXPECT_FALSE(take()->activeSelf());

    // The next day (a minute past local midnight) offers the next bonus.
    WallClock::Fix(WallClock::Ticks(2026, 5, 10, 22, 1), 120);
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy());
    EXPECT_EQ(Selected(), 1);
    ASSERT_TRUE(take()->activeSelf());
    Tap(take());
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 5);
    EXPECT_EQ(Raw("BonusIndex"), IntText(2));
}

// On a first start the bonus comes first: the tutorial, which explains the controls, waits until
// the panel has gone, and nothing behind the panel takes a touch meanwhile.
// A reward line reads as its icon followed by its words: the words start just right of the
// icon, however short they are.
TEST_F(GameSceneAchievements, EachRewardLinesWordsStartBesideItsIcon) {
    skyline_test::ClearDailyBonus();
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy());
    Frame();
    Tap(list()->GetChild(4)->gameObject());  // a day with two lines
    Frame();
    const auto lines = bonuses()->ContentContainer->GetComponentsInChildren<M::BonusInfoPrimitive>();
    ASSERT_EQ(lines.size(), 2u);
    for (auto* line : lines) {
        const engine::Rect icon = line->IconImage->rectTransform()->worldRect();
        engine::RectTransform* box = line->InfoText->rectTransform();
        const engine::Rect words = box->worldRect();
        const float scale = words.width / box->rect().width;
        const float inkWidth = line->InfoText->preferredWidth() * scale;
        ASSERT_LT(inkWidth, words.width) << line->InfoText->text() << " fits its box";
        const float inkLeft = words.x + (words.width - inkWidth) * engine::HorizontalFraction(line->InfoText->alignment);
        const float gap = inkLeft - (icon.x + icon.width);
        EXPECT_GE(gap, 0) << line->InfoText->text() << ": the words clear the icon";
        EXPECT_LE(gap, icon.width / 2) << line->InfoText->text() << ": the words start beside the icon";
    }
}

TEST_F(GameSceneAchievements, TheTutorialWaitsForTheBonusPanelToClose) {
    skyline_test::ClearDailyBonus();
    skyline_test::ShowTutorial();
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy());
    auto* tutorial = M::TrainingManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    GameObject* controls = GameObject::Find("UI/Canvas")->transform()->Find("Game/Controls")->gameObject();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->activeSelf());
    // The tutorial spaces its steps by the wall clock: it runs with the frames here.
    auto frame = [&] {
        Frame();
        WallClock::Advance(engine::TicksPerSecond / 50);
    };
    for (int i = 0; i < 300; ++i) frame();  // past the tutorial's start and its spacing between steps
    EXPECT_FALSE(tutorial->TrainingPanel->activeSelf()) << "no step over the bonus";

    bonuses()->HideBonusesPanel();
    EXPECT_TRUE(controls->activeSelf());
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        frame();
        shown = tutorial->TrainingPanel->activeSelf();
    }
    ASSERT_TRUE(shown) << "a step once the panel has gone";
    const std::string message = tutorial->MessageText->text();
    EXPECT_TRUE(message == "Move with the stick on the left (W A S D)" || message == "Drag on the right to look around (the mouse)")
        << message;
}

// At the desktop the panel's buttons have keys: Return takes today's bonus, Backspace closes.
TEST_F(GameSceneAchievements, TheBonusPanelsKeysTakeAndClose) {
    skyline_test::ClearDailyBonus();
    engine::DevFeeder::SetEnabled(true);
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy());
    const int money = PlayerInfoManager::Money();
    script->KeyDown(engine::KeyCode::Return);
    Frame();
    script->KeyUp(engine::KeyCode::Return);
    Frame();
    EXPECT_EQ(PlayerInfoManager::Money(), money + 500);
    EXPECT_FALSE(panel()->activeSelf());

    WallClock::Fix(WallClock::Ticks(2026, 5, 11, 9, 30), 120);
    Start();
    ASSERT_TRUE(panel()->activeInHierarchy());
    const int gems = PlayerInfoManager::Gems();
    script->KeyDown(engine::KeyCode::Backspace);
    Frame();
    script->KeyUp(engine::KeyCode::Backspace);
    Frame();
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(PlayerInfoManager::Gems(), gems) << "closed, not taken";
}

TEST_F(GameSceneAchievements, ACompletedCollectionShowsThePopUpPlaysTheSoundPaysAndShowsThePanel) {
    Start();
    EXPECT_FALSE(panel()->activeSelf()) << "the bonus was received today";
    auto* collector = GameObject::Find("GameEventManager/Zirvane Collector")->GetComponent<M::Achievement>();
    ASSERT_FALSE(collector->achiveParams.isDone);
    const int money = PlayerInfoManager::Money();
    Game::GameEvents::Sink().PickUpCollectionEvent("Zirvane");
    EXPECT_TRUE(collector->achiveParams.isDone);

    GameObject* popUp = GameObject::Find("UI/Canvas/AchievmentPopUp");
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->activeInHierarchy());
    EXPECT_EQ(popUp->transform()->Find("AchevmentNameText")->GetComponent<engine::Text>()->text(), "Zirvane Collector");
    EXPECT_EQ(popUp->transform()->Find("Picture")->GetComponent<engine::Image>()->sprite(), collector->achievementPicture);
    // The reward's money with the VIP bonus the player has.
    const float vip = PlayerInfoManager::Instance()->GetVipMult(Game::Economy::PlayerInfoType::Money);
    EXPECT_EQ(PlayerInfoManager::Money(), money + static_cast<int>(5000 + vip * 5000 / 100.0f));
    auto* completion = Q::QwestCompletePanel::Instance();
    EXPECT_TRUE(completion->Showing());
    EXPECT_EQ(completion->Header(), "Achievment unlocked");
    EXPECT_EQ(completion->ShownCount(), 1);
    Frame();
    const Vector3 at = Game::Players::Player::Current()->transform()->position();
    bool played = false;
    for (auto* source : engine::FindObjectsOfType<engine::AudioSource>())
        if (source->isPlaying() && source->clip() && source->clip()->name().find("GetAchievment") != std::string::npos &&
            engine::Vec3::Distance(source->transform()->position(), at) < 2)
            played = true;
    EXPECT_TRUE(played) << "the achievement sound plays at the player";
    // The pop-up goes by itself.
    Run(content::Achievements::PopUpSeconds + 0.5f);
    EXPECT_FALSE(popUp->activeInHierarchy());
}

TEST_F(GameSceneAchievements, ADeathCountsOnceWithTheCauseOfItsKillingHit) {
    Start();
    auto* deaths = GameObject::Find("GameEventManager/Never Give Up")->GetComponent<M::Achievement>();
    auto* daredevil = GameObject::Find("GameEventManager/Daredevil")->GetComponent<M::SuicideAchievment>();
    ASSERT_EQ(deaths->achiveParams.achiveCounter, 0);
    auto* body = Game::Players::Player::Current();
    body->OnHit(Game::Damage::DamageType::Water, nullptr, 1e6f, Vector3(0), Vector3(0), 0);
    Frames(3);
    EXPECT_EQ(deaths->achiveParams.achiveCounter, 1);
    EXPECT_EQ(std::count(daredevil->deathYouNeed.begin(), daredevil->deathYouNeed.end(), Game::DethType::Drowing), 0);
    EXPECT_EQ(daredevil->deathYouNeed.size(), 4u);
    // A second report while the sequence runs is no second death.
    Game::Players::PlayerDieManager::Instance()->OnPlayerDie();
    EXPECT_EQ(deaths->achiveParams.achiveCounter, 1);
}

TEST_F(GameSceneAchievements, TheCarThiefListsTheParkedModelsTheTaxiAmongThem) {
    Start();
    auto* thief = GameObject::Find("GameEventManager/Car Thief")->GetComponent<M::CarThiefAchievement>();
    for (auto* car : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>()) {
        const auto model = car->Cabin()->Name;
        EXPECT_NE(std::find(thief->carsYouNeed.begin(), thief->carsYouNeed.end(), model), thief->carsYouNeed.end())
            << engine::ToString(model);
    }
    bool taxi = false;
    for (auto* car : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
        taxi |= car->Cabin()->Name == Game::Vehicles::VehicleList::Taxi;
    EXPECT_TRUE(taxi);
}

}  // namespace
}  // namespace missions_test
