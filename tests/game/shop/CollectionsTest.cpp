// The collectibles manager's start on a small scene of its own: the stored flags read, replaced
// when they cannot be read or do not fit the scene's points (an empty scene included), copied
// into the points and counted per kind; the last take of a kind raises its collection event.

#include <string>
#include <vector>

#include "content/PickUpsContent.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "tests/support/EconomyFixture.h"

namespace {

using engine::GameObject;
using Game::Economy::CollectionPickUpsManager;
using Kind = CollectionPickUpsManager::CollectionTypes;

// Starts the collectibles manager on points built by the test and compares its flags, its counts
// per kind and the raw stored texts. Start builds the points, sets up the manager and runs one
// frame, in which the manager reads the profile; whatever a test wants stored must therefore be
// written before Start. This listener records the names of completed collections, while the
// manager's own events report its start and single takes. A take changes the counts at once but
// reaches the store only when the collections are saved.
class CollectionEvents : public engine::Behaviour, public Game::IEvent {
public:
    std::vector<std::string> collections;
    void PickUpCollectionEvent(const std::string& name) override { collections.push_back(name); }
};

class CollectionsTest : public economy_test::EconomyTest {
protected:
    // A container of points of the given kinds (inactive: they place nothing), then the manager.
    CollectionPickUpsManager* Start(const std::vector<Kind>& kinds, bool restart = false) {
        auto* container = GameObject::Create("Collectibles");
        for (Kind k : kinds) {
            auto* go = GameObject::Create("Point");
            go->SetActive(false);
            go->transform()->SetParent(container->transform());
            // The prefab is all that tells the manager a point's kind; the test passes the kind in
            // no other way.
            go->AddComponent<Game::ObjectRespawner>()->ObjectPrefab = engine::Templates::Find(content::PickUps::Collectible(k));
        }
        auto* manager = GameObject::Create("Collections")->AddComponent<CollectionPickUpsManager>();
        manager->collectionsContainer = container->transform();
        manager->restart = restart;
        // The container, the restart flag and this subscription are set after the component is
        // added but before the frame, because the manager does its start in that frame. Subscribed
        // later, the count would stay 0.
        manager->OnManagerInitAction.Add([this] { ++inits; });
        Frame();
        return manager;
    }
    // The exact text the profile holds for one flag, so the tests compare what is stored and not
    // just what reads back.
    static std::string Bool(bool b) { return std::string("{\"$content\":") + (b ? "true" : "false") + ",\"$type\":\"System.Boolean\"}"; }

    int inits = 0;
};

TEST_F(CollectionsTest, StoredFlagsAreKeptWhenTheyFitAndReplacedWhenTheyCannotBeRead) {
    const std::vector<Kind> three{Kind::Brulox, Kind::Brulox, Kind::Zirvane};
    // Stored flags survive only as a whole: one unreadable element or a different number of points
    // turns all of them to false. In the first row the flags true, false, true belong to Brulox,
    // Brulox and Zirvane, so one Brulox counts as taken.
    const struct {
        const char* name;
        std::vector<bool> stored;          // none stored when empty
        std::string damaged;               // raw text of element 1, when set
        std::vector<Kind> points;
        bool restart;
        std::vector<bool> flags;           // after the start
        int bruloxTaken;
    } cases[] = {
        {"fits", {true, false, true}, "", three, false, {true, false, true}, 1},
        {"nothing stored", {}, "", three, false, {false, false, false}, 0},
        {"a point more", {true, false, true}, "", {Kind::Brulox, Kind::Brulox, Kind::Zirvane, Kind::Valdoran}, false,
         {false, false, false, false}, 0},
        {"an unreadable element", {true, true, true}, "not a flag", three, false, {false, false, false}, 0},
        {"restart", {true, true, true}, "", three, true, {false, false, false}, 0},
        {"no points at all", {true}, "", {}, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case's manager stored, or the row with nothing stored would
        // find old flags.
        Game::BaseProfile::ClearArray<bool>("Collections");
        if (!c.stored.empty()) Game::BaseProfile::StoreArray(c.stored, "Collections");
        // Has to follow the storing of the array, which would overwrite the damaged text with a
        // proper flag.
        if (!c.damaged.empty()) SetRaw("Collections1", c.damaged);
        inits = 0;
        auto* manager = Start(c.points, c.restart);
        ASSERT_TRUE(manager->initialized);
        EXPECT_EQ(inits, 1);
        EXPECT_EQ(manager->collectinBools, c.flags);
        // The stored length follows the scene even when it has no points: one stored flag is
        // replaced by an array of length 0.
        EXPECT_EQ(Raw("CollectionsLength"), IntText(static_cast<int>(c.points.size())));
        for (std::size_t i = 0; i < c.flags.size(); ++i) {
            EXPECT_EQ(Raw("Collections" + std::to_string(i)), Bool(c.flags[i])) << i;
            EXPECT_EQ(manager->collectionRespauners[i]->isTaken, c.flags[i]) << i;
            EXPECT_EQ(manager->collectionRespauners[i]->ObjectType, Game::RespawnedObjectType::CollectionItem);
        }
        int brulox = 0;
        for (Kind k : c.points) brulox += k == Kind::Brulox;
        EXPECT_EQ(manager->totalAmmount[Kind::Brulox], brulox);
        EXPECT_EQ(manager->countAmmount[Kind::Brulox], c.bruloxTaken);
        // The container is reached through the manager, so it goes first. Both go at once, so the
        // next case starts without this one's points and manager.
        engine::DestroyImmediate(manager->collectionsContainer->gameObject());
        engine::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(CollectionsTest, TheLastTakeOfAKindRaisesItsCollectionEventAndATakeIsStoredOnlyBySaving) {
    // The first Brulox is already taken, so one more completes that kind; Zirvane has a single
    // point and is complete with its first take.
    Game::BaseProfile::StoreArray(std::vector<bool>{true, false, false}, "Collections");
    auto* manager = Start({Kind::Brulox, Kind::Brulox, Kind::Zirvane});
    auto& listener = *GameObject::Create("Events")->AddComponent<CollectionEvents>();
    Game::GameEvents::Sink().Add(&listener, &listener);
    std::vector<Kind> taken;
    manager->OnElementTakenEvent.Add([&](Kind k) { taken.push_back(k); });

    // The points' objects as their respawn points report them.
    GameObject* second = GameObject::Create("Second");
    GameObject* third = GameObject::Create("Third");
    // Ties each object to its point. ElementWasTaken is given only the object and needs this link
    // to find the flag and the kind.
    manager->OnPickupCreate(manager->collectionRespauners[1].get(), second);
    manager->OnPickupCreate(manager->collectionRespauners[2].get(), third);
    manager->ElementWasTaken(third);
    EXPECT_EQ(listener.collections, (std::vector<std::string>{"Zirvane"}));
    manager->ElementWasTaken(second);
    EXPECT_EQ(listener.collections, (std::vector<std::string>{"Zirvane", "Brulox"}));
    EXPECT_EQ(taken, (std::vector<Kind>{Kind::Zirvane, Kind::Brulox}));
    EXPECT_EQ(manager->countAmmount[Kind::Brulox], 2);
    // Taken again (respawned in the running scene): the count stays, the event runs again.
    manager->ElementWasTaken(second);
    // A count raised by every call would now read 3 of 2. It goes up only when the point's flag
    // was still false, while the kind, being complete, raises its event once more.
    EXPECT_EQ(manager->countAmmount[Kind::Brulox], 2);
    EXPECT_EQ(listener.collections.size(), 3u);
    // An object no point reported changes nothing.
    manager->ElementWasTaken(GameObject::Create("Stray"));
    // Two first takes and the repeated one make three; the stray object adds none.
    EXPECT_EQ(taken.size(), 3u);

    EXPECT_EQ(Raw("Collections1"), Bool(false)) << "until the next save";
    manager->SaveCollections();
    EXPECT_EQ(Raw("Collections1"), Bool(true));
    EXPECT_EQ(Raw("Collections2"), Bool(true));
}

}  // namespace
