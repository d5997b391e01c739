// Physics cost in a city-like scene: 300 dynamic bodies settling into piles, 100 trigger zones,
// 20 driving cars on four wheels each, 400 static blocks. Measures one physics step and a burst
// of 1,000 raycasts from a behaviour (one pose sync, then the rays).

#include <benchmark/benchmark.h>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace {

using namespace engine;

GameObject* Block(const std::string& name, Vector3 pos, Vector3 size, float mass) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
}

void BuildCar(Vector3 at, float torque) {
    auto* root = Block("Car", at, {1.8f, 0.5f, 4}, 1200);
    auto* wheels = GameObject::Create("Wheels", root->transform());
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.8f, 0.8f}) {
            auto* w = GameObject::Create("Wheel", wheels->transform());
            w->transform()->SetLocalPosition({x, -0.2f, z});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->SetRadius(0.35f);
            wc->SetMotorTorque(torque);
        }
}

void BuildScene() {
    World::Reset();
    Block("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, 0);
    for (int i = 0; i < 400; ++i)  // buildings around the play area
        Block("Building", {-300.0f + 30.0f * (i % 20), 10, 100.0f + 30.0f * (i / 20)}, {12, 20, 12}, 0);
    for (int i = 0; i < 300; ++i) {  // piles of props
        Vector3 p{-20.0f + 2.0f * (i % 20), 0.6f + 1.1f * (i / 100), -20.0f + 2.5f * ((i / 20) % 5)};
        if (i % 3 == 0) {
            auto* ball = GameObject::Create("Ball");
            ball->transform()->SetPosition(p);
            ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
            ball->AddComponent<Rigidbody>()->SetMass(20);
        } else {
            Block("Crate", p, {1, 1, 1}, 30);
        }
    }
    for (int i = 0; i < 100; ++i) {  // zones: some over the piles, most in the open
        auto* zone = Block("Zone", {-40.0f + 8.0f * (i % 10), 1, -40.0f + 8.0f * (i / 10)}, {3, 2, 3}, 0);
        zone->GetComponent<Collider>()->SetIsTrigger(true);
    }
    for (int i = 0; i < 20; ++i) BuildCar({-190.0f + 20.0f * i, 0.8f, 40}, i % 2 ? 800.0f : 400.0f);
    World::Current().StepFrames(25, 0.02f);  // everything joined and falling
}

void BM_PhysicsStep(benchmark::State& state) {
    BuildScene();
    for (auto _ : state) World::Current().Step(0.02f);
    World::Reset();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

struct RayBurst : Behaviour {
    int hits = 0;
    void Update() override {
        RaycastHit hit;
        for (int i = 0; i < 1000; ++i) {
            Vector3 origin{-50.0f + 0.1f * i, 30, -50.0f + 0.07f * i};
            Vector3 dir{0.3f * std::sin(0.01f * i), -1, 0.3f * std::cos(0.013f * i)};
            hits += Physics::Raycast(origin, dir, hit, 200);
        }
    }
};

void BM_Raycasts1000(benchmark::State& state) {
    BuildScene();
    GameObject::Create("Rays")->AddComponent<RayBurst>();
    Time::SetTimeScale(0);  // frames without physics steps: the burst alone
    World::Current().Step(0.02f);
    for (auto _ : state) World::Current().Step(0.02f);
    World::Reset();
}
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMillisecond);

}  // namespace
