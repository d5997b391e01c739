// The game's event sink: every report reaches each live listener in the order they were added,
// listeners go with their owner (removed by it, or destroyed with it or its scene), and the match
// rules the player body reads answer only while their owner lives.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/core/GameEvents.h"
#include "game/factions/Faction.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Journal.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::IEvent;
using Game::GameEvents::Sink;
using skyline_test::Journal;
using Strings = std::vector<std::string>;

// A listener that writes "<object>.<operation> <arguments>"; it does not remove itself, so only
// the sink's own owner rule keeps it from being called once gone.
class Ear : public engine::Behaviour, public IEvent {
public:
    void Say(const std::string& what) { Journal().push_back(gameObject()->name() + "." + what); }

    void PlayerDeadEvent(Game::DethType cause) override { Say("PlayerDead " + engine::ToString(cause)); }
    void NpcKilledEvent(const Vector3& p, Game::Factions::Faction faction, Game::Damage::HitEntity* victim,
                        Game::Damage::HitEntity* killer) override {
        Say("NpcKilled " + std::to_string(static_cast<int>(p.x)) + " " + engine::ToString(faction) +
            (victim ? " victim" : " -") + (killer ? " killer" : " -"));
    }
    void PickedQwestItemEvent(const Vector3& p, QwestPickupType type, BaseTask* task) override {
        Say("PickedQwestItem " + std::to_string(static_cast<int>(p.x)) + " " + engine::ToString(type) +
            (task ? " task" : " -"));
    }
    void PointReachedEvent(const Vector3& p, BaseTask* task) override {
        Say("PointReached " + std::to_string(static_cast<int>(p.x)) + (task ? " task" : " -"));
    }
    void PointReachedByVehicleEvent(const Vector3& p, BaseTask* task, Game::Vehicles::DrivableVehicle* v) override {
        Say("PointReachedByVehicle " + std::to_string(static_cast<int>(p.x)) + (task ? " task" : " -") +
            (v ? " vehicle" : " -"));
    }
    void GetIntoVehicleEvent(Game::Vehicles::DrivableVehicle* v) override { Say(v ? "GetInto vehicle" : "GetInto -"); }
    void GetOutVehicleEvent(Game::Vehicles::DrivableVehicle* v) override { Say(v ? "GetOut vehicle" : "GetOut -"); }
    void PickUpCollectionEvent(const std::string& name) override { Say("PickUpCollection " + name); }
    void GetLevelEvent(int level) override { Say("GetLevel " + std::to_string(level)); }
    void GetShopEvent() override { Say("GetShop"); }
    void VehicleDrawingEvent(Game::Vehicles::DrivableVehicle* v) override {
        Say(v ? "VehicleDrawing vehicle" : "VehicleDrawing -");
    }
    void PlayerCarrierChangedEvent() override { Say("PlayerCarrierChanged"); }
    void PlayerKillEnemyEvent(Game::Damage::HitEntity*) override { Say("PlayerKillEnemy"); }
    void BotKilledBySomethingEvent(Game::Damage::HitEntity*) override { Say("BotKilledBySomething"); }
    void PlayerHitEnemyEvent(float damage) override { Say("PlayerHitEnemy " + std::to_string(static_cast<int>(damage))); }
    void PlayerDeathSequenceEvent() override { Say("PlayerDeathSequence"); }

    // Runs inside the next report this ear hears, before it journals.
    std::function<void()> onHear;
};

// Ears that act while a report goes round.
class ActingEar : public Ear {
public:
    void GetShopEvent() override {
        if (onHear) {
            auto act = std::move(onHear);
            onHear = nullptr;
            act();
        }
        Ear::GetShopEvent();
    }
};

class Rules : public engine::Behaviour, public Game::IMatchRules {
public:
    bool random = false;
    bool PlayerRespawnsAtRandom() const override { return random; }
};

class EventSinkTest : public skyline_test::EngineTest {
protected:
    template <class T = Ear>
    T* Listening(const std::string& name) {
        auto* ear = GameObject::Create(name)->AddComponent<T>();
        Sink().Add(ear, ear);
        return ear;
    }
};

TEST_F(EventSinkTest, EveryOperationReachesItsOwnOperation) {
    Listening("A");
    // Stand-ins: the sink only passes the pointers on.
    auto* victim = reinterpret_cast<Game::Damage::HitEntity*>(0x10);
    auto* task = reinterpret_cast<Game::GlobalComponent::Qwest::BaseTask*>(0x20);
    auto* vehicle = reinterpret_cast<Game::Vehicles::DrivableVehicle*>(0x30);
    using Game::Factions::Faction;
    using Game::GlobalComponent::Qwest::QwestPickupType;
    const struct Case {
        std::function<void()> report;
        std::string heard;
    } cases[] = {
        {[] { Sink().PlayerDeadEvent(Game::DethType::Falling); }, "A.PlayerDead Falling"},
        {[&] { Sink().NpcKilledEvent(Vector3(3, 0, 0), Faction::Gang, victim, nullptr); }, "A.NpcKilled 3 Gang victim -"},
        {[&] { Sink().PickedQwestItemEvent(Vector3(4, 0, 0), QwestPickupType::Keycard, task); },
         "A.PickedQwestItem 4 Keycard task"},
        {[&] { Sink().PointReachedEvent(Vector3(5, 0, 0), task); }, "A.PointReached 5 task"},
        {[&] { Sink().PointReachedByVehicleEvent(Vector3(6, 0, 0), nullptr, vehicle); },
         "A.PointReachedByVehicle 6 - vehicle"},
        {[&] { Sink().GetIntoVehicleEvent(vehicle); }, "A.GetInto vehicle"},
        {[&] { Sink().GetOutVehicleEvent(vehicle); }, "A.GetOut vehicle"},
        {[] { Sink().PickUpCollectionEvent("Comics"); }, "A.PickUpCollection Comics"},
        {[] { Sink().GetLevelEvent(7); }, "A.GetLevel 7"},
        {[] { Sink().GetShopEvent(); }, "A.GetShop"},
        {[&] { Sink().VehicleDrawingEvent(vehicle); }, "A.VehicleDrawing vehicle"},
        {[] { Sink().PlayerCarrierChangedEvent(); }, "A.PlayerCarrierChanged"},
        {[] { Sink().PlayerKillEnemyEvent(nullptr); }, "A.PlayerKillEnemy"},
        {[] { Sink().BotKilledBySomethingEvent(nullptr); }, "A.BotKilledBySomething"},
        {[] { Sink().PlayerHitEnemyEvent(25); }, "A.PlayerHitEnemy 25"},
        {[] { Sink().PlayerDeathSequenceEvent(); }, "A.PlayerDeathSequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        Journal().clear();
        c.report();
        EXPECT_EQ(Journal(), Strings{c.heard});
    }
}

TEST_F(EventSinkTest, ListenersHearInTheOrderAddedAndGoWithTheirOwner) {
    Ear* a = Listening("A");
    Ear* b = Listening("B");
    Ear* c = Listening("C");
    EXPECT_EQ(Sink().Count(), 3u);
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), (Strings{"A.GetShop", "B.GetShop", "C.GetShop"}));

    // Removed by its owner; the others keep their order, and one added again comes last.
    Journal().clear();
    EXPECT_TRUE(Sink().Remove(a));
    EXPECT_FALSE(Sink().Remove(a)) << "nothing left of that owner";
    Sink().Add(a, a);
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), (Strings{"B.GetShop", "C.GetShop", "A.GetShop"}));

    // Destroyed with its object, without removing itself: never called again.
    Journal().clear();
    engine::DestroyImmediate(b->gameObject());
    EXPECT_EQ(Sink().Count(), 2u);
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), (Strings{"C.GetShop", "A.GetShop"}));

    // One without an owner stays until its token removes it.
    Journal().clear();
    const engine::EventToken token = Sink().Add(nullptr, c);
    Sink().GetLevelEvent(2);
    EXPECT_EQ(Journal(), (Strings{"C.GetLevel 2", "A.GetLevel 2", "C.GetLevel 2"}));
    EXPECT_TRUE(Sink().Remove(token));
    EXPECT_FALSE(Sink().Remove(token));
    Journal().clear();
    Sink().GetLevelEvent(3);
    EXPECT_EQ(Journal(), (Strings{"C.GetLevel 3", "A.GetLevel 3"}));
}

TEST_F(EventSinkTest, ChangesDuringAReportFollowTheEventRules) {
    auto* first = Listening<ActingEar>("First");
    Ear* second = Listening("Second");
    Ear* late = nullptr;
    // While the report goes round: one not yet reached is removed (it does not hear this report),
    // one is added (it hears the next).
    first->onHear = [&] {
        Sink().Remove(second);
        late = Listening("Late");
    };
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), Strings{"First.GetShop"});
    Journal().clear();
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), (Strings{"First.GetShop", "Late.GetShop"}));
    // An object destroyed by a listener during a report is not called in it.
    Journal().clear();
    first->onHear = [&] { engine::DestroyImmediate(late->gameObject()); };
    Sink().GetShopEvent();
    EXPECT_EQ(Journal(), Strings{"First.GetShop"});
}

TEST_F(EventSinkTest, AScenesListenersAndRulesGoWithTheScene) {
    engine::SceneManager::Register("SinkScene", -1, [](engine::Scene&) {
        auto* ear = GameObject::Create("InScene")->AddComponent<Ear>();
        Sink().Add(ear, ear);
        auto* rules = ear->gameObject()->AddComponent<Rules>();
        rules->random = true;
        Sink().AddRules(rules, rules);
    });
    engine::SceneManager::Register("Empty", -1, [](engine::Scene&) {});
    EXPECT_FALSE(Sink().PlayerRespawnsAtRandom()) << "no rules: the body starts where it stands";

    engine::SceneManager::LoadScene("SinkScene");
    Sink().PlayerKillEnemyEvent(nullptr);
    EXPECT_EQ(Journal(), Strings{"InScene.PlayerKillEnemy"});
    EXPECT_TRUE(Sink().PlayerRespawnsAtRandom());

    // Loading another scene in its place unloads it and everything in it.
    engine::SceneManager::LoadScene("Empty");
    Journal().clear();
    Sink().PlayerKillEnemyEvent(nullptr);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Sink().Count(), 0u);
    EXPECT_FALSE(Sink().PlayerRespawnsAtRandom());

    // Rules removed by their owner answer no more, and any live rules saying yes make it yes.
    auto* no = GameObject::Create("No")->AddComponent<Rules>();
    auto* yes = GameObject::Create("Yes")->AddComponent<Rules>();
    yes->random = true;
    Sink().AddRules(no, no);
    Sink().AddRules(yes, yes);
    EXPECT_TRUE(Sink().PlayerRespawnsAtRandom());
    EXPECT_TRUE(Sink().RemoveRules(yes));
    EXPECT_FALSE(Sink().PlayerRespawnsAtRandom());
}

}  // namespace
