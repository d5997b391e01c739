// Achievements below the hub in the quest yard, fed through the game's event sink: each kind
// counts what its row says and completes once (record stored, out of the running list, pop-up,
// reward, completion panel); the list kinds keep their remaining lists in the profile's array
// form; the taxi time adds up over runs; the collection kinds follow the collectibles manager.
// The death cause the death sequence reports is read from the killing hit.

#include <functional>
#include <string>
#include <vector>

#include "content/Vehicles.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerBody.h"
#include "game/damage/HitEntity.h"
#include "game/missions/Achievement.h"
#include "game/player/PlayerDieManager.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

namespace M = Game::Missions;
using Game::DethType;
using Game::Economy::CollectionPickUpsManager;
using Game::Economy::PlayerInfoManager;
using Game::Vehicles::VehicleList;

// Feeds game events to achievements built under a quest hub and checks their counters, their
// completion and what reaches the profile; a smaller group checks how a killing hit is turned into
// a cause of death. Tests load the yard with the achievements they want, raise events through the
// global sink, and look the achievements up again by name. That name is also the profile key of
// the stored record, so loading the yard again with the same names continues from what was saved.
// The expected record text is put together here with the done flag, the counter and the target in
// their stored order.
std::string Record(bool done, int counter, int target) {
    return std::string("{\"isDone\":") + (done ? "true" : "false") + ",\"achiveCounter\":" + std::to_string(counter) +
           ",\"achiveTarget\":" + std::to_string(target) + ",\"$type\":\"Achievement+SaveLoadAchievmentStruct\"}";
}

// Besides the achievements, the yard needs what they react to or report to: a player body, a
// second body, three cars of different models, a pop-up and a collectibles manager.
class AchievementTest : public MissionsTest {
protected:
    // The yard with `add` building achievements under the hub, a pop-up and a collectibles manager.
    void Load(const std::function<void(GameObject& hub)>& add) {
        LoadYard(ListBuilder{}.Text(), [add](GameEventManager& hub) {
            // The picture and the name text are children found by name, so these names must match
            // the ones looked up when the pop-up is checked. It starts switched off so that a test
            // can see it come on.
            auto* popUp = GameObject::Create("PopUp");
            GameObject::Create("Picture", popUp->transform())->AddComponent<engine::Image>();
            GameObject::Create("AchevmentNameText", popUp->transform())->AddComponent<engine::Text>();
            popUp->SetActive(false);
            hub.achievmentUI = popUp;
            GameObject::Create("Collections")->AddComponent<CollectionPickUpsManager>();
            // The player's body and another.
            for (const char* name : {"Hero", "Thug"}) GameObject::Create(name)->AddComponent<Game::Damage::HitEntity>();
            // The cars differ by the template they carry, which is what lets the car-thief and
            // taxi achievements tell them apart.
            for (const auto& [name, model] : {std::pair{"Sedan", content::VehicleTemplates::CarCabin},
                                               std::pair{"Cruiser", content::VehicleTemplates::PoliceCarCabin},
                                               std::pair{"Cab", content::VehicleTemplates::TaxiCarCabin}}) {
                auto* car = GameObject::Create(name);
                // Placed 300 units down, well away from the yard's floor.
                car->transform()->SetPosition({0, -300, 0});
                car->AddComponent<Game::Vehicles::DrivableCar>()->VehicleSpecificPrefab = engine::Templates::Find(model);
            }
            add(*hub.gameObject());
        }, false);
        // Done once the yard exists, since it looks the body up by name. From here on, a kill by
        // this body is a kill by the player.
        Game::PlayerBody::Install(Hit("Hero"));
    }
    // Gives the object and the achievement the same name: the object's name serves the lookup
    // below, and the achievement's name is the key its record is stored under. Call it on the hub
    // while the yard is being built.
    template <class Kind>
    static Kind* Add(GameObject& hub, const std::string& name) {
        auto* a = GameObject::Create(name, hub.transform())->AddComponent<Kind>();
        a->achievementName = name;
        return a;
    }
    static Game::Damage::HitEntity* Hit(const char* name) { return GameObject::Find(name)->GetComponent<Game::Damage::HitEntity>(); }
    static Game::Vehicles::DrivableVehicle* Car(const char* name) {
        return GameObject::Find(name)->GetComponent<Game::Vehicles::DrivableVehicle>();
    }
    static Game::EventSink& Sink() { return Game::GameEvents::Sink(); }
    // Looks below the hub, where Add puts the objects. Asking for the base type works for any
    // kind, which lets one loop treat different achievements alike.
    template <class Kind>
    static Kind* Find(const std::string& name) {
        return GameObject::Find("GameEventManager/" + name)->GetComponent<Kind>();
    }
    // Compares by address against the hub's list of achievements that are still under way.
    bool Running(const M::Achievement* a) {
        for (const auto& r : hub()->activeAchievements)
            if (r.get() == a) return true;
        return false;
    }
};

// The four achievements share one yard, and each must reach its target through its own kind of
// event. Every row stops one event short, checks that nothing is done yet, and then raises the
// last one.
TEST_F(AchievementTest, EachCounterCompletesOnTheEventItsRowNamesAndNotBefore) {
    Load([](GameObject& hub) {
        Add<M::KillAchievement>(hub, "Kills");
        Add<M::DieAchievment>(hub, "Deaths");
        Add<M::GetLevellAchievement>(hub, "Levels");
        Add<M::GetStoreAchievement>(hub, "Buys");
    });
    const Vector3 at(0);
    const auto gang = Game::Factions::Faction::Gang;
    struct Case {
        const char* name;
        // The number matters only to the level row, where it selects the level reached; the other
        // rows raise the same events each time.
        std::function<void(int)> raise;  // the i-th event (from 1)
        int completesAt;
        int counterBefore;  // the counter just before the completing event
    };
    const std::vector<Case> cases = {
        // Kills by others and of no one do not count; every player kill does.
        {"Kills", [&](int) {
             // Three deaths are reported per round and one has the player as killer, so 200 rounds
             // report 600 deaths and count 200.
             Sink().NpcKilledEvent(at, gang, Hit("Thug"), Hit("Thug"));
             Sink().NpcKilledEvent(at, gang, Hit("Thug"), nullptr);
             Sink().NpcKilledEvent(at, gang, Hit("Thug"), Hit("Hero"));
         }, 200, 199},
        {"Deaths", [&](int) { Sink().PlayerDeadEvent(DethType::None); }, 21, 20},
        // Levels 2, 3, then 4: the counter shows 3 after level 3, and level 4 completes.
        {"Levels", [&](int i) { Sink().GetLevelEvent(i + 1); }, 3, 3},
        {"Buys", [&](int) { Sink().GetShopEvent(); }, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Find<M::Achievement>(c.name);
        // Raises all but the completing event: 199 rounds for the kills, 2 for the levels.
        for (int i = 1; i < c.completesAt; ++i) c.raise(i);
        EXPECT_FALSE(a->achiveParams.isDone);
        EXPECT_EQ(a->achiveParams.achiveCounter, c.counterBefore);
        c.raise(c.completesAt);
        EXPECT_TRUE(a->achiveParams.isDone);
        EXPECT_FALSE(Running(a));
        // Done: it hears no more.
        const int counter = a->achiveParams.achiveCounter;
        // A further event of the same kind must leave the counter where completion put it.
        c.raise(c.completesAt + 1);
        EXPECT_EQ(a->achiveParams.achiveCounter, counter);
    }
}

TEST_F(AchievementTest, CompletingStoresTheRecordFillsThePopUpPaysAndShowsThePanel) {
    auto picture = engine::UISprite::Create("Trophy", "", engine::Rect(0, 0, 8, 8));
    Load([&](GameObject& hub) {
        auto* buyer = Add<M::GetStoreAchievement>(hub, "Buyer");
        buyer->achievementPicture = picture;
        buyer->Rewards.MoneyReward = 700;
        // This one gets no picture, so that its completion can show what the pop-up does without
        // one.
        Add<M::DrownTankAchievement>(hub, "Diver")->Rewards.MoneyReward = 5;
    });
    // Taken before the events, so the payment is checked as a difference and the starting balance
    // does not matter.
    const int money = PlayerInfoManager::Money();
    for (int i = 0; i < 10; ++i) Sink().GetShopEvent();
    // Nothing has asked the hub to save, so the record was written by the completion itself.
    EXPECT_EQ(Raw("Buyer"), Record(true, 10, 10));
    GameObject* popUp = hub()->achievmentUI.get();
    EXPECT_TRUE(popUp->activeSelf());
    EXPECT_EQ(popUp->transform()->Find("Picture")->GetComponent<engine::Image>()->sprite(), picture);
    EXPECT_EQ(popUp->transform()->Find("AchevmentNameText")->GetComponent<engine::Text>()->text(), "Buyer");
    EXPECT_EQ(PlayerInfoManager::Money(), money + 700);
    auto* panel = Q::QwestCompletePanel::Instance();
    EXPECT_TRUE(panel->Showing());
    EXPECT_EQ(panel->Header(), "Achievment unlocked");
    EXPECT_EQ(panel->ShownReward().MoneyReward, 700);
    EXPECT_EQ(panel->ShownCount(), 1);

    // Without a picture the picture goes off; only a tank's drowning completes the diver.
    Sink().VehicleDrawingEvent(Car("Sedan"));
    EXPECT_FALSE(Find<M::Achievement>("Diver")->achiveParams.isDone);
    // Created only now, after the sedan's drowning has been shown to leave the achievement open.
    auto* tank = GameObject::Create("Tank")->AddComponent<Game::Vehicles::DrivableTank>();
    Sink().VehicleDrawingEvent(tank);
    EXPECT_TRUE(Find<M::Achievement>("Diver")->achiveParams.isDone);
    EXPECT_FALSE(popUp->transform()->Find("Picture")->gameObject()->activeSelf());
    EXPECT_EQ(popUp->transform()->Find("AchevmentNameText")->GetComponent<engine::Text>()->text(), "Diver");
    // The count goes from 1 to 2, so the second completion showed the panel again even though the
    // first was never dismissed here.
    EXPECT_EQ(panel->ShownCount(), 2);
}

// These achievements strike entries off a list, so the remaining entries must be stored along with
// the record. The yard is loaded several times on the same profile to stand for restarts.
TEST_F(AchievementTest, TheListKindsKeepWhatIsLeftInArrayFormAcrossARestart) {
    // Reused for each load, so the configured lists and the names are identical and any difference
    // afterwards comes from the profile.
    auto build = [](GameObject& hub) {
        Add<M::CarThiefAchievement>(hub, "Thief")->carsYouNeed = {VehicleList::Universal, VehicleList::Police,
                                                                  VehicleList::Taxi};
        Add<M::SuicideAchievment>(hub, "Stunts")->deathYouNeed = {DethType::Drowing, DethType::Falling};
    };
    Load(build);
    // A fresh profile keeps the configured lists; the first save writes them.
    EXPECT_EQ(Find<M::SuicideAchievment>("Stunts")->deathYouNeed.size(), 2u);
    // The sedan is the Universal entry; entering it strikes that entry off, and the second time
    // there is nothing left to strike.
    Sink().GetIntoVehicleEvent(Car("Sedan"));
    Sink().GetIntoVehicleEvent(Car("Sedan"));  // the same model counts once
    Sink().PlayerDeadEvent(DethType::Falling);
    Sink().PlayerDeadEvent(DethType::Shooting);  // not listed
    hub()->SaveAchievements();
    // The target stays at the three cars first configured while the counter shows the one struck
    // off; the two that remain are in the list entries that follow.
    EXPECT_EQ(Raw("Thief"), Record(false, 1, 3));
    // A list is stored as one length and one entry per index, each under the achievement's name
    // plus a suffix. The entries close up after a removal, so Police moves to index 0.
    EXPECT_EQ(Raw("ThiefCarsListLength"), IntText(2));
    EXPECT_EQ(Raw("ThiefCarsList0"), "{\"$content\":\"Police\",\"$type\":\"Game.Vehicle.VehicleList\"}");
    EXPECT_EQ(Raw("ThiefCarsList1"), "{\"$content\":\"Taxi\",\"$type\":\"Game.Vehicle.VehicleList\"}");
    EXPECT_EQ(Raw("StuntsdeathYouNeedLength"), IntText(1));
    EXPECT_EQ(Raw("StuntsdeathYouNeed0"), "{\"$content\":\"Drowing\",\"$type\":\"SuicideAchievment+DethType\"}");

    Load(build);  // the game started again
    auto* thief = Find<M::CarThiefAchievement>("Thief");
    // Three cars are configured again on this load, but the two stored ones replace them.
    EXPECT_EQ(thief->carsYouNeed, (std::vector<VehicleList>{VehicleList::Police, VehicleList::Taxi}));
    // Strikes off Police and leaves Taxi, so the achievement must stay open until the cab is
    // entered.
    Sink().GetIntoVehicleEvent(Car("Cruiser"));
    EXPECT_FALSE(thief->achiveParams.isDone);
    Sink().GetIntoVehicleEvent(Car("Cab"));
    EXPECT_TRUE(thief->achiveParams.isDone);
    auto* stunts = Find<M::SuicideAchievment>("Stunts");
    EXPECT_EQ(stunts->deathYouNeed, std::vector<DethType>{DethType::Drowing});
    Sink().PlayerDeadEvent(DethType::Drowing);
    EXPECT_TRUE(stunts->achiveParams.isDone);

    // A stored list that cannot be read leaves the configured one in place.
    SetRaw("StuntsdeathYouNeed0", "not json");
    // The achievement was completed just above, so its record is put back to unfinished; this way
    // the load is about the list and not about a finished achievement.
    Game::BaseProfile::StoreValue(M::Achievement::SaveLoadAchievmentStruct{false, 0, 2}, "Stunts");
    Load(build);
    EXPECT_EQ(Find<M::SuicideAchievment>("Stunts")->deathYouNeed.size(), 2u);
    // So does one with an entry no death can strike off: the achievement could never complete.
    SetRaw("StuntsdeathYouNeed0", "{\"$content\":7,\"$type\":\"SuicideAchievment+DethType\"}");
    Load(build);
    EXPECT_EQ(Find<M::SuicideAchievment>("Stunts")->deathYouNeed, (std::vector<DethType>{DethType::Drowing, DethType::Falling}));
}

// The target is 600 s, counted down while the player drives a taxi. Progress is stored as whole
// seconds driven, and the time left is worked out from it on the next load.
TEST_F(AchievementTest, TaxiTimeAddsUpOverRunsInWholeSecondsAndOnlyAtTheWheelOfATaxi) {
    auto build = [](GameObject& hub) { Add<M::TaxiDriverAchievement>(hub, "Cabbie"); };
    Load(build);
    auto* cabbie = Find<M::TaxiDriverAchievement>("Cabbie");
    Sink().GetIntoVehicleEvent(Car("Sedan"));
    // Ten seconds in an ordinary car leave the full time standing.
    Run(10, 0.25f);
    EXPECT_FLOAT_EQ(cabbie->timeLeft, 600);
    Sink().GetIntoVehicleEvent(Car("Cab"));
    // The 0.1 s beyond 400 is there to show the fraction being left out of the stored counter.
    Run(400.1f, 0.25f);
    Sink().GetOutVehicleEvent(Car("Cab"));
    // If time still ran after getting out, these ten seconds would make the counter 410 instead of
    // 400.
    Run(10, 0.25f);
    hub()->SaveAchievements();
    EXPECT_EQ(Raw("Cabbie"), Record(false, 400, 600));

    Load(build);
    cabbie = Find<M::TaxiDriverAchievement>("Cabbie");
    // 600 less the stored 400; the extra tenth of a second driven before the restart is not
    // carried over.
    EXPECT_FLOAT_EQ(cabbie->timeLeft, 200);
    Sink().GetIntoVehicleEvent(Car("Cab"));
    // Leaves about one second to go, and the next 1.5 s carry it past zero.
    Run(199, 0.25f);
    EXPECT_FALSE(cabbie->achiveParams.isDone);
    Run(1.5f, 0.25f);
    EXPECT_TRUE(cabbie->achiveParams.isDone);
    EXPECT_FALSE(cabbie->isTimerOn);
}

// The achievements take their target and starting count from the collectibles manager, then follow
// its taken events, each for its own kind.
TEST_F(AchievementTest, CollectionKindsCountTheirOwnKindAndCompleteOnTheirCollectionEvent) {
    Load([](GameObject& hub) {
        Add<M::GetZirvaneCollectionAchievement>(hub, "Zirvanes");
        Add<M::GetBruloxCollectionAchievement>(hub, "Bruloxes");
    });
    using T = CollectionPickUpsManager::CollectionTypes;
    auto* collections = CollectionPickUpsManager::Instance();
    // Totals and counts must be in place before the init action is invoked, because the
    // achievements read them when it fires.
    collections->totalAmmount = {{T::Zirvane, 3}, {T::Brulox, 2}, {T::Valdoran, 0}};
    collections->countAmmount = {{T::Zirvane, 1}, {T::Brulox, 0}, {T::Valdoran, 0}};
    collections->OnManagerInitAction.Invoke();
    auto* zirvanes = Find<M::Achievement>("Zirvanes");
    auto* bruloxes = Find<M::Achievement>("Bruloxes");
    EXPECT_EQ(zirvanes->achiveParams.achiveTarget, 3);
    EXPECT_EQ(zirvanes->achiveParams.achiveCounter, 1);
    EXPECT_EQ(bruloxes->achiveParams.achiveTarget, 2);
    collections->OnElementTakenEvent.Invoke(T::Zirvane);
    collections->OnElementTakenEvent.Invoke(T::Zirvane);
    // A kind that neither achievement collects, so neither counter may move.
    collections->OnElementTakenEvent.Invoke(T::Valdoran);
    // One already held plus the two just taken gives 3.
    EXPECT_EQ(zirvanes->achiveParams.achiveCounter, 3);
    EXPECT_EQ(bruloxes->achiveParams.achiveCounter, 0);
    // Completion comes from this separate event, which names the kind in text; the other
    // achievement hears it too and must stay open.
    Sink().PickUpCollectionEvent("Zirvane");
    EXPECT_TRUE(zirvanes->achiveParams.isDone);
    EXPECT_FALSE(bruloxes->achiveParams.isDone);
    EXPECT_EQ(Raw("Zirvanes"), Record(true, 3, 3));
}

// Needs only two bodies and no quest yard, so it builds on the plain game fixture.
class DeathCauseTest : public skyline_test::GameTest {};

TEST_F(DeathCauseTest, TheKillingHitNamesTheCause) {
    using Game::Damage::DamageType;
    using Game::Players::PlayerDieManager;
    auto* body = engine::GameObject::Create("Body")->AddComponent<Game::Damage::HitEntity>();
    auto* other = engine::GameObject::Create("Other")->AddComponent<Game::Damage::HitEntity>();
    struct Case {
        DamageType type;
        Game::Damage::HitEntity* hitter;
        bool inCar;
        DethType cause;
    };
    // Type, hitter and car decide together. A collision on foot is a fall when the body itself is
    // the hitter, and a car accident when it is another or no one. In a car, the same
    // self-inflicted collision is a car accident, and so is an Instant death, which has no cause
    // on foot.
    const Case cases[] = {
        {DamageType::Water, nullptr, false, DethType::Drowing},
        {DamageType::Explosion, other, false, DethType::Explosion},
        {DamageType::Bullet, other, false, DethType::Shooting},
        {DamageType::Energy, other, false, DethType::Shooting},
        {DamageType::Collision, body, false, DethType::Falling},
        {DamageType::Collision, other, false, DethType::CarAccident},
        {DamageType::Collision, nullptr, false, DethType::CarAccident},
        {DamageType::Collision, body, true, DethType::CarAccident},
        {DamageType::Instant, nullptr, true, DethType::CarAccident},
        {DamageType::MeleeHit, other, false, DethType::None},
        {DamageType::Instant, nullptr, false, DethType::None},
    };
    for (const Case& c : cases) {
        // Both fields are set for each row, so nothing of the previous hit remains when the cause
        // is read from the body.
        body->LastDamageType = c.type;
        body->LastHitOwner = c.hitter;
        EXPECT_EQ(PlayerDieManager::DeathCause(*body, c.inCar), c.cause)
            << engine::ToString(c.type) << (c.inCar ? " in a car" : "");
    }
}

}  // namespace
}  // namespace missions_test
