// The city's props per physics step: 200 standing props (no frame or step hook, only their static
// colliders) and the same 200 pushed at once, each becoming a body whose speed is capped at the
// end of every frame for 5 s while they fly, fall and settle on the ground.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PseudoDynamicObject.h"

namespace {

using namespace engine;

constexpr int kProps = 200;
constexpr float kDt = 0.02f;
constexpr int kSteps = 250;  // the 5 s of the speed cap

std::vector<Game::PseudoDynamicObject*> BuildProps() {
    World::Reset();
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    std::vector<Game::PseudoDynamicObject*> props;
    for (int i = 0; i < kProps; ++i) {  // a sidewalk's bins and lamps: rows 2 m apart
        auto* go = GameObject::Create(i % 2 ? "Bin" : "StreetLamp");
        const float h = i % 2 ? 1.0f : 6.0f;
        go->transform()->SetPosition({-40.0f + 4.0f * static_cast<float>(i % 20), h / 2, -20.0f + 4.0f * static_cast<float>(i / 20)});
        go->AddComponent<BoxCollider>()->SetSize({i % 2 ? 0.6f : 0.3f, h, i % 2 ? 0.6f : 0.3f});
        auto* prop = go->AddComponent<Game::PseudoDynamicObject>();
        prop->BodyMass = i % 2 ? 20 : 150;
        props.push_back(prop);
    }
    World::Current().StepFrames(2, kDt);  // started
    return props;
}

void Report(benchmark::State& state, double wall, int steps) {
    state.counters["us_per_step"] = 1e6 * wall / steps;
}

void BM_Props200Standing(benchmark::State& state) {
    BuildProps();
    double wall = 0;
    int steps = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) World::Current().Step(kDt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        steps += kSteps;
    }
    Report(state, wall, steps);
    World::Reset();
}
BENCHMARK(BM_Props200Standing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_Props200PushedAtOnce(benchmark::State& state) {
    double wall = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto props = BuildProps();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < props.size(); ++i) {
            const float m = static_cast<float>(props[i]->BodyMass);
            props[i]->ReplaceOnDynamic(Vector3(8, 4, static_cast<float>(i % 3) - 1) * m, Vector3(0, 0, 0.5f) * m);
        }
        for (int i = 0; i < kSteps; ++i) World::Current().Step(kDt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        steps += kSteps;
    }
    Report(state, wall, steps);
    World::Reset();
}
BENCHMARK(BM_Props200PushedAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace
