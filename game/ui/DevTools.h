#pragma once
// The development tools that reach into play: the cheat panel, the damage-per-second dummy, the
// kill and respawn test buttons, the body swap test and the editor helpers over hit entities,
// respawn holders and the item registry. Nothing in the game calls them.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/core/DebugTools.h"
#include "game/damage/HitEntity.h"

namespace Game {

namespace Players {
class Player;
}

// The cheat panel (`cheatPanel`), shown only in development builds.
class CheatManager : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> cheatPanel;
    int expForAdd = 1000000;
    float healthForAdd = 1000000;
    int moneyForAdd = 1000000;
    int GemsForAdd = 10000;
    // A mark in the world to teleport to; without one, Teleport takes the mini-map's user mark
    // (the map is taken on the first frame).
    engine::Ptr<engine::Transform> MiniMapMark;

    void AddExperience();
    void AddHealth();
    void ResetStamina();
    void AddMoney();
    void AddGems();
    void GetWeapon();
    void CompleteTask();
    void Teleport();
    ENGINE_MESSAGES(engine::Behaviour, {"AddExperience", &CheatManager::AddExperience},
                    {"AddHealth", &CheatManager::AddHealth}, {"ResetStamina", &CheatManager::ResetStamina},
                    {"AddMoney", &CheatManager::AddMoney}, {"AddGems", &CheatManager::AddGems},
                    {"GetWeapon", &CheatManager::GetWeapon}, {"CompleteTask", &CheatManager::CompleteTask},
                    {"Teleport", &CheatManager::Teleport})

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ptr<engine::Behaviour> player;
    engine::Ptr<engine::Behaviour> miniMap;
};

// A target dummy: sums the damage it takes and, from the first hit on, logs the sum and the
// damage per second every `time` seconds of physics steps.
class DPSMeter : public Damage::HitEntity {
public:
    float time = 1;

    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    float Sum() const { return sum; }

protected:
    void FixedUpdate() override;

private:
    bool started = false;
    float sum = 0;
    float timer = 0;
};

// Kills the hit entity on Target when the virtual button AxisName is pressed.
class TestAction : public engine::Behaviour {
public:
    std::string AxisName = "TestAction";
    engine::Ptr<Damage::HitEntity> Target;

protected:
    void Update() override;
};

// Puts a pooled copy of `obj` 5 m ahead of the player (world forward) when the virtual button
// Axis is pressed.
class testrespawn : public engine::Behaviour {
public:
    std::string Axis = "testrespawn";
    std::string obj;  // template name

protected:
    void Update() override;
};

// Swaps the player body for NewPlayerPref and back.
class PlayerSwitchTest : public engine::Behaviour, public IInspected {
public:
    std::string NewPlayerPref;
    void Switch();
    void Back();
    ENGINE_MESSAGES(engine::Behaviour, {"Switch", &PlayerSwitchTest::Switch}, {"Back", &PlayerSwitchTest::Back})
    std::vector<InspectorItem> InspectorItems() const override;
};

// Places a copy of ObjectPrefab at each holder that carries a respawn point, or deletes the
// copies placed last.
class PrefabsSetuper : public engine::Behaviour, public IInspected {
public:
    std::vector<engine::Ptr<engine::Transform>> Holders;
    std::string ObjectPrefab;
    void Setup();
    void DeleteLast();
    std::size_t Placed() const { return placed.size(); }
    ENGINE_MESSAGES(engine::Behaviour, {"Setup", &PrefabsSetuper::Setup}, {"DeleteLast", &PrefabsSetuper::DeleteLast})
    std::vector<InspectorItem> InspectorItems() const override;

private:
    std::vector<engine::Ptr<engine::GameObject>> placed;
};

// Lists the registered items, or empties the registry.
class TestItemSystem : public engine::Behaviour, public IInspected {
public:
    void LogItems();
    void ClearItems();
    ENGINE_MESSAGES(engine::Behaviour, {"LogItems", &TestItemSystem::LogItems}, {"ClearItems", &TestItemSystem::ClearItems})
    std::vector<InspectorItem> InspectorItems() const override;
};

namespace Tools {

// Damage or a ragdoll for CurrentHitEntity (the player's when none is set).
class TestsHelper : public engine::Behaviour, public IInspected {
public:
    engine::Ptr<Damage::HitEntity> CurrentHitEntity;
    float dmg = 10;
    bool canWakeUp = true;

    void ApplyDamage();
    void ChangeOnRagdoll();
    ENGINE_MESSAGES(engine::Behaviour, {"ApplyDamage", &TestsHelper::ApplyDamage},
                    {"ChangeOnRagdoll", &TestsHelper::ChangeOnRagdoll})
    std::vector<InspectorItem> InspectorItems() const override;

private:
    Damage::HitEntity* Current() const;
};

}  // namespace Tools

}  // namespace Game
