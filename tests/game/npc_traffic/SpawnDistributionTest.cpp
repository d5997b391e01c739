// Weighted template lists on a seeded generator: the pick and its fall-through, normalising with
// halves to even, the two blends, the log line; the seat-driver choice; and the traffic's two
// set-up steps over a small sector grid: one mix per sidewalk sector, and the pools prepared for
// everything traffic can take.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Combat.h"
#include "content/Content.h"
#include "content/Npcs.h"
#include "engine/scene/SceneAll.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/PrefabDistribution.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Yard.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Traffic::CivilianWeightObject;
using Game::Traffic::PrefabDistribution;
using Game::Traffic::TrafficManager;
using Game::Traffic::VehicleDriversWeight;

// Finds the named template or registers one that builds a bare object. The same name gives the
// same pointer each time, so tests can compare picks by address.
const engine::Template* Plain(const std::string& name) {
    if (const engine::Template* t = engine::Templates::Find(name)) return t;
    return &engine::Templates::Register(name, [](GameObject&) {});
}

// Keeps the order of the given pairs, which matters for the fall-through to the last entry and for
// the order of a blend.
PrefabDistribution Weights(std::vector<std::pair<std::string, float>> chances) {
    PrefabDistribution d;
    for (auto& [name, w] : chances) d.Chances.push_back({Plain(name), w});
    return d;
}

// Keyed by name, so the order of the entries is lost; where order counts, the tests read Chances
// directly.
std::map<std::string, float> Percents(const PrefabDistribution& d) {
    std::map<std::string, float> out;
    for (const auto& c : d.Chances) out[c.Prefab->name()] = c.Percent;
    return out;
}

class SpawnDistributionTest : public skyline_test::EngineTest {};

TEST_F(SpawnDistributionTest, NormalisingGivesSharesOfAHundredRoundedToTwoDecimalsHalvesToEven) {
    struct Case {
        std::vector<float> weights;
        std::vector<float> percents;
    };
    // Each share is weight / sum x 100, rounded by itself. Three equal weights therefore give
    // 33.33 each and add up to 99.99; the missing 0.01 is not handed to any entry.
    const Case cases[] = {
        {{1, 1, 2}, {25, 25, 50}},
        {{1, 1, 1}, {33.33f, 33.33f, 33.33f}},
        {{1, 31}, {3.12f, 96.88f}},  // 3.125 and 96.875: the even neighbours
        {{0, 0}, {0, 0}},            // nothing to share: left as it is, not NaN
        {{}, {}},
    };
    for (const Case& c : cases) {
        PrefabDistribution d;
        // Names by index keep the templates distinct, even where the weights are equal.
        for (std::size_t i = 0; i < c.weights.size(); ++i) d.Chances.push_back({Plain("T" + std::to_string(i)), c.weights[i]});
        // Works in place and returns the same object, which is what lets the log checks chain
        // GetStatusForLog onto it.
        PrefabDistribution& same = d.Normalize();
        EXPECT_EQ(&same, &d);
        std::vector<float> got;
        for (const auto& ch : d.Chances) got.push_back(ch.Percent);
        ASSERT_EQ(got.size(), c.percents.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.percents[i]) << i;
    }
}

TEST_F(SpawnDistributionTest, ThePickFollowsTheWeightsFallsToTheLastAndGivesNoneWhenEmpty) {
    // A fixed seed repeats the same draws on each run, so the counts below cannot vary by chance.
    engine::Rng rng(7);
    // The zero weight stands between two others, where a comparison that let equality through
    // could pick it.
    const PrefabDistribution d = Weights({{"A", 1}, {"Zero", 0}, {"B", 3}});
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[d.GetRandomPrefab(rng)->name()];
    EXPECT_EQ(counts["Zero"], 0) << "a zero weight is never picked between others";
    // About 1000 of the 4000 picks should be A. The tolerance of 0.03 is 120 picks, more than four
    // standard deviations.
    EXPECT_NEAR(counts["A"] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts["B"] / 4000.0, 0.75, 0.03);

    EXPECT_EQ(Weights({{"Only", 0}}).GetRandomPrefab(rng), Plain("Only")) << "no chance exceeds r: the last";
    EXPECT_EQ(PrefabDistribution{}.GetRandomPrefab(rng), nullptr);
    // The overload without a generator has to handle the empty list too.
    EXPECT_EQ(PrefabDistribution{}.GetRandomPrefab(), nullptr);
}

TEST_F(SpawnDistributionTest, BlendsMergeByTemplateInOrderAndWeighByInverseDistance) {
    // Weights are added as they stand: A 1 + 2 = 3, B 1, C 2, of 6 in all, so 50, 16.67 and 33.33.
    // Normalising each mix first would have given B and C 25 each.
    const auto avg = PrefabDistribution::AverageDistribution({Weights({{"A", 1}, {"B", 1}}), Weights({{"C", 2}, {"A", 2}})});
    // A occurs in both mixes but fills one entry, at the place where it was first met.
    ASSERT_EQ(avg.Chances.size(), 3u);
    EXPECT_EQ(avg.Chances[0].Prefab, Plain("A"));
    EXPECT_EQ(avg.Chances[2].Prefab, Plain("C"));
    EXPECT_EQ(Percents(avg), (std::map<std::string, float>{{"A", 50}, {"B", 16.67f}, {"C", 33.33f}}));

    // Distances 1 and 3: weights 0.75 and 0.25 of each normalised mix.
    const auto near = PrefabDistribution::AverageDistanceDistribution({{Weights({{"A", 1}}), 1.0f}, {Weights({{"B", 5}}), 3.0f}});
    // B's weight of 5 has no effect, because a mix with one entry normalises to the same share
    // whatever its weight.
    EXPECT_EQ(Percents(near), (std::map<std::string, float>{{"A", 75}, {"B", 25}}));
    // A share under 0.1 is dropped: 100 x (1/2000) / (1 + 1/2000) is about 0.05.
    const auto far = PrefabDistribution::AverageDistanceDistribution({{Weights({{"A", 1}}), 1.0f}, {Weights({{"B", 1}}), 2000.0f}});
    // The dropped template stays in the list with 0 rather than being removed, and A is brought
    // back up to a full 100.
    EXPECT_EQ(Percents(far), (std::map<std::string, float>{{"A", 100}, {"B", 0}}));
    // A marker at distance 0 takes the mix instead of making it NaN.
    const auto here = PrefabDistribution::AverageDistanceDistribution({{Weights({{"A", 1}}), 0.0f}, {Weights({{"B", 1}}), 1.0f}});
    EXPECT_EQ(Percents(here), (std::map<std::string, float>{{"A", 100}, {"B", 0}}));

    // One line per entry in list order, each closed by a newline, and whole numbers carry no
    // decimals.
    EXPECT_EQ(Weights({{"A", 1}, {"B", 1}, {"C", 2}}).Normalize().GetStatusForLog(), "25% - A\n25% - B\n50% - C\n");
    EXPECT_EQ(Weights({{"A", 1}, {"B", 1}, {"C", 1}}).Normalize().GetStatusForLog(), "33.33% - A\n33.33% - B\n33.33% - C\n");
}

TEST_F(SpawnDistributionTest, TheSeatDriverIsAPickOfTheVehiclesEntryElseTheDefaultWithALog) {
    // The DummyDriver component is what makes a template count as a driver; those from Plain have
    // none.
    auto driver = [](const std::string& name) -> const engine::Template* {
        if (const engine::Template* t = engine::Templates::Find(name)) return t;
        return &engine::Templates::Register(name, [](GameObject& r) { r.AddComponent<Game::Vehicles::DummyDriver>(); });
    };
    GameObject* holder = GameObject::Create("Drivers");
    auto* weights = holder->AddComponent<VehicleDriversWeight>();
    weights->DefaultDriver = driver("DefaultDriver");
    // Taxi has an entry whose pick is no driver, so it falls back to the default. Sedan is listed
    // twice and the first entry wins, so the second one's driver must not turn up. Truck has no
    // entry at all.
    weights->VehicleDistributions = {{Plain("Taxi"), Weights({{"NotADriver", 1}})},
                                     {Plain("Sedan"), PrefabDistribution{{{driver("SedanDriver"), 1}}}},
                                     {Plain("Sedan"), PrefabDistribution{{{driver("Unreached"), 1}}}}};
    struct Case {
        const char* vehicle;
        const engine::Template* expected;
        bool logged;
    };
    // The switch is static and outlives this test's objects, so it is turned off again below.
    Game::GameManager::ShowDebugs = true;
    for (const Case& c : {Case{"Sedan", driver("SedanDriver"), false}, Case{"Taxi", weights->DefaultDriver, true},
                          Case{"Truck", weights->DefaultDriver, true}}) {
        // Cleared for each case, so a message left by the previous vehicle cannot satisfy the
        // check.
        log.Clear();
        EXPECT_EQ(weights->GetVehicleDriver(Plain(c.vehicle)), c.expected) << c.vehicle;
        EXPECT_EQ(log.Contains(std::string("Driver for '") + c.vehicle + "' not find"), c.logged) << c.vehicle;
    }
    Game::GameManager::ShowDebugs = false;
    log.Clear();
    EXPECT_EQ(weights->GetVehicleDriver(Plain("Truck")), weights->DefaultDriver);
    EXPECT_EQ(log.entries().size(), 0u) << "quiet without the debug switch";
}

// A 5 x 5 grid of 10 m sectors from (-25, -25), pools, and markers set down where a test says.
class TrafficSetUpTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        skyline_test::LoadTestScene("TrafficSetUpTest", 93, [] {
            auto* sectors = GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
            sectors->SectorSize = 10;
            sectors->SectorLineCount = 5;
            GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
            GameObject::Create("CiviliansWeightPoints");
        });
        // The managers are looked up after the scene has run one frame.
        Frame();
        sectors = Game::SectorManager::Instance();
        pools = Game::PoolManager::Instance();
    }
    // Stands at the centre of its sector, so distances between markers and sectors come out in
    // whole grid steps. The name carries the sector number, which the report on an unsuitable
    // template quotes.
    CivilianWeightObject* Marker(int sector, PrefabDistribution mix) {
        auto* go = GameObject::Create("Marker" + std::to_string(sector), GameObject::Find("CiviliansWeightPoints")->transform());
        go->transform()->SetPosition(sectors->GetSectorCenter(sector));
        auto* m = go->AddComponent<CivilianWeightObject>();
        m->Distribution = std::move(mix);
        return m;
    }
    // Looks names up without registering them, unlike Plain, so the content has to be registered
    // first, as SetUp does.
    static PrefabDistribution People(std::vector<std::pair<std::string_view, float>> chances) {
        PrefabDistribution d;
        for (auto [name, w] : chances) d.Chances.push_back({engine::Templates::Find(name), w});
        return d;
    }

    Game::SectorManager* sectors = nullptr;
    Game::PoolManager* pools = nullptr;
    // Its address is all the tests use: a sector with at least one point in its list counts as a
    // sidewalk.
    Game::Traffic::RoadPoint point;
};

TEST_F(TrafficSetUpTest, EverySidewalkSectorGetsTheMixOfTheMarkersAroundItOrTheNearestBlended) {
    namespace N = content::Npcs;
    // Sector = x + 5 z. Sidewalks in 6 (1,1), 7 (2,1), 8 (3,1) and the far corner 24 (4,4).
    TrafficManager::SidewalkPointsBySector sidewalks{{6, {&point}}, {7, {&point}}, {8, {&point}}, {24, {&point}}, {15, {}}};
    // The order counts, since each marker is blended into what earlier ones left. Grid places are
    // (0,0), (3,0), (2,2) and (0,4), and a marker reaches the sectors that touch its own, corners
    // included.
    std::vector<CivilianWeightObject*> markers = {
        Marker(0, People({{N::Civilian, 1}})),                     // around it: 6
        Marker(3, People({{N::GangMember, 3}, {N::Civilian, 1}})),  // around it: 7, 8
        Marker(12, People({{N::PoliceOfficer, 1}, {"Taxi", 1}})),   // around it: 6, 7, 8
        Marker(20, People({{N::PoliceOfficer, 1}})),                // around it: none
    };
    TrafficManager::SectorDistributions result;
    TrafficManager::InitDistribution(markers, sidewalks, *sectors, pools, true, result);

    EXPECT_EQ(Percents(result.at(0)), (std::map<std::string, float>{{"Civilian", 1}})) << "its own sector, as it stands";
    // A marker's own sector gets an entry even without a sidewalk, and even if no sidewalk lies
    // around it.
    EXPECT_TRUE(result.contains(20));
    // The existing mix blended with the marker's, weights as they stand.
    EXPECT_EQ(Percents(result.at(6)), (std::map<std::string, float>{{"Civilian", 33.33f}, {"PoliceOfficer", 33.33f}, {"Taxi", 33.33f}}));
    // Gang 3 and civilian 1 from sector 3 meet police 1 and taxi 1 from sector 12: 3 of 6 is 50,
    // and 1 of 6 is 16.67.
    EXPECT_EQ(Percents(result.at(8)),
              (std::map<std::string, float>{{"GangMember", 50}, {"Civilian", 16.67f}, {"PoliceOfficer", 16.67f}, {"Taxi", 16.67f}}));
    // Sectors 7 and 8 are reached by the same two markers, 3 and 12.
    EXPECT_EQ(Percents(result.at(7)), Percents(result.at(8)));
    EXPECT_FALSE(result.contains(15)) << "an empty point list is no sidewalk";

    // Reached by no marker: the three nearest (distances 2.83, 4, 4.12; not the corner's 5.66)
    // blended by inverse distance.
    ASSERT_TRUE(result.contains(24));
    const auto far = Percents(result.at(24));
    ASSERT_EQ(far.size(), 4u);
    // The inverse distances 0.354, 0.25 and 0.243 give sector 12 a share of 41.79 %, sector 20
    // 29.55 % and sector 3 28.67 %. Gang members are three quarters of the last, 21.50. Police
    // take half of the first and all of the second, 20.89 + 29.55 = 50.44.
    EXPECT_NEAR(far.at("GangMember"), 21.5f, 0.02f);
    EXPECT_NEAR(far.at("Civilian"), 7.17f, 0.02f) << "only the gang marker's civilians";
    EXPECT_NEAR(far.at("PoliceOfficer"), 50.44f, 0.02f);
    EXPECT_NEAR(far.at("Taxi"), 20.89f, 0.02f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Sector #24\n" + result.at(24).GetStatusForLog()));

    // Only NPC templates get their pools of 2; the others are reported.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Weight object 'Marker12' contains not suitable prefab = Taxi"));
    // Civilians and police officers each appear in two markers, yet their pools hold 2 and not 4.
    for (auto kind : {N::Civilian, N::GangMember, N::PoliceOfficer}) EXPECT_EQ(pools->VacantCount(kind), 2) << kind;
    EXPECT_EQ(pools->GetPoolConfig("Taxi"), nullptr);
}

TEST_F(TrafficSetUpTest, ThePreFillPreparesFivePerTemplateTrafficCanTakeEachCollectedOnce) {
    namespace N = content::Npcs;
    // Civilian stands in both markers to show that it is collected once, and Taxi shows that a
    // template that is no NPC is left out.
    Marker(0, People({{N::Civilian, 1}, {"Taxi", 1}}));
    Marker(1, People({{N::Civilian, 2}, {N::GangMember, 1}}));
    auto* model = Plain("SeatModel");
    auto* body = engine::Templates::Find(N::PoliceOfficer);
    // A driver brings two more templates with it, its model and its body, and both have to be
    // followed from the component.
    const engine::Template& driver = engine::Templates::Register("SeatDriver", [model, body](GameObject& r) {
        auto* d = r.AddComponent<Game::Vehicles::DummyDriver>();
        d->DriverModel = model;
        d->DriverNPC = body;
    });
    const engine::Template& car = engine::Templates::Register("PreFillCar", [](GameObject& r) {
        auto* v = r.AddComponent<Game::Vehicles::DrivableCar>();
        v->VehicleSpecificPrefab = Plain("PreFillCabin");
        v->VehicleControllerPrefab = Plain("PreFillController");
        // The status sits on a child object, so the wreck is found only by searching below the
        // car's root.
        GameObject::Create("Status", r.transform())->AddComponent<Game::Vehicles::VehicleStatus>()->DestroyReplace = Plain("PreFillWreck");
    });
    auto* weights = GameObject::Create("Drivers")->AddComponent<VehicleDriversWeight>();
    // Taxi stands among the drivers without a DummyDriver component, so it must be skipped here as
    // well.
    weights->VehicleDistributions = {{&car, PrefabDistribution{{{&driver, 1}, {Plain("Taxi"), 1}}}}};

    TrafficManager::PreInitSources sources;
    sources.CiviliansWeightPoints = GameObject::Find("CiviliansWeightPoints");
    sources.DriversWeight = weights;
    // The same car is also the key of the driver entry, so its parts can be reached by two ways
    // and still must be listed once.
    sources.CopVehiclesPrefab = {&car};
    sources.TrafficDriverPrefab = Plain("TrafficDriver");
    sources.AutopilotPrefab = Plain("Autopilot");
    const auto collected = TrafficManager::PreInitPrefabs(sources, *pools);

    std::vector<std::string> names;
    for (auto* t : collected) names.push_back(t->name());
    const std::vector<std::string> expected = {
        "Civilian", std::string(content::Combat::SimpleController), std::string(content::Combat::PedestrianController),
        std::string(content::Combat::SmartController), "GangMember", "SeatDriver", "SeatModel", "PoliceOfficer",
        "PreFillCabin", "PreFillController", "PreFillWreck"};
    // The order is fixed too: each template is followed by what it needs. Civilian brings three
    // controllers, GangMember adds none because they are already listed, then come the driver with
    // its model and body, and last the car's parts.
    EXPECT_EQ(names, expected);
    for (const std::string& name : expected) EXPECT_EQ(pools->VacantCount(name), 5) << name;
    // These three get pools of five as well but are not part of the returned list.
    for (const char* name : {"TrafficDriver", "Autopilot", "PreFillCar"}) EXPECT_EQ(pools->VacantCount(name), 5) << name;
    // No pool was set up for Taxi, although both a marker and a driver entry name it.
    EXPECT_EQ(pools->GetPoolConfig("Taxi"), nullptr);
}

}  // namespace
