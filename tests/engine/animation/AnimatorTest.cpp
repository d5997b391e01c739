#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// Power-of-two frame deltas keep normalised times exact: 0.125 s per frame.
constexpr float kDt = 0.125f;

// Records every state callback with the normalised time it saw.
struct Journal {
    std::vector<std::string> calls;
    std::vector<float> updateTimes;
};

class RecordingState : public StateMachineBehaviour {
public:
    Journal* journal = nullptr;
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        journal->calls.push_back(label + ".Enter@" + std::to_string(s.normalizedTime));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { journal->updateTimes.push_back(s.normalizedTime); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { journal->calls.push_back(label + ".Exit"); }
    void OnStateMachineEnter(Animator&, int layer) override {
        journal->calls.push_back(label + ".MachineEnter" + std::to_string(layer));
    }
};

// Receives animation events by name.
class EventSink : public Behaviour {
public:
    int steps = 0;
    std::vector<std::string> said;
    void Step() { ++steps; }
    void Say(const std::string& s) { said.push_back(s); }
    ENGINE_MESSAGES(Behaviour, {"Step", &EventSink::Step}, {"Say", &EventSink::Say})
};

// Takes root motion over and records what it was given.
class MoveHandler : public Behaviour, public AnimatorMoveHandler {
public:
    std::vector<Vector3> deltas, velocities;
    std::vector<int> ikLayers;
    void OnAnimatorMove() override {
        auto* a = GetComponent<Animator>();
        deltas.push_back(a->deltaPosition());
        velocities.push_back(a->velocity());
    }
    void OnAnimatorIK(int layer) override { ikLayers.push_back(layer); }
};

// A small humanoid controller: idle/walk by "Forward", a jump on a trigger that returns by exit
// time, a looping attack chosen by an int, a gated loop, and death from any state.
std::shared_ptr<AnimatorController> MakeHero(Journal* journal, bool dieToSelf = false) {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->AddFloat("Forward").AddFloat("AttackSpeed", 1).AddTrigger("Jump").AddTrigger("Die").AddBool("Go").AddInt("Melee", -2);
    AnimatorLayer& base = c->AddLayer("Base Layer");
    base.AddState("Idle", 2.0f).Loop().Tag("Grounded");
    base.AddState("Walk", 1.0f)
        .Loop()
        .Tag("Grounded")
        .Motion({.velocity = {0, 0, 2}, .scaleZ = "Forward", .turnRate = 90})
        .AddEvent(0.5f, "Step");
    base.AddState("Jump", 0.5f).AddEvent(0.25f, "Say", std::string("hop"));
    base.AddState("Attack", 1.0f).Loop().Tag("Attack").SpeedParameter("AttackSpeed").AddBehaviour<RecordingState>(
        [journal](RecordingState& r) {
            r.journal = journal;
            r.label = "Attack";
        });
    base.AddState("Gated", 1.0f).Loop();
    base.AddState("Dead", 0.0f).AddBehaviour<RecordingState>([journal](RecordingState& r) {
        r.journal = journal;
        r.label = "Dead";
    });
    base.state("Idle").AddTransition("Walk").Greater("Forward", 0.1f);
    base.state("Idle").AddTransition("Jump").If("Jump");
    base.state("Idle").AddTransition("Attack").Equals("Melee", 3);
    base.state("Idle").AddTransition("Gated").If("Go");
    base.state("Walk").AddTransition("Idle").Less("Forward", 0.1f);
    base.state("Jump").AddTransition("Idle").ExitTime(1.0f);
    base.state("Attack").AddTransition("Idle").NotEqual("Melee", 3);
    base.state("Gated").AddTransition("Idle").ExitTime(0.5f).IfNot("Go");
    base.AddAnyStateTransition("Dead").If("Die").CanTransitionToSelf(dieToSelf);
    return c;
}

class AnimatorTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("Hero");
        sink = go->AddComponent<EventSink>();
        animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(MakeHero(&journal));
    }
    bool In(const char* state) { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

    Journal journal;
    GameObject* go = nullptr;
    EventSink* sink = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"float above threshold", [](Animator& a) { a.SetFloat("Forward", 0.5f); }, "Walk"},
        {"float at threshold stays", [](Animator& a) { a.SetFloat("Forward", 0.1f); }, "Idle"},
        {"trigger", [](Animator& a) { a.SetTrigger("Jump"); }, "Jump"},
        {"int equals", [](Animator& a) { a.SetInteger("Melee", 3); }, "Attack"},
        {"int differs", [](Animator& a) { a.SetInteger("Melee", 2); }, "Idle"},
        {"bool", [](Animator& a) { a.SetBool("Go", true); }, "Gated"},
        {"by hash", [](Animator& a) { a.SetFloat(Animator::StringToHash("Forward"), 1.0f); }, "Walk"},
        {"any state", [](Animator& a) { a.SetTrigger("Die"); }, "Dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animator->Rebind();
        Frame(kDt);
        ASSERT_TRUE(In("Idle"));
        c.set(*animator);
        Frame(kDt);
        EXPECT_TRUE(In(c.expected));
    }
    // And back: the float falls below the walk's exit threshold.
    animator->Rebind();
    animator->SetFloat("Forward", 1);
    Frame(kDt);
    animator->SetFloat("Forward", 0);
    Frame(kDt);
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, ExitTimesGateTransitions) {
    // A clip without loop leaves when its pass ends: 0.5 s = 4 frames.
    animator->SetTrigger("Jump");
    Frame(kDt);
    ASSERT_TRUE(In("Jump"));
    Frames(3, kDt);
    EXPECT_TRUE(In("Jump"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    Frame(kDt);
    EXPECT_TRUE(In("Idle"));

    // In a loop an exit time below 1 is a point of every pass: a condition that turns true
    // after 0.5 waits for 1.5, not for the next frame.
    animator->SetBool("Go", true);
    Frame(kDt);
    ASSERT_TRUE(In("Gated"));
    Frames(5, kDt);  // normalised 0.625: past 0.5 while "Go" still holds
    animator->SetBool("Go", false);
    Frames(6, kDt);  // 1.375
    EXPECT_TRUE(In("Gated"));
    Frame(kDt);  // 1.5
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, TriggersStaySetUntilATransitionConsumesThem) {
    animator->SetFloat("Forward", 1);
    Frame(kDt);
    ASSERT_TRUE(In("Walk"));
    animator->SetTrigger("Jump");  // Walk has no jump transition
    Frames(3, kDt);
    EXPECT_TRUE(animator->GetBool("Jump"));
    animator->SetFloat("Forward", 0);
    Frame(kDt);  // back to Idle; the jump waits one more evaluation
    Frame(kDt);
    EXPECT_TRUE(In("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));

    // ResetTrigger withdraws a pending one.
    Frames(4, kDt);
    ASSERT_TRUE(In("Idle"));
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    Frame(kDt);
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, AnyStateRestartsItsTargetOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "to self" : "not to self");
        journal = {};
        animator->SetRuntimeAnimatorController(MakeHero(&journal, toSelf));
        animator->SetTrigger("Die");
        Frame(kDt);
        ASSERT_TRUE(In("Dead"));
        animator->SetTrigger("Die");
        Frame(kDt);
        int enters = 0;
        for (auto& c : journal.calls) enters += c.rfind("Dead.Enter", 0) == 0;
        EXPECT_EQ(enters, toSelf ? 2 : 1);
        // Not allowed to restart, the trigger is not consumed.
        EXPECT_EQ(animator->GetBool("Die"), !toSelf);
    }
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndAgainEveryLoop) {
    auto* second = go->AddComponent<EventSink>();
    animator->SetFloat("Forward", 1);
    Frame(kDt);  // Walk entered at 0
    Frames(3, kDt);  // 0.375
    EXPECT_EQ(sink->steps, 0);
    Frame(kDt);  // 0.5
    EXPECT_EQ(sink->steps, 1);
    EXPECT_EQ(second->steps, 1);  // every receiver on the object
    Frames(7, kDt);  // 1.375
    EXPECT_EQ(sink->steps, 1);
    Frame(kDt);  // 1.5
    EXPECT_EQ(sink->steps, 2);
    Frames(16, kDt);  // 3.5
    EXPECT_EQ(sink->steps, 4);

    // A clip without loop fires its event once, with its argument.
    animator->SetFloat("Forward", 0);
    Frame(kDt);
    animator->SetTrigger("Jump");
    Frames(3, kDt);
    EXPECT_EQ(sink->said, (std::vector<std::string>{"hop"}));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, LoopEventsFireOnceForEveryTimeTheyArePassed) {
    auto c = std::make_shared<AnimatorController>("Loop");
    c->AddLayer("Base Layer")
        .AddState("Spin", 1.0f)
        .Loop()
        .AddEvent(0, "Say", std::string("start"))
        .AddEvent(0.5f, "Say", std::string("middle"))
        .AddEvent(1, "Say", std::string("end"));
    GameObject* top = GameObject::Create("Top");
    auto* events = top->AddComponent<EventSink>();
    top->AddComponent<Animator>()->SetRuntimeAnimatorController(c);
    Frames(20, kDt);  // normalised time 0 to 2.5
    // The start is passed at 0, 1 and 2; the end only at 1 and 2, never before the first pass.
    const std::vector<std::pair<std::string, int>> expected = {{"start", 3}, {"middle", 3}, {"end", 2}};
    for (const auto& [name, count] : expected)
        EXPECT_EQ(std::count(events->said.begin(), events->said.end(), name), count) << name;
}

TEST_F(AnimatorTest, StateBehavioursSeeNormalisedTimeGrowPastOne) {
    animator->SetFloat("AttackSpeed", 2);
    animator->SetInteger("Melee", 3);
    Frame(kDt);  // machine enter, Idle enter, Attack entered at the end of this evaluation
    ASSERT_TRUE(In("Attack"));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"Attack.MachineEnter0", "Dead.MachineEnter0",
                                                       "Attack.Enter@0.000000"}));
    Frames(6, kDt);  // twice the speed: 0.25 per frame
    ASSERT_FALSE(journal.updateTimes.empty());
    EXPECT_FLOAT_EQ(journal.updateTimes.back(), 1.5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
    animator->SetInteger("Melee", -2);
    Frame(kDt);
    EXPECT_EQ(journal.calls.back(), "Attack.Exit");
    EXPECT_TRUE(In("Idle"));
    // Each animator has its own instances.
    EXPECT_NE(animator->GetBehaviour<RecordingState>(), nullptr);
    auto* other = GameObject::Create("Other")->AddComponent<Animator>();
    other->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
    EXPECT_NE(other->GetBehaviour<RecordingState>(), animator->GetBehaviour<RecordingState>());
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectUnlessAHandlerTakesIt) {
    // Walking at Forward 0.5: 1 m/s along the body's forward, 90 deg/s of yaw.
    go->transform()->SetRotation(Quat::Euler(0, 90, 0));
    animator->SetFloat("Forward", 0.5f);
    Frame(kDt);  // enters Walk; this evaluation's motion is Idle's (none)
    EXPECT_NEAR(go->transform()->position().x, 0, 1e-5f);
    Frame(kDt);
    EXPECT_NEAR(go->transform()->position().x, 0.125f, 1e-4f);  // +x is forward at yaw 90
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90 + 90 * kDt, 1e-3f);

    animator->SetApplyRootMotion(false);
    Vector3 before = go->transform()->position();
    Frame(kDt);
    EXPECT_NEAR(Vec3::Distance(go->transform()->position(), before), 0, 1e-6f);

    // A handler receives the motion and the object stays where it is, root motion on or off.
    auto* handler = go->AddComponent<MoveHandler>();
    animator->SetApplyRootMotion(true);
    before = go->transform()->position();
    Frames(2, kDt);
    EXPECT_NEAR(Vec3::Distance(go->transform()->position(), before), 0, 1e-6f);
    ASSERT_FALSE(handler->deltas.empty());
    Vector3 expectedVel = Quat::Rotate(go->transform()->rotation(), Vector3(0, 0, 1));
    EXPECT_NEAR(Vec3::Distance(handler->velocities.back(), expectedVel), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(handler->deltas.back(), expectedVel * kDt), 0, 1e-4f);
    EXPECT_NEAR(animator->angularVelocity().y, 90 * Mathf::Deg2Rad, 1e-4f);
}

TEST_F(AnimatorTest, BlendsWeighTheirClipsByParameters) {
    auto c = std::make_shared<AnimatorController>("Blends");
    c->AddFloat("Speed").AddFloat("X").AddFloat("Y");
    AnimatorLayer& base = c->AddLayer("Base Layer");
    base.AddState("Run", 1).Loop().Blend("Speed", {{.threshold = 1, .clip = "run", .length = 2, .velocity = {0, 0, 4}},
                                                   {.threshold = 0, .clip = "walk", .length = 1, .velocity = {0, 0, 1}}});
    base.AddState("Strafe", 1).Loop().Blend2D(
        "X", "Y",
        {{.threshold = 0, .clip = "idle", .length = 2, .thresholdY = 0},
         {.threshold = 0, .clip = "fwd", .length = 1, .velocity = {0, 0, 2}, .thresholdY = 1},
         {.threshold = 1, .clip = "right", .length = 1, .velocity = {1, 0, 0}, .thresholdY = 0},
         {.threshold = -1, .clip = "left", .length = 1, .velocity = {-1, 0, 0}, .thresholdY = 0}});
    GameObject* body = GameObject::Create("Body");
    auto* a = body->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);

    struct Case {
        const char* name;
        const char* state;
        float speed, x, y;
        std::vector<std::pair<std::string, float>> clips;
        float length;    // the state's clip length
        Vector3 motion;  // root motion of one frame
    };
    const std::vector<Case> cases = {
        {"1-D below the lowest", "Run", -1, 0, 0, {{"walk", 1}}, 1, {0, 0, 1 * kDt}},
        {"1-D between", "Run", 0.25f, 0, 0, {{"walk", 0.75f}, {"run", 0.25f}}, 1.25f, {0, 0, 1.75f * kDt}},
        {"1-D above the highest", "Run", 3, 0, 0, {{"run", 1}}, 2, {0, 0, 4 * kDt}},
        {"2-D on a clip's point", "Strafe", 0, 0, 1, {{"fwd", 1}}, 1, {0, 0, 2 * kDt}},
        {"2-D at the origin", "Strafe", 0, 0, 0, {{"idle", 1}}, 2, {0, 0, 0}},
        // Squared distances 0.5, 0.5, 0.5, 2.5 from idle, fwd, right, left.
        {"2-D between", "Strafe", 0, 0.5f, 0.5f, {{"idle", 0.3125f}, {"fwd", 0.3125f}, {"right", 0.3125f}, {"left", 0.0625f}},
         1.3125f, {0.25f * kDt, 0, 0.625f * kDt}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        a->SetFloat("Speed", k.speed);
        a->SetFloat("X", k.x);
        a->SetFloat("Y", k.y);
        a->Play(k.state);
        Frame(kDt);  // enters the state
        Vector3 before = body->transform()->position();
        Frame(kDt);
        auto clips = a->GetCurrentAnimatorClipInfo(0);
        ASSERT_EQ(clips.size(), k.clips.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            EXPECT_EQ(clips[i].clipName, k.clips[i].first);
            EXPECT_NEAR(clips[i].weight, k.clips[i].second, 1e-5f);
        }
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, k.length, 1e-5f);
        EXPECT_NEAR(Vec3::Distance(body->transform()->position() - before, k.motion), 0, 1e-5f);
    }
}

namespace {
// Sets the blend parameter to the other end at each update, after the step has read the state's
// length and before it reads the motion and the clips.
class FlipsSpeed : public StateMachineBehaviour {
public:
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
        a.SetFloat("Speed", a.GetFloat("Speed") > 0.5f ? 0.0f : 1.0f);
    }
};
}  // namespace

TEST_F(AnimatorTest, ABlendParameterSetInsideTheStepWeighsTheRestOfThatStep) {
    auto c = std::make_shared<AnimatorController>("Flips");
    c->AddFloat("Speed");
    c->AddLayer("Base Layer")
        .AddState("Run", 1)
        .Loop()
        .Blend("Speed", {{.threshold = 0, .clip = "walk", .length = 1, .velocity = {0, 0, 1}},
                         {.threshold = 1, .clip = "run", .length = 2, .velocity = {0, 0, 4}}})
        .AddBehaviour<FlipsSpeed>();
    GameObject* body = GameObject::Create("Body");
    auto* a = body->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);
    a->SetApplyRootMotion(true);
    Frame(kDt);  // enters Run; the update leaves Speed at 1
    // The time advances by the length at the old value; the motion is the new value's velocity
    // over that time at the new length: walk to run 4 x 2 / 1, run to walk 1 x 1 / 2.
    for (float expected : {0.5f * kDt, 8 * kDt, 0.5f * kDt, 8 * kDt}) {
        const float before = body->transform()->position().z;
        Frame(kDt);
        EXPECT_NEAR(body->transform()->position().z - before, expected, 1e-5f);
    }
}

TEST_F(AnimatorTest, StateQueriesDuringACrossFade) {
    Frame(kDt);
    AnimatorStateInfo idle = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_FALSE(idle.IsName("Walk"));
    EXPECT_TRUE(idle.IsTag("Grounded"));
    EXPECT_TRUE(idle.loop);
    EXPECT_FLOAT_EQ(idle.length, 2.0f);
    EXPECT_EQ(idle.shortNameHash, Animator::StringToHash("Idle"));
    ASSERT_EQ(animator->GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorClipInfo(0)[0].length, 2.0f);

    animator->CrossFade("Attack", 0.5f);
    animator->SetFloat("AttackSpeed", 2);
    animator->SetInteger("Melee", 3);  // keeps Attack once the fade is over
    Frame(kDt);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the source stays current
    AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsTag("Attack"));
    EXPECT_FLOAT_EQ(next.length, 0.5f);  // 1 s clip at twice the speed
    EXPECT_FLOAT_EQ(next.speedMultiplier, 2.0f);
    Frames(4, kDt);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("Attack"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);

    // An empty state has no clip.
    animator->Play("Dead");
    Frame(kDt);
    EXPECT_TRUE(In("Dead"));
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(0).empty());
}

TEST_F(AnimatorTest, UpdateModesFollowTheirClocks) {
    auto* unscaled = GameObject::Create("Ui")->AddComponent<Animator>();
    unscaled->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    auto* physics = GameObject::Create("Body")->AddComponent<Animator>();
    physics->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
    physics->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    auto t = [](Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; };

    Frames(4, kDt);  // 0.5 s of game time; Idle is 2 s long
    EXPECT_FLOAT_EQ(t(animator), 0.25f);
    EXPECT_FLOAT_EQ(t(unscaled), 0.25f);
    EXPECT_NEAR(t(physics), 0.25f, 0.011f);  // whole physics steps of 0.02 s

    Time::SetTimeScale(0);
    float physicsBefore = t(physics);
    Frames(4, kDt);
    EXPECT_FLOAT_EQ(t(animator), 0.25f);
    EXPECT_FLOAT_EQ(t(physics), physicsBefore);
    EXPECT_FLOAT_EQ(t(unscaled), 0.5f);
    // Frozen means frozen: no transition either, though its condition holds.
    animator->SetTrigger("Jump");
    Frame(kDt);
    EXPECT_TRUE(In("Idle"));
    Time::SetTimeScale(1);
    Frame(kDt);
    EXPECT_TRUE(In("Jump"));
}

TEST_F(AnimatorTest, ControllerSwapRebindAndReEnableStartOver) {
    animator->SetFloat("Forward", 1);
    Frames(2, kDt);
    ASSERT_TRUE(In("Walk"));

    // Re-enabling starts from the default state with default parameters.
    animator->SetEnabled(false);
    Frames(2, kDt);
    EXPECT_EQ(sink->steps, 0);  // disabled: no time, no events
    animator->SetEnabled(true);
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0);

    auto other = std::make_shared<AnimatorController>("Door");
    other->AddBool("Open");
    AnimatorLayer& l = other->AddLayer("Base Layer");
    l.AddState("Closed");
    l.AddState("Opened");
    l.SetDefaultState("Closed");
    l.state("Closed").AddTransition("Opened").If("Open");
    animator->SetRuntimeAnimatorController(other);
    EXPECT_TRUE(In("Closed"));
    EXPECT_EQ(animator->GetBehaviour<RecordingState>(), nullptr);
    animator->SetBool("Open", true);
    Frame(kDt);
    EXPECT_TRUE(In("Opened"));
    animator->Rebind();
    EXPECT_TRUE(In("Closed"));
    EXPECT_FALSE(animator->GetBool("Open"));

    // Controllers registered by name are built once and shared.
    AnimatorController::Register("DoorByName", [](AnimatorController& c) { c.AddLayer("Base Layer").AddState("Shut"); });
    auto a = AnimatorController::Load("DoorByName");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, AnimatorController::Load("DoorByName"));
    EXPECT_EQ(AnimatorController::Load("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator controller 'Nothing' is not registered"));
}

TEST_F(AnimatorTest, BadNamesWarnOnceAndAreIgnored) {
    animator->SetFloat("Speeed", 1);
    animator->SetFloat("Speeed", 2);
    EXPECT_EQ(animator->GetFloat("Speeed"), 0);
    animator->SetFloat("Melee", 1);  // an int
    EXPECT_EQ(animator->GetInteger("Melee"), -2);
    animator->Play("Fly");
    Frame(kDt);
    EXPECT_TRUE(In("Idle"));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Parameter 'Speeed' does not exist in animator controller 'Hero'",
                  "SetFloat: parameter 'Melee' of animator controller 'Hero' is a int, not a float",
                  "Play: animator controller 'Hero' has no state 'Fly'",
              }));

    // Authoring errors surface when the controller is first bound.
    auto bad = std::make_shared<AnimatorController>("Bad");
    AnimatorLayer& l = bad->AddLayer("Base Layer");
    l.AddState("A").AddTransition("Nowhere").ExitTime(1);
    l.state("A").AddTransition("A").If("Missing");
    l.state("A").AddTransition("A");
    GameObject::Create("B")->AddComponent<Animator>()->SetRuntimeAnimatorController(bad);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator controller 'Bad': transition A -> Nowhere leads to no state"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Animator controller 'Bad': transition A -> A tests a parameter that does not exist: 'Missing'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Animator controller 'Bad': transition A -> A has neither a condition nor an exit time and is ignored"));
    EXPECT_THROW(l.state("Nope"), Exception);
}

TEST_F(AnimatorTest, DampedFloatFollowsSmoothDamp) {
    float v = 0, expected = 0;
    for (int i = 0; i < 5; ++i) {
        animator->SetFloat("Forward", 1, 0.1f, 0.02f);
        expected = Mathf::SmoothDamp(expected, 1, v, 0.1f, 0.02f);
    }
    EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), expected);
    EXPECT_GT(expected, 0.1f);
    EXPECT_LT(expected, 1.0f);
}

TEST_F(AnimatorTest, PlayJumpsAndIKGoalsReachTheIKHook) {
    animator->SetFloat("Forward", 1);
    animator->Play("Walk", 0, 0.25f);
    Frame(kDt);
    EXPECT_TRUE(In("Walk"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f);
    animator->Play("Walk");  // already playing: goes on
    Frame(kDt);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    auto c = std::make_shared<AnimatorController>("Looker");
    c->AddLayer("Base Layer").AddState("Idle").Loop();
    c->AddLayer("Arms").IKPass().AddState("Hold").Loop();
    animator->SetRuntimeAnimatorController(c);
    auto* handler = go->AddComponent<MoveHandler>();
    Frame(kDt);
    EXPECT_EQ(handler->ikLayers, std::vector<int>{1});
    animator->SetLookAtWeight(1, 0.2f, 2.5f, 0, 0.5f);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    EXPECT_FLOAT_EQ(animator->lookAtWeights().head, 2.5f);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
}

// The empty defaults are left out once seen; every hook that is there gets each of its calls.
TEST_F(AnimatorTest, AnimatorHooksReachTheBehavioursThatHaveThem) {
    struct OnlyMove : Behaviour {
        int n = 0;
        void OnAnimatorMove() override { ++n; }
    };
    struct OnlyIK : Behaviour {
        std::vector<int> layers;
        void OnAnimatorIK(int layer) override { layers.push_back(layer); }
    };
    struct Neither : Behaviour {};
    auto c = std::make_shared<AnimatorController>("Looker");
    c->AddLayer("Base Layer").IKPass().AddState("Idle").Loop();
    c->AddLayer("Arms").IKPass().AddState("Hold").Loop();
    animator->SetRuntimeAnimatorController(c);
    go->AddComponent<Neither>();
    auto* ik = go->AddComponent<OnlyIK>();
    auto* move = go->AddComponent<OnlyMove>();
    Frame(kDt);  // the receivers start
    const int before = move->n;
    const std::size_t ikBefore = ik->layers.size();
    for (int i = 0; i < 6; ++i) Frame(kDt);
    EXPECT_EQ(move->n - before, 6);
    ASSERT_EQ(ik->layers.size() - ikBefore, 12u);
    for (std::size_t i = ikBefore; i < ik->layers.size(); ++i) EXPECT_EQ(ik->layers[i], static_cast<int>((i - ikBefore) % 2));

    // Receivers that come and go once the list is known: a newcomer gets its calls, one removed
    // none (a removal and an addition in one frame leave the count of components as it was).
    engine::DestroyImmediate(move);
    auto* later = go->AddComponent<OnlyMove>();
    Frame(kDt);  // it starts
    const int laterBefore = later->n;
    for (int i = 0; i < 3; ++i) Frame(kDt);
    EXPECT_EQ(later->n - laterBefore, 3);
}

TEST_F(AnimatorTest, BonesAreFoundByRigName) {
    GameObject* rig = GameObject::Create("metarig", go->transform());
    GameObject* hips = GameObject::Create("hips", rig->transform());
    GameObject* spine = GameObject::Create("spine", hips->transform());
    GameObject* head = GameObject::Create("head", spine->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Hips), hips->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), head->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftFoot), nullptr);
    auto avatar = std::make_shared<Avatar>();
    avatar->boneNames[static_cast<int>(HumanBodyBones::Head)] = "spine";
    animator->SetAvatar(avatar);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), spine->transform());
}

TEST_F(AnimatorTest, BonesPosedWhileTheAnimatorWasOffGoBackToTheirRestPose) {
    // A rig posed at its rest when the animator binds: hips 1 m up, the head turned 10 degrees.
    GameObject* body = GameObject::Create("Seated");
    GameObject* rig = GameObject::Create("metarig", body->transform());
    Transform* hips = GameObject::Create("hips", rig->transform())->transform();
    Transform* head = GameObject::Create("head", hips)->transform();
    hips->SetLocalPosition({0, 1, 0});
    head->SetLocalRotation(Quat::Euler(0, 10, 0));
    auto* bodyAnimator = body->AddComponent<Animator>();
    bodyAnimator->SetRuntimeAnimatorController(MakeHero(&journal));
    const auto seat = [&] {
        hips->SetLocalPosition({0, 0.4f, 0.3f});
        hips->SetLocalRotation(Quat::Euler(-80, 0, 0));
        head->SetLocalRotation(Quat::Euler(20, 0, 0));
    };
    const auto atRest = [&] {
        return hips->localPosition() == Vector3(0, 1, 0) && hips->localRotation() == Quat::Identity() &&
               Quat::Angle(head->localRotation(), Quat::Euler(0, 10, 0)) < 1e-3f;
    };

    // Off, posed by hand (a seat blend), on again: the rest pose is back.
    bodyAnimator->SetEnabled(false);
    seat();
    Frame(kDt);
    EXPECT_FALSE(atRest()) << "nothing touches the bones while the animator is off";
    bodyAnimator->SetEnabled(true);
    EXPECT_TRUE(atRest());

    // Rebound: the same; rebound while off (a ragdoll's bones follow the simulation), untouched.
    seat();
    bodyAnimator->Rebind();
    EXPECT_TRUE(atRest());
    bodyAnimator->SetEnabled(false);
    seat();
    bodyAnimator->Rebind();
    EXPECT_FALSE(atRest());
    bodyAnimator->SetEnabled(true);
    EXPECT_TRUE(atRest());

    // An animator that keeps its state across a disable keeps the pose too; one that never was
    // disabled leaves the bones to whoever moves them.
    seat();
    Frame(kDt);
    EXPECT_FALSE(atRest());
    bodyAnimator->SetKeepAnimatorStateOnDisable(true);
    bodyAnimator->SetEnabled(false);
    bodyAnimator->SetEnabled(true);
    EXPECT_FALSE(atRest());
}

}  // namespace
