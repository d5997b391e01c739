/*
 * Runs the safe circle's cycle and damage, and shows it with lines, an arrow and sliders. Zone
 * holds the shared state: FixedUpdate counts the phase timer down and moves the circle, and Update
 * calls NextState once the timer has run out. Restart must set the circle up before the phases
 * run; Start does so, and ZoneManager again when the match opens. The displays read the zone
 * without changing it and hide themselves while it is inactive. The sliders also remember the
 * radius of the last pause, because the shrink is measured against it.
 */
#include "game/missions/Zone.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/time/Time.h"
#include "game/damage/HitEntity.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/ZoneManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Missions {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

Players::Player* ThePlayer(const engine::Ptr<Players::Player>& set) {
    if (Players::Player* p = set.get()) return p;
    return Players::Player::Current();
}

// The nearest point of a circle from `from`: along the direction to its centre.
Vector3 NearestCirclePoint(const Vector3& from, const Vector3& center, float radius) {
    const float d = Vec3::Distance(from, center);
    // At the centre there is no direction to follow, and the division below would be by zero.
    if (d <= 0) return from;
    // Works from both sides: with radius 4, a point 10 from the centre moves 6 towards it, and a
    // point 2 from it moves 2 outwards, so both end 4 away.
    return from + (center - from) / d * (d - radius);
}

}  // namespace

// ---------------------------------------------------------------- the circle

void Zone::Awake() {
    instance.Register(this);
    slowUpdateProc.emplace([this] { DamageTick(); }, 1);
}

void Zone::Activate() {
    IsActive = true;
    if (auto* model = ZoneModel.get()) model->SetActive(true);
}

void Zone::Deactivate() {
    IsActive = false;
    if (auto* model = ZoneModel.get()) model->SetActive(false);
}

void Zone::PlaceModel() {
    if (auto* model = ZoneModel.get()) {
        model->transform()->SetPosition(CurrentZoneCenter);
        model->transform()->SetLocalScale(Vector3(CurrentZoneRadius));
    }
}

void Zone::Restart() {
    // The start values go into the next circle too, because NextState below takes the next circle
    // over as the current one. With IsReducing set it acts as if a shrink had just ended, which
    // leaves the zone in its first pause.
    CurrentZoneCenter = nextZoneCenter = StartZoneCenter;
    CurrentZoneRadius = NextZoneRadius = StartZoneRadius;
    IsReducing = true;
    PlaceModel();
    NextState();
}

void Zone::NextState() {
    if (IsReducing) {
        // Snapping to the target removes what rounding, or a physics step too many or too few,
        // left over from the shrink.
        CurrentZoneCenter = nextZoneCenter;
        CurrentZoneRadius = NextZoneRadius;
        NextZoneRadius = CurrentZoneRadius / 2;
        const float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        // The centre moves at most by the difference of the radii, which keeps the next circle
        // wholly inside: from 400 to 200 the offset is at most 200.
        const float d = engine::Random::Range(0.0f, CurrentZoneRadius - NextZoneRadius);
        nextZoneCenter = CurrentZoneCenter + Vector3(d * std::sin(a), 0, d * std::cos(a));
        // Radius and centre share one step count so that they arrive together: 200 to lose at 2
        // per step is 100 steps, each moving the centre a hundredth of the way.
        const float steps = (CurrentZoneRadius - NextZoneRadius) / speedOfZoneReduction;
        offsetOfZone = steps > 0 ? (nextZoneCenter - CurrentZoneCenter) / steps : Vector3(0);
        zoneTimer = DefaultPauseTime;
    } else {
        // The shrink's length in seconds, as radius to lose over radius lost per second. With
        // steps of 0.02 s, 200 / (2 / 0.02) is 2 s.
        zoneTimer = (CurrentZoneRadius - NextZoneRadius) / (speedOfZoneReduction / engine::Time::fixedDeltaTime());
    }
    IsReducing = !IsReducing;
}

void Zone::Update() {
    // The timer falls only in FixedUpdate and only while active, so a deactivated zone does not go
    // on through its phases.
    if (zoneTimer <= 0) NextState();
}

void Zone::FixedUpdate() {
    if (!IsActive) return;
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    zoneTimer -= engine::Time::fixedDeltaTime();
    if (IsReducing) {
        CurrentZoneCenter = CurrentZoneCenter + offsetOfZone;
        CurrentZoneRadius -= speedOfZoneReduction;
        PlaceModel();
    }
}

bool Zone::ArePointInCircle(const Vector3& point) const { return Vec3::Distance(point, CurrentZoneCenter) <= CurrentZoneRadius; }

float Zone::DistanceToCurrentZoneCenter(const engine::GameObject& object) const {
    return Vec3::Distance(object.transform()->position(), CurrentZoneCenter);
}

float Zone::DistanceToNextZoneCenter(const engine::GameObject& object) const {
    return Vec3::Distance(object.transform()->position(), nextZoneCenter);
}

void Zone::DamageTick() {
    Players::Player* player = ThePlayer(Player);
    if (player && DistanceToCurrentZoneCenter(*player->gameObject()) >= CurrentZoneRadius) {
        // With the default value, a maximum health of 200 gives 5 / 100 * 200 = 10; without the
        // flag the 5 is taken as health points.
        zoneDamage = DamageValueIsProportional ? ZoneDamageValue / 100 * player->Health.Max : ZoneDamageValue;
        Damage::HitEntity* target = player;
        Damage::HitEntity* attacker = nullptr;
        // If the last vehicle reports a driver, the hit goes to that driver, who is also passed as
        // the attacker. The amount stays the one reckoned from the player's health.
        if (auto* interactions = Players::PlayerInteractionsManager::Instance())
            if (auto* vehicle = interactions->LastDrivableVehicle.get())
                if (auto* status = vehicle->GetVehicleStatus())
                    if (Damage::HitEntity* driver = status->GetVehicleDriver()) target = attacker = driver;
        target->OnHit(Damage::DamageType::Instant, attacker, zoneDamage, transform()->position(), Vector3(0, 1, 0), 0);
    }
    ZoneManager* manager = ZoneManager::Instance();
    if (!manager) return;
    // A bot this tick kills leaves the manager's list at once: walk a copy.
    const auto bots = manager->HitEntities;
    for (const auto& slot : bots) {
        Damage::HitEntity* bot = slot.get();
        if (!bot || bot->IsDead()) continue;
        if (ArePointInCircle(bot->transform()->position())) continue;
        bot->OnHit(Damage::DamageType::Instant, nullptr, ZoneDamageValue, transform()->position(), Vector3(0, 1, 0), 0);
    }
}

// ---------------------------------------------------------------- the circle's line

void CircleOfZone::Awake() {
    if (!line) line = GetComponent<engine::LineRenderer>();
    if (!zone) zone = Zone::Instance();
}

void CircleOfZone::Update() {
    engine::LineRenderer* renderer = line.get();
    Zone* z = zone ? zone.get() : Zone::Instance();
    if (!renderer) return;
    if (!z || !z->IsActive) {
        renderer->SetEnabled(false);
        return;
    }
    renderer->SetEnabled(true);
    const Vector3 center = ShowNextZone ? z->NextZoneCenter() : z->CurrentZoneCenter;
    const float r = ShowNextZone ? z->NextZoneRadius : z->CurrentZoneRadius;
    // At least one point keeps the division by n from zero and circlePoints[0] valid.
    const int n = std::max(PointsCount, 1);
    circlePoints.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * 2 * engine::Mathf::PI / static_cast<float>(n);
        circlePoints[static_cast<std::size_t>(i)] = center + Vector3(r * std::cos(theta), 0, r * std::sin(theta));
    }
    // The first point again closes the ring: 64 points make 65 positions.
    circlePoints[static_cast<std::size_t>(n)] = circlePoints[0];
    renderer->useWorldSpace = true;
    renderer->SetPositions(circlePoints);
}

// ---------------------------------------------------------------- the line to the circle

void LineToCircle::Awake() {
    if (!line) line = GetComponent<engine::LineRenderer>();
    if (!zone) zone = Zone::Instance();
}

void LineToCircle::Update() {
    engine::LineRenderer* renderer = line.get();
    Zone* z = zone ? zone.get() : Zone::Instance();
    Players::Player* p = ThePlayer(player);
    if (!renderer) return;
    // Drawn only from outside the next circle or on its edge; a player inside it has no way left
    // to go.
    const bool show = z && p && z->IsActive && z->DistanceToNextZoneCenter(*p->gameObject()) >= z->NextZoneRadius;
    renderer->SetEnabled(show);
    if (!show) return;
    const Vector3 from = p->transform()->position();
    renderer->useWorldSpace = true;
    renderer->SetPositions({from, NearestCirclePoint(from, z->NextZoneCenter(), z->NextZoneRadius)});
}

// ---------------------------------------------------------------- the arrow

void DirectionToZone::Awake() {
    if (!zone) zone = Zone::Instance();
    if (!zone) engine::Debug::Log("Can't find Zone");
    if (!model) engine::Debug::Log("Can't find Arrow model");
}

void DirectionToZone::Start() {
    const Players::Player* p = Players::Player::Current();
    // Without a current player the plain Shift is used; RefreshShift can put another offset in
    // later.
    currShift = Shift + (p ? p->NPCShootVectorOffset() : Vector3(0));
}

void DirectionToZone::FixedUpdate() {
    Zone* z = zone.get();
    engine::GameObject* arrow = model.get();
    if (!z || !arrow) return;
    if (!z->IsActive) {
        arrow->SetActive(false);
        return;
    }
    if (Vec3::Distance(arrow->transform()->position(), z->NextZoneCenter()) <= z->NextZoneRadius) {
        arrow->SetActive(false);
        return;
    }
    arrow->SetActive(true);
    GlobalComponent::Qwest::DirectionArrow::Place(*arrow->transform(), currShift, animValue, AnimSpeed, z->CurrentZoneCenter,
                                                  engine::Time::deltaTime());
}

// ---------------------------------------------------------------- the sliders

void PositionsSlidersManager::ShowSliders(bool on) {
    // Remembered so that Update switches the objects only when the zone's state changes.
    slidersAreActive = on;
    for (auto* s : {PlayerSlider.get(), CurrentCircleSlider.get(), NextCircleSlider.get()})
        if (s) s->gameObject()->SetActive(on);
}

void PositionsSlidersManager::Start() {
    ShowSliders(false);
    if (Zone* z = Zone::Instance()) {
        zone = z;
        if (!player) player = z->Player ? z->Player.get() : Players::Player::Current();
    }
}

void PositionsSlidersManager::Update() {
    Zone* z = zone.get();
    if (!z) return;
    if (z->IsActive != slidersAreActive) ShowSliders(z->IsActive);
    Players::Player* p = ThePlayer(player);
    if (!p) return;
    const Vector3 own = p->transform()->position();
    // Signed distances to the edges of the circles: negative inside, positive outside.
    PlayerNextCircleDistance = z->DistanceToNextZoneCenter(*p->gameObject()) - z->NextZoneRadius;
    PlayerCurrentCircleDistance = z->DistanceToCurrentZoneCenter(*p->gameObject()) - z->CurrentZoneRadius;
    engine::Slider* playerSlider = PlayerSlider.get();
    engine::Slider* current = CurrentCircleSlider.get();
    engine::Slider* next = NextCircleSlider.get();
    if (z->IsReducing) {
        // The player's share is scaled by what the current circle's slider showed so far; its
        // new value follows.
        if (playerSlider) {
            if (PlayerNextCircleDistance < 0) {
                playerSlider->SetValue(0);
            } else {
                // The share of the way between the two edges: 30 from the next circle with 60
                // between them is 0.5, and with the current circle's slider at 0.5 the player's
                // shows 0.25.
                const Vector3 n = NearestCirclePoint(own, z->NextZoneCenter(), z->NextZoneRadius);
                const Vector3 c = NearestCirclePoint(own, z->CurrentZoneCenter, z->CurrentZoneRadius);
                const float between = Vec3::Distance(n, c);
                const float currentValue = current ? current->value() : 0;
                playerSlider->SetValue(between > 0 ? Vec3::Distance(n, own) / between * (1 - currentValue) : 0);
            }
        }
        if (current) {
            // oldZoneRadius is the radius of the last pause: shrinking from 400 to 200, a radius
            // of 300 gives 1 - 100 / 200 = 0.5. A span of 0 cannot be divided by and shows 1.
            const float span = oldZoneRadius - z->NextZoneRadius;
            current->SetValue(span != 0 ? 1 - (z->CurrentZoneRadius - z->NextZoneRadius) / span : 1);
        }
    } else {
        // The radius stands still during a pause, so this runs once for a new radius and puts both
        // circle sliders back to their starting value.
        if (z->CurrentZoneRadius != oldZoneRadius) {
            oldZoneRadius = z->CurrentZoneRadius;
            oldZoneCenter = z->CurrentZoneCenter;
            if (current) current->SetValue(offset);
            if (next) next->SetValue(offset);
        }
        if (playerSlider) {
            // 0 inside the next circle, 1 outside the current one, and the share of the way in
            // between: 60 outside the next and 140 inside the current gives 60 / (60 + 140) = 0.3.
            if (PlayerNextCircleDistance < 0)
                playerSlider->SetValue(0);
            else if (PlayerCurrentCircleDistance >= 0)
                playerSlider->SetValue(1);
            else
                playerSlider->SetValue(PlayerNextCircleDistance / (PlayerNextCircleDistance - PlayerCurrentCircleDistance));
        }
    }
}

}  // namespace Missions
}  // namespace Game
