#pragma once
// Small worlds of boxes for the navigation tests: a flat ground with its top at y = 0 and helpers
// that check a corner path against a box on the ground plane.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/NavigationAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

namespace nav_test {

using namespace engine;

// An axis-aligned rectangle on the ground plane (x, z).
struct Rect2 {
    float minX, minZ, maxX, maxZ;
    Rect2 Grown(float d) const { return {minX - d, minZ - d, maxX + d, maxZ + d}; }
    bool Contains(const Vector3& p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

inline Rect2 Footprint(const Vector3& center, const Vector3& size) {
    return {center.x - size.x / 2, center.z - size.z / 2, center.x + size.x / 2, center.z + size.z / 2};
}

// Whether segment a-b passes through the inside of r (Liang-Barsky clipping on the ground plane).
inline bool SegmentCrosses(const Vector3& a, const Vector3& b, const Rect2& r) {
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float p[4] = {-dx, dx, -dz, dz};
    const float q[4] = {a.x - r.minX, r.maxX - a.x, a.z - r.minZ, r.maxZ - a.z};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    return true;
}

inline bool PathCrosses(const std::vector<Vector3>& corners, const Rect2& r) {
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (SegmentCrosses(corners[i - 1], corners[i], r)) return true;
    return false;
}

inline float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The least distance on the ground plane between the corner path and r (0 when it goes through).
inline float Clearance(const std::vector<Vector3>& corners, const Rect2& r) {
    float best = 1e9f;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        if (SegmentCrosses(corners[i - 1], corners[i], r)) return 0;
        for (int k = 0; k <= 200; ++k) {
            const Vector3 p = corners[i - 1] + (corners[i] - corners[i - 1]) * (static_cast<float>(k) / 200.0f);
            const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
            const float dz = std::max({r.minZ - p.z, 0.0f, p.z - r.maxZ});
            best = std::min(best, std::hypot(dx, dz));
        }
    }
    return best;
}

class NavTest : public skyline_test::EngineTest {
protected:
    void TearDown() override {
        NavMesh::ResetAreas();
        skyline_test::EngineTest::TearDown();
    }

    // Ground of size x by z with its top at y = 0, centred on (cx, cz).
    static NavMeshBuildSource Ground(float x, float z, float cx = 0, float cz = 0, int area = NavMesh::WalkableArea) {
        return NavMeshBuildSource::Box({cx, -0.5f, cz}, Quat::Identity(), {x, 1, z}, area);
    }
    // A box standing on the ground.
    static NavMeshBuildSource Block(const Vector3& center, const Vector3& size, float yawDegrees = 0,
                                    int area = NavMesh::WalkableArea) {
        return NavMeshBuildSource::Box(center, Quat::Euler(0, yawDegrees, 0), size, area);
    }

    // Builds and installs a mesh; fails the test when nothing came out.
    std::shared_ptr<NavMeshData> Install(const std::vector<NavMeshBuildSource>& sources,
                                         NavMeshBuildSettings settings = NavMeshBuildSettings::Humanoid()) {
        auto data = NavMeshBuilder::Build(settings, sources);
        EXPECT_TRUE(data) << "the mesh did not build";
        NavMesh::AddNavMeshData(data);
        return data;
    }
};

}  // namespace nav_test
