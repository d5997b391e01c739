#pragma once
// The event hub through which game events reach missions and achievements. Every part reports a
// game event on the game's event sink (GameEvents::Sink(), game/core/GameEvents.h); the
// registered hub listens there and hands the eleven IEvent operations to its Event, which passes
// each to the current task of every active mission (only to the timed mission while one runs) and
// to every running achievement.
//
// It owns the missions read from the quest list, decides which are available, places their start
// points and mini-map marks, starts, resolves and fails them, keeps the one timed mission
// exclusive and points the arrow and the quest mark at the marked mission's current target.
//
// The quest list is outside input: a missing asset, text that is not JSON or a list that cannot
// be rebuilt in full logs one error naming the problem and the game runs on without missions.
// A mission the list cannot play (no tasks, a task link outside the mission, a vehicle task with
// nothing to go back to) is reported and never offered; a dialog that is not a Dialog is reported
// and played as none; a mark index the mark list lacks is reported and gives no mark.

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/missions/IEvent.h"

namespace Game {
namespace UI {
class MarkForMiniMap;
}
namespace GlobalComponent {
namespace Qwest {
class Qwest;
class DirectionArrow;
}  // namespace Qwest
}  // namespace GlobalComponent

namespace Missions {

class Achievement;

class GameEventManager : public engine::Behaviour {
public:
    using Qwest = GlobalComponent::Qwest::Qwest;
    using QwestPtr = std::shared_ptr<Qwest>;

    // The event sink: routes every operation to the quests' current tasks and the achievements.
    class GameEvent : public IEvent {
    public:
        using QwestAction = std::function<void(BaseTask&)>;
        using AchievementAction = std::function<void(Achievement&)>;

        void PlayerDeadEvent(DethType cause) override;
        void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                            Damage::HitEntity* killer) override;
        void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) override;
        void PointReachedEvent(const engine::Vector3& position, BaseTask* task) override;
        void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                        Vehicles::DrivableVehicle* vehicle) override;
        void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
        void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
        void PickUpCollectionEvent(const std::string& collectionName) override;
        void GetLevelEvent(int level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) override;

        // Over a copy of the active missions taken now; the timed-mission test is made anew for
        // each, so while a timed mission runs only it hears the event.
        static void ByPass(const QwestAction& action);
        // Over a copy of the running achievements taken now.
        static void ByByPass(const AchievementAction& action);
    };

    // ---- scene settings
    std::unique_ptr<IEvent> Event = std::make_unique<GameEvent>();
    engine::Ptr<GlobalComponent::Qwest::DirectionArrow> QwestArrow;  // optional
    std::string SerializedQwests;                                    // the quest list's asset path
    engine::Ptr<UI::MarkForMiniMap> MMMark;                          // optional
    engine::Ptr<engine::Transform> MapMarksListTransform;            // child i is the start mark of MMMarkId i
    std::vector<const engine::Template*> questPickUps;               // one QuestPickUp template per kind
    const engine::Template* QwestStartPrefab = nullptr;
    const engine::Template* QwestPointPrefab = nullptr;
    const engine::Template* QwestVehiclePointPrefab = nullptr;
    bool AchievmentsReset = false;
    engine::Ptr<engine::GameObject> achievmentUI;

    // ---- state
    QwestPtr MarkedQwest;
    QwestPtr CurrentTimeQwest;
    std::vector<engine::Ptr<Achievement>> activeAchievements;
    std::vector<engine::Ptr<Achievement>> allAchievements;
    std::vector<QwestPtr> ActiveQwests;
    std::vector<QwestPtr> availableQwests;
    std::vector<QwestPtr> allQwests;

    // Deferred quest read after the scene starts, in seconds of game time.
    static constexpr float QuestInitDelay = 5;

    // Throws "GameEventManager is not initialized" when none registered.
    static GameEventManager* Instance() { return instance.Get(); }
    // The registered manager or null, for reporters that may run where there is no hub.
    static GameEventManager* Registered() { return instance.Registered(); }

    bool TimeQwestActive() const { return CurrentTimeQwest != nullptr; }

    void StartQwest(Qwest* qwest);
    void QwestResolved(Qwest* qwest);
    void QwestFailed(Qwest* qwest);
    void RefreshQwestArrow();
    void GenerateQwestStartPoint(Qwest* qwest);
    void ToggleQwestMark(Qwest* qwest, bool show);
    // Every achievement's record, then the collectibles.
    void SaveAchievements();
    void LoadAchievements();
    void DefferedQuestInit();
    // The HUD's exit to the menu and pause panel.
    void OnExitInMenu() { SaveAchievements(); }
    void OnPausePanelOpen() { SaveAchievements(); }

    // The mission of this name among all missions, or null.
    Qwest* FindQwest(const std::string& name) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override {
        if (paused) SaveAchievements();
    }
    void OnApplicationQuit() override { SaveAchievements(); }

private:
    // The hub's ear on the sink: the eleven go to whatever Event holds when they arrive (a test may
    // put its own there), a carrier change refreshes the arrow.
    class SinkListener final : public IEvent {
    public:
        explicit SinkListener(GameEventManager& hub) : hub(hub) {}
        void PlayerDeadEvent(DethType cause) override;
        void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                            Damage::HitEntity* killer) override;
        void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) override;
        void PointReachedEvent(const engine::Vector3& position, BaseTask* task) override;
        void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                        Vehicles::DrivableVehicle* vehicle) override;
        void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
        void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
        void PickUpCollectionEvent(const std::string& collectionName) override;
        void GetLevelEvent(int level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) override;
        void PlayerCarrierChangedEvent() override { hub.RefreshQwestArrow(); }

    private:
        GameEventManager& hub;
    };

    static inline engine::SceneSingleton<GameEventManager> instance;

    SinkListener sinkListener{*this};

    static QwestPtr Shared(Qwest* qwest);
    static bool Contains(const std::vector<QwestPtr>& list, const Qwest* qwest);
    static void Remove(std::vector<QwestPtr>& list, const Qwest* qwest);
    void MarkFirstActive();
    // The quest list, or nothing when it is not set, missing or unreadable (each logged).
    std::optional<std::vector<QwestPtr>> ReadQwestList();
    void CheckQwest(Qwest& qwest);
};

}  // namespace Missions
}  // namespace Game
