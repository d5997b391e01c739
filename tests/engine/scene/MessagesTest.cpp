// Messages by name: one-line declarations that chain the base's table, the argument kinds, and
// the one warning for a name nobody takes where the caller expects a receiver.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/platform/Host.h"
#include "tests/engine/scene/SequencesFixture.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

using skyline_test::Journal;

class Door : public Behaviour {
public:
    // Handlers with different parameter lists share one table: Open takes nothing and Knock takes
    // an int, and the sent argument is converted to what the handler declares.
    ENGINE_MESSAGES(Behaviour, {"Open", &Door::Open}, {"Knock", &Door::Knock})
    void Open() { Journal().push_back("Door.Open"); }
    // The number is part of the entry, so a test sees the value after conversion: a sent 2.9f is
    // journalled as "Door.Knock2".
    void Knock(int times) { Journal().push_back("Door.Knock" + std::to_string(times)); }
};

// Adds its own and replaces one of its base's.
class LockedDoor : public Door {
public:
    // Naming Door as the base keeps "Knock" reachable without listing it again. "Open" is replaced
    // by name, not by overriding: Door::Open is not virtual, yet a LockedDoor sent "Open" runs
    // Refuse alone.
    ENGINE_MESSAGES(Door, {"Open", &LockedDoor::Refuse}, {"Lock", &LockedDoor::Lock})
    void Refuse() { Journal().push_back("LockedDoor.Refuse"); }
    void Lock(const std::string& who) { Journal().push_back("LockedDoor.Lock:" + who); }
};

// Declares nothing: it takes what its base takes.
class VaultDoor : public LockedDoor {};

class Scale : public Behaviour {
public:
    ENGINE_MESSAGES(Behaviour, {"Weigh", &Scale::Weigh}, {"Touch", &Scale::Touch})
    void Weigh(float kg) { Journal().push_back("Weigh" + std::to_string(kg)); }
    // Null is an accepted argument here, and the entry spells it out so that a test can tell it
    // from a call that did not come.
    void Touch(GameObject* by) { Journal().push_back(std::string("Touch:") + (by ? by->name() : "null")); }
};

class MessagesTest : public skyline_test::EngineTest {};

}  // namespace

// Each row builds one object in a fresh world, sends it one message, and compares both the journal
// and the returned count with `heard`.
TEST_F(MessagesTest, DeclarationsChainTheBaseTableAndMayReplaceItsNames) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> add;
        const char* message;
        // An empty {} means that no argument is sent; Knock then receives 0.
        MessageArg arg;
        Strings heard;
    };
    const Case cases[] = {
        {"own name", [](GameObject* g) { g->AddComponent<Door>(); }, "Open", {}, {"Door.Open"}},
        {"replaced in the derived type", [](GameObject* g) { g->AddComponent<LockedDoor>(); }, "Open", {}, {"LockedDoor.Refuse"}},
        {"base name reached through the chain", [](GameObject* g) { g->AddComponent<LockedDoor>(); }, "Knock", 3, {"Door.Knock3"}},
        {"own name with a text", [](GameObject* g) { g->AddComponent<LockedDoor>(); }, "Lock", std::string("guard"), {"LockedDoor.Lock:guard"}},
        {"a type that declares nothing inherits", [](GameObject* g) { g->AddComponent<VaultDoor>(); }, "Lock", std::string("vault"), {"LockedDoor.Lock:vault"}},
        {"every component that takes it", [](GameObject* g) { g->AddComponent<Door>(); g->AddComponent<VaultDoor>(); }, "Knock", 2, {"Door.Knock2", "Door.Knock2"}},
        {"a number arrives as float", [](GameObject* g) { g->AddComponent<Scale>(); }, "Weigh", 2, {"Weigh2.000000"}},
        {"a float arrives as int", [](GameObject* g) { g->AddComponent<Door>(); }, "Knock", 2.9f, {"Door.Knock2"}},
        {"a missing argument is a default", [](GameObject* g) { g->AddComponent<Door>(); }, "Knock", {}, {"Door.Knock0"}},
        {"names are exact", [](GameObject* g) { g->AddComponent<Door>(); }, "open", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The world and the journal both outlive an iteration. Without these two resets a row
        // would also see what earlier rows left behind.
        World::Reset();
        Journal().clear();
        auto* go = GameObject::Create("Target");
        c.add(go);
        // SendMessage returns how many components took the message, and each receiver writes one
        // entry, so the list's length is the expected result: Door plus VaultDoor sent "Knock"
        // gives 2, the unmatched "open" gives 0.
        EXPECT_EQ(go->SendMessage(c.message, c.arg), static_cast<int>(c.heard.size()));
        EXPECT_EQ(Journal(), c.heard);
    }
    // An object argument reaches a pointer parameter of its type.
    auto* go = GameObject::Create("Pan");
    // The last row sent "open", which nobody heard, so the journal is empty here and the
    // comparison below sees the two Touch entries only.
    go->AddComponent<Scale>();
    auto* who = GameObject::Create("Hand");
    // The argument travels as the base type Object*; the handler still gets a GameObject* because
    // the object really is one.
    go->SendMessage("Touch", static_cast<Object*>(who));
    go->SendMessage("Touch", static_cast<Object*>(go->GetComponent<Scale>()));  // not an object: null
    EXPECT_EQ(Journal(), (Strings{"Touch:Hand", "Touch:null"}));
}

TEST_F(MessagesTest, ANameNobodyTakesWarnsOnceWhereAReceiverIsExpected) {
    auto* go = GameObject::Create("Hero");
    go->AddComponent<Door>();
    const std::string warning = "No component of 'Hero' takes the message 'Opne'";
    // Plain messages go to whoever listens: silence.
    EXPECT_EQ(go->SendMessage("Opne"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // Where a receiver is expected: one warning per object name and method.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(go->SendMessage("Opne", {}, SendMessageOptions::RequireReceiver), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    // A new method name on the same object adds a second warning, so the repeat guard is not kept
    // per object alone.
    go->SendMessage("Shut", {}, SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No component of 'Hero' takes the message 'Shut'"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    // A received name never warns.
    go->SendMessage("Open", {}, SendMessageOptions::RequireReceiver);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(MessagesTest, AnAnimationEventWithAMisspeltNameWarnsOnceAcrossLoops) {
    auto c = std::make_shared<AnimatorController>("Walker");
    c->AddLayer("Base Layer").AddState("Walk", 0.5f).Loop().AddEvent(0.5f, "Stpe").AddEvent(0.25f, "Open");
    auto* go = GameObject::Create("Walker");
    go->AddComponent<Door>();
    go->AddComponent<Animator>()->SetRuntimeAnimatorController(c);
    // 100 frames of 0.02 s make 2 s, which holds the 0.5 s state four times.
    Frames(100, 0.02f);  // four passes of the loop
    // Four entries prove that events fired on each pass, so the single warning below comes from
    // the repeat guard and not from an event that ran once.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Door.Open"), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No component of 'Walker' takes the message 'Stpe'"));
}

TEST_F(MessagesTest, AHostMessageNoComponentTakesWarnsOnce) {
    // The posts below carry no target, and the expected warning names this object, so its name is
    // part of the test.
    auto* node = GameObject::Create("RewardNode");
    node->AddComponent<Door>();
    for (int i = 0; i < 2; ++i) Host::PostMessage("rewardSucess");
    Host::PostMessage("Open");
    // The journal is read only after frames have run; the test assumes nothing about delivery
    // inside PostMessage itself.
    Frames(2);
    EXPECT_EQ(Journal(), Strings{"Door.Open"});
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No component of 'RewardNode' takes the message 'rewardSucess'"));
}

TEST_F(MessagesTest, SendMessageReachesEveryRegisteredReceiverOnTheObject) {
    auto* go = GameObject::Create("R");
    auto* a = go->AddComponent<scene_test::Runner>();
    auto* b = go->AddComponent<scene_test::Runner>();
    go->AddComponent<scene_test::Counter>();  // registers nothing: skipped
    EXPECT_EQ(go->SendMessage("Tick"), 2);
    EXPECT_EQ(go->SendMessage("Nobody"), 0);
    // The unheard "Nobody" must leave the counters alone, so the sum is still the two calls made
    // by the one "Tick".
    EXPECT_EQ(a->calls + b->calls, 2);
}
