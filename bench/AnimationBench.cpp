// Animator cost per frame for a crowd of animated bodies: each plays a locomotion controller
// (parameters written every frame, damped floats, transitions, an event per loop, a state
// behaviour, root motion taken by a handler) the way NPCs and the player use it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"

using namespace engine;

namespace {

class Footsteps : public Behaviour {
public:
    int steps = 0;
    void Step() { ++steps; }
    const MethodTable* Methods() const override {
        static const MethodTable t = MethodTable().Add("Step", &Footsteps::Step);
        return &t;
    }
};

class Locomotion : public Behaviour, public AnimatorMoveHandler {
public:
    Animator* animator = nullptr;
    float phase = 0;
    Vector3 velocity{0};
    void Start() override { animator = GetComponent<Animator>(); }
    void Update() override {
        phase += Time::deltaTime();
        animator->SetFloat("Forward", 0.5f + 0.5f * Mathf::Sin(phase), 0.1f, Time::deltaTime());
        animator->SetFloat("Turn", 0.2f * Mathf::Cos(phase), 0.1f, Time::deltaTime());
        animator->SetBool("OnGround", true);
    }
    void OnAnimatorMove() override { velocity = animator->velocity(); }
};

class Aim : public StateMachineBehaviour {
public:
    bool fired = false;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { fired = false; }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& s, int) override {
        if (s.normalizedTime - static_cast<int>(s.normalizedTime) > 0.9f) fired = false;
        else if (!fired) fired = true;
    }
};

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
    base.state("Idle").AddTransition("Move").Greater("Forward", 0.1f).Duration(0.2f);
    base.state("Move").AddTransition("Idle").Less("Forward", 0.05f).Duration(0.2f);
    base.state("Attack").AddTransition("Idle").ExitTime(0.9f).Duration(0.1f);
    base.AddAnyStateTransition("Airborne").IfNot("OnGround").CanTransitionToSelf(false);
    base.state("Airborne").AddTransition("Idle").If("OnGround");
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
        move->phase = static_cast<float>(i) * 0.37f;
        go->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
    }
    World::Current().StepFrames(10, 1.0f / 60);
    for (auto _ : state) World::Current().Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_AnimatedBodies)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
