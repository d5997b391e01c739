#pragma once
// The survival match's safe circle and the displays that follow it.
//
// The circle alternates between a pause, in which the next circle (half the radius, inside the
// current one) is already chosen and shown, and a shrink, in which the current circle moves and
// shrinks onto the next one by a fixed amount per physics step. Once a second it hurts the
// player and every bot of the match standing outside. Distances are full 3D distances from the
// centre, whose height is that of the start centre: a body high above a small circle is out.

#include <optional>

#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Players {
class Player;
}
namespace Missions {

class Zone : public engine::Behaviour {
public:
    bool IsActive = false;
    // The phase is the shrink (false: the pause).
    bool IsReducing = false;
    engine::Vector3 CurrentZoneCenter{0};
    float CurrentZoneRadius = 0;
    const engine::Vector3& NextZoneCenter() const { return nextZoneCenter; }
    float NextZoneRadius = 0;
    float StartZoneRadius = 400;
    engine::Vector3 StartZoneCenter{0};
    // The visible zone: a shape of radius 1, scaled to the circle.
    engine::Ptr<engine::GameObject> ZoneModel;
    engine::Ptr<Players::Player> Player;
    float DefaultPauseTime = 30;
    float ZoneDamageValue = 5;
    // For the player the damage is this percentage of its maximum health.
    bool DamageValueIsProportional = true;
    bool IsDebug = false;
    int zoneNumber = 0, playerKills = 0;  // not read
    float aliveCounterTimer = 5;          // not read

    float zoneTimer = 0;
    // Metres of radius lost per physics step while shrinking.
    float speedOfZoneReduction = 2;
    // Centre movement per physics step while shrinking.
    engine::Vector3 offsetOfZone{0};
    float zoneDamage = 0;

    // The first zone made.
    static Zone* Instance() { return instance.Get(); }

    void Activate();
    void Deactivate();
    void Restart();
    void NextState();
    bool ArePointInCircle(const engine::Vector3& point) const;
    float DistanceToCurrentZoneCenter(const engine::GameObject& object) const;
    float DistanceToNextZoneCenter(const engine::GameObject& object) const;
    // One damage tick (every second while active).
    void DamageTick();

protected:
    void Awake() override;
    void Start() override { Restart(); }
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void PlaceModel();

    engine::Vector3 nextZoneCenter{0};
    std::optional<SlowUpdateProc> slowUpdateProc;

    static inline engine::SceneSingleton<Zone> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

// A line drawing of the current (or next) circle.
class CircleOfZone : public engine::Behaviour {
public:
    int PointsCount = 64;
    bool ShowNextZone = false;
    engine::Ptr<Missions::Zone> zone;
    std::vector<engine::Vector3> circlePoints;
    engine::Ptr<engine::LineRenderer> line;

protected:
    void Awake() override;
    void Update() override;
};

// A line from the player to the nearest point of the next circle.
class LineToCircle : public engine::Behaviour {
public:
    engine::Ptr<engine::LineRenderer> line;
    engine::Ptr<Missions::Zone> zone;
    engine::Ptr<Players::Player> player;

protected:
    void Awake() override;
    void Update() override;
};

// The 3D arrow by the player pointing at the circle, placed as the quest arrow is.
class DirectionToZone : public engine::Behaviour {
public:
    engine::Vector3 Shift{0, 1.2f, 0};
    float AnimSpeed = 0.4f;
    engine::Ptr<engine::GameObject> model;
    engine::Ptr<Missions::Zone> zone;
    float animValue = 0;
    engine::Vector3 currShift{0};

    void RefreshShift(const engine::Vector3& offset) { currShift = Shift + offset; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
};

// The HUD strip: where the player stands between the current and the next circle.
class PositionsSlidersManager : public engine::Behaviour {
public:
    engine::Ptr<engine::Slider> PlayerSlider, CurrentCircleSlider, NextCircleSlider;
    float offset = 0.05f;
    engine::Ptr<Missions::Zone> zone;
    engine::Ptr<Players::Player> player;
    float PlayerNextCircleDistance = 0, PlayerCurrentCircleDistance = 0;
    float oldZoneRadius = 0;
    engine::Vector3 oldZoneCenter{0};
    bool slidersAreActive = false;

protected:
    void Start() override;
    void Update() override;

private:
    void ShowSliders(bool on);
};

}  // namespace Missions
}  // namespace Game
