// What solid boxes hide from a perspective camera: never a box any ray from the eye could reach
// (checked against rays traced through random streets of boxes), and the cases a city view meets:
// behind a wall, over it, through a gap, a wall beside the eye reaching behind it, faces that are
// not drawn, an eye inside, and the draw list leaving hidden renderers out but not their shadows.

#include <functional>
#include <random>

#include "engine/render/DrawList.h"
#include "engine/render/Occlusion.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

Bounds MinMax(Vector3 lo, Vector3 hi) {
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// The entry depth of the ray into the box (its parameter, the ray's forward part being 1), or
// a negative value for a miss; an eye inside enters at 0.
float Enter(const Vector3& eye, const Vector3& d, const Bounds& b) {
    const Vector3 lo = b.min(), hi = b.max();
    float t0 = 0, t1 = 1e30f;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) {
            if (eye[k] < lo[k] || eye[k] > hi[k]) return -1;
            continue;
        }
        float a = (lo[k] - eye[k]) / d[k], c = (hi[k] - eye[k]) / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
    }
    return t0 <= t1 ? t0 : -1;
}

struct View {
    Vector3 eye, right, up, forward;
    float tanX, tanY, nearPlane;
};

View LookFrom(Vector3 eye, float yawDeg, float pitchDeg) {
    const Quaternion q = Quat::Euler(pitchDeg, yawDeg, 0);
    const float tanY = std::tan(30 * Mathf::Deg2Rad);
    return {eye, q * Vector3(1, 0, 0), q * Vector3(0, 1, 0), q * Vector3(0, 0, 1), tanY * 16 / 9.0f, tanY, 0.3f};
}

OcclusionBuffer Grid(const View& v) {
    OcclusionBuffer g;
    EXPECT_TRUE(g.Begin(v.eye, v.right, v.up, v.forward, v.tanX, v.tanY, v.nearPlane, 160, 90));
    return g;
}

TEST(Occlusion, NothingARayFromTheEyeReachesIsEverHidden) {
    // Streets of boxes seen from the pavement, from higher up and over the roofs; every box a
    // finely traced ray reaches before any occluder must be kept. The traced rays are those of a
    // 192 x 108 grid (finer than the occlusion grid's 160 x 90) and the rays through each box's corners and centre.
    std::mt19937 rng(1234);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int hiddenByTrace = 0, hiddenByGrid = 0, boxes = 0;
    for (int scene = 0; scene < 16; ++scene) {
        std::vector<Bounds> walls;
        for (int bx = -3; bx <= 3; ++bx)
            for (int bz = -3; bz <= 3; ++bz) {
                if (uni(0, 1) < 0.15f) continue;  // an open lot
                const float x = bx * 40.0f + uni(-4, 4), z = bz * 40.0f + uni(-4, 4);
                const float w = uni(8, 30), d = uni(8, 30), h = uni(3, 50);
                walls.push_back(MinMax({x - w / 2, 0, z - d / 2}, {x + w / 2, h, z + d / 2}));
            }
        const float height = scene % 3 == 0 ? 1.7f : scene % 3 == 1 ? uni(5, 20) : uni(30, 70);
        View v = LookFrom({uni(-15, 15) + 20, height, uni(-15, 15) + 20}, uni(0, 360), height > 25 ? uni(10, 45) : uni(-10, 15));
        // Keep the eye on the street, outside every wall.
        bool inside = false;
        for (const Bounds& w : walls) inside = inside || w.Contains(v.eye);
        if (inside) continue;
        OcclusionBuffer g = Grid(v);
        for (const Bounds& w : walls) g.AddOccluder(w);
        std::vector<Bounds> tested;
        for (int i = 0; i < 40; ++i) {
            const Vector3 c(uni(-140, 140), uni(0, 30), uni(-140, 140));
            const Vector3 s(uni(0.3f, 40), uni(0.3f, 40), uni(0.3f, 40));
            tested.push_back(Bounds(c, s));
        }
        std::vector<Vector3> rays;
        for (int j = 0; j < 108; ++j)
            for (int i = 0; i < 192; ++i)
                rays.push_back(v.forward + v.right * (v.tanX * ((i + 0.5f) / 96.0f - 1)) + v.up * (v.tanY * ((j + 0.5f) / 54.0f - 1)));
        auto nearestWall = [&](const Vector3& d) {
            float best = 1e30f;
            for (const Bounds& w : walls) {
                const float t = Enter(v.eye, d, w);
                if (t >= 0) best = std::min(best, t);
            }
            return best;
        };
        auto inView = [&](const Vector3& d) {
            return std::fabs(Vec3::Dot(d, v.right)) <= v.tanX && std::fabs(Vec3::Dot(d, v.up)) <= v.tanY;
        };
        std::vector<float> wallDepth;
        for (const Vector3& d : rays) wallDepth.push_back(nearestWall(d));
        for (const Bounds& b : tested) {
            bool seen = false, inSight = false;
            auto look = [&](const Vector3& d, float wall) {
                const float t = Enter(v.eye, d, b);
                if (t < 0 || Enter(v.eye + d * v.nearPlane, d, b) < 0) return;
                inSight = true;
                // What lies before the near plane is cut away: the box shows from there.
                if (std::max(t, v.nearPlane) < wall) seen = true;
            };
            for (std::size_t r = 0; r < rays.size() && !seen; ++r) look(rays[r], wallDepth[r]);
            for (int k = 0; k < 9 && !seen; ++k) {
                const Vector3 p = k < 8 ? Vector3((k & 1) ? b.max().x : b.min().x, (k & 2) ? b.max().y : b.min().y,
                                                  (k & 4) ? b.max().z : b.min().z)
                                        : b.center;
                const float z = Vec3::Dot(p - v.eye, v.forward);
                if (z <= v.nearPlane) continue;
                const Vector3 d = (p - v.eye) / z;
                if (inView(d)) look(d, nearestWall(d));
            }
            const bool hidden = g.Hidden(b);
            EXPECT_FALSE(hidden && seen) << "scene " << scene << ": a box a ray reaches, at " << b.center.x << ", "
                                         << b.center.y << ", " << b.center.z << " size " << b.size().x << " x "
                                         << b.size().y << " x " << b.size().z;
            if (!inSight) continue;
            ++boxes;
            hiddenByTrace += seen ? 0 : 1;
            hiddenByGrid += hidden ? 1 : 0;
        }
    }
    // And it pays: most of what the traced rays never reach is found hidden.
    EXPECT_GT(boxes, 150);
    EXPECT_GT(hiddenByTrace, boxes / 5);
    EXPECT_GT(hiddenByGrid, hiddenByTrace / 2) << hiddenByGrid << " of " << hiddenByTrace;
}

TEST(Occlusion, TheCasesOfAStreet) {
    // The eye on a street along +z at x = 0, looking down it or turned 40 degrees to its right,
    // where a row of buildings stands from x = 40.
    struct Case {
        const char* name;
        std::vector<std::pair<Bounds, std::uint8_t>> occluders;
        Bounds box;
        bool hidden;
        float yaw = 0;
    };
    const Bounds row = MinMax({40, 0, -50}, {50, 10, 200});
    const Bounds behind = MinMax({100, 0, 60}, {130, 15, 120});
    const std::vector<Case> cases = {
        {"behind the row, which reaches behind the eye", {{row, 63}}, behind, true},
        {"taller than the row", {{row, 63}}, MinMax({100, 0, 60}, {130, 60, 120}), false},
        {"in front of the row", {{row, 63}}, MinMax({20, 0, 20}, {24, 2, 24}), false},
        {"behind the row, turned to it", {{row, 63}}, behind, true, 40},
        {"seen through a gap in the row", {{MinMax({40, 0, -50}, {50, 10, 25}), 63}, {MinMax({40, 0, 45}, {50, 10, 200}), 63}}, behind, false, 40},
        {"the face turned to the eye not drawn", {{row, 63 & ~2}}, behind, false},
        {"only the faces turned away left out", {{row, 1 | 2 | 16 | 32}}, behind, true},
        {"on the other side of the street", {{row, 63}}, MinMax({-130, 0, 60}, {-100, 15, 120}), false},
        {"behind the eye", {{row, 63}}, MinMax({100, 0, -120}, {130, 15, -60}), false},
    };
    for (const Case& c : cases) {
        OcclusionBuffer g = Grid(LookFrom({0, 1.7f, 0}, c.yaw, 0));
        for (const auto& [b, faces] : c.occluders) g.AddOccluder(b, faces);
        EXPECT_EQ(g.Hidden(c.box), c.hidden) << c.name;
    }
    // An eye inside a box makes it hide nothing; an orthographic camera has no grid.
    OcclusionBuffer g = Grid(LookFrom({45, 5, 0}, 90, 0));
    g.AddOccluder(row);
    EXPECT_EQ(g.CoveredCells(), 0);
    EXPECT_FALSE(g.Hidden(behind));
}

class OcclusionDrawList : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();  // at the origin looking along +z
        camera->SetAspect(16 / 9.0f);
        opaque = std::make_shared<Material>(Shader::Find("Standard"));
    }
    void TearDown() override {
        SetOcclusionCulling(true);
        EngineTest::TearDown();
    }
    MeshRenderer* Box(Vector3 at, Vector3 size, std::shared_ptr<Material> m) {
        auto* go = GameObject::Create("Box");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(size);
        go->AddComponent<MeshFilter>()->SetSharedMesh(RenderSystem::Get().BuiltinMesh(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // A wall across the view 20 m ahead, solid as its unit cube.
    MeshRenderer* Wall() {
        auto* r = Box({0, 0, 20}, {200, 100, 1}, opaque);
        r->occluders = std::make_shared<const std::vector<OccluderBox>>(std::vector<OccluderBox>{{Bounds({0, 0, 0}, {1, 1, 1}), 63}});
        return r;
    }
    int Drawn(const Renderer* r) {
        PrepareFrame(RenderSystem::Get(), frame);
        BuildCameraDrawList(*camera, frame, list);
        int n = 0;
        for (const MeshBatch& b : list.opaque)
            for (const MeshInstance& inst : b.instances) n += inst.model == r->transform()->localToWorldMatrix() ? 1 : 0;
        for (const SortedDraw& d : list.sorted) n += d.kind == SortedDraw::Kind::Mesh && d.mesh->renderer == r ? 1 : 0;
        return n;
    }
    Camera* camera = nullptr;
    std::shared_ptr<Material> opaque;
    PreparedFrame frame;
    CameraDrawList list;
};

TEST_F(OcclusionDrawList, ARendererBehindASolidWallIsLeftOutButStillCastsItsShadow) {
    MeshRenderer* wall = Wall();
    MeshRenderer* hidden = Box({3, 0, 40}, {4, 4, 4}, opaque);
    MeshRenderer* front = Box({3, 0, 10}, {4, 4, 4}, opaque);
    EXPECT_EQ(Drawn(wall), 1);
    EXPECT_EQ(Drawn(front), 1);
    EXPECT_EQ(Drawn(hidden), 0);
    EXPECT_EQ(list.occludedRenderers, 1);
    std::vector<MeshBatch> casters;
    std::array<Plane, 6> everywhere;
    for (int i = 0; i < 6; ++i) everywhere[i] = Plane(Vector3(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, 0), 1e6f);
    BuildShadowCasters(everywhere, frame, casters);
    int casting = 0;
    for (const MeshBatch& b : casters) casting += static_cast<int>(b.instances.size());
    EXPECT_EQ(casting, 3);
    // Off, everything in the frustum is drawn.
    SetOcclusionCulling(false);
    EXPECT_EQ(Drawn(hidden), 1);
    EXPECT_EQ(list.occludedRenderers, 0);
}

TEST_F(OcclusionDrawList, AWallHidesNothingWhileItIsNotDrawnSolidInTheView) {
    struct Case {
        const char* name;
        std::function<void(MeshRenderer&)> change;
    };
    const std::vector<Case> cases = {
        {"faded", [](MeshRenderer& w) { w.material()->SetColor(Color(1, 1, 1, 0.5f)); }},
        {"turned about y", [](MeshRenderer& w) { w.transform()->SetRotation(Quat::Euler(0, 30, 0)); }},
        {"on a layer the camera does not show", [](MeshRenderer& w) { w.gameObject()->SetLayer(8); }},
        {"switched off", [](MeshRenderer& w) { w.SetEnabled(false); }},
        {"casting shadows only", [](MeshRenderer& w) { w.shadowCastingMode = ShadowCastingMode::ShadowsOnly; }},
    };
    camera->cullingMask = ~(1u << 8);
    for (const Case& c : cases) {
        MeshRenderer* wall = Wall();
        MeshRenderer* behind = Box({3, 0, 40}, {4, 4, 4}, opaque);
        EXPECT_EQ(Drawn(behind), 0) << c.name;
        c.change(*wall);
        EXPECT_EQ(Drawn(behind), 1) << c.name;
        DestroyImmediate(wall->gameObject());
        DestroyImmediate(behind->gameObject());
    }
}

// A box whose walls one renderer draws and whose roof another: from above it hides only while
// both are drawn.
TEST_F(OcclusionDrawList, ABoxDrawnByTwoRenderersHidesWithTheFacesOfBoth) {
    camera->transform()->SetPositionAndRotation({0, 30, 0}, Quat::LookRotation(Vector3(0, -0.6f, 1)));
    auto carry = [&](MeshRenderer* r, std::uint8_t faces) {
        r->occluders = std::make_shared<const std::vector<OccluderBox>>(std::vector<OccluderBox>{{Bounds({0, 0, 0}, {1, 1, 1}), faces}});
    };
    // Both fill the block 40 x 20 x 20 ahead (the boxes are in the objects' space).
    MeshRenderer* walls = Box({0, 10, 30}, {40, 20, 20}, opaque);
    MeshRenderer* roof = Box({0, 10, 30}, {40, 20, 20}, opaque);
    carry(walls, 1 | 2 | 16 | 32);
    carry(roof, 4);
    MeshRenderer* behind = Box({0, 2, 48}, {8, 4, 4}, opaque);
    EXPECT_EQ(Drawn(behind), 0);
    roof->SetEnabled(false);
    EXPECT_EQ(Drawn(behind), 1) << "an open top hides nothing from above";
}

TEST_F(OcclusionDrawList, AnOrthographicCameraHidesNothing) {
    Wall();
    MeshRenderer* behind = Box({3, 0, 40}, {4, 4, 4}, opaque);
    camera->orthographic = true;
    camera->orthographicSize = 20;
    EXPECT_EQ(Drawn(behind), 1);
}

}  // namespace
