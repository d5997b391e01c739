// The missions in the Game scene, played as a player would after the deferred read: the first
// mission from its start point on foot; its sub-mission, which appears once the first is done,
// from its start into the car parked by the player start, to the drive point, to the drop and
// out; rewards reach the player values and "QwestStatus" is stored. A second run lets the timed
// mission run out.
//
// Vehicle entry does not seat the body yet: the test seats it as entry will (body kinematic, its
// collider and sensor off, riding on the seat) and leaves its marker collider on, which is what
// the vehicle points meet.

#include <memory>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "game/player/DontGoThroughThings.h"
#include "game/core/BackgroundMusic.h"
#include "game/shop/ShopManager.h"
#include "game/missions/Achievement.h"
#include "game/ui/UIGame.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/game/missions/MissionsFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace missions_test {
namespace {

using Game::Economy::PlayerInfoManager;
using Game::Vehicles::DrivableCar;

class GameSceneQuests : public MissionsTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::Input::SetSource(script);
        engine::SceneManager::LoadScene("Game");
        WaitForRead();
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        MissionsTest::TearDown();
    }

    // The dialogs closed, then the completion panel by its button, as the player does.
    void ClosePanels() {
        CloseDialogs();
        auto* panel = Q::QwestCompletePanel::Instance();
        if (!panel->Showing()) return;
        GameObject::Find("UI/Canvas/MissionComplete/Box/Close")->GetComponent<engine::Button>()->onClick.Invoke();
        for (int i = 0; i < 60 && panel->Showing(); ++i) Frame();
    }
    Game::Players::Player* body() { return Game::Players::PlayerManager::Instance()->Player.get(); }
    Q::Qwest* Active() { return hub()->ActiveQwests.empty() ? nullptr : hub()->ActiveQwests.front().get(); }

    // The body set down at p (on the ground it stands on), at rest.
    void Place(const Vector3& p) {
        auto* rb = body()->GetComponent<engine::Rigidbody>();
        body()->transform()->SetPosition(p + Vector3(0, 0.05f, 0));
        rb->SetVelocity(Vector3(0));
        // A teleport, not a move: the tunnelling guard starts from here.
        auto* guard = body()->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(body()->transform()->position() + guard->offset);
        Frames(3);
        ClosePanels();
    }
    // The current task's point, where the arrow points.
    Vector3 TargetPosition() {
        engine::Transform* t = Active() ? Active()->GetQwestTarget() : nullptr;
        EXPECT_NE(t, nullptr);
        return t ? t->position() : Vector3(0);
    }

    DrivableCar* CarNear(const Vector3& at) {
        DrivableCar* best = nullptr;
        for (auto* car : engine::FindObjectsOfType<DrivableCar>())
            if (!best || engine::Vec3::Distance(car->transform()->position(), at) <
                             engine::Vec3::Distance(best->transform()->position(), at))
                best = car;
        return best;
    }
    // Seats the body in the car and takes the wheel, as vehicle entry does.
    void GetIn(DrivableCar* car) {
        auto* player = body();
        auto* interactions = Game::Players::PlayerInteractionsManager::Instance();
        interactions->LastDrivableVehicle = car;
        interactions->inVehicle = true;
        player->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        player->GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
        player->CharacterSensor->gameObject()->SetActive(false);
        player->GetComponent<Game::Players::DontGoThroughThings>()->SetEnabled(false);
        player->SetEnabled(false);
        player->transform()->SetParent(car->transform(), false);
        player->transform()->SetLocalPosition(Vector3(0, 0.3f, 0));
        car->Drive(player);
        Frame();
        ClosePanels();
    }
    // The car placed at p with the body in it, for a few steps.
    void DriveTo(DrivableCar* car, const Vector3& p) {
        auto* rb = car->MainRigidbody();
        car->transform()->SetPosition(p + Vector3(0, 0.3f, 0));
        rb->SetVelocity(Vector3(0));
        Frames(3);
        ClosePanels();
    }
    // Out of the car beside it, as vehicle exit does; the get-out event follows the door.
    void GetOut(DrivableCar* car) {
        auto* player = body();
        auto* interactions = Game::Players::PlayerInteractionsManager::Instance();
        const Vector3 beside = car->transform()->position() + car->transform()->right() * 2.5f;
        player->transform()->SetParent(nullptr, true);
        player->transform()->SetPosition(beside);
        player->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
        player->GetComponent<engine::CapsuleCollider>()->SetEnabled(true);
        player->CharacterSensor->gameObject()->SetActive(true);
        player->GetComponent<Game::Players::DontGoThroughThings>()->SetEnabled(true);
        player->SetEnabled(true);
        interactions->inVehicle = false;
        car->GetOut();
        Frames(250);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& d : Game::Missions::DialogManager::Instance()->Shown()) out.push_back(d.DialogName);
        return out;
    }
};

TEST_F(GameSceneQuests, TheFirstMissionAndItsSubMissionPlayFromTheirStartsAndPay) {
    ASSERT_EQ(hub()->availableQwests.size(), 4u);
    Q::Qwest* first = qwest("FirstSteps");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qwest("Courier")->ParentQwest.lock().get(), first);

    const float gangBefore = Game::Factions::FactionsManager::Instance()->GetPlayerRelationsValue(Game::Factions::Faction::Gang);
    // On foot into the start point: the mission starts with its dialog and points at its first
    // point.
    Place(first->StartPosition);
    ASSERT_EQ(Active(), first);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"FirstStepsStart", "FirstStepsWalk"}));
    EXPECT_TRUE(hub()->QwestArrow->gameObject()->activeSelf());
    // Walked in: set down 6 m short of the point, the body walks north to it on the W key
    // (through the desktop feeder, the camera behind it looking north).
    const Vector3 point = TargetPosition();
    engine::DevFeeder::SetEnabled(true);
    Place(point - Vector3(0, 0.2f, 6));
    const Vector3 before = body()->transform()->position();
    script->KeyDown(engine::KeyCode::W);
    for (int i = 0; i < 150 && Active()->GetCurrentTask() == first->TasksList[0].get(); ++i) Frame();
    script->KeyUp(engine::KeyCode::W);
    EXPECT_EQ(Active()->GetCurrentTask(), first->TasksList[1].get());
    EXPECT_GT(body()->transform()->position().z - before.z, 3) << "walked there";
    EXPECT_LT(engine::Vec3::Distance(body()->transform()->position(), point), 2.5f);
    Place(TargetPosition() - Vector3(0, 0.2f, 0));
    EXPECT_TRUE(hub()->ActiveQwests.empty());

    // Paid: money, experience, the ammunition item, respect; logged; the status stored.
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    EXPECT_EQ(PlayerInfoManager::Experience(), 200);
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(201));
    auto* factions = Game::Factions::FactionsManager::Instance();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Game::Factions::Faction::Gang), gangBefore - 5);
    for (const char* line : {"'First steps' starting.", "'First steps' complete!", "500$", "+200 EXP", "Rounds9mm"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_EQ(Raw("QwestStatus"),
              "{\"FirstSteps\":true,\"$type\":\"System.Collections.Generic.Dictionary<System.String,System.Boolean>\"}");
    EXPECT_EQ(Q::QwestCompletePanel::Instance()->Header(), "Mission complete");

    // The sub-mission's start point and mark appear at its start.
    Q::Qwest* courier = qwest("Courier");
    ASSERT_EQ(hub()->availableQwests.back().get(), courier);
    bool startPoint = false;
    for (auto* s : hub()->GetComponentsInChildren<Q::QwestStart>())
        startPoint = startPoint || (s->Qwest.lock().get() == courier &&
                                    engine::Vec3::Distance(s->transform()->position(), courier->StartPosition) < 0.01f);
    EXPECT_TRUE(startPoint);
    ASSERT_NE(courier->MarkForMiniMap.get(), nullptr);
    EXPECT_TRUE(courier->MarkForMiniMap->Drawing());

    // The courier: into the car parked by the player start, to the junction, to the drop, out.
    Place(courier->StartPosition);
    ASSERT_EQ(Active(), courier);
    EXPECT_EQ(courier->GetQwestTarget(), nullptr);  // stealing has no target
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    DrivableCar* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    GetIn(car);
    ASSERT_EQ(courier->GetCurrentTask(), courier->TasksList[1].get());
    const Vector3 junction = TargetPosition();
    DriveTo(car, junction);
    ASSERT_EQ(courier->GetCurrentTask(), courier->TasksList[2].get());
    const Vector3 drop = TargetPosition();
    EXPECT_GT(engine::Vec3::Distance(drop, junction), 50);
    DriveTo(car, drop);
    EXPECT_EQ(Shown().back(), "CourierDrop");
    EXPECT_EQ(Active(), courier) << "at the drop, still to get out";
    // The pool may park the same car again on a spot whose sector comes back into view, so its
    // going back is heard rather than read off its state afterwards.
    auto wentBack = std::make_shared<bool>(false);
    Game::PoolManager::Instance()->AddBeforeReturnEvent(
        car->gameObject(), Game::PoolManager::PoolEvent([wentBack](engine::GameObject*) { *wentBack = true; }));
    GetOut(car);
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_TRUE(*wentBack) << "the car left at the drop goes back";
    EXPECT_EQ(PlayerInfoManager::Gems(), 20);
    EXPECT_EQ(PlayerInfoManager::Experience(), 600);
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(102));
    EXPECT_EQ(Raw("QwestStatus"),
              "{\"FirstSteps\":true,\"Courier\":true,\"$type\":\"System.Collections.Generic.Dictionary<System.String,"
              "System.Boolean>\"}")
        << "in the order they were completed";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneQuests, ATimedMissionThatRunsOutFailsAndOffersItselfAgain) {
    Q::Qwest* rush = qwest("Rush");
    ASSERT_NE(rush, nullptr);
    Place(rush->StartPosition);
    ASSERT_EQ(Active(), rush);
    auto* text = timer()->TimerText.get();
    EXPECT_TRUE(text->gameObject()->activeSelf());
    Frames(3);  // its start dialog held the countdown until it closed
    EXPECT_EQ(text->text(), "00:44");
    EXPECT_TRUE(Game::BackgroundMusic::Instance()->PlaysTimeQuestClip());
    // While it runs, the other missions' start points do nothing.
    Place(qwest("FirstSteps")->StartPosition);
    EXPECT_EQ(hub()->ActiveQwests.size(), 1u);
    Frames(45 * 50);
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(hub()->CurrentTimeQwest, nullptr);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_FALSE(Game::BackgroundMusic::Instance()->PlaysTimeQuestClip());
    EXPECT_TRUE(Logged("'Rush hour' failed!"));
    EXPECT_EQ(hub()->availableQwests.back().get(), rush);
    EXPECT_EQ(Q::QwestProfile::QwestStatus().count("Rush"), 0u);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    // Offered again: the start point works again.
    Place(qwest("Patrol")->StartPosition);
    Place(rush->StartPosition);
    EXPECT_EQ(hub()->ActiveQwests.back().get(), rush);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneQuests, TheHudsPauseAndExitSaveTheAchievements) {
    auto* achievement = hub()->gameObject()->AddComponent<Game::Missions::Achievement>();
    achievement->achievementName = "Walker";
    achievement->achiveParams = {false, 7, 10};
    hub()->allAchievements.emplace_back(achievement);
    EXPECT_EQ(Raw("Walker"), "<absent>");
    Game::UIGame::Instance()->Pause();
    EXPECT_EQ(Raw("Walker"),
              "{\"isDone\":false,\"achiveCounter\":7,\"achiveTarget\":10,\"$type\":\"Achievement+SaveLoadAchievmentStruct\"}");
    achievement->achiveParams.achiveCounter = 8;
    Game::UIGame::Instance()->OnExitInMenu.Invoke();
    EXPECT_NE(Raw("Walker").find("\"achiveCounter\":8"), std::string::npos);
}

}  // namespace
}  // namespace missions_test
