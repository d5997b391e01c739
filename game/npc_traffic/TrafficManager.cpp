/*
 * Loads the road and sidewalk graphs, indexes their points by sector and keeps a limited
 * population of cars, police, robots and pedestrians alive around the viewer. StartTraffic runs
 * once after a delay, and from then on each slow update may add one vehicle and one walker through
 * SpawnTraffic, which hands a distant point in an active sector to a spawn method. Counts go up
 * when a spawn succeeds and come down in before-return events hung on the pooled objects, so the
 * two must stay paired. Links, sector maps and drivers hold raw pointers into the two point
 * vectors, which must not be resized while traffic runs.
 */
#include "game/npc_traffic/TrafficManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/platform/RoadGraphText.h"
#include "engine/render/DebugDraw.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Layers.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/core/QualityManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/vehicles/Autopilot.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Traffic {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// Both ends of a lane: lanes lie to the right of the direction of travel (the normal is
// cross(direction, up) in the engine's left-handed frame), numbered outwards from the spacer;
// at a crossing the ends draw back from its centre so the turn stays inside the junction.
void LaneEnds(const RoadPoint& from, const RoadPoint& to, int line, float laneWidth, float crossShift, float lift,
              Vector3& start, Vector3& end) {
    // The travel direction from start to end; it serves only the pull-back at crossings, while the
    // sideways offsets take their own normals at each end.
    const Vector3 d = Vec3::Normalized(to.Point - from.Point);
    const float s = TrafficManager::CalculateSpacerLineWidth(from, to);
    float rFrom = 1, rTo = 1;
    const Vector3 nTo = TrafficManager::LineNormal(to, from, rTo);
    const Vector3 nFrom = TrafficManager::LineNormal(from, to, rFrom);
    const float lane = static_cast<float>(line) - 0.5f;
    // Only the lane part is stretched by the turn factor; the spacer is added as it is.
    const Vector3 offsetTo = nTo * laneWidth * lane * rTo + nTo * s;
    const Vector3 offsetFrom = nFrom * laneWidth * lane * rFrom + nFrom * s;
    const Vector3 up(0, lift, 0);
    // The signs differ on purpose: each normal is taken looking from the other end towards its own
    // point, so the two face opposite ways, and subtracting one while adding the other puts both
    // ends on the same side of the road.
    end = to.Point - TrafficManager::CrossRoadShift(to, d, crossShift) - offsetTo + up;
    start = from.Point + TrafficManager::CrossRoadShift(from, d, crossShift) + offsetFrom + up;
}

}  // namespace

// Answers 0 both for a link without a spacer and for a point that is not a neighbour, so the
// result cannot tell whether a link exists.
float RoadPoint::GetSpaceLineWidthToNode(const RoadPoint* point) const {
    for (const RoadLink& l : RoadLinks)
        if (l.Link == point) return l.SpacerLineWidth;
    return 0;
}

// Nothing is ranked: a point with several links yields a random one. Null comes back for a null
// point or one without links, and the spawn methods take that as no spawn.
RoadPoint* TrafficManager::BestDestinationPoint(RoadPoint* point) {
    if (!point || point->RoadLinks.empty()) return nullptr;
    if (point->RoadLinks.size() < 2) return point->RoadLinks[0].Link;
    return point->RoadLinks[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(point->RoadLinks.size())))].Link;
}

// Moves a route one link on, in place: the old target becomes the start and a random neighbour of
// it the new target. With no way on, all three arguments stay as they were.
void TrafficManager::GetNextRoute(RoadPoint*& from, RoadPoint*& to, int& line) {
    if (!to || to->RoadLinks.empty()) return;
    const int n = static_cast<int>(to->RoadLinks.size());
    int i = engine::Random::Range(0, n);
    // Avoids an immediate turn back by stepping to the following link. At a dead end n is 1, so (0
    // + 1) % 1 is 0 again and the route does turn round.
    if (to->RoadLinks[static_cast<std::size_t>(i)].Link == from) i = (i + 1) % n;
    RoadPoint* next = to->RoadLinks[static_cast<std::size_t>(i)].Link;
    if (!next) return;
    from = to;
    to = next;
    // From here on, from is the point just reached. Where the road widens, or the point is a
    // crossing or a dead end, a fresh lane between 1 and LineCount is drawn. Along a plain road
    // the lane is kept and only clamped: lane 3 going on to a point with 2 lanes becomes lane 2.
    if (from->LineCount < to->LineCount || from->RoadLinks.size() != 2)
        line = engine::Random::Range(1, to->LineCount + 1);
    else
        line = std::min(line, to->LineCount);
}

// Looks only at the sidewalk points of the position's own sector, so a nearer one just across a
// sector edge is not considered. Null means there is no manager, no sector manager or no point in
// that sector. Squared distances are enough for the comparison.
RoadPoint* TrafficManager::FindClosestPedestrianPoint(const Vector3& position) {
    TrafficManager* manager = Registered();
    SectorManager* sectors = SectorManager::Registered();
    if (!manager || !sectors) return nullptr;
    auto it = manager->sectorToSidewalkPoints.find(sectors->GetSector(position));
    if (it == manager->sectorToSidewalkPoints.end()) return nullptr;
    RoadPoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (RoadPoint* p : it->second) {
        const float d = Vec3::SqrMagnitude(p->Point - position);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Zero unless at least three links meet at the point. Otherwise the pull-back grows with the lane
// count: a shift of 8 at a point with 3 lanes gives 24 along the direction.
Vector3 TrafficManager::CrossRoadShift(const RoadPoint& point, const Vector3& direction, float shift) {
    if (point.RoadLinks.size() < 3) return Vector3(0);
    return direction * shift * static_cast<float>(point.LineCount);
}

// The sideways normal at normalPoint, for travel arriving from otherEnd. At a point with two links
// it follows the bisector of both segments, so the lanes of neighbouring segments meet at the bend
// instead of overlapping or leaving a gap.
Vector3 TrafficManager::LineNormal(const RoadPoint& normalPoint, const RoadPoint& otherEnd, float& turnRadius) {
    const Vector3 up(0, 1, 0);
    if (normalPoint.RoadLinks.size() == 2) {
        const RoadPoint* other = normalPoint.RoadLinks[0].Link == &otherEnd ? normalPoint.RoadLinks[1].Link
                                                                              : normalPoint.RoadLinks[0].Link;
        if (other) {
            const Vector3 a = Vec3::Normalized(normalPoint.Point - otherEnd.Point);
            const Vector3 b = Vec3::Normalized(other->Point - normalPoint.Point);
            // How far lanes must spread at the bend to keep their width. On a straight road a and
            // b are equal and the 0 is raised to 1; at a right angle the length of a - b is about
            // 1.41, which is what a mitred corner needs.
            turnRadius = std::max(1.0f, Vec3::Magnitude(a - b));
            return Vec3::Cross(Vec3::Normalized(a + b), up);
        }
    }
    // Crossings, dead ends and a missing neighbour use the plain normal of this one segment.
    turnRadius = 1;
    return Vec3::Cross(Vec3::Normalized(normalPoint.Point - otherEnd.Point), up);
}

// The width is stored per link, so each direction may carry its own value. Averaging the two gives
// the same result whichever end is named first: 2 and 4 give 3. If only one direction is linked
// its value counts alone, and with neither the width is 0.
float TrafficManager::CalculateSpacerLineWidth(const RoadPoint& first, const RoadPoint& second) {
    bool hasA = false, hasB = false;
    float a = 0, b = 0;
    for (const RoadLink& l : first.RoadLinks)
        if (l.Link == &second) {
            a = l.SpacerLineWidth;
            hasA = true;
            break;
        }
    for (const RoadLink& l : second.RoadLinks)
        if (l.Link == &first) {
            b = l.SpacerLineWidth;
            hasB = true;
            break;
        }
    if (hasA && hasB) return (a + b) / 2;
    return hasA ? a : hasB ? b : 0;
}

// Gives walkers the same lane geometry that SpawnPedestrtianAtPoint uses, with the sidewalk lane
// size serving as crossing shift too and no lift. Without a registered manager the lane size falls
// back to 0.3.
Vector3 TrafficManager::CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int line) {
    const TrafficManager* manager = Registered();
    const float size = manager ? manager->SideWalkLineSize : 0.3f;
    Vector3 start, end;
    LaneEnds(from, to, line, size, size, 0, start, end);
    return end;
}

// ---------------------------------------------------------------- set-up

const engine::Template* VehicleDriversWeight::GetVehicleDriver(const engine::Template* vehicle) const {
    // Only the first entry for the vehicle counts. If its draw gives nothing, or a prefab without
    // a DummyDriver, the search ends there and DefaultDriver is used, as it is for a vehicle with
    // no entry.
    for (const VehicleDistribution& entry : VehicleDistributions) {
        if (entry.Vehicle != vehicle) continue;
        const engine::Template* pick = entry.Distribution.GetRandomPrefab();
        if (pick && pick->GetPrototypeComponent<Vehicles::DummyDriver>()) return pick;
        break;
    }
    if (GameManager::ShowDebugs)
        engine::Debug::Log("Driver for '" + (vehicle ? vehicle->name() : std::string("null")) + "' not find");
    return DefaultDriver;
}

// Works out which mix of walkers each sector spawns, in two passes. Markers first give their mix
// to the sectors around them; sectors with sidewalk points that are still without a mix then get a
// blend of their nearest markers. It needs the sidewalk points already sorted by sector.
void TrafficManager::InitDistribution(const std::vector<CivilianWeightObject*>& weightObjects,
                                      const SidewalkPointsBySector& sidewalkPoints, const SectorManager& sectors,
                                      PoolManager* pools, bool debugShowLines, SectorDistributions& sectorsDistribution) {
    auto holdsPoints = [&](int sector) {
        auto it = sidewalkPoints.find(sector);
        return it != sidewalkPoints.end() && !it->second.empty();
    };
    for (CivilianWeightObject* marker : weightObjects) {
        if (!marker) continue;
        const PrefabDistribution& mix = marker->Distribution;
        const int k = sectors.GetSector(marker->transform()->position());
        // A sector without sidewalk points takes the marker's mix unblended, and a later marker in
        // the same sector replaces it. Sectors with points get theirs from the loop over the
        // surroundings below.
        if (!holdsPoints(k)) sectorsDistribution[k] = mix;
        // An unsuitable prefab is reported and not pooled, but it stays in the mix;
        // SpawnPedestrtianAtPoint checks the prefab it draws once more.
        for (const PrefabDistribution::Chance& c : mix.Chances) {
            if (!c.Prefab || !c.Prefab->GetPrototypeComponent<Enemy::BaseNPC>()) {
                engine::Debug::LogError(engine::Format("Weight object '{0}' contains not suitable prefab = {1}",
                                                       marker->gameObject()->name(),
                                                       c.Prefab ? c.Prefab->name() : std::string("null")));
                continue;
            }
            if (pools) pools->InitPoolingPrefab(*c.Prefab, 2);
        }
        for (int around : sectors.GetAroundSectors(k)) {
            if (!holdsPoints(around)) continue;
            // Each further marker is averaged with the mix so far, not with all earlier markers at
            // once, so the order of the markers can shift the outcome.
            auto it = sectorsDistribution.find(around);
            if (it != sectorsDistribution.end())
                it->second = PrefabDistribution::AverageDistribution({it->second, mix});
            else
                sectorsDistribution[around] = mix;
        }
    }
    // The second pass only fills gaps: a sector that already has a mix from a nearby marker is
    // left alone.
    for (const auto& [sector, points] : sidewalkPoints) {
        if (points.empty() || sectorsDistribution.contains(sector)) continue;
        std::vector<std::pair<CivilianWeightObject*, float>> measured;
        for (CivilianWeightObject* marker : weightObjects)
            if (marker) measured.emplace_back(marker, sectors.DistanceInSectors(sector, sectors.GetSector(marker->transform()->position())));
        // Keeps the three nearest markers and any tied with the third: distances 1, 2, 2, 2, 5
        // give a cut-off of 2 and four markers. nth_element puts the third smallest at index 2,
        // which exists only with more than two entries; with fewer, the infinite cut-off lets them
        // all in.
        float cutOff = std::numeric_limits<float>::infinity();
        if (measured.size() > 2) {
            std::vector<float> distances;
            for (const auto& m : measured) distances.push_back(m.second);
            std::nth_element(distances.begin(), distances.begin() + 2, distances.end());
            cutOff = distances[2];
        }
        std::vector<std::pair<PrefabDistribution, float>> near;
        for (const auto& [marker, distance] : measured)
            if (distance <= cutOff) near.emplace_back(marker->Distribution, distance);
        PrefabDistribution blended = PrefabDistribution::AverageDistanceDistribution(near);
        if (debugShowLines) engine::Debug::Log("Sector #{0}\n{1}", sector, blended.GetStatusForLog());
        sectorsDistribution[sector] = std::move(blended);
    }
}

// Fills the pools ahead of play so that spawning need not build objects in the middle of a drive.
// The result holds the templates found through other prefabs (walkers, their controllers, seat
// drivers, vehicle parts, wrecks), not the vehicle and autopilot templates named directly in the
// sources.
std::vector<const engine::Template*> TrafficManager::PreInitPrefabs(const PreInitSources& sources, PoolManager& pools) {
    std::vector<const engine::Template*> collected;
    // Drops nulls and repeats but keeps the order of first sight, so the pools are filled in the
    // same order for the same sources.
    auto collect = [&](const engine::Template* t) {
        if (t && std::find(collected.begin(), collected.end(), t) == collected.end()) collected.push_back(t);
    };
    if (sources.CiviliansWeightPoints)
        for (CivilianWeightObject* marker : sources.CiviliansWeightPoints->GetComponentsInChildren<CivilianWeightObject>(true))
            for (const PrefabDistribution::Chance& c : marker->Distribution.Chances) {
                auto* npc = c.Prefab ? c.Prefab->GetPrototypeComponent<Enemy::BaseNPC>() : nullptr;
                if (!npc) continue;
                collect(c.Prefab);
                for (const Enemy::BaseNPC::NPCControllerLink& link : npc->Controllers) collect(link.Controller);
            }
    if (sources.DriversWeight)
        for (const VehicleDriversWeight::VehicleDistribution& entry : sources.DriversWeight->VehicleDistributions)
            for (const PrefabDistribution::Chance& c : entry.Distribution.Chances) {
                auto* driver = c.Prefab ? c.Prefab->GetPrototypeComponent<Vehicles::DummyDriver>() : nullptr;
                if (!driver) continue;
                collect(c.Prefab);
                collect(driver->DriverModel);
                collect(driver->DriverNPC);
            }
    const std::vector<const engine::Template*>* vehicleLists[] = {&sources.VehiclesPrefab, &sources.CopVehiclesPrefab,
                                                                  &sources.TransformerVehiclesPrefab, &sources.OnlyPlayerVehicles};
    // Reads the prototypes only: a listed template whose root has no DrivableVehicle adds nothing
    // to the collected ones, though it is still pooled itself further down.
    for (const auto* list : vehicleLists)
        for (const engine::Template* t : *list) {
            engine::GameObject* prototype = t ? t->Prototype() : nullptr;
            auto* vehicle = prototype ? prototype->GetComponent<Vehicles::DrivableVehicle>() : nullptr;
            if (!vehicle) continue;
            collect(vehicle->VehicleSpecificPrefab);
            collect(vehicle->VehicleControllerPrefab);
            if (auto* status = prototype->GetComponentInChildren<Vehicles::VehicleStatus>(true)) collect(status->DestroyReplace);
        }
    for (const engine::Template* t : {sources.TrafficDriverPrefab, sources.AutopilotPrefab, sources.TransformerAutopilotPrefab})
        if (t) pools.InitPoolingPrefab(*t, 5);
    // These lists are not checked for repeats as the collected templates are; a vehicle named in
    // two lists is passed to the pools twice.
    for (const auto* list : vehicleLists)
        for (const engine::Template* t : *list)
            if (t) pools.InitPoolingPrefab(*t, 5);
    for (const engine::Template* t : collected) pools.InitPoolingPrefab(*t, 5);
    // The run time here has no collector to ask: what the pools made stays made.
    return collected;
}


// ---------------------------------------------------------------- manager

void TrafficManager::Awake() {
    // When registration is refused nothing else here happens: no slot counting is installed and no
    // start is scheduled, so this object spawns nothing by itself.
    if (!instance.Register(this)) return;
    // The seat drivers and autopilots below this layer count their slots here.
    TrafficSlots::Install(this);
    // Nothing of an earlier Game scene may carry over: the fast-spawn clock starts afresh and the
    // drivers' layer is looked up again.
    FastSpawnArea::Reset();
    TrafficDriver::PseudoObstacleLayerNumber = Layers::Number(Layer::TrafficPseudoObstacles);
    // Keeps the authored cooldown, because UpdateTransformerSpawnRate overwrites
    // TransformerSpawnCooldown and restores it from here. It must be taken before the first slow
    // update.
    deffTransformerSpawnTime = TransformerSpawnCooldown;
    // Until the delayed call has run and succeeded, awaked stays false and FixedUpdate spawns
    // nothing.
    startUpCall = Invoke([this] { StartTraffic(); }, StartUpDelay);
}

// Undoes Awake in reverse order, so slots stop being counted here before the manager can no longer
// be found.
void TrafficManager::OnDestroy() {
    TrafficSlots::Uninstall(this);
    instance.Unregister(this);
}

// Entry for callers that know only the TrafficSlots interface. Each slot taken must be freed
// exactly once, or the count drifts and the spawner adds too few or too many.
void TrafficManager::TakeSlot(TrafficSlots::Kind kind) {
    switch (kind) {
        case TrafficSlots::Kind::Pedestrian: TakePedestrianSlot(); break;
        case TrafficSlots::Kind::CopVehicle: TakeCopVehicleSlot(); break;
        case TrafficSlots::Kind::TransformerVehicle: TakeTransformerVehicleSlot(); break;
    }
}

void TrafficManager::FreeSlot(TrafficSlots::Kind kind) {
    switch (kind) {
        case TrafficSlots::Kind::Pedestrian: FreePedestrianSlot(); break;
        case TrafficSlots::Kind::CopVehicle: FreeCopVehicleSlot(); break;
        case TrafficSlots::Kind::TransformerVehicle: FreeTransformerVehicleSlot(); break;
    }
}

int TrafficManager::SlotCount(TrafficSlots::Kind kind) const {
    switch (kind) {
        case TrafficSlots::Kind::Pedestrian: return currentPedestrianCount;
        case TrafficSlots::Kind::CopVehicle: return currentCopsVehicleCount;
        case TrafficSlots::Kind::TransformerVehicle: return currentOstrivanCount;
    }
    // A kind the switch does not list counts as zero.
    return 0;
}

// The conditional picks the field itself, not its value, so the assignment lands in one of the two
// limits. Lowering a limit removes nobody; SlowUpdate merely stops adding until enough have gone
// back to their pools.
void TrafficManager::SetLimit(TrafficSlots::Limit limit, int value) {
    (limit == TrafficSlots::Limit::Vehicles ? MaxCountVehicles : MaxCountPedestrians) = value;
}

void TrafficManager::FixedUpdate() {
    // slowUpdateProc is empty until StartTraffic creates it, and awaked is set right after that.
    if (awaked && slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    if (DebugShowLines) DrawLanes();
}

// Uses the same lane calculation as the spawners, so the lines show where cars and walkers really
// start and head. The links can be dereferenced unchecked because ReadGraph lets only valid ones
// through.
void TrafficManager::DrawLanes() const {
    auto draw = [](const Vector3& start, const Vector3& end, float width, const engine::Color& color) {
        engine::DebugDraw::Line(start, end, color);
        engine::DebugDraw::WireSphere(start, width / 4, color);
        engine::DebugDraw::WireSphere(end, width / 4, color);
    };
    for (const RoadPoint* p : listRoadPoints)
        for (const RoadLink& l : p->RoadLinks)
            for (int line = 1; line <= p->LineCount; ++line) {
                Vector3 start, end;
                CalcTargetPoint(*p, *l.Link, line, start, end);
                draw(start, end, RoadLineSize, engine::Color::yellow());
            }
    for (const RoadPoint* p : listPointsSidewalk)
        for (const RoadLink& l : p->RoadLinks)
            for (int line = 1; line <= p->LineCount; ++line) {
                Vector3 start, end;
                LaneEnds(*p, *l.Link, line, SideWalkLineSize, SideWalkLineSize, 0, start, end);
                draw(start, end, SideWalkLineSize, engine::Color::green());
            }
}

// The lists and sector maps point into vehiclePoints and pedestrianPoints, so they go together
// with them; emptying the storage alone would leave dangling pointers.
void TrafficManager::ClearRegistry() {
    sectorToRoadPoints.clear();
    sectorToSidewalkPoints.clear();
    listRoadPoints.clear();
    listPointsSidewalk.clear();
    sectorToPedestrianDestribution.clear();
    civilianWeightObjects.clear();
    vehiclePoints.clear();
    pedestrianPoints.clear();
}

// Turns the text of a graph asset into linked points. On any failure handled here it returns false
// with a message in error and leaves storage untouched.
bool TrafficManager::ReadGraph(const std::string& asset, std::vector<RoadPoint>& storage, std::string& error) {
    const std::optional<std::string> text = asset.empty() ? std::nullopt : engine::Resources::LoadText(asset);
    if (!text) {
        error = "no road graph '" + asset + "'";
        return false;
    }
    engine::RoadGraphPoints records;
    try {
        records = engine::ReadRoadGraph(*text);
    } catch (const engine::JsonError& e) {
        error = "road graph '" + asset + "' does not read: " + e.what();
        return false;
    }
    if (records.empty()) {
        error = "road graph '" + asset + "' holds no points";
        return false;
    }
    // Checked whole before anything is kept: a graph either drives or is refused.
    for (std::size_t k = 0; k < records.size(); ++k) {
        const engine::RoadGraphPoint& r = records[k];
        const bool finite = std::isfinite(r.Point.x) && std::isfinite(r.Point.y) && std::isfinite(r.Point.z);
        bool linksFine = true;
        // A link must name an existing point other than its own and have a finite spacer width.
        // Self-links would give a segment of no length and so no direction for the lane normals.
        for (const engine::RoadGraphLink& l : r.RoadLinks)
            linksFine = linksFine && l.Link >= 0 && static_cast<std::size_t>(l.Link) < records.size() &&
                        static_cast<std::size_t>(l.Link) != k && std::isfinite(l.SpacerLineWidth);
        // At least one lane is required, since lanes are numbered from 1. A speed limit may be
        // infinite but not NaN, which would make comparisons with it false.
        if (!finite || !linksFine || r.LineCount < 1 || std::isnan(r.SpeedLimit)) {
            error = "road graph '" + asset + "' has a damaged point #" + std::to_string(k);
            return false;
        }
    }
    // The vector gets its full size before any link is set, because links are addresses of its
    // elements and may point forward. Growing it point by point would reallocate and break the
    // links already made.
    storage.assign(records.size(), RoadPoint{});
    for (std::size_t k = 0; k < records.size(); ++k) {
        RoadPoint& p = storage[k];
        p.Point = records[k].Point;
        p.LineCount = records[k].LineCount;
        p.SpeedLimit = records[k].SpeedLimit;
        for (const engine::RoadGraphLink& l : records[k].RoadLinks)
            p.RoadLinks.push_back({&storage[static_cast<std::size_t>(l.Link)], l.SpacerLineWidth});
    }
    return true;
}

// Loads everything and opens the spawner; a second call after success does nothing. A failed call
// leaves awaked false, so it may be tried again.
bool TrafficManager::StartTraffic() {
    if (awaked) return true;
    // Both graphs are read into locals first, so a failure in the second one does not disturb what
    // the manager already holds.
    std::vector<RoadPoint> vehicles, walkers;
    std::string error;
    if (!ReadGraph(SerializedMapForVehicle, vehicles, error) || !ReadGraph(SerializedMapForPedestrian, walkers, error)) {
        engine::Debug::LogError("Traffic is off: " + error);
        return false;
    }
    ClearRegistry();
    // Moving a vector hands over its buffer, so the elements keep their addresses and the links
    // between points stay valid. A copy would leave the links pointing into the local vectors,
    // which are gone after the return.
    vehiclePoints = std::move(vehicles);
    pedestrianPoints = std::move(walkers);
    std::vector<RoadPoint*> points;
    for (RoadPoint& p : vehiclePoints) points.push_back(&p);
    AddPoints(points, sectorToRoadPoints, listRoadPoints);
    points.clear();
    for (RoadPoint& p : pedestrianPoints) points.push_back(&p);
    AddPoints(points, sectorToSidewalkPoints, listPointsSidewalk);
    if (auto* markers = CiviliansWeightPoints.get())
        for (CivilianWeightObject* marker : markers->GetComponentsInChildren<CivilianWeightObject>(true))
            civilianWeightObjects.push_back(marker);
    // Must come after AddPoints has sorted the sidewalk points, because the mixes are laid out
    // over those sectors.
    if (auto* sectors = SectorManager::Registered())
        InitDistribution(civilianWeightObjects, sectorToSidewalkPoints, *sectors, PoolManager::Registered(),
                         DebugShowLines, sectorToPedestrianDestribution);
    if (auto* pools = PoolManager::Registered()) {
        PreInitSources sources;
        sources.CiviliansWeightPoints = CiviliansWeightPoints.get();
        sources.DriversWeight = VehicleDriversWeight.get();
        sources.VehiclesPrefab = VehiclesPrefab;
        sources.CopVehiclesPrefab = CopVehiclesPrefab;
        sources.TransformerVehiclesPrefab = TransformerVehiclesPrefab;
        sources.OnlyPlayerVehicles = OnlyPlayerVehicles;
        sources.TrafficDriverPrefab = TrafficDriverPrefab;
        sources.AutopilotPrefab = AutopilotPrefab;
        sources.TransformerAutopilotPrefab = TransformerAutopilotPrefab;
        PreInitPrefabs(sources, *pools);
    }
    // The last step, after points, mixes and pools are ready, since FixedUpdate starts spawning as
    // soon as awaked is set.
    slowUpdateProc.emplace([this] { SlowUpdate(); }, SpawnPeriod);
    awaked = true;
    return true;
}

// Stores pointers only, so the points must outlive both containers. Without a sector manager the
// points reach the flat list, where DrawLanes finds them, but not the sector map that SpawnTraffic
// searches.
void TrafficManager::AddPoints(const std::vector<RoadPoint*>& points, std::map<int, std::vector<RoadPoint*>>& sectorToPoint,
                               std::vector<RoadPoint*>& listPoints) {
    SectorManager* sectors = SectorManager::Registered();
    for (RoadPoint* p : points) {
        listPoints.push_back(p);
        if (sectors) sectorToPoint[sectors->GetSector(p->Point)].push_back(p);
    }
}

// One value sets both limits, with the fraction cut off: 7.9 allows 7 vehicles and 7 pedestrians.
void TrafficManager::ChangeTrafficDensity(float value) {
    MaxCountVehicles = MaxCountPedestrians = static_cast<int>(value);
}

// The limit rises in thirds with the player's level: a full count of 9 gives 3 up to level 8, 6 up
// to level 16 and 9 above. Without player info the level counts as 0. Multiplying by 2 before
// dividing by 3 keeps the integer division from losing more than it must.
int TrafficManager::OstrivanMaxCount() const {
    const int level = Economy::PlayerInfoManager::Exists() ? Economy::PlayerInfoManager::Level() : 0;
    if (level <= 8) return OstrivanMaxCountOnHighLevel / 3;
    if (level <= 16) return OstrivanMaxCountOnHighLevel * 2 / 3;
    return OstrivanMaxCountOnHighLevel;
}

// Rounds down to a multiple of three so the thirds in OstrivanMaxCount come out whole: 10 becomes
// 9, and 2 becomes 0.
void TrafficManager::SetOstrivanMaxCount(int value) { OstrivanMaxCountOnHighLevel = value / 3 * 3; }

// Inside a fast-spawn area the cooldown is one second; outside, the authored value saved in Awake
// comes back.
void TrafficManager::UpdateTransformerSpawnRate() {
    TransformerSpawnCooldown = FastSpawnArea::PlayerInArea() ? 1.0f : deffTransformerSpawnTime;
}

// Starts the robots' cooldown again from now. It does not hold them back inside a fast-spawn area,
// where the cooldown is not asked.
void TrafficManager::ResetOstrivanSpawnTime() { lastTransformerSpawnTime = engine::Time::time(); }

// Only the car is returned by hand. The event added in SpawnVehicleAtPoint then lowers the vehicle
// count and sends the attached driver back too, so doing either here would count or return twice.
void TrafficManager::TrafficVehicleOutOfRange(Vehicles::DrivableVehicle* vehicle, TrafficDriver*) {
    if (auto* pools = PoolManager::Registered(); pools && vehicle) pools->ReturnToPool(vehicle->gameObject());
}

// Road lanes draw back from a crossing by two lane widths for each lane of the point, and both
// ends are lifted by 0.5 above the graph.
void TrafficManager::CalcTargetPoint(const RoadPoint& from, const RoadPoint& to, int line, Vector3& startLine,
                                     Vector3& endLine) const {
    LaneEnds(from, to, line, RoadLineSize, RoadLineSize * 2, 0.5f, startLine, endLine);
}

// Tests a sphere against the chosen layers and ignores triggers, so a sensor or zone volume does
// not make a lane look occupied.
bool TrafficManager::LaneStartFree(const Vector3& start, float radius) const {
    return !engine::Physics::CheckSphere(start, radius, CollisionDetectionLayes, engine::QueryTriggerInteraction::Ignore);
}

// Adds at most one vehicle and one pedestrian per run, so a large shortfall is filled gradually
// and not in one step.
void TrafficManager::SlowUpdate() {
    // The pedestrian count is also changed through slots and pool events; a value below zero would
    // let more walkers in than the limit allows.
    currentPedestrianCount = std::max(0, currentPedestrianCount);
    if (MaxCountVehicles - currentVehicleCount > 0)
        currentVehicleCount += SpawnTraffic(1, sectorToRoadPoints, [this](RoadPoint* p) { return SpawnVehicleAtPoint(p); });
    if (MaxCountPedestrians - currentPedestrianCount > 0)
        currentPedestrianCount +=
            SpawnTraffic(1, sectorToSidewalkPoints, [this](RoadPoint* p) { return SpawnPedestrtianAtPoint(p); });
    UpdateTransformerSpawnRate();
}

// Tries points until count spawns have succeeded or no candidate is left, and returns the number
// that succeeded. The caller adds that number to its own count.
int TrafficManager::SpawnTraffic(int count, std::map<int, std::vector<RoadPoint*>>& sectorToPoints,
                                 const SpawnAtPoint& spawnAtPoint) {
    if (count <= 0) return 0;
    SectorManager* sectors = SectorManager::Registered();
    if (!sectors) return 0;
    sectors->GetAllActiveSectorsNonAlloc(currentActiveSectors);
    if (currentActiveSectors.empty()) return 0;
    const Vector3 centre = sectors->DynamicWorldCenter();
    const float nearSq = sectors->DynamicSectorSize() * sectors->DynamicSectorSize();
    const int sectorCount = static_cast<int>(currentActiveSectors.size());
    // Sectors, and the points within them, are walked from a random start with wrap-around, so
    // each is tried at most once and no corner is favoured by its order. With 4 points and a start
    // of 2 the order is 2, 3, 0, 1.
    const int firstSector = engine::Random::Range(0, sectorCount);
    int spawned = 0;
    for (int i = 0; i < sectorCount && spawned < count; ++i) {
        auto it = sectorToPoints.find(currentActiveSectors[static_cast<std::size_t>((firstSector + i) % sectorCount)]);
        if (it == sectorToPoints.end() || it->second.empty()) continue;
        const std::vector<RoadPoint*>& points = it->second;
        const int n = static_cast<int>(points.size());
        const int first = engine::Random::Range(0, n);
        for (int k = 0; k < n && spawned < count; ++k) {
            RoadPoint* p = points[static_cast<std::size_t>((first + k) % n)];
            // Only out of the viewer's near surroundings: nothing pops up in sight.
            if (Vec3::SqrMagnitude(p->Point - centre) > nearSq) spawned += spawnAtPoint(p);
        }
    }
    return spawned;
}

// Besides answering, it refreshes maxCopsVehicle and currStarsCount, and SpawnVehicleAtPoint reads
// the former after the spawn. A relation of -5000 gives 2 stars, as the fraction is cut, and room
// for twice CopsPerStar cars. Without a factions manager the relation is 0 and no police come.
bool TrafficManager::CheckCopsSpawn() {
    const float v = Factions::FactionsManager::Find() ? Factions::FactionsManager::Find()->GetPlayerRelationsValue(Factions::Faction::Police) : 0;
    const int stars = static_cast<int>(std::abs(v) / 2000);
    maxCopsVehicle = CopsPerStar * stars;
    currStarsCount = stars;
    return v <= -2000 && engine::Time::time() - lastCopsSpawnTime >= CopsSpawnCooldown &&
           currentCopsVehicleCount < maxCopsVehicle;
}

// Puts one car with its driver on a free lane leaving the point; returns 1 on success and 0
// otherwise. The checks that need no object come before the pools are touched, so most refusals
// have nothing to undo.
int TrafficManager::SpawnVehicleAtPoint(RoadPoint* point) {
    if (!point || point->RoadLinks.empty()) return 0;
    RoadPoint* to = BestDestinationPoint(point);
    if (!to) return 0;
    auto* pools = PoolManager::Registered();
    if (!pools) return 0;
    const float now = engine::Time::time();
    enum class Kind { Civil, Police, Robot } kind = Kind::Civil;
    // A robot is due at once in a fast-spawn area, otherwise when its cooldown has run out. An
    // authored cooldown below 1 switches the timed robots off and leaves only those of the areas.
    const bool robotTurn = FastSpawnArea::PlayerInArea() ||
                           (deffTransformerSpawnTime >= 1 && TransformerSpawnCooldown < now - lastTransformerSpawnTime);
    // Robots go before police, and police before civil cars. CheckCopsSpawn stands last in its
    // condition, so the police limit is refreshed only when a robot was not chosen and police
    // prefabs exist.
    if (robotTurn && currentOstrivanCount < OstrivanMaxCount() && !TransformerVehiclesPrefab.empty() && TransformerAutopilotPrefab)
        kind = Kind::Robot;
    else if (!CopVehiclesPrefab.empty() && AutopilotPrefab && CheckCopsSpawn())
        kind = Kind::Police;
    const std::vector<const engine::Template*>& list =
        kind == Kind::Robot ? TransformerVehiclesPrefab : kind == Kind::Police ? CopVehiclesPrefab : VehiclesPrefab;
    if (list.empty()) return 0;
    const engine::Template* prefab = list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    const engine::Template* driverPrefab =
        kind == Kind::Robot ? TransformerAutopilotPrefab : kind == Kind::Police ? AutopilotPrefab : TrafficDriverPrefab;
    auto* prototype = prefab ? prefab->Prototype() : nullptr;
    auto* prototypeVehicle = prototype ? prototype->GetComponent<Vehicles::DrivableVehicle>() : nullptr;
    if (!prototypeVehicle || !driverPrefab) return 0;
    // Used as the radius of the free-space test, so a longer vehicle asks for more room; 3 applies
    // when the vehicle names no specific part with a length.
    float maxLength = 3;
    if (const engine::Template* cabin = prototypeVehicle->VehicleSpecificPrefab)
        if (auto* specific = cabin->GetPrototypeComponent<Vehicles::VehicleSpecific>()) maxLength = specific->MaxLength;

    const int lines = std::max(1, point->LineCount);
    // Tries each lane once from a random one: with 3 lanes and a firstLine of 2 the candidates are
    // 3, 1, 2. A line of 0 means none found, as lanes count from 1.
    const int firstLine = engine::Random::Range(0, lines);
    int line = 0;
    Vector3 start, end;
    SectorManager* sectors = SectorManager::Registered();
    for (int k = 0; k < lines && !line; ++k) {
        const int candidate = (firstLine + k) % lines + 1;
        CalcTargetPoint(*point, *to, candidate, start, end);
        // A lane starting across the edge of the active sectors would send a chasing car, which
        // keeps to the vehicles' own sector rule, straight back to its pool.
        if (sectors && !sectors->IsInActiveSector(start)) continue;
        if (LaneStartFree(start, maxLength)) line = candidate;
    }
    if (!line) return 0;

    // The car faces along its lane. If both ends coincide there is no direction to look along, so
    // plain forward is used.
    const Vector3 direction = end - start;
    const engine::Quaternion facing = engine::Quat::LookRotation(Vec3::SqrMagnitude(direction) > 0 ? direction : Vec3::forward);
    auto* vehicle = pools->GetFromPool<Vehicles::DrivableVehicle>(*prefab, start, facing);
    if (!vehicle) return 0;
    vehicle->transform()->SetParent(transform(), true);
    engine::Transform* driverPoint = vehicle->VehiclePoints.TrafficDriverPosition.get();
    if (!driverPoint) driverPoint = vehicle->transform();
    engine::GameObject* driver = pools->GetFromPool(*driverPrefab, driverPoint->position(), driverPoint->rotation());
    if (!driver) {
        // The event that lowers currentVehicleCount is not attached yet, so giving the car back
        // here leaves the count alone, matching the returned 0.
        pools->ReturnToPool(vehicle->gameObject());
        return 0;
    }
    // The parent link also records that the driver still belongs to this car: the car's return
    // event sends him back only while it holds.
    driver->transform()->SetParent(vehicle->transform(), true);

    // The return events run much later, when the manager, car or driver may be gone. They capture
    // these handles in place of raw pointers and test them before use.
    engine::Ptr<TrafficManager> self(this);
    engine::Ptr<Vehicles::DrivableVehicle> car(vehicle);
    engine::Ptr<engine::GameObject> driverObject(driver);
    auto* pilot = kind == Kind::Civil ? nullptr : driver->GetComponent<Vehicles::Autopilot>();
    engine::Ptr<Vehicles::Autopilot> pilotPtr(pilot);
    // Slots of robots and police hang on the driver object, not on the car, so they follow the
    // autopilot even if it parts from the vehicle.
    if (kind == Kind::Robot) {
        // The car's health goes to the robot the autopilot takes at the drop; the robot template
        // itself stays as authored.
        TakeTransformerVehicleSlot();
        pools->AddBeforeReturnEvent(driver, [self, pilotPtr](engine::GameObject*) {
            if (self) self->FreeTransformerVehicleSlot();
            if (auto* a = pilotPtr.get()) a->DeInit();
        });
    } else if (kind == Kind::Police) {
        TakeCopVehicleSlot();
        pools->AddBeforeReturnEvent(driver, [self, pilotPtr](engine::GameObject*) {
            // The flags are read before DeInit, which comes last in every case. If the driver was
            // killed the slot is not freed here.
            auto* a = pilotPtr.get();
            if (a && !a->DriverWasKilled) {
                // A driver who got out keeps the slot until he is killed or goes himself.
                if (a->DriverExit)
                    a->ChangeDropedCopKillEvent();
                else if (self)
                    self->FreeCopVehicleSlot();
            }
            if (a) a->DeInit();
        });
    } else if (auto* traffic = driver->GetComponent<TrafficDriver>()) {
        engine::Ptr<TrafficDriver> trafficDriver(traffic);
        pools->AddBeforeReturnEvent(driver, [trafficDriver](engine::GameObject*) {
            if (auto* d = trafficDriver.get()) d->DeInit();
        });
    }

    // Robots get no seat driver. For the others the figure in the seat gives the car its faction,
    // so the car counts as belonging to whoever drives it.
    if (kind != Kind::Robot && VehicleDriversWeight)
        if (const engine::Template* seatTemplate = VehicleDriversWeight->GetVehicleDriver(prefab))
            if (auto* seat = pools->GetFromPool<Vehicles::DummyDriver>(*seatTemplate, vehicle->transform()->position(),
                                                                         vehicle->transform()->rotation())) {
                seat->transform()->SetParent(vehicle->transform(), true);
                seat->InitDriver(vehicle);
                if (auto* status = vehicle->GetVehicleStatus(); status && seat->DriverStatus)
                    status->Faction = seat->DriverStatus->Faction;
                engine::Ptr<Vehicles::DummyDriver> seatPtr(seat);
                // The seat driver is always released from his role, but goes back to the pool only
                // if he still hangs on this car; one who has left it is not pulled away.
                pools->AddBeforeReturnEvent(vehicle->gameObject(), [seatPtr, car](engine::GameObject*) {
                    auto* s = seatPtr.get();
                    if (!s) return;
                    s->DeInitDriver();
                    if (car && s->transform()->parent() == car->transform())
                        if (auto* p = PoolManager::Registered()) p->ReturnToPool(s->gameObject());
                });
            }

    // Balances the 1 this method returns, which SlowUpdate adds to currentVehicleCount. Returning
    // the driver from here fires his own event in turn, which frees the slot or stops the traffic
    // driver.
    pools->AddBeforeReturnEvent(vehicle->gameObject(), [self, car, driverObject](engine::GameObject*) {
        if (self) --self->currentVehicleCount;
        auto* v = car.get();
        if (!v) return;
        if (!v->CurrentDriver)
            if (auto* status = v->GetVehicleStatus()) status->Faction = Factions::Faction::NoneFaction;
        if (auto* d = driverObject.get(); d && d->transform()->parent() == v->transform())
            if (auto* p = PoolManager::Registered()) p->ReturnToPool(d);
    });

    // Driving starts last, once parents, events and factions are set, so a driver that gives the
    // car back at once still finds its clean-up in place.
    if (kind == Kind::Robot) {
        if (auto* status = vehicle->GetVehicleStatus()) status->Faction = Factions::Faction::Transformer;
        if (pilot) pilot->InitChase(vehicle->MainRigidbody());
        // The cooldown starts only when the limit is reached. With a limit of 3, robots may follow
        // one another on successive spawns until the third sets the time, and the wait begins
        // then.
        if (currentOstrivanCount >= OstrivanMaxCount()) lastTransformerSpawnTime = now;
    } else if (kind == Kind::Police) {
        if (pilot) pilot->InitChase(vehicle->MainRigidbody());
        // Police work the same way, against the limit CheckCopsSpawn has just set in this call.
        if (currentCopsVehicleCount >= maxCopsVehicle) lastCopsSpawnTime = now;
    } else if (auto* traffic = driver->GetComponent<TrafficDriver>()) {
        traffic->Init(vehicle->MainRigidbody(), driverPoint, point, to, line);
    }
    return 1;
}

// Places one walker on a free sidewalk lane and gives him a controller; returns 1 on success and 0
// otherwise. The mix comes from the point's sector, while the place is the start of the lane.
int TrafficManager::SpawnPedestrtianAtPoint(RoadPoint* point) {
    if (!point || point->RoadLinks.empty()) return 0;
    RoadPoint* to = BestDestinationPoint(point);
    auto* pools = PoolManager::Registered();
    auto* sectors = SectorManager::Registered();
    if (!to || !pools || !sectors) return 0;
    const int lines = std::max(1, point->LineCount);
    const int firstLine = engine::Random::Range(0, lines);
    int line = 0;
    Vector3 start, end;
    for (int k = 0; k < lines && !line; ++k) {
        const int candidate = (firstLine + k) % lines + 1;
        LaneEnds(*point, *to, candidate, SideWalkLineSize, SideWalkLineSize, 0, start, end);
        if (LaneStartFree(start, 2)) line = candidate;
    }
    if (!line) return 0;
    // A sector no neighbourhood mix reached spawns nobody.
    auto mix = sectorToPedestrianDestribution.find(sectors->GetSector(point->Point));
    if (mix == sectorToPedestrianDestribution.end()) return 0;
    const engine::Template* prefab = mix->second.GetRandomPrefab();
    // The mixes may still hold prefabs InitDistribution has complained about, so a draw without a
    // BaseNPC ends the attempt here.
    if (!prefab || !prefab->GetPrototypeComponent<Enemy::BaseNPC>()) return 0;
    auto* npc = pools->GetFromPool<Enemy::BaseNPC>(*prefab, start, engine::Quat::Identity());
    if (!npc) return 0;
    engine::Ptr<TrafficManager> self(this);
    // Attached as soon as the walker exists, to balance the 1 returned below. There is no way out
    // between here and that return, so the two always match.
    pools->AddBeforeReturnEvent(npc->gameObject(), [self](engine::GameObject*) {
        if (self) --self->currentPedestrianCount;
    });
    if (auto* water = npc->GetComponentInChildren<Sensors::WaterSensor>()) water->Reset();
    npc->transform()->SetParent(transform(), true);
    npc->transform()->SetRotation(engine::Quat::Identity());

    Damage::HitEntity* player = PlayerBody::Current();
    auto* status = npc->StatusNpc.get();
    // Without a current player, a status or a factions manager the walker counts as peaceful.
    const bool hostile = player && status && Factions::FactionsManager::Find() &&
                         Factions::FactionsManager::Instance()->GetPlayerRelations(status->Faction) == Factions::Relations::Hostile;
    Enemy::BaseControllerNPC* controller = nullptr;
    // A hostile walker gets the player as his target from the start; the others walk the route
    // from this point along the chosen lane. If ChangeController yields no controller or another
    // type, the cast gives null and that set-up is skipped, but the walker still counts as
    // spawned.
    if (hostile) {
        npc->ChangeController(Enemy::BaseNPC::NPCControllerType::Smart, controller);
        if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(controller)) {
            smart->AddTarget(player, false);
            smart->InitBackToDummyLogic();
        }
    } else {
        npc->ChangeController(Enemy::BaseNPC::NPCControllerType::Pedestrian, controller);
        npc->QuietControllerType = Enemy::BaseNPC::NPCControllerType::Pedestrian;
        if (auto* pedestrian = dynamic_cast<Enemy::PedestrianHumanoidController*>(controller))
            pedestrian->InitPedestrianPath(point, to, line);
    }
    return 1;
}

// ---------------------------------------------------------------- density slider

void TrafficSlider::Awake() {
    // Also finds a slider on an inactive child, so the panel may be hidden when this wakes.
    slider = GetComponentInChildren<engine::Slider>(true);
    // Lets QualityManager have the slider redrawn without knowing this class.
    QualityManager::RefreshTrafficSlider = &TrafficSlider::UpdteValue;
}

// The pedestrian count stands for both numbers, since ChangeValue stores the same value for
// vehicles.
void TrafficSlider::UpdteValue() {
    // Shown without a callback: showing is not moving, and moving stores and shows again.
    if (auto* s = slider.get()) s->SetValueWithoutNotify(static_cast<float>(QualityManager::CountPedestrians()));
}

// The fraction is cut off once, before storing, so both counts get the same whole number.
void TrafficSlider::ChangeValue(float value) {
    const int count = static_cast<int>(value);
    QualityManager::SetCountPedestrians(count);
    QualityManager::SetCountVehicles(count);
}

// ---------------------------------------------------------------- fast-spawn areas

bool FastSpawnArea::PlayerInArea() {
    // No exit event is used: the player counts as inside until a full second has passed since the
    // last contact. A contact at 10.0 holds until just before 11.0, and an empty stamp means there
    // has been none since the reset.
    return lastTimeTriggerStay && engine::Time::time() - *lastTimeTriggerStay < 1;
}

// Each contact with a collider tagged Player renews the stamp. It is shared by all areas, so
// PlayerInArea tells that the player is in one of them but not which.
void FastSpawnArea::OnTriggerStay(engine::Collider* other) {
    if (!other || other->gameObject()->tag() != "Player") return;
    lastTimeTriggerStay = engine::Time::time();
    if (!DebugLog) return;
    engine::Debug::Log(other->gameObject()->name());
    engine::Debug::Log("Игрок в зоне.");
}

}  // namespace Traffic
}  // namespace Game
