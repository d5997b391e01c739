#pragma once
// How factions stand to each other. The player's standing toward each NPC faction is a number
// that crimes lower and quiet raises again; the standing between two NPC factions comes from the
// scene's table. One per game scene.

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Selectable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/factions/Faction.h"

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Factions {

struct PlayerRelations {
    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0;  // unbounded

    // <= -10 Hostile, >= 10 Friendly, Neutral between.
    Relations CurrentRelations() const;
    // Friendly 10, Neutral 0, Hostile -10.
    void SetCurrentRelations(Relations r);
    void ChangeRelationValue(float delta) { RelationValue += delta; }
};

// One pair of NPC factions; it applies in either order.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};

class FactionsManager : public engine::Behaviour {
public:
    static constexpr const char* PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr const char* PlayerRelationsValuesArrayName = "PlayerRelationsValues";
    static constexpr float PoliceAttentionTime = 20;
    static constexpr float PoliceWarmingValue = 0.5f;

    // Scene values.
    std::vector<PlayerRelations> PlayerDefaultRelations;
    std::vector<NpcRelations> NpcRelationsList;
    engine::Ptr<engine::Slider> CopRelationSlider;
    engine::Ptr<engine::Slider> CopRelationSubSlider;

    // Throws "FactionsManager is not initialized" without one.
    static FactionsManager* Instance() { return instance.Get(); }
    // Null without one (for callers that may run outside a game scene).
    static FactionsManager* Find() { return instance.Registered(); }

    Relations GetRelations(Faction entityFaction, Faction targetFaction);
    // A faction without a record gets one with value 0.
    Relations GetPlayerRelations(Faction faction);
    float GetPlayerRelationsValue(Faction faction);
    float GetPlayerRelationNormalized(Faction faction);
    void ChangePlayerRelations(Faction faction, float delta);
    void ChangePlayerRelations(Faction faction, Relations relations);
    // The player's standing toward every faction Friendly with rootFaction (a pair listed twice
    // counts twice).
    void ChangeFriendlyFactionsRelation(Faction rootFaction, float delta);
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations);
    // Police -1 and its friends -1 unless the police is already Hostile; the timer renews always.
    void CommitedACrime();
    // A crime for a police-friendly victim not counted yet; forgotten when it goes back to its pool.
    void PlayerAttackHuman(Damage::HitEntity* victim);
    // The two parallel arrays, without Police and Civilian.
    void SavePlayerRelations();
    static void ClearPlayerRelations();

    const std::vector<PlayerRelations>& PlayerRelationsList() const { return playerRelationsList; }
    float LastCrimeTime() const { return lastCrimeTime; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<FactionsManager> instance{};

    PlayerRelations& Record(Faction faction);
    bool Ignored(Faction faction) const;
    void LoadPlayerRelations();
    void RecoverPolice();
    void RefreshSliders();
    void ChangeFriendly(Faction rootFaction, const std::function<void(Faction)>& change);
    const NpcRelations* FindPair(Faction a, Faction b) const;

    std::vector<PlayerRelations> playerRelationsList;
    std::unordered_set<engine::Ptr<Damage::HitEntity>> victimsList;
    std::optional<SlowUpdateProc> slowUpdateProc;
    float lastCrimeTime = -1000;
    std::vector<Faction> ignoredFactionsToSave{Faction::Police, Faction::Civilian};
};

}  // namespace Factions
}  // namespace Game
