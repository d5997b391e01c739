// Exit times, transitions and events land on the frame (or physics step) whose clock reached
// them, at the game's 0.02 s step and at 60 frames per second over 50 Hz physics.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSixty = 1.0f / 60.0f;

// Notes the frame of every animation event it receives.
class Beats : public Behaviour {
public:
    std::vector<int> frames;
    void Beat() { frames.push_back(Time::frameCount()); }
    ENGINE_MESSAGES(Behaviour, {"Beat", &Beats::Beat})
};

// One controller per start state: a 1 s clip left at its end, a 1 s loop left at 0.9 of a pass,
// a 1 s loop with a beat at 0.3 of every pass, a cross-fade of 0.1 s, all into "Done".
std::shared_ptr<AnimatorController> Make(const std::string& start) {
    auto c = std::make_shared<AnimatorController>("Timing" + start);
    c->AddTrigger("Fade");
    AnimatorLayer& base = c->AddLayer("Base Layer");
    base.AddState(start, 1.0f);
    if (start == "Once") {
        base.state("Once").AddEvent(0.5f, "Beat");
        base.state("Once").AddTransition("Done").ExitTime(1.0f);
    } else if (start == "Loop") {
        base.state("Loop").Loop();
        base.state("Loop").AddTransition("Done").ExitTime(0.9f);
    } else if (start == "Beats") {
        base.state("Beats").Loop().AddEvent(0.3f, "Beat");
    } else if (start == "Fade") {
        base.state("Fade").Loop();
        base.state("Fade").AddTransition("Done").If("Fade").Duration(0.1f);
    }
    base.AddState("Done", 1.0f).Loop();
    return c;
}

class AnimatorTiming : public skyline_test::EngineTest {
protected:
    Animator* Make(const std::string& start, AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
        auto* go = GameObject::Create("Actor");
        beats = go->AddComponent<Beats>();
        auto* a = go->AddComponent<Animator>();
        a->SetUpdateMode(mode);
        a->SetRuntimeAnimatorController(::Make(start));
        return a;
    }
    static bool In(Animator* a, const char* s) { return a->GetCurrentAnimatorStateInfo(0).IsName(s); }
    static bool Fading(Animator* a) { return a->IsInTransition(0); }
    // The frame in which the animator first satisfies `done`, or -1.
    template <class Fn>
    int FrameWhen(Fn done, float dt, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            Frame(dt);
            if (done()) return Time::frameCount();
        }
        return -1;
    }
    Beats* beats = nullptr;
};

struct Rate {
    const char* what;
    float dt;
    AnimatorUpdateMode mode;
    int perSecond;  // frames in which a second of animation completes
};
const Rate kRates[] = {
    {"0.02 s frames", kStep, AnimatorUpdateMode::Normal, 50},
    {"60 fps", kSixty, AnimatorUpdateMode::Normal, 60},
    // A physics-rate animator at 60 fps: the 50th step (t = 1) runs in frame 60.
    {"60 fps, physics rate", kSixty, AnimatorUpdateMode::AnimatePhysics, 60},
    {"0.02 s frames, physics rate", kStep, AnimatorUpdateMode::AnimatePhysics, 50},
};

}  // namespace

TEST_F(AnimatorTiming, ExitTimeOfAClipLeavesInTheFrameItsEndIsReached) {
    for (const auto& r : kRates) {
        SCOPED_TRACE(r.what);
        World::Reset();
        Animator* a = Make("Once", r.mode);
        EXPECT_EQ(FrameWhen([&] { return In(a, "Done"); }, r.dt), r.perSecond);
    }
}

TEST_F(AnimatorTiming, ExitTimeInALoopLeavesAtThatPointOfThePass) {
    // 0.9 of a 1 s loop: frame 45 at 0.02 s, 54 at 60 fps.
    const int expected[] = {45, 54, 54, 45};
    for (std::size_t i = 0; i < std::size(kRates); ++i) {
        SCOPED_TRACE(kRates[i].what);
        World::Reset();
        Animator* a = Make("Loop", kRates[i].mode);
        EXPECT_EQ(FrameWhen([&] { return In(a, "Done"); }, kRates[i].dt), expected[i]);
    }
}

TEST_F(AnimatorTiming, EventsFireInTheFrameTheirTimeIsReachedOncePerPass) {
    for (const auto& r : kRates) {
        SCOPED_TRACE(r.what);
        World::Reset();
        Make("Beats", r.mode);
        Frames(5 * r.perSecond, r.dt);
        // 0.3 of every 1 s pass: 0.3, 1.3, 2.3, 3.3, 4.3 s.
        std::vector<int> want;
        for (int pass = 0; pass < 5; ++pass) want.push_back(pass * r.perSecond + r.perSecond * 3 / 10);
        EXPECT_EQ(beats->frames, want);
    }
    // An event at 0.5 of a clip that plays once.
    World::Reset();
    Make("Once");
    Frames(60, kStep);
    EXPECT_EQ(beats->frames, std::vector<int>{25});
}

TEST_F(AnimatorTiming, ACrossFadeEndsInTheFrameItsDurationIsReached) {
    for (const auto& r : kRates) {
        SCOPED_TRACE(r.what);
        World::Reset();
        Animator* a = Make("Fade", r.mode);
        Frames(3, r.dt);
        a->SetTrigger("Fade");
        int begun = FrameWhen([&] { return Fading(a); }, r.dt);
        ASSERT_GT(begun, 0);
        // The fade began in frame `begun` and lasts 0.1 s: 5 frames at 0.02 s, 6 at 60 fps.
        int ended = FrameWhen([&] { return !Fading(a); }, r.dt);
        EXPECT_EQ(ended - begun, r.perSecond / 10);
        EXPECT_TRUE(In(a, "Done"));
    }
}
