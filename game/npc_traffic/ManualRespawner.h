#pragma once
// Respawn points that spawn on request rather than when the stash switches them on: the pick-up
// spot refills itself every 2 s while it lies in an active sector, and the zone mode's bot spot
// hands out a bot when the zone manager asks. Each keeps at most one object of its own in the
// world, taken from the pools and parented under the spot (a bot under its folder), and forgets
// it when the pool takes it back. A spot with nothing to draw spawns nothing.

#include <optional>

#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"
#include "game/npc_traffic/PrefabDistribution.h"

namespace Game {
namespace Damage {
class HitEntity;
}

class ManualRespawner : public engine::Behaviour {
public:
    static constexpr float SlowUpdatePeriod = 2;

    Traffic::PrefabDistribution Distribution;
    bool DebugVal = false;
    engine::Ptr<engine::GameObject> ControlledObject;
    bool Awaked = false;
    std::optional<Game::SlowUpdateProc> SlowUpdateProc;

    // Spawns one drawn template when the spot is empty; the object stands under the spot.
    virtual void Respawn();

protected:
    void Awake() override { Create(); }
    void OnEnable() override {
        if (!Awaked) Create();
    }
    void FixedUpdate() override {
        if (SlowUpdateProc) SlowUpdateProc->ProceedOnFixedUpdate();
    }

    // The creation hook (once): the 2 s job.
    virtual void Create();
    virtual void SlowUpdate() {}
    void LogSpawn() const;
};

class ManualRespawnerPickUp : public ManualRespawner {
public:
    bool isTaken = false;
    // A pick-up set in the scene whose taking ends this spot's respawning.
    engine::Ptr<engine::GameObject> ControlledPickUp;

protected:
    void Create() override;
    void SlowUpdate() override;
};

class ManualRespawnerBot : public ManualRespawner {
public:
    bool TimeOut = false;
    bool Ready = false;
    float CoolDownTime = 0;
    engine::Ptr<engine::GameObject> BotsFolder;
    engine::Ptr<Damage::HitEntity> ControlledHitEntity;
    float timer = 0;

    // A bot of a level from levelMin to levelMax (the chances are ordered by level, both ends
    // clamped to them): the spot's bot while it is still in the world, none during the
    // cool-down or when the spot has no chances.
    Damage::HitEntity* Respawn(int levelMin, int levelMax);
    // The same with a weighted draw.
    void Respawn() override { RespawnBot(); }
    Damage::HitEntity* RespawnBot();

protected:
    void Update() override;

private:
    // The cool-down gate: false (answer none) while it runs, else starts it.
    bool PassTimeOut();
    Damage::HitEntity* SpawnBot(const engine::Template* prefab);
};

}  // namespace Game
