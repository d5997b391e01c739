#pragma once
// Metro fast travel: the stations and their coordinator. The player walks down a station's
// stairs (or presses the metro button beside it); the entry cutscene plays; the police standing is
// eased; the HUD opens the full-screen map with the stations, the game pauses; one tap on a
// station picks it as the terminus, a second tap rides there: the game resumes, the player stands
// at the terminus and its exit cutscene plays.
//
// The HUD's part (the metro panel, the map) is above this layer: the manager asks for it through
// the HUD notices.

#include <optional>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/ICutscene.h"
#include "game/core/MarkForMiniMap.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Traffic {

class Metro : public engine::Behaviour {
public:
    // How far below the station's origin the player must be for the trigger to take him down.
    static constexpr float EnterDepth = 2;

    engine::Ptr<engine::Transform> EnterPoint;
    // Components standing for cutscenes (see AsCutscene).
    engine::Ptr<engine::Component> MainEnterCutsceneManager;
    engine::Ptr<engine::Component> MainExitCutsceneManager;
    engine::Ptr<UI::MetroMarkForMiniMap> MetroMark;

    // Makes this the current station and plays the entry cutscene: `callback` at its end, and
    // ExitMetroCallback when it is aborted (the player stays outside).
    void EnterInMetro(ICutscene::Callback callback);
    // Arriving here: the player at EnterPoint, the exit cutscene, InMetro cleared at its end.
    void ExitFromMetro();
    void ExitMetroCallback();

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

class MetroManager : public engine::Behaviour {
public:
    static constexpr float SlowUpdatePeriod = 2;
    // Farther than this from the current station, the metro button hides.
    static constexpr float ButtonDistance = 7;
    static constexpr float PoliceStep = 2000;

    bool InMetro = false;
    // The station the player is at or last came through.
    engine::Ptr<Metro> CurrentMetro;
    // In registration order, no duplicates.
    std::vector<engine::Ptr<Metro>> Metros;
    engine::Ptr<Metro> TerminusMetro;
    engine::Ptr<engine::Transform> player;
    engine::Ptr<engine::GameObject> getInButton;
    std::optional<SlowUpdateProc> slowUpdate;

    // Throws "Metro Manager not find" when none registered.
    static MetroManager* Instance() { return instance.Get(); }
    static MetroManager* Registered() { return instance.Registered(); }

    void RegisterMetro(Metro* metro);
    // Enters at CurrentMetro; nothing while in the metro or without a current station.
    void GetInMetro();
    void SetTerminus(Metro* metro) { TerminusMetro = metro; }
    // Rides to the terminus (both stations set): the game resumes, then the terminus's exit.
    void TakeTheSubway();
    // Leaves at the current station.
    void ExitMetro();
    // k = whole part of |police standing| / 2000; for k of 1 or 2 two raises of 2000.
    void ChangePoliceRelationOnEnter();

protected:
    void Awake() override { instance.Register(this); }
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void AfterEntry();
    void SlowUpdate();

    static inline engine::SceneSingleton<MetroManager> instance{{.missingText = "Metro Manager not find"}};
};

}  // namespace Traffic
}  // namespace Game
