/*
 * Drives the station choice from the metro manager's state: OnEnable and OnDisable frame the
 * session, CheckSelected repaints the marks from CurrentMetro and TerminusMetro, and Update pulses
 * the terminus. Taps arrive through the static MetroMarkTapped, which changes the manager first
 * and repaints afterwards.
 */
#include "game/ui/MetroPanel.h"

#include "engine/time/Time.h"
#include "game/core/HudNotices.h"
#include "game/core/PlayerBody.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/Metro.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MiniMap.h"
#include "game/ui/UIGame.h"

namespace Game {
namespace UI {

using Traffic::Metro;
using Traffic::MetroManager;

// The panel's object starts switched off, so this runs at its first opening.
void MetroPanel::Awake() { instance.Register(this); }

void MetroPanel::Open() {
    Damage::HitEntity* body = PlayerBody::Current();
    // Without a player body the panel may still open; only a dead one prevents it.
    if (body && body->IsDead()) return;
    if (MenuManager && MetroPaneleAnimator) MenuManager->OpenPanel(MetroPaneleAnimator.get());
}

void MetroPanel::OnEnable() {
    if (!manager) manager = MetroManager::Registered();
    if (auto* hud = UIGame::Instance()) hud->Pause();
    // The map opens where the player went down; the choice needs every station in view.
    if (auto* map = MiniMap::Registered()) map->ShowWholeMap();
    if (manager)
        for (const auto& metro : manager->Metros)
            if (metro && metro->MetroMark) metro->MetroMark->SetMetroSprite(MetroMapSprite);
    CheckSelected();
}

void MetroPanel::OnDisable() {
    if (!manager) return;
    if (auto* hud = UIGame::Instance()) hud->Resume();
    for (const auto& metro : manager->Metros)
        if (metro && metro->MetroMark) metro->MetroMark->SetNormalSprite();
    if (auto* map = MiniMap::Registered()) map->ChangeMapSize(false);
}

void MetroPanel::CheckSelected() {
    if (!isActiveAndEnabled() || !manager) return;
    for (const auto& metro : manager->Metros) {
        if (!metro || !metro->MetroMark) continue;
        if (metro == manager->CurrentMetro)
            metro->MetroMark->SetCurrent();
        else if (metro == manager->TerminusMetro)
            metro->MetroMark->Select();
        else
            metro->MetroMark->DisableSelected();
    }
}

void MetroPanel::MetroMarkTapped(Metro* station) {
    auto* manager = MetroManager::Registered();
    if (!manager || !manager->InMetro || !station) return;
    // Choosing takes two taps: the first makes a station the terminus, the second on the same
    // station starts the ride.
    if (manager->TerminusMetro.get() == station)
        manager->TakeTheSubway();
    else
        manager->SetTerminus(station);
    // No panel is registered before its first opening, and CheckSelected does nothing while the
    // panel is inactive.
    if (auto* panel = Registered()) panel->CheckSelected();
}

void MetroPanel::Update() {
    if (!manager || !manager->TerminusMetro) return;
    Metro* terminus = manager->TerminusMetro.get();
    if (!animatedMetro) animatedMetro = terminus;
    // After a change of terminus the old icon gets its normal size back and this frame ends. The
    // next Update adopts the new terminus and pulses it.
    if (animatedMetro.get() != terminus) {
        if (animatedMetro->MetroMark) animatedMetro->MetroMark->SetIconScale(NormalScale);
        animatedMetro = nullptr;
        return;
    }
    MetroMarkForMiniMap* mark = animatedMetro->MetroMark.get();
    // Game time stands still while the panel is open: the pulse runs on the fixed step.
    const float step = engine::Time::fixedDeltaTime();
    timer += step;
    if (mark) {
        // With the default 2 seconds and scales 20 and 2, the icon heads for size 40 and
        // StartColor while timer is below 1, then for size 20 and EndColor.
        const bool firstHalf = timer < AnimationSettings.timePerFrame / 2;
        const engine::Color toward = firstHalf ? AnimationSettings.StartColor : AnimationSettings.EndColor;
        const float scale = firstHalf ? NormalScale * AnimationSettings.Scale : NormalScale;
        // Each frame covers part of the remaining distance: at a step of 0.02 that is 16% for the
        // colour and 4% for the scale, so the icon eases and need not reach its target.
        mark->SetIconColor(engine::Color::Lerp(mark->IconColor(), toward, step * 8));
        mark->SetIconScale(engine::Mathf::Lerp(mark->IconScaleNow(), scale, 2 * step));
    }
    if (timer > AnimationSettings.timePerFrame) timer = 0;
}

}  // namespace UI
}  // namespace Game
