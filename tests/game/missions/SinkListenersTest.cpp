// Who hears the game's event sink among the missions: only the hub that registered (a second hub
// stays idle, and none takes over when the registered one goes), and the survival zone manager
// that Instance() gives, whose counts and respawn rule follow it to the next one in the scene.

#include "game/core/GameEvents.h"
#include "game/missions/ZoneManager.h"
#include "tests/game/missions/MissionsFixture.h"
#include "tests/support/Journal.h"

namespace missions_test {
namespace {

using Game::GameEvents::Sink;
using Game::Missions::ZoneManager;
using skyline_test::Journal;
using Strings = std::vector<std::string>;

// A hub's Event that journals "<name>.GetShop".
class NamedEvents : public Game::Missions::IEvent {
public:
    explicit NamedEvents(std::string name) : name(std::move(name)) {}
    void GetShopEvent() override { Journal().push_back(name + ".GetShop"); }
    std::string name;
};

class SinkListenersTest : public MissionsTest {
protected:
    GameEventManager* Hub(const std::string& name) {
        auto* hub = GameObject::Create(name)->AddComponent<GameEventManager>();
        hub->Event = std::make_unique<NamedEvents>(name);
        return hub;
    }
};

TEST_F(SinkListenersTest, OnlyTheRegisteredHubHearsAndItsEventIsReadWhenTheReportArrives) {
    GameEventManager* first = Hub("First");
    Hub("Second");
    ASSERT_EQ(GameEventManager::Registered(), first);
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), Strings{"First.GetShop"});

    Journal().clear();
    first->Event = std::make_unique<NamedEvents>("Swapped");
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), Strings{"Swapped.GetShop"});

    Journal().clear();
    engine::DestroyImmediate(first->gameObject());
    Sink().GetShopEvent();
    EXPECT_TRUE(Journal().empty()) << "the second hub never registered, so it never listened";
}

TEST_F(SinkListenersTest, TheZoneThatInstanceGivesCountsAndAnswersTheRespawnRule) {
    auto* first = GameObject::Create("First")->AddComponent<ZoneManager>();
    auto* second = GameObject::Create("Second")->AddComponent<ZoneManager>();
    second->PlayerRespawn = ZoneManager::PlayerRespawnOptions::Random;
    ASSERT_EQ(ZoneManager::Instance(), first);
    // Deaths count only for the match's own bots.
    auto* botA = GameObject::Create("BotA")->AddComponent<Game::Damage::HitEntity>();
    auto* botB = GameObject::Create("BotB")->AddComponent<Game::Damage::HitEntity>();
    auto* botC = GameObject::Create("BotC")->AddComponent<Game::Damage::HitEntity>();
    first->HitEntities = {engine::Ptr<Game::Damage::HitEntity>(botA), engine::Ptr<Game::Damage::HitEntity>(botB)};
    second->HitEntities = {engine::Ptr<Game::Damage::HitEntity>(botC)};

    Sink().PlayerKillEnemyEvent(botA);
    Sink().BotKilledBySomethingEvent(botB);
    Sink().PlayerHitEnemyEvent(39);
    EXPECT_EQ(first->killedByPlayer, 1);
    EXPECT_EQ(first->AlivePlayers, 98);
    EXPECT_EQ(first->playerPoints, 103);
    EXPECT_EQ(second->AlivePlayers, 100) << "a second manager stays idle";
    EXPECT_EQ(second->playerPoints, 0);
    EXPECT_FALSE(Sink().PlayerRespawnsAtRandom()) << "the first one's option is the one read";

    // Without a registered manager, Instance() finds the next one in the scene: it counts now.
    engine::DestroyImmediate(first->gameObject());
    ASSERT_EQ(ZoneManager::Instance(), second);
    Sink().PlayerKillEnemyEvent(botC);
    EXPECT_EQ(second->killedByPlayer, 1);
    EXPECT_EQ(second->AlivePlayers, 99);
    EXPECT_TRUE(Sink().PlayerRespawnsAtRandom());

    engine::DestroyImmediate(second->gameObject());
    EXPECT_FALSE(Sink().PlayerRespawnsAtRandom());
    EXPECT_EQ(Sink().Count(), 0u);
}

}  // namespace
}  // namespace missions_test
