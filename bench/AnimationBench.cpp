// Animator cost per frame for a crowd of animated bodies: each plays a locomotion controller
// (parameters written every frame, damped floats, transitions, an event per loop, a state
// behaviour, root motion taken by a handler) the way NPCs and the player use it; and the same
// crowd with skeletal poses: the blend's two clips posing 20 bones of a rig, written every frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseClip.h"
#include "engine/scene/SceneAll.h"

using namespace engine;

namespace {

// Receives the "Step" events of the Move state, twice per loop. The engine finds the handler by
// its string, so the name in the table and the one given to AddEvent must match.
class Footsteps : public Behaviour {
public:
    int steps = 0;
    void Step() { ++steps; }
    const MethodTable* Methods() const override {
        // Built on the first call and shared by every instance; it holds a member pointer, not an
        // object.
        static const MethodTable t = MethodTable().Add("Step", &Footsteps::Step);
        return &t;
    }
};

class Locomotion : public Behaviour, public AnimatorMoveHandler {
public:
    Animator* animator = nullptr;
    float phase = 0;
    Vector3 velocity{0};
    // The benchmarks add the Animator after this component, so the lookup waits for Start.
    void Start() override { animator = GetComponent<Animator>(); }
    void Update() override {
        phase += Time::deltaTime();
        // The target swings between 0 and 1 over about 6.3 s, crossing both the 0.1 and 0.05
        // thresholds, so each body keeps changing between Idle and Move.
        animator->SetFloat("Forward", 0.5f + 0.5f * Mathf::Sin(phase), 0.1f, Time::deltaTime());
        animator->SetFloat("Turn", 0.2f * Mathf::Cos(phase), 0.1f, Time::deltaTime());
        animator->SetBool("OnGround", true);
    }
    // Only stores the velocity; nothing here moves the body.
    void OnAnimatorMove() override { velocity = animator->velocity(); }
};

class Aim : public StateMachineBehaviour {
public:
    bool fired = false;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { fired = false; }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& s, int) override {
        // Dropping the whole loops leaves the place within the current one: 2.95 gives 0.95 and
        // clears the flag, 3.1 gives 0.1 and sets it again, once per loop.
        if (s.normalizedTime - static_cast<int>(s.normalizedTime) > 0.9f) fired = false;
        else if (!fired) fired = true;
    }
};

// Builds the one controller that a benchmark's bodies all share. Parameters and states are looked
// up by name, so a renamed one must change in Locomotion and in the transitions too.
std::shared_ptr<AnimatorController> MakeLocomotion() {
    auto c = std::make_shared<AnimatorController>("Crowd");
    c->AddFloat("Forward").AddFloat("Turn").AddBool("OnGround", true).AddTrigger("Jump").AddInt("Melee", -2);
    AnimatorLayer& base = c->AddLayer("Base Layer");
    base.AddState("Idle", 2).Loop().Tag("Grounded");
    base.AddState("Move", 1)
        .Loop()
        .Tag("Grounded")
        .Blend("Forward", {{0, "Walk", 1.2f, {0, 0, 1.5f}, 0}, {1, "Run", 0.8f, {0, 0, 5}, 0}})
        .Motion({.turnRate = 180, .scaleTurn = "Turn"})
        .AddEvent(0.25f, "Step")
        .AddEvent(0.75f, "Step")
        .AddBehaviour<Aim>();
    base.AddState("Airborne", 1).Loop();
    base.AddState("Attack", 0.8f).Tag("Attack");
    // Entering above 0.1 but leaving below 0.05 stops flicker: at 0.07 a body stays in whichever
    // state it is in.
    base.state("Idle").AddTransition("Move").Greater("Forward", 0.1f).Duration(0.2f);
    base.state("Move").AddTransition("Idle").Less("Forward", 0.05f).Duration(0.2f);
    base.state("Attack").AddTransition("Idle").ExitTime(0.9f).Duration(0.1f);
    // Locomotion holds OnGround true, so this condition stays unmet during the runs.
    base.AddAnyStateTransition("Airborne").IfNot("OnGround").CanTransitionToSelf(false);
    base.state("Airborne").AddTransition("Idle").If("OnGround");
    // Melee starts at -2 and no component here writes it, so Attack is not entered.
    base.AddAnyStateTransition("Attack").Equals("Melee", 3).CanTransitionToSelf(false);
    c->AddLayer("Upper Body").IKPass().AddState("Hold").Loop();
    return c;
}

void BM_AnimatedBodies(benchmark::State& state) {
    World::Reset();
    auto controller = MakeLocomotion();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        go->AddComponent<Footsteps>();
        auto* move = go->AddComponent<Locomotion>();
        // Spreads the crowd over the cycle so that transitions don't all fall in one frame; body
        // 17, at 6.29, is nearly back in step with body 0.
        move->phase = static_cast<float>(i) * 0.37f;
        go->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
    }
    // Runs the Start hooks and first frames outside the timed loop.
    World::Current().StepFrames(10, 1.0f / 60);
    for (auto _ : state) World::Current().Step(1.0f / 60);
    // Items are body-frames: 1000 iterations of 200 bodies count as 200,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_AnimatedBodies)->Arg(200)->Unit(benchmark::kMicrosecond);

// The rig's 20 bones, nested two deep under the hips.
constexpr const char* kBones[] = {"hips",       "spine",      "chest",     "neck",      "head",      "shoulder.L", "shoulder.R",
                                  "upper_arm.L", "upper_arm.R", "forearm.L", "forearm.R", "hand.L",    "hand.R",     "thigh.L",
                                  "thigh.R",    "shin.L",     "shin.R",    "foot.L",    "foot.R",    "toe.L"};

void RegisterPoses() {
    // The callback captures the pointer by value; it points to a string literal, so it stays valid
    // after this function returns.
    for (const char* clip : {"Walk", "Run"})
        PoseClip::Register(clip, [clip](PoseClip& c) {
            // Told apart by first letter: Walk swings 25 degrees, Run 45.
            const float swing = clip[0] == 'W' ? 25.0f : 45.0f;
            // The keys at 0 and 1 are equal, so the loop closes without a jump.
            for (const char* bone : kBones)
                c.Rotation(bone, 0, Quat::Euler(swing, 0, 0)).Rotation(bone, 0.5f, Quat::Euler(-swing, 0, 0)).Rotation(bone, 1, Quat::Euler(swing, 0, 0));
            c.Position(0, {0, 0.95f, 0}).Position(0.5f, {0, 1.0f, 0}).Position(1, {0, 0.95f, 0});
        });
}

// Same crowd and stepping as BM_AnimatedBodies, so the difference between the two results is the
// cost of the 4000 extra bone objects and their posing.
void BM_PosedBodies(benchmark::State& state) {
    World::Reset();
    RegisterPoses();
    auto controller = MakeLocomotion();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        Transform* parent = GameObject::Create("metarig", go->transform())->transform();
        Transform* hips = nullptr;
        for (const char* bone : kBones) {
            // The first bone goes under "metarig" and becomes the parent of the other 19, so
            // "hips" must stay first in kBones.
            Transform* t = GameObject::Create(bone, hips ? hips : parent)->transform();
            if (!hips) hips = t;
        }
        go->AddComponent<Footsteps>();
        auto* move = go->AddComponent<Locomotion>();
        move->phase = static_cast<float>(i) * 0.37f;
        go->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
    }
    World::Current().StepFrames(10, 1.0f / 60);
    for (auto _ : state) World::Current().Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Clears the crowd so that it does not carry over into a later benchmark.
    World::Reset();
}
BENCHMARK(BM_PosedBodies)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
