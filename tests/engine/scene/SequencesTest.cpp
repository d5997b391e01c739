// Timed sequences: where each wait kind resumes, how sequences stop, and the host for plain code.

#include <cmath>
#include <limits>

#include "engine/time/SequenceHost.h"
#include "tests/engine/scene/SequencesFixture.h"
#include "tests/support/Fixtures.h"

namespace {

using namespace scene_test;

class SequencesTest : public skyline_test::EngineTest {};

}  // namespace

TEST_F(SequencesTest, WaitKindsResumeWhereTheFrameSaysTheyDo) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Frame();  // frame 1
    r->StartCoroutine(r->Seconds(0.05f));  // started at t = 0.02: due at 0.07
    r->StartCoroutine(r->Fixed());
    // Declared in the test body and passed by address; it stays alive for all the frames run
    // below.
    bool flag = false;
    r->StartCoroutine(r->Until(&flag));
    EXPECT_EQ(r->events, Strings{"begin"});  // ran synchronously up to its first wait
    Frames(2);  // frames 2, 3 (t = 0.06)
    EXPECT_EQ(r->events, (Strings{"begin", "fixed:in"}));
    flag = true;
    Frame();  // frame 4, t = 0.08
    // Both waits end in frame 4, and their entries follow the order in which the sequences were
    // started.
    EXPECT_EQ(r->events, (Strings{"begin", "fixed:in", "seconds@4", "until@4"}));
}

TEST_F(SequencesTest, StoppingOneAllOrByDeactivationEndsSequencesButDisablingDoesNot) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    auto h1 = r->StartCoroutine(r->Forever());
    auto h2 = r->StartCoroutine(r->Forever());
    EXPECT_TRUE(h1.IsRunning());
    // Stopping by handle ends that sequence alone, although both were started from the same
    // method.
    r->StopCoroutine(h1);
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_TRUE(h2.IsRunning());
    r->SetEnabled(false);
    Frame();
    EXPECT_TRUE(h2.IsRunning());  // disabling the behaviour does not stop it
    r->SetEnabled(true);
    r->StopAllCoroutines();
    EXPECT_FALSE(h2.IsRunning());

    auto h3 = r->StartCoroutine(r->Forever());
    // Deactivating the object ends its sequences at once; no frame is needed before the check.
    go->SetActive(false);
    EXPECT_FALSE(h3.IsRunning());
    // An inactive object cannot start one.
    auto h4 = r->StartCoroutine(r->Forever());
    // A refused start still returns a handle, one that is not running, and logs the error.
    EXPECT_FALSE(h4.IsRunning());
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "Cannot start a sequence on the inactive object 'R'"));
    go->SetActive(true);
    auto h5 = r->StartCoroutine(r->Forever());
    Destroy(go);
    // Destroy takes effect during the frame, so the check on the handle has to come after it.
    Frame();
    EXPECT_FALSE(h5.IsRunning());
}

TEST_F(SequencesTest, ASequenceMayStopItselfAndOthersMayWaitForIt) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    CoroutineHandle self;
    auto frames = r->StartCoroutine(r->Frames(2));
    r->StartCoroutine(r->WaitsFor(frames));
    // The address is passed before `self` is assigned. That works because the body reads it only
    // after its first wait, in frame 1.
    self = r->StartCoroutine(r->StopsItself(&self));
    // Two frames would do for the expected events; the extra ones give a wrongly resumed sequence
    // time to write "never". The waiter resumes in the same frame in which the sequence it waits
    // for ends.
    Frames(4);
    EXPECT_EQ(r->events, (Strings{"a", "frames@2", "joined@2"}));
}

TEST_F(SequencesTest, PlainCodeRunsSequencesOnThePersistentHostAcrossSceneLoads) {
    SceneManager::Register("HostA", -1, [](Scene&) {});
    SceneManager::LoadScene("HostA");
    int calls = 0;
    SequenceHost::Get().Invoke([&] { ++calls; }, 0.05f);
    SceneManager::LoadScene("HostA");  // the host survives the reload
    // 3 x 0.02 = 0.06 s passes the 0.05 s delay, so the call is made once if the reload did not
    // drop it.
    Frames(3, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(&SequenceHost::Get(), SequenceHost::Get().gameObject()->GetComponent<SequenceHost>());
}
