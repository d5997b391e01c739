#include "game/npc_traffic/TrafficManager.h"

#include <cmath>

#include "engine/base/Random.h"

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

}  // namespace Traffic
}  // namespace Game
