// Static scenery switched per world sector, and the editor action that collects it.

#include <vector>

#include "game/core/StashHelper.h"
#include "game/core/StashManager.h"
#include "tests/game/core/SectorsFixture.h"

namespace {

using namespace sectors_test;
using engine::LogLevel;
using Game::StashManager;

TEST_F(SectorCheck, StashInstanceFallsBackToASceneSearchOnceTheRegisteredOneIsGone) {
    EXPECT_EQ(StashManager::Instance(), nullptr);
    GameObject* first = GameObject::Create("Stash A");
    auto* registered = first->AddComponent<StashManager>();
    auto* other = GameObject::Create("Stash B")->AddComponent<StashManager>();
    // The first manager added stays the registered one; adding a second does not replace it.
    EXPECT_EQ(StashManager::Instance(), registered);
    engine::Destroy(first);
    // Destroy is deferred, so a frame has to pass before the registered manager is gone and the
    // search can find the other.
    Frame();
    EXPECT_EQ(StashManager::Instance(), other);
}

class Prop : public engine::Component {};
class Marker : public engine::Component {};

TEST_F(SectorCheck, StashSwitchesSceneryWithItsSector) {
    // The viewer starts in sector 55, 5 units short of the border with 56 at x = 100. Sectors here
    // are 100 wide, and their numbers rise by one along x.
    Make({95, 0, 50});
    auto place = [](const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go;
    };
    GameObject* home = place("home 55", {50, 0, 50});
    GameObject* west = place("west 54", {-50, 0, 50});
    GameObject* east = place("east 57", {250, 0, 50});
    GameObject* corner = place("corner 0", {-450, 0, -450});
    GameObject* outside = place("outside", {700, 0, 0});
    auto* stash = GameObject::Create("Stash")->AddComponent<StashManager>();
    // The null entry checks that filing passes over empty slots.
    stash->ObjectsToManage = {home, west, nullptr, east, corner, outside};

    Frame();  // Start files the objects and switches them
    struct State {
        GameObject* object;
        bool on;
    };
    auto expect = [](std::initializer_list<State> states) {
        for (const State& s : states) EXPECT_EQ(s.object->activeSelf(), s.on) << s.object->name();
    };
    // Scenery is on in the viewer's sector and the ones beside it. From 55 that covers 54 but not
    // 57, two sectors away.
    expect({{home, true}, {west, true}, {east, false}, {corner, false}, {outside, false}});
    EXPECT_TRUE(stash->ObjectsToManage.empty());
    // Filing empties the authored list. The object at x = 700 lies beyond the grid, so it is kept
    // under -1 and switched off.
    EXPECT_EQ(stash->ObjectsIn(-1).size(), 1u);

    // Crossing into 56 brings 57 within one sector and leaves 54 two away, so east and west swap
    // states.
    Place({105, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(55));
    expect({{home, true}, {west, false}, {east, true}, {corner, false}, {outside, false}});

    // A destroyed object is skipped, not touched.
    engine::Destroy(east);
    Frame();
    // The jump to 54 puts 57 out of range, so its list is switched while it still holds the
    // destroyed east. East is left out of the check below because its pointer is dead.
    Place({-5, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(56));
    expect({{home, true}, {west, true}, {corner, false}});
}

TEST_F(SectorCheck, EditorActionAppendsTheManagedKindsNotYetListed) {
    // Registered after a scene-wide kind, the city's props are still collected first.
    StashManager::RegisterManagedType<Marker>(StashManager::Scope::Scene);
    StashManager::RegisterManagedType<Prop>(StashManager::Scope::RootCity);
    StashManager::RegisterManagedType<Prop>(StashManager::Scope::RootCity);  // once only

    GameObject* city = GameObject::Create("City");
    auto child = [&](const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        return go;
    };
    GameObject* listedProp = child("listed prop", city);
    listedProp->AddComponent<Prop>();
    GameObject* block = child("block", city);
    // Two levels below the city, so the search has to go deeper than direct children.
    GameObject* newProp = child("new prop", block);
    newProp->AddComponent<Prop>();
    // Carries a managed component but lies outside RootCity, so the city scope must not collect
    // it.
    GameObject* strayProp = child("prop outside the city", nullptr);
    strayProp->AddComponent<Prop>();
    GameObject* marker = child("marker", nullptr);
    marker->AddComponent<Marker>();
    // Has no managed component; it stays listed only because existing live entries are kept.
    GameObject* handPlaced = child("hand placed", nullptr);
    GameObject* gone = child("gone", nullptr);

    GameObject* host = GameObject::Create("Stash");
    auto* stash = host->AddComponent<StashManager>();
    auto* helper = host->AddComponent<Game::StashHelper>();
    stash->RootCity = city;
    stash->ObjectsToManage = {listedProp, gone, nullptr, handPlaced};
    // Destroyed after being listed, which leaves a dead entry beside the plain null one. The
    // update drops both.
    engine::DestroyImmediate(gone);

    helper->UpdateObjects();
    // Surviving entries keep their order and new finds follow, city props before scene-wide
    // markers. The listed prop is not added twice.
    EXPECT_EQ(stash->ObjectsToManage,
              (std::vector<engine::Ptr<GameObject>>{listedProp, handPlaced, newProp, marker}));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Added 2/2 Managing objects found. \nManaging objects: 4"));
    (void)strayProp;
}

}  // namespace
