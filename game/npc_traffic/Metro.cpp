/*
 * Carries the player between metro stations. A station's trigger asks the manager to enter, the
 * current station plays its entry cutscene, and AfterEntry then opens the metro panel. From there
 * the player leaves at the chosen terminus or at the current station; both ways run ExitFromMetro,
 * which moves the player and plays the exit. InMetro is shared by all of this: it bars a second
 * entry until ExitMetroCallback clears it.
 */
#include "game/npc_traffic/Metro.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameplayUtils.h"
#include "game/core/HudNotices.h"
#include "game/core/PlayerBody.h"
#include "game/factions/FactionsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Traffic {

using Factions::Faction;

// ---------------------------------------------------------------- stations

void Metro::Start() {
    if (!MetroMark) MetroMark = GetComponentInChildren<UI::MetroMarkForMiniMap>(true);
    MetroManager::Instance()->RegisterMetro(this);
}

void Metro::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    auto* body = other->GetComponentInParent<Players::Player>();
    if (!body) return;
    auto* hub = Players::PlayerInteractionsManager::Instance();
    auto* locomotion = hub ? hub->animationController() : nullptr;
    if (locomotion && locomotion->IsSuperFlying) return;
    if (hub && hub->IsDrivingAVehicle()) return;
    // The body must be deeper than EnterDepth below the station's origin: with a depth of 2 and a
    // station at height 10, a body at 7.5 enters and one at 8.5 does not.
    if (body->transform()->position().y - transform()->position().y < -EnterDepth) MetroManager::Instance()->GetInMetro();
}

void Metro::EnterInMetro(ICutscene::Callback callback) {
    auto* manager = MetroManager::Instance();
    manager->CurrentMetro = this;
    engine::Ptr<Metro> self(this);
    ICutscene* cutscene = AsCutscene(MainEnterCutsceneManager.get());
    // The cutscene's second callback clears InMetro without running the entry steps, so the player
    // can enter again.
    ICutscene::Callback forced = [self] {
        if (self) self->ExitMetroCallback();
    };
    // A station without its cutscene goes straight on.
    if (!cutscene) {
        callback();
        return;
    }
    cutscene->Init(std::move(callback), std::move(forced));
}

void Metro::ExitFromMetro() {
    auto* manager = MetroManager::Instance();
    manager->CurrentMetro = this;
    // Cleared so that the next ride needs a new choice; TakeTheSubway does nothing without a
    // terminus.
    manager->TerminusMetro = nullptr;
    if (engine::Transform* p = PlayerBody::Transform(); p && EnterPoint) {
        p->SetPositionAndRotation(EnterPoint->position(), EnterPoint->rotation());
        // Drops the speed the body had before the move, which would otherwise carry it away from
        // the exit point.
        if (auto* rb = p->GetComponent<engine::Rigidbody>()) rb->SetVelocity(engine::Vector3(0));
    }
    engine::Ptr<Metro> self(this);
    ICutscene::Callback done = [self] {
        if (self) self->ExitMetroCallback();
    };
    // Both callbacks are the same, so InMetro is cleared whichever one the cutscene calls.
    if (ICutscene* cutscene = AsCutscene(MainExitCutsceneManager.get()))
        cutscene->Init(done, done);
    else
        done();
}

void Metro::ExitMetroCallback() {
    if (auto* manager = MetroManager::Registered()) manager->InMetro = false;
}

// ---------------------------------------------------------------- the manager

void MetroManager::Start() {
    slowUpdate.emplace([this] { SlowUpdate(); }, SlowUpdatePeriod);
    if (!player) player = PlayerBody::Transform();
    if (auto* hub = Players::PlayerInteractionsManager::Instance(); hub && !getInButton) getInButton = hub->GetInMetroButton;
}

void MetroManager::FixedUpdate() {
    if (slowUpdate) slowUpdate->ProceedOnFixedUpdate();
}

void MetroManager::RegisterMetro(Metro* metro) {
    if (!metro) return;
    // A station that registers twice is listed once.
    if (std::find(Metros.begin(), Metros.end(), engine::Ptr<Metro>(metro)) == Metros.end()) Metros.emplace_back(metro);
}

void MetroManager::GetInMetro() {
    // CurrentMetro must be set beforehand; this call does not choose a station.
    if (InMetro || !CurrentMetro) return;
    engine::Ptr<MetroManager> self(this);
    CurrentMetro->EnterInMetro([self] {
        if (self) self->AfterEntry();
    });
    // Set after the start: a cutscene that ends at once has run its steps by now, which leaves
    // the flag set as a normal entry does.
    InMetro = true;
}

void MetroManager::AfterEntry() {
    ChangePoliceRelationOnEnter();
    HudNotices::Get().MiniMapSizeChanged.Invoke(true);
    HudNotices::Get().MetroPanelOpenRequested.Invoke();
}

void MetroManager::TakeTheSubway() {
    if (!CurrentMetro || !TerminusMetro) return;
    GameplayUtils::ResumeGame();
    TerminusMetro->ExitFromMetro();
}

void MetroManager::ExitMetro() {
    if (CurrentMetro) CurrentMetro->ExitFromMetro();
}

void MetroManager::ChangePoliceRelationOnEnter() {
    auto* factions = Factions::FactionsManager::Instance();
    // Counts whole steps of the relation's size, sign dropped: with a PoliceStep of 2.5, a value
    // of -6 gives 2.4, cut to 2. Only 1 and 2 lead to the two changes below; a value under one
    // step, or of three and more, is left alone.
    const int k = static_cast<int>(std::fabs(factions->GetPlayerRelationsValue(Faction::Police)) / PoliceStep);
    if (k != 1 && k != 2) return;
    factions->ChangePlayerRelations(Faction::Police, PoliceStep);
    factions->ChangePlayerRelations(Faction::Police, PoliceStep);
}

void MetroManager::SlowUpdate() {
    if (!player || !CurrentMetro) return;
    // This job only hides the button, once the player is farther than ButtonDistance from the
    // current station; it does not show it again.
    if (engine::Vec3::Distance(player->position(), CurrentMetro->transform()->position()) > ButtonDistance)
        if (getInButton) getInButton->SetActive(false);
}

}  // namespace Traffic
}  // namespace Game
