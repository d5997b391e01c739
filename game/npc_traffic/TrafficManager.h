#pragma once
// The scene singleton of city traffic: the traffic limits and live counters, the lane geometry
// of the road graphs, route choice for cars and pedestrians, and the spawning cycle that fills
// the active sectors with traffic cars and pedestrians.
//
// Start-up: ten seconds after the manager is created (the city and its pools are up by then) a
// deferred step reads both road graphs into the point registry, collects the neighbourhood
// markers, builds the per-sector pedestrian mixes, pre-fills the pools and starts the spawning
// job. A graph that is missing or does not read leaves the traffic off with one logged error and
// an empty registry.

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Selectable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/TrafficSlots.h"
#include "game/npc_traffic/PrefabDistribution.h"

namespace Game {
class PoolManager;
class SectorManager;
namespace Vehicles {
class DrivableVehicle;
}
}  // namespace Game

namespace Game {
namespace Traffic {

struct RoadPoint;
class CivilianWeightObject;
class VehicleDriversWeight;
class TrafficDriver;

struct RoadLink {
    RoadPoint* Link = nullptr;
    float SpacerLineWidth = 0;
};

// One point of the road graph at run time.
struct RoadPoint {
    engine::Vector3 Point{0};
    std::vector<RoadLink> RoadLinks;
    int LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::max();

    // The spacer width of the first link to that point (by identity), 0 without one.
    float GetSpaceLineWidthToNode(const RoadPoint* point) const;
};

class TrafficManager : public engine::Behaviour, public TrafficSlots::Provider {
public:
    // The longest road-graph link before the graph builder splits it (m).
    static constexpr float NodesMaxDistance = 50;
    // Seconds from creation to the start-up step.
    static constexpr float StartUpDelay = 10;
    // Period of the spawning job: at most one car and one pedestrian per tick, so a city of 20
    // cars and 60 pedestrians fills in some 15 s.
    static constexpr float SpawnPeriod = 0.25f;
    // Robot cars come every minute outside the fast-spawn areas.
    static constexpr float DefaultTransformerSpawnTime = 60;

    // Throws "TrafficManager is not initialized" when none registered; the first one created is
    // the instance.
    static TrafficManager* Instance() { return instance.Get(); }
    static TrafficManager* Registered() { return instance.Registered(); }

    // ---- scene data
    engine::LayerMask CollisionDetectionLayes{0};  // what blocks a spawn point
    float RoadLineSize = 3;                        // width of one traffic lane (m)
    float SideWalkLineSize = 0.3f;                 // width of one sidewalk lane (m)
    bool DebugShowLines = false;
    const engine::Template* TrafficDriverPrefab = nullptr;
    const engine::Template* AutopilotPrefab = nullptr;
    const engine::Template* TransformerAutopilotPrefab = nullptr;
    std::vector<const engine::Template*> VehiclesPrefab, CopVehiclesPrefab, TransformerVehiclesPrefab,
        OnlyPlayerVehicles;
    engine::Ptr<Traffic::VehicleDriversWeight> VehicleDriversWeight;
    engine::Ptr<engine::GameObject> CiviliansWeightPoints;
    int MaxCountVehicles = 20;
    int MaxCountPedestrians = 60;
    // The text assets of the two road graphs (paths as engine::Resources takes them).
    std::string SerializedMapForVehicle;
    std::string SerializedMapForPedestrian;
    float CopsSpawnCooldown = 1;
    int CopsPerStar = 1;
    float TransformerSpawnCooldown = DefaultTransformerSpawnTime;
    int OstrivanMaxCountOnHighLevel = 3;

    // ---- run-time state
    int currentVehicleCount = 0;
    int currentCopsVehicleCount = 0;
    int maxCopsVehicle = 0;
    int currStarsCount = 0;
    int currentOstrivanCount = 0;
    int currentPedestrianCount = 0;
    float lastTransformerSpawnTime = 0;
    float lastCopsSpawnTime = 0;
    float deffTransformerSpawnTime = DefaultTransformerSpawnTime;
    bool awaked = false;
    std::map<int, std::vector<RoadPoint*>> sectorToRoadPoints, sectorToSidewalkPoints;
    std::vector<RoadPoint*> listRoadPoints, listPointsSidewalk;
    std::map<int, PrefabDistribution> sectorToPedestrianDestribution;
    std::vector<CivilianWeightObject*> civilianWeightObjects;

    using SpawnAtPoint = std::function<int(RoadPoint*)>;

    // ---- slots (each +-1)
    void TakePedestrianSlot() { ++currentPedestrianCount; }
    void FreePedestrianSlot() { --currentPedestrianCount; }
    void TakeCopVehicleSlot() { ++currentCopsVehicleCount; }
    void FreeCopVehicleSlot() { --currentCopsVehicleCount; }
    void TakeTransformerVehicleSlot() { ++currentOstrivanCount; }
    void FreeTransformerVehicleSlot() { --currentOstrivanCount; }
    // The same counters for the layers below (TrafficSlots).
    void TakeSlot(TrafficSlots::Kind kind) override;
    void FreeSlot(TrafficSlots::Kind kind) override;
    int SlotCount(TrafficSlots::Kind kind) const override;
    // The quality settings' live limit, taken as given.
    void SetLimit(TrafficSlots::Limit limit, int value) override;

    // Both limits = value truncated.
    void ChangeTrafficDensity(float value);
    // The robot-car limit by the player's level: a third of the high-level count up to level 8,
    // two thirds up to 16, all of it above.
    int OstrivanMaxCount() const;
    void SetOstrivanMaxCount(int value);
    void UpdateTransformerSpawnRate();
    void ResetOstrivanSpawnTime();
    // The car goes back to its pool.
    void TrafficVehicleOutOfRange(Vehicles::DrivableVehicle* vehicle, TrafficDriver* driver);
    // Every point into the list and into its sector's list.
    void AddPoints(const std::vector<RoadPoint*>& points, std::map<int, std::vector<RoadPoint*>>& sectorToPoint,
                   std::vector<RoadPoint*>& listPoints);

    // The start-up step (run by itself StartUpDelay seconds after creation). False, with one
    // error logged and the traffic left off, when a graph is missing or damaged.
    bool StartTraffic();
    // The spawning job's tick.
    void SlowUpdate();
    int SpawnTraffic(int count, std::map<int, std::vector<RoadPoint*>>& sectorToPoints, const SpawnAtPoint& spawnAtPoint);
    int SpawnVehicleAtPoint(RoadPoint* point);
    int SpawnPedestrtianAtPoint(RoadPoint* point);
    bool CheckCopsSpawn();

    // Start and end of lane `line` (from 1) of the road from `from` to `to`, half a metre up.
    void CalcTargetPoint(const RoadPoint& from, const RoadPoint& to, int line, engine::Vector3& startLine,
                         engine::Vector3& endLine) const;

    // With fewer than two links the first link's point (none without links), else a random
    // link's point.
    static RoadPoint* BestDestinationPoint(RoadPoint* point);
    // A random link of `to` (the next in order, wrapping, when it leads back to `from`); `from`
    // becomes the old `to`; the lane is picked again where the lane count grows or the new `from`
    // is no plain two-link point, else kept within the new point's lanes.
    static void GetNextRoute(RoadPoint*& from, RoadPoint*& to, int& line);
    // The sidewalk point of the position's sector nearest to it (first on ties); none when that
    // sector holds none or there is no manager.
    static RoadPoint* FindClosestPedestrianPoint(const engine::Vector3& position);
    // Where lane `line` (from 1) of the sidewalk from `from` to `to` ends (the registered
    // manager's sidewalk lane width, 0.3 m without one).
    static engine::Vector3 CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int line);

    // At a crossing (three or more links) direction x shift x lanes, else zero.
    static engine::Vector3 CrossRoadShift(const RoadPoint& point, const engine::Vector3& direction, float shift);
    static engine::Vector3 LineNormal(const RoadPoint& normalPoint, const RoadPoint& otherEnd, float& turnRadius);
    static float CalculateSpacerLineWidth(const RoadPoint& first, const RoadPoint& second);

    // ---- set-up
    using SidewalkPointsBySector = std::map<int, std::vector<RoadPoint*>>;
    using SectorDistributions = std::map<int, PrefabDistribution>;

    // One pedestrian mix per sector that holds sidewalk points: each marker's mix goes to its own
    // sector when that holds no sidewalk points and is blended into the sidewalk sectors around
    // it; a sidewalk sector no marker reached blends the nearest markers (up to the third-nearest
    // distance) by inverse distance. Every NPC template of a marker gets a pool of 2; a template
    // without a BaseNPC is logged as an error. `pools` may be null (no pools are made).
    static void InitDistribution(const std::vector<CivilianWeightObject*>& weightObjects,
                                 const SidewalkPointsBySector& sidewalkPoints, const SectorManager& sectors,
                                 PoolManager* pools, bool debugShowLines, SectorDistributions& sectorsDistribution);

    // What the traffic can ever take from the pools.
    struct PreInitSources {
        engine::GameObject* CiviliansWeightPoints = nullptr;  // parent of the neighbourhood markers
        const Traffic::VehicleDriversWeight* DriversWeight = nullptr;
        std::vector<const engine::Template*> VehiclesPrefab, CopVehiclesPrefab, TransformerVehiclesPrefab,
            OnlyPlayerVehicles;
        const engine::Template* TrafficDriverPrefab = nullptr;
        const engine::Template* AutopilotPrefab = nullptr;
        const engine::Template* TransformerAutopilotPrefab = nullptr;
    };
    // Pools of 5 for the driver templates, every vehicle template and every template collected
    // from them once each (NPC bodies and their controllers, seat drivers with their models and
    // NPC bodies, each vehicle's specific part, controller and wreck). Returns the collected
    // templates in the order met.
    static std::vector<const engine::Template*> PreInitPrefabs(const PreInitSources& sources, PoolManager& pools);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Reads one graph into `storage`; false (with the reason) when it is missing or damaged.
    static bool ReadGraph(const std::string& asset, std::vector<RoadPoint>& storage, std::string& error);
    void ClearRegistry();
    // Every lane of every road and sidewalk point, with a small sphere at each end.
    void DrawLanes() const;
    bool LaneStartFree(const engine::Vector3& start, float radius) const;

    static inline engine::SceneSingleton<TrafficManager> instance;
    std::optional<SlowUpdateProc> slowUpdateProc;
    std::vector<RoadPoint> vehiclePoints, pedestrianPoints;  // own the registry's points
    std::vector<int> currentActiveSectors;
    std::uint64_t startUpCall = 0;
};

// The settings slider of the traffic density (the slider on this object or below it). It shows
// the stored pedestrian count on its first frame and whenever the quality settings change the
// counts; moved, it stores its value, truncated, as both counts, which a scene's traffic manager
// takes as its limits at once.
class TrafficSlider : public engine::Behaviour {
public:
    static void UpdteValue();
    void ChangeValue(float value);
    // The slider registered last, while it lives.
    static engine::Slider* RegisteredSlider() { return slider.get(); }

protected:
    void Awake() override;
    void Start() override { UpdteValue(); }

private:
    static inline engine::Ptr<engine::Slider> slider;
};

// A trigger volume: while the player's body stays inside, robot cars come fast.
class FastSpawnArea : public engine::Behaviour {
public:
    bool DebugLog = false;
    // True while the player was inside within the last second.
    static bool PlayerInArea();
    static void Reset() { lastTimeTriggerStay.reset(); }

protected:
    void OnTriggerStay(engine::Collider* other) override;

private:
    static inline std::optional<float> lastTimeTriggerStay;
};

}  // namespace Traffic
}  // namespace Game
