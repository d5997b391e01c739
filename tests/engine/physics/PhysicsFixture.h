/*
 * Gives physics tests a fixture that builds single-collider objects and a behaviour that records
 * the callbacks reaching the object it is attached to. A test builds its scene, attaches a log
 * before running frames, then queries the log by callback name. The collision matrix outlives a
 * scene, so the fixture resets it after each test.
 */
#pragma once
// Small scene builders and a contact recorder shared by the physics tests.

#include <string>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

namespace physics_test {

using namespace engine;

// Every contact and trigger callback its object receives, in order.
struct ContactLog : Behaviour {
    // Trigger entries carry a default-constructed `collision`; only the collision callbacks fill
    // it.
    struct Entry {
        std::string kind;   // "TriggerEnter", ..., "CollisionExit"
        std::string other;  // the other collider's object
        Collision collision;
    };
    // Nothing here clears the list, so counts cover the log's whole life unless a test empties it.
    std::vector<Entry> entries;

    void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
    // The pointer leads into `entries`, so a later callback that grows the vector can invalidate
    // it; null means no such entry.
    const Entry* First(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
    // Kinds in order with consecutive repeats folded: "Enter Stay Exit".
    std::string Sequence() const {
        // Enter, Stay, Stay, Exit gives three words, but Enter, Exit, Enter keeps all three, as
        // only neighbours are compared.
        std::string out, last;
        for (auto& e : entries) {
            if (e.kind == last) continue;
            if (!out.empty()) out += ' ';
            out += e.kind;
            last = e.kind;
        }
        return out;
    }

private:
    // Names are stored as strings, so they stay readable after the other object is destroyed.
    void Add(const std::string& kind, Collider* c) { entries.push_back({kind, c->gameObject()->name(), {}}); }
    void Add(const std::string& kind, const Collision& c) { entries.push_back({kind, c.gameObject->name(), c}); }
};

class PhysicsTest : public skyline_test::EngineTest {
protected:
    void TearDown() override {
        Physics::ResetCollisionMatrix();
        EngineTest::TearDown();
    }

    // Without a positive mass no Rigidbody is added and the box is a static collider; `Speed` must
    // not be used on it.
    static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, float mass = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
        return go;
    }
    // Unlike a box, a ball is dynamic by default; pass mass 0 for a static one.
    static GameObject* Ball(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
        return go;
    }
    // Centred at -0.5 and 1 m thick, so its top is at y = 0.
    static GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
    static GameObject* Trigger(const std::string& name, Vector3 pos, Vector3 size) {
        auto* go = Box(name, pos, size);
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        return go;
    }
    static Rigidbody* Body(GameObject* go) { return go->GetComponent<Rigidbody>(); }
    static float Speed(GameObject* go) { return Vec3::Magnitude(Body(go)->velocity()); }
};

}  // namespace physics_test
