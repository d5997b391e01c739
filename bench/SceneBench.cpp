// Cost of the frame loop itself: behaviours with per-frame hooks and waiting sequences.
// Reports per-object cost through the items-per-second counter.

#include <benchmark/benchmark.h>

#include "engine/scene/SceneAll.h"

namespace {

class Busy : public engine::Behaviour {
public:
    int n = 0;
    void FixedUpdate() override { ++n; }
    void Update() override { ++n; }
};

class Waiter : public engine::Behaviour {
public:
    engine::Coroutine Wait() {
        for (;;) co_await engine::WaitForSeconds(1000.0f);
    }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::World::Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("b")->AddComponent<Busy>();
    auto& w = engine::World::Current();
    w.Step(0.02f);
    for (auto _ : state) w.Step(0.02f);  // one fixed step and one update each
    state.SetItemsProcessed(state.iterations() * count);
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame: a few behaviours and no immediate-mode GUI drawing.
void BM_FrameOfAFewBehaviours(benchmark::State& state) {
    engine::World::Reset();
    for (int i = 0; i < 10; ++i) engine::GameObject::Create("b")->AddComponent<Busy>();
    auto& w = engine::World::Current();
    w.Step(0.02f);
    for (auto _ : state) w.Step(0.02f);
    engine::World::Reset();
}
BENCHMARK(BM_FrameOfAFewBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingSequences(benchmark::State& state) {
    engine::World::Reset();
    const int count = static_cast<int>(state.range(0));
    auto* host = engine::GameObject::Create("host")->AddComponent<Waiter>();
    for (int i = 0; i < count; ++i) host->StartCoroutine(host->Wait());
    auto& w = engine::World::Current();
    for (auto _ : state) w.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * count);
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);



// Building a scene: blocks of a root with nested children, a behaviour on every fourth object,
// the shape of the city's authored hierarchy. The cost must grow linearly with the object count.
void BM_BuildScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::SceneManager::Register("BenchBuild", -1, [count](engine::Scene&) {
        int made = 0;
        while (made < count) {
            auto* block = engine::GameObject::Create("block");
            ++made;
            for (int i = 0; i < 4 && made < count; ++i) {
                auto* street = engine::GameObject::Create("street", block->transform());
                ++made;
                for (int j = 0; j < 4 && made < count; ++j, ++made) {
                    auto* prop = engine::GameObject::Create("prop", street->transform());
                    if (made % 4 == 0) prop->AddComponent<Busy>();
                }
            }
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        engine::World::Reset();
        state.ResumeTiming();
        engine::SceneManager::LoadScene("BenchBuild");
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine::World::Reset();
}
BENCHMARK(BM_BuildScene)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
}  // namespace
