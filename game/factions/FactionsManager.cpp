/*
 * Answers how two factions stand to each other and moves the player's standing as crimes happen
 * and time passes. Player standings are numbers reached through Record, while NPC pairs are found
 * by FindPair in the scene's table. A crime lowers the police and the factions friendly with it,
 * and RecoverPolice raises them again after a quiet spell. Awake must run before FixedUpdate,
 * since it creates the timer that drives the recovery.
 */
#include "game/factions/FactionsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Factions {

Relations PlayerRelations::CurrentRelations() const {
    if (RelationValue <= -10) return Relations::Hostile;
    if (RelationValue >= 10) return Relations::Friendly;
    return Relations::Neutral;
}

// Writes the edge value of each band, so a small change can leave it again: Friendly sets 10, and
// a change of -0.5 gives 9.5, which reads as Neutral.
void PlayerRelations::SetCurrentRelations(Relations r) {
    switch (r) {
        case Relations::Friendly: RelationValue = 10; break;
        case Relations::Neutral: RelationValue = 0; break;
        case Relations::Hostile: RelationValue = -10; break;
    }
}

void FactionsManager::Awake() {
    instance.Register(this);
    if (auto* sub = CopRelationSubSlider.get()) {
        sub->SetMaxValue(10);
        sub->SetValue(0);
    }
    if (auto* main = CopRelationSlider.get()) {
        main->SetMaxValue(0.005f);
        main->SetValue(0);
    }
    // The lambda holds a bare this, so the timer has to remain a member that ends with the
    // manager.
    slowUpdateProc.emplace([this] { RecoverPolice(); }, 1.0f);
    LoadPlayerRelations();
    // Defaults fill only the gaps: a saved standing of -4 toward a faction stays, whatever its
    // default says. Police and Civilian are not saved, so theirs apply on each start.
    for (const PlayerRelations& d : PlayerDefaultRelations) {
        auto has = std::any_of(playerRelationsList.begin(), playerRelationsList.end(),
                               [&](const PlayerRelations& r) { return r.NpcFaction == d.NpcFaction; });
        if (!has) playerRelationsList.push_back(d);
    }
    // Must follow the defaults. It goes through Record, which adds a Police entry of 0 when there
    // is none, and the loop above would then skip the police default.
    RefreshSliders();
}

void FactionsManager::FixedUpdate() { slowUpdateProc->ProceedOnFixedUpdate(); }

bool FactionsManager::Ignored(Faction faction) const {
    return std::find(ignoredFactionsToSave.begin(), ignoredFactionsToSave.end(), faction) != ignoredFactionsToSave.end();
}

void FactionsManager::LoadPlayerRelations() {
    std::optional<std::vector<int>> factions;
    std::optional<std::vector<float>> values;
    try {
        // Both arrays are read before the list is cleared, so a failed read leaves the list as it
        // was.
        factions = BaseProfile::ResolveArray<int>(PlayerRelationsFactionsArrayName);
        if (!factions || factions->empty()) return;
        values = BaseProfile::ResolveArray<float>(PlayerRelationsValuesArrayName);
    } catch (const engine::Exception& e) {
        // An unreadable element: the stored standings are not used, the defaults are.
        engine::Debug::LogError(e.what());
        return;
    }
    playerRelationsList.clear();
    // A save cut short can leave the two arrays of different lengths: only the pairs both hold
    // are read.
    const std::size_t n = std::min(factions->size(), values ? values->size() : std::size_t{0});
    for (std::size_t i = 0; i < n; ++i) {
        const auto faction = static_cast<Faction>((*factions)[i]);
        // The same filter as in saving, so a stored police or civilian entry cannot override the
        // scene's default.
        if (Ignored(faction)) continue;
        playerRelationsList.push_back({faction, (*values)[i]});
    }
}

void FactionsManager::SavePlayerRelations() {
    std::vector<int> factions;
    std::vector<float> values;
    for (const PlayerRelations& r : playerRelationsList) {
        if (Ignored(r.NpcFaction)) continue;
        factions.push_back(static_cast<int>(r.NpcFaction));
        values.push_back(r.RelationValue);
    }
    // The two arrays pair up by position: they are stored as one.
    BaseProfile::StoreGroup pair;
    BaseProfile::StoreArray(factions, PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
    pair.Close();
}

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}

// The reference points into the vector, and a later call that adds a record may move the elements.
// Use it at once, and do not hold it across another lookup.
PlayerRelations& FactionsManager::Record(Faction faction) {
    for (PlayerRelations& r : playerRelationsList)
        if (r.NpcFaction == faction) return r;
    playerRelationsList.push_back({faction, 0});
    return playerRelationsList.back();
}

// The first match wins if a pair is listed twice. The pointer goes stale when GetRelations adds a
// pair to the list.
const NpcRelations* FactionsManager::FindPair(Faction a, Faction b) const {
    for (const NpcRelations& p : NpcRelationsList)
        if ((p.FirstFaction == a && p.SecondFaction == b) || (p.FirstFaction == b && p.SecondFaction == a)) return &p;
    return nullptr;
}

Relations FactionsManager::GetRelations(Faction a, Faction b) {
    if (a == Faction::NoneFaction || b == Faction::NoneFaction) return Relations::Neutral;
    // Members of one faction count as enemies of each other.
    if (a == b) return Relations::Hostile;
    if (a == Faction::Player) return GetPlayerRelations(b);
    if (b == Faction::Player) return GetPlayerRelations(a);
    if (const NpcRelations* p = FindPair(a, b)) return p->TheirRelations;
    // An unlisted pair is stored as Neutral, so the list grows at run time and the next query in
    // either order finds this entry.
    NpcRelationsList.push_back({a, b, Relations::Neutral});
    return Relations::Neutral;
}

Relations FactionsManager::GetPlayerRelations(Faction faction) { return Record(faction).CurrentRelations(); }

float FactionsManager::GetPlayerRelationsValue(Faction faction) { return Record(faction).RelationValue; }

// Not clamped: -10 gives -1 and 25 gives 2.5.
float FactionsManager::GetPlayerRelationNormalized(Faction faction) { return Record(faction).RelationValue / 10; }

void FactionsManager::ChangePlayerRelations(Faction faction, float delta) {
    Record(faction).ChangeRelationValue(delta);
    if (faction == Faction::Police) RefreshSliders();
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations relations) {
    Record(faction).SetCurrentRelations(relations);
    if (faction == Faction::Police) RefreshSliders();
}

void FactionsManager::ChangeFriendly(Faction rootFaction, const std::function<void(Faction)>& change) {
    // A copy: a change never adds pairs, but the walk must not depend on that.
    const std::vector<NpcRelations> pairs = NpcRelationsList;
    for (const NpcRelations& p : pairs) {
        // A faction paired with itself is skipped, because callers change the root faction on
        // their own and it would otherwise be counted twice.
        if (p.TheirRelations != Relations::Friendly || p.FirstFaction == p.SecondFaction) continue;
        if (p.FirstFaction == rootFaction)
            change(p.SecondFaction);
        else if (p.SecondFaction == rootFaction)
            change(p.FirstFaction);
    }
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, float delta) {
    ChangeFriendly(rootFaction, [&](Faction f) { ChangePlayerRelations(f, delta); });
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations) {
    ChangeFriendly(rootFaction, [&](Faction f) { ChangePlayerRelations(f, relations); });
}

void FactionsManager::CommitedACrime() {
    // From 0, ten crimes bring the police to -10, which is Hostile. Further crimes change no
    // standing, neither the police's nor its friends', and only restart the quiet time.
    if (GetPlayerRelations(Faction::Police) != Relations::Hostile) {
        ChangePlayerRelations(Faction::Police, -1.0f);
        ChangeFriendlyFactionsRelation(Faction::Police, -1.0f);
    }
    lastCrimeTime = engine::Time::time();
}

void FactionsManager::PlayerAttackHuman(Damage::HitEntity* victim) {
    if (!victim) return;
    engine::Ptr<Damage::HitEntity> key(victim);
    // Repeated hits on one victim make a single crime.
    if (victimsList.contains(key)) return;
    // The table itself, without GetRelations' special cases (and without growing it).
    const NpcRelations* pair = FindPair(victim->Faction, Faction::Police);
    // A police victim counts only if the table holds a Police pair with itself marked Friendly;
    // GetRelations would answer Hostile for it.
    if (!pair || pair->TheirRelations != Relations::Friendly) return;
    victimsList.insert(key);
    CommitedACrime();
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(victim->gameObject())) {
        // The pool may call back after this manager is gone, so the callback holds a handle and
        // does nothing when it reads null.
        engine::Ptr<FactionsManager> self(this);
        pools->AddBeforeReturnEvent(victim->gameObject(), PoolManager::PoolEvent([self, key](engine::GameObject*) {
                                        if (auto* m = self.get()) m->victimsList.erase(key);
                                    }));
    }
}

void FactionsManager::RecoverPolice() {
    // The last crime time starts at -1000, so a negative police default begins to recover without
    // waiting out the 20 seconds.
    if (engine::Time::time() - lastCrimeTime <= PoliceAttentionTime) return;
    // The police standing alone decides when recovery ends. At 0.5 a run, -10 takes 20 runs to
    // reach 0, and the friendly factions get the same steps whatever their own values are.
    if (GetPlayerRelationsValue(Faction::Police) >= 0) return;
    ChangePlayerRelations(Faction::Police, PoliceWarmingValue);
    ChangeFriendlyFactionsRelation(Faction::Police, PoliceWarmingValue);
}

void FactionsManager::RefreshSliders() {
    // The sliders show the size of the standing and not its sign: -5 and 5 both set the sub slider
    // to 5 of 10 and the main one to 0.0025 of 0.005.
    const float police = std::fabs(Record(Faction::Police).RelationValue);
    if (auto* sub = CopRelationSubSlider.get()) sub->SetValue(police);
    // The main slider's range (0.005) holds |standing| / 2000: it fills as the sub slider does,
    // at a standing of 10. Cut to a whole number, as first drawn, it would never move.
    if (auto* main = CopRelationSlider.get()) main->SetValue(police / 2000);
}

}  // namespace Factions
}  // namespace Game
