#pragma once
// A world with the game's tables, a pool manager and an event hub whose sink writes a journal,
// shared by the damage, stats and humanoid body tests.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Economy.h"
#include "engine/base/Format.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/missions/GameEventManager.h"
#include "game/weapons/HitEffects.h"
#include "tests/support/Fixtures.h"

namespace damage_test {

using skyline_test::Journal;

inline std::string Name(const Game::Damage::HitEntity* e) { return e ? e->gameObject()->name() : "none"; }

// The hub's sink: "NpcKilled <victim> by <killer> <faction>".
class JournalEvents : public Game::Missions::IEvent {
public:
    void NpcKilledEvent(const engine::Vector3&, Game::Factions::Faction faction, Game::Damage::HitEntity* victim,
                        Game::Damage::HitEntity* killer) override {
        Journal().push_back("NpcKilled " + Name(victim) + " by " + Name(killer) + " " + engine::ToString(faction));
    }
};

// A sparks effect that writes "Sparks" instead of emitting.
class JournalSparks : public Game::Weapons::SparksHitEffect {
public:
    void Emit(const engine::Vector3&) override { Journal().push_back("Sparks"); }
};
class JournalBlood : public Game::Weapons::BloodHitEffect {
public:
    void Emit(const engine::Vector3&) override { Journal().push_back("Blood"); }
};

class DamageTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        Journal().clear();
        pools = engine::GameObject::Create("Pools")->AddComponent<Game::PoolManager>();
        hub = engine::GameObject::Create("Hub")->AddComponent<Game::Missions::GameEventManager>();
        hub->Event = std::make_unique<JournalEvents>();
        engine::GameObject::Create("Sparks")->AddComponent<JournalSparks>();
        engine::GameObject::Create("Blood")->AddComponent<JournalBlood>();
    }
    void TearDown() override {
        Journal().clear();
        EngineTest::TearDown();
    }

    // A plain hit entity, initialised with full health.
    template <class T = Game::Damage::HitEntity>
    T* Entity(const std::string& name) {
        auto* e = engine::GameObject::Create(name)->AddComponent<T>();
        e->Initialization(true);
        return e;
    }

    Game::PoolManager* pools = nullptr;
    Game::Missions::GameEventManager* hub = nullptr;
};

}  // namespace damage_test
