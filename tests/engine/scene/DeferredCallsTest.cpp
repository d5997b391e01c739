// Deferred and repeating calls by name.

#include <cmath>
#include <limits>

#include "tests/engine/scene/SequencesFixture.h"
#include "tests/support/Fixtures.h"

namespace {

using namespace scene_test;

class DeferredCallsTest : public skyline_test::EngineTest {};

}  // namespace

TEST_F(DeferredCallsTest, DeferredCallsByNameRepeatCancelAndSurviveDeactivation) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    // Due at 0.09, 0.19 and 0.29: nothing by t = 0.08, two calls by t = 0.2.
    r->InvokeRepeating("Tick", 0.09f, 0.1f);
    Frames(4, 0.02f);  // t = 0.08
    EXPECT_EQ(r->calls, 0);
    go->SetActive(false);  // deactivation does not cancel
    Frames(6, 0.02f);      // t = 0.2
    EXPECT_EQ(r->calls, 2);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    r->CancelInvoke("Tick");
    Frames(10, 0.02f);
    EXPECT_EQ(r->calls, 2);
    EXPECT_FALSE(r->IsInvoking());

    go->SetActive(true);
    int fired = 0;
    auto id = r->Invoke([&] { ++fired; }, 0.05f);
    // Adds 10 rather than 1, so the total tells which callable ran: 1 means only the first, 11
    // both.
    auto id2 = r->Invoke([&] { fired += 10; }, 0.05f);
    EXPECT_TRUE(r->CancelInvoke(id2));
    Frames(3, 0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(r->CancelInvoke(id));  // already ran

    // The warning is looked for after a frame, once the call has come due.
    r->Invoke("Missing", 0);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invoke: Runner has no method named 'Missing'"));
    // Destroying the owner drops its calls.
    r->Invoke("Tick", 0.02f);
    // The frames that follow pass the pending call's due time; r is not used again, since it goes
    // with its object.
    Destroy(go);
    Frames(3);
}
