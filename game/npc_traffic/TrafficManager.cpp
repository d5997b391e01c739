#include "game/npc_traffic/TrafficManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Traffic {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

float RoadPoint::GetSpaceLineWidthToNode(const RoadPoint* point) const {
    for (const RoadLink& l : RoadLinks)
        if (l.Link == point) return l.SpacerLineWidth;
    return 0;
}

RoadPoint* TrafficManager::BestDestinationPoint(RoadPoint* point) {
    if (!point || point->RoadLinks.empty()) return nullptr;
    if (point->RoadLinks.size() < 2) return point->RoadLinks[0].Link;
    return point->RoadLinks[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(point->RoadLinks.size())))].Link;
}

void TrafficManager::GetNextRoute(RoadPoint*& from, RoadPoint*& to, int& line) {
    if (!to || to->RoadLinks.empty()) return;
    const int n = static_cast<int>(to->RoadLinks.size());
    int i = engine::Random::Range(0, n);
    if (to->RoadLinks[static_cast<std::size_t>(i)].Link == from) i = (i + 1) % n;
    RoadPoint* next = to->RoadLinks[static_cast<std::size_t>(i)].Link;
    if (!next) return;
    from = to;
    to = next;
    if (from->LineCount < to->LineCount || from->RoadLinks.size() != 2)
        line = engine::Random::Range(1, to->LineCount + 1);
    else
        line = std::min(line, to->LineCount);
}

std::vector<RoadPoint*>& TrafficManager::PedestrianPoints() {
    static std::vector<RoadPoint*> points;
    return points;
}

RoadPoint* TrafficManager::FindClosestPedestrianPoint(const Vector3& position) {
    RoadPoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (RoadPoint* p : PedestrianPoints()) {
        if (!p) continue;
        const float d = Vec3::SqrMagnitude(p->Point - position);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

Vector3 TrafficManager::CrossRoadShift(const RoadPoint& point, const Vector3& direction, float shift) {
    if (point.RoadLinks.size() < 3) return Vector3(0);
    return direction * shift * static_cast<float>(point.LineCount);
}

Vector3 TrafficManager::LineNormal(const RoadPoint& normalPoint, const RoadPoint& otherEnd, float& turnRadius) {
    const Vector3 up(0, 1, 0);
    if (normalPoint.RoadLinks.size() == 2) {
        const RoadPoint* other = normalPoint.RoadLinks[0].Link == &otherEnd ? normalPoint.RoadLinks[1].Link
                                                                              : normalPoint.RoadLinks[0].Link;
        if (other) {
            const Vector3 a = Vec3::Normalized(normalPoint.Point - otherEnd.Point);
            const Vector3 b = Vec3::Normalized(other->Point - normalPoint.Point);
            turnRadius = std::max(1.0f, Vec3::Magnitude(a - b));
            return Vec3::Cross(Vec3::Normalized(a + b), up);
        }
    }
    turnRadius = 1;
    return Vec3::Cross(Vec3::Normalized(normalPoint.Point - otherEnd.Point), up);
}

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

Vector3 TrafficManager::CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int line) {
    const float size = SideWalkLineSize;
    const Vector3 d = Vec3::Normalized(to.Point - from.Point);
    const float s = CalculateSpacerLineWidth(from, to);
    float rTo = 1;
    const Vector3 nTo = LineNormal(to, from, rTo);
    const Vector3 offsetTo = nTo * size * (static_cast<float>(line) - 0.5f) * rTo + nTo * s;
    return to.Point - CrossRoadShift(to, d, size) - offsetTo;
}

// ---------------------------------------------------------------- set-up

const engine::Template* VehicleDriversWeight::GetVehicleDriver(const engine::Template* vehicle) const {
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
        if (!holdsPoints(k)) sectorsDistribution[k] = mix;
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
            auto it = sectorsDistribution.find(around);
            if (it != sectorsDistribution.end())
                it->second = PrefabDistribution::AverageDistribution({it->second, mix});
            else
                sectorsDistribution[around] = mix;
        }
    }
    for (const auto& [sector, points] : sidewalkPoints) {
        if (points.empty() || sectorsDistribution.contains(sector)) continue;
        std::vector<std::pair<CivilianWeightObject*, float>> measured;
        for (CivilianWeightObject* marker : weightObjects)
            if (marker) measured.emplace_back(marker, sectors.DistanceInSectors(sector, sectors.GetSector(marker->transform()->position())));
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

std::vector<const engine::Template*> TrafficManager::PreInitPrefabs(const PreInitSources& sources, PoolManager& pools) {
    std::vector<const engine::Template*> collected;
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
    for (const auto* list : vehicleLists)
        for (const engine::Template* t : *list)
            if (t) pools.InitPoolingPrefab(*t, 5);
    for (const engine::Template* t : collected) pools.InitPoolingPrefab(*t, 5);
    // The run time here has no collector to ask: what the pools made stays made.
    return collected;
}

}  // namespace Traffic
}  // namespace Game
