/*
 * Checks an event's listener list through a log of strings: listeners append their label and the
 * argument to a shared vector, and the tests compare that vector with the expected order. The
 * fixture holds one event and one such log, and most tests add listeners, dispatch, then change
 * the list and dispatch again. Entries come from plain callables, from a target with a method, or
 * bound to an engine object whose death ends them. Changes made from inside a running dispatch are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Object.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Has no Object base, so the event is given nothing that tells it when the target dies. The tests
// keep these on the stack and don't dispatch after they go out of scope.
struct Listener {
    Calls* calls;
    std::string name;
    void OnA(int v) { calls->push_back(name + ".A" + std::to_string(v)); }
    void OnB(int v) { calls->push_back(name + ".B" + std::to_string(v)); }
};

// Derives from Object, which lets the event notice its deletion and drop the entries tied to it.
struct Owned : Object {
    Calls* calls = nullptr;
    void OnA(int v) { calls->push_back("owned.A" + std::to_string(v)); }
};

class EventTest : public testing::Test {
protected:
    Event<int> event;
    Calls calls;
    // Captures the name by copy, because callers pass temporaries, and the fixture by pointer to
    // reach the log. Two calls with the same name still give two different callables, which the
    // identity test relies on.
    std::function<void(int)> Record(const std::string& name) {
        return [this, name](int v) { calls.push_back(name + std::to_string(v)); };
    }
};

}  // namespace

TEST_F(EventTest, ListenersRunInOrderAddedAndTwiceWhenAddedTwice) {
    Listener l{&calls, "l"};
    event.Add(Record("x"));
    event.Add(&l, &Listener::OnA);
    event.Add(&l, &Listener::OnA);
    event.Add(Record("y"));
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"x1", "l.A1", "l.A1", "y1"}));
    EXPECT_EQ(event.Count(), 4u);
    calls.clear();
    event(2);  // call syntax dispatches the same way
    EXPECT_EQ(calls.size(), 4u);
}

// The list starts as l.A, x, l.A, l.B. An entry's identity is the target together with the method,
// so removing l.A must leave both x and l.B alone.
TEST_F(EventTest, RemoveByIdentityTakesTheLastAddedEqualEntry) {
    Listener l{&calls, "l"}, other{&calls, "o"};
    event.Add(&l, &Listener::OnA);
    event.Add(Record("x"));
    event.Add(&l, &Listener::OnA);
    event.Add(&l, &Listener::OnB);
    EXPECT_TRUE(event.Contains(&l, &Listener::OnA));
    EXPECT_FALSE(event.Contains(&other, &Listener::OnA));  // same method, other target

    EXPECT_FALSE(event.Remove(&other, &Listener::OnA));
    EXPECT_TRUE(event.Remove(&l, &Listener::OnA));
    event.Invoke(1);
    // The first l.A stays ahead of x: the later of the two equal entries went.
    EXPECT_EQ(calls, (Calls{"l.A1", "x1", "l.B1"}));

    // The second removal takes the one l.A that is left and the third finds none, so Remove
    // reports whether an entry went.
    EXPECT_TRUE(event.Remove(&l, &Listener::OnA));
    EXPECT_FALSE(event.Remove(&l, &Listener::OnA));
    EXPECT_FALSE(event.Contains(&l, &Listener::OnA));
    EXPECT_TRUE(event.Contains(&l, &Listener::OnB));
}

TEST_F(EventTest, RemoveByToken) {
    EventToken a = event.Add(Record("a"));
    EventToken b = event.Add(Record("b"));
    EventToken c = event.Add(Record("c"));
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(event.Remove(b));
    // A used token stays dead: removing it again returns false and must not take a neighbour such
    // as c.
    EXPECT_FALSE(event.Remove(b));
    EXPECT_FALSE(event.Remove(EventToken{9999}));
    event.Invoke(0);
    EXPECT_EQ(calls, (Calls{"a0", "c0"}));
}

TEST_F(EventTest, AddDuringDispatchWaitsForTheNextDispatch) {
    int added = 0;
    event.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        // The counter lets only the first dispatch add a listener. Without it the second dispatch
        // would add another one, and the test would no longer show a single late entry.
        if (added++ == 0) event.Add(Record("late"));
    });
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"first1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"first2", "late2"}));
}

TEST_F(EventTest, RemoveDuringDispatchSkipsEntriesNotYetReached) {
    // The lambdas capture these by reference because the tokens exist only after Add returns. The
    // remover reads the value that is assigned further down, before the dispatch.
    EventToken later = 0, self = 0;
    event.Add([&](int v) {
        calls.push_back("remover" + std::to_string(v));
        event.Remove(later);
    });
    self = event.Add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        event.Remove(self);  // a listener removing itself mid-dispatch
    });
    later = event.Add(Record("later"));
    event.Add(Record("tail"));
    // The remover drops an entry that is still ahead, and the next listener drops itself. The tail
    // must run all the same, so a removal in mid-dispatch may not make the loop step over the
    // entry that follows.
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"remover1", "self1", "tail1"}));
    calls.clear();
    // The remover now passes a token whose entry is already gone, which must do no harm.
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"remover2", "tail2"}));
}

TEST_F(EventTest, ClearDuringDispatchStopsTheRest) {
    // The listener empties the list that is being walked, its own entry included, so the dispatch
    // has to survive that and still not reach the second entry.
    event.Add([&](int) { event.Clear(); });
    event.Add(Record("never"));
    event.Invoke(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(event.HasListeners());
}

TEST_F(EventTest, AssignReplacesEveryEntry) {
    Listener l{&calls, "l"};
    event.Add(Record("a"));
    event.Add(Record("b"));
    event.Assign(Record("only"));
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"only1"}));
    calls.clear();
    event.Assign(&l, &Listener::OnB);  // the last assignment wins
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"l.B2"}));
    EXPECT_EQ(event.Count(), 1u);
}

// Both ways of tying an entry to an object are used, a method of the object and a free callable
// bound to it, next to one entry with no owner.
TEST_F(EventTest, EntriesOfADestroyedObjectAreSkippedAndPruned) {
    auto* owned = new Owned;
    owned->calls = &calls;
    event.Add(owned, &Owned::OnA);
    event.AddBound(owned, Record("bound"));
    event.Add(Record("free"));
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"owned.A1", "bound1", "free1"}));

    delete owned;
    // A new object may take over the freed handle slot; the old entries must stay dead.
    auto* successor = new Owned;
    successor->calls = &calls;
    calls.clear();
    // Counted before any dispatch: of three entries the two tied to the deleted object no longer
    // count, so Count() does not depend on Invoke having run first.
    EXPECT_EQ(event.Count(), 1u);
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"free2"}));
    EXPECT_TRUE(event.HasListeners());

    Event<int> onlyBound;
    onlyBound.AddBound(successor, Record("s"));
    EXPECT_TRUE(onlyBound.HasListeners());
    delete successor;
    // The only entry belongs to a deleted object, so the event must report no listeners although
    // nothing was removed by hand.
    EXPECT_FALSE(onlyBound.HasListeners());
    calls.clear();
    onlyBound.Invoke(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(onlyBound.Count(), 0u);
}

TEST_F(EventTest, ClearAndEmptyDispatch) {
    event.Invoke(1);  // no listeners: nothing happens
    EXPECT_FALSE(event.HasListeners());
    event.Add(Record("a"));
    EXPECT_TRUE(event.HasListeners());
    event.Clear();
    EXPECT_FALSE(event.HasListeners());
    event.Invoke(1);
    EXPECT_TRUE(calls.empty());
}

// A listener value can be built apart from the event, copied, compared, added, and later used as
// the key for Contains and Remove. Plain callables are equal only through copying, while method
// listeners are equal when target and method match.
TEST_F(EventTest, AListenerValueKeepsTheIdentityRules) {
    using L = Event<int>::Listener;
    Listener l{&calls, "l"};
    L plain(Record("p"));
    L copy = plain;
    EXPECT_EQ(copy, plain);                        // copies of one callable are equal
    EXPECT_FALSE(L(Record("p")) == plain);         // another callable is not, whatever it does
    EXPECT_EQ(L(&l, &Listener::OnA), L(&l, &Listener::OnA));
    EXPECT_FALSE(L(&l, &Listener::OnA) == L(&l, &Listener::OnB));

    event.Add(plain);
    event.Add(&l, &Listener::OnA);
    EXPECT_TRUE(event.Contains(copy));
    EXPECT_TRUE(event.Contains(L(&l, &Listener::OnA)));
    EXPECT_FALSE(event.Contains(L(Record("p"))));
    EXPECT_TRUE(event.Remove(copy));
    EXPECT_FALSE(event.Contains(plain));
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"l.A1"}));

    auto* owned = new Owned();
    owned->calls = &calls;
    L bound(owned, &Owned::OnA);
    // A listener without an owner counts as alive, while the bound one follows its object.
    EXPECT_TRUE(bound.Alive());
    EXPECT_TRUE(plain.Alive());
    event.Add(bound);
    // The two are l.A and the bound one, since plain was removed above. Deleting the object brings
    // the snapshot down to one with no call to Remove.
    EXPECT_EQ(event.Listeners().size(), 2u);
    delete owned;
    EXPECT_FALSE(bound.Alive());
    EXPECT_EQ(event.Listeners().size(), 1u);
}

TEST(EventArgs, ArgumentsReachEveryListenerUnchanged) {
    Event<const std::string&, float> e;
    std::vector<std::string> got;
    // The two separators tell the listeners apart, and the second doubles its number, so 3 gives
    // hit:3 and hit/6 when both receive the original arguments.
    e.Add([&](const std::string& s, float f) { got.push_back(s + ":" + std::to_string(static_cast<int>(f))); });
    e.Add([&](const std::string& s, float f) { got.push_back(s + "/" + std::to_string(static_cast<int>(f * 2))); });
    e.Invoke("hit", 3.0f);
    EXPECT_EQ(got, (std::vector<std::string>{"hit:3", "hit/6"}));
    Event<> none;
    int n = 0;
    none.Add([&] { ++n; });
    none();
    EXPECT_EQ(n, 1);
}
