#pragma once
// The player's standing toward each faction and how two factions stand to each other.
//
// Built so far: the relation rules over the scene's lists (the aiming and the weapons ask them).
// Crimes, recovery, the sliders and the stored standings come with the factions.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/factions/Faction.h"

namespace Game {
namespace Factions {

struct PlayerRelations {
    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0;

    Relations CurrentRelations() const {
        if (RelationValue <= -10) return Relations::Hostile;
        if (RelationValue >= 10) return Relations::Friendly;
        return Relations::Neutral;
    }
};

struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};

class FactionsManager : public engine::Behaviour {
public:
    std::vector<PlayerRelations> PlayerDefaultRelations;
    std::vector<NpcRelations> NpcRelationsList;
    std::vector<PlayerRelations> playerRelationsList;

    // Throws "FactionsManager is not initialized" when none registered.
    static FactionsManager* Instance() { return instance.Get(); }

    // The first rule that applies: a NoneFaction side is Neutral; one faction with itself is
    // Hostile; the player's standing toward the other; else the listed pair, a new Neutral pair
    // when none is listed.
    Relations GetRelations(Faction a, Faction b) {
        if (a == Faction::NoneFaction || b == Faction::NoneFaction) return Relations::Neutral;
        if (a == b) return Relations::Hostile;
        if (a == Faction::Player) return GetPlayerRelations(b);
        if (b == Faction::Player) return GetPlayerRelations(a);
        for (const auto& pair : NpcRelationsList)
            if ((pair.FirstFaction == a && pair.SecondFaction == b) || (pair.FirstFaction == b && pair.SecondFaction == a))
                return pair.TheirRelations;
        NpcRelationsList.push_back({a, b, Relations::Neutral});
        return Relations::Neutral;
    }
    // A faction without a record gets one with value 0.
    Relations GetPlayerRelations(Faction faction) {
        for (const auto& record : playerRelationsList)
            if (record.NpcFaction == faction) return record.CurrentRelations();
        playerRelationsList.push_back({faction, 0});
        return Relations::Neutral;
    }

protected:
    void Awake() override {
        instance.Register(this);
        for (const auto& record : PlayerDefaultRelations) {
            bool listed = false;
            for (const auto& live : playerRelationsList) listed = listed || live.NpcFaction == record.NpcFaction;
            if (!listed) playerRelationsList.push_back(record);
        }
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<FactionsManager> instance;
};

}  // namespace Factions
}  // namespace Game
