#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
// World text and screen text share their anchor type: both headers build together.
#include "engine/ui/UIAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class Renderers : public skyline_test::EngineTest {};

// Compares each axis on its own, so a failure names the text and shows which coordinate is off.
// The test goes on after a mismatch.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// ---------------------------------------------------------------- primitives and meshes

TEST_F(Renderers, PrimitivesCarryTheirMeshTheDefaultMaterialAndAreAnnounced) {
    std::vector<std::string> announced;
    // The listener writes to a local vector through a reference, so it has to be removed by its
    // token before the test ends.
    auto token = Primitives::onCreated().Add(
        [&](GameObject& go, PrimitiveType) { announced.push_back(go.name()); });
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 size;
        Collider::Shape collider;
    } cases[] = {
        {PrimitiveType::Cube, "Cube", {1, 1, 1}, Collider::Shape::Box},
        {PrimitiveType::Sphere, "Sphere", {1, 1, 1}, Collider::Shape::Sphere},
        {PrimitiveType::Capsule, "Capsule", {1, 2, 1}, Collider::Shape::Capsule},
        {PrimitiveType::Plane, "Plane", {10, 0, 10}, Collider::Shape::Mesh},
        {PrimitiveType::Quad, "Quad", {1, 1, 0}, Collider::Shape::Mesh},
    };
    for (auto& c : cases) {
        GameObject* go = Primitives::Create(c.type);
        EXPECT_EQ(go->name(), c.name);
        auto* filter = go->GetComponent<MeshFilter>();
        auto* renderer = go->GetComponent<MeshRenderer>();
        // An assertion, because the lines below use these pointers and could not run without them.
        ASSERT_TRUE(filter && renderer && filter->sharedMesh()) << c.name;
        ExpectNear(filter->sharedMesh()->bounds().size(), c.size, 1e-4f, c.name);
        ExpectNear(filter->sharedMesh()->bounds().center, Vec3::zero, 1e-4f, c.name);
        EXPECT_EQ(renderer->sharedMaterial()->name, "Default-Material");
        EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Standard");
        auto* collider = go->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr) << c.name;
        EXPECT_EQ(collider->shapeType(), c.collider) << c.name;
        // The collider's box matches the drawn one (flat shapes may get a little thickness).
        ExpectNear(collider->bounds().center, renderer->bounds().center, 1e-3f, c.name);
        EXPECT_NEAR(collider->bounds().size().x, renderer->bounds().size().x, 0.05f) << c.name;
        // A second object of the same type must hold the very same mesh, not an equal one. This
        // extra object is announced as well.
        EXPECT_EQ(Primitives::Create(c.type)->GetComponent<MeshFilter>()->sharedMesh(), filter->sharedMesh())
            << "one mesh per primitive type";
    }
    EXPECT_EQ(Primitives::Create(PrimitiveType::Sphere, "TargetDummy")->name(), "TargetDummy");
    Primitives::onCreated().Remove(token);
    // Five types are created twice each and the named sphere once, which makes 11.
    EXPECT_EQ(announced.size(), 11u);
    EXPECT_EQ(announced.back(), "TargetDummy");
}

TEST_F(Renderers, PrimitiveTrianglesWindSoRecalculatedNormalsPointOutward) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        // The smallest dot product allowed between a recalculated normal and the stored one:
        // 0.9999 is within about 0.8 degrees, 0.95 within about 18. A face wound the wrong way
        // would give a value near -1.
        float minAgreement;  // smooth shapes average across faces
    } cases[] = {
        {"cube", Mesh::Cube(), 0.9999f},       {"plane", Mesh::Plane(), 0.9999f}, {"quad", Mesh::Quad(), 0.9999f},
        {"sphere", Mesh::Sphere(), 0.95f},     {"capsule", Mesh::Capsule(), 0.95f},
    };
    for (auto& c : cases) {
        // Copied by value, since the built-in mesh is shared and recalculating its normals would
        // change it for everyone.
        Mesh copy = *c.mesh;
        copy.RecalculateNormals();
        ASSERT_EQ(copy.normals().size(), c.mesh->normals().size()) << c.name;
        ASSERT_FALSE(c.mesh->triangles().empty()) << c.name;
        for (std::size_t i = 0; i < copy.normals().size(); ++i) {
            // Seam and pole vertices of the round shapes touch few faces; skip unused ones.
            if (Vec3::SqrMagnitude(copy.normals()[i]) == 0) continue;
            ASSERT_GT(Vec3::Dot(copy.normals()[i], c.mesh->normals()[i]), c.minAgreement) << c.name << " vertex " << i;
        }
    }
    // 24 vertices are four for each of the six faces, so corners are not shared and every face
    // keeps its flat normal. 36 indices are 12 triangles.
    EXPECT_EQ(Mesh::Cube()->vertexCount(), 24);
    EXPECT_EQ(Mesh::Cube()->triangles().size(), 36u);
    EXPECT_EQ(Mesh::Plane()->vertexCount(), 121);
}

// The round primitives' stand-ins: each has fewer triangles than the one before, its corners lie on
// the true shape, and the true shape lies nowhere farther from it than its deviation says (what a
// camera relies on to keep outlines in place). Checked along rays from the shape's core (the
// sphere's centre, the capsule's axis), which is no shorter than the nearest way.
TEST_F(Renderers, TheRoundPrimitivesStandInsLieWithinTheirDeviationOfTheTrueShape) {
    // The nearest point of the shape's core: the centre, or the capsule's axis between its
    // hemispheres' centres.
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float half;  // half the core's length along y
    } cases[] = {{"sphere", Mesh::Sphere(), 0.0f}, {"capsule", Mesh::Capsule(), 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clamping y gives the nearest core point: on the capsule a point at y = 0.9 belongs to
        // the centre at 0.5, one at 0.2 to the axis at 0.2. For the sphere half is 0, so it is
        // always the origin.
        auto core = [&](const Vector3& p) { return Vector3(0, std::clamp(p.y, -c.half, c.half), 0); };
        const auto& levels = c.mesh->detailLevels();
        ASSERT_GE(levels.size(), 3u);
        std::size_t triangles = c.mesh->triangles().size();
        for (std::size_t l = 0; l < levels.size(); ++l) {
            SCOPED_TRACE(l);
            const Mesh& m = *levels[l].mesh;
            EXPECT_LT(m.triangles().size(), triangles);
            triangles = m.triangles().size();
            // Deviations must rise strictly from level to level, and the first must be above zero.
            EXPECT_GT(levels[l].deviation, l > 0 ? levels[l - 1].deviation : 0.0f);
            // Every corner is 0.5 from the core, the radius of both shapes. Flat triangles between
            // such corners can only cut inside the true surface, so the error to measure is a
            // shortfall.
            for (const Vector3& v : m.vertices()) ASSERT_NEAR(Vec3::Distance(v, core(v)), 0.5f, 1e-5f);
            // Rays from the core through points of the true shape, 4 degrees apart: where each
            // leaves the stand-in (the farthest hit), and how far short of the shape that is. On
            // the capsule they start from a hemisphere's centre, or from the axis on the cylinder.
            std::vector<std::pair<Vector3, Vector3>> rays;
            // 46 steps from pole to pole and 90 around give 4140 rays. The directions have length
            // 1, so a hit's ray parameter is also its distance.
            for (int i = 0; i <= 45; ++i) {
                const float theta = Mathf::PI * static_cast<float>(i) / 45;
                for (int j = 0; j < 90; ++j) {
                    const float phi = 2 * Mathf::PI * static_cast<float>(j) / 90;
                    const Vector3 dir(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
                    rays.emplace_back(Vector3(0, dir.y >= 0 ? c.half : -c.half, 0), dir);
                    // The cylinder part needs sideways rays of its own, starting on the axis at y
                    // = 0.15. They do not depend on theta, so they are added only in the first
                    // round.
                    if (i == 0 && c.half > 0) rays.emplace_back(Vector3(0, 0.3f * c.half, 0), Vector3(std::sin(phi), 0, std::cos(phi)));
                }
            }
            float worst = 0;
            const auto& t = m.triangles();
            const auto& v = m.vertices();
            for (const auto& [from, dir] : rays) {
                // Starts below zero, so a ray that hits nothing fails the assertion after the
                // loop.
                float far = -1;
                for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
                    // The Möller-Trumbore ray and triangle test: one corner, the two edges from
                    // it, and cross products that give the hit's place in the triangle (u, w) and
                    // its distance.
                    const Vector3 a = v[t[k]], e1 = v[t[k + 1]] - a, e2 = v[t[k + 2]] - a;
                    const Vector3 h = Vec3::Cross(dir, e2);
                    const float det = Vec3::Dot(e1, h);
                    // A determinant near zero means that the ray runs along the triangle's plane
                    // or the triangle has no area. Dividing by it would give a meaningless hit.
                    if (std::abs(det) < 1e-9f) continue;
                    const Vector3 s = from - a;
                    const float u = Vec3::Dot(s, h) / det;
                    const Vector3 q = Vec3::Cross(s, e1);
                    const float w = Vec3::Dot(dir, q) / det;
                    // The small margin lets a ray through a shared edge count for both triangles.
                    // Without it rounding could make the ray slip between them.
                    if (u < -1e-5f || w < -1e-5f || u + w > 1 + 1e-5f) continue;
                    // Hits behind the start come out negative and need no test of their own,
                    // because the way out in front is positive and larger.
                    far = std::max(far, Vec3::Dot(e2, q) / det);
                }
                ASSERT_GT(far, 0) << "a ray leaves the stand-in through no triangle";
                worst = std::max(worst, 0.5f - far);
            }
            EXPECT_LE(worst, levels[l].deviation + 1e-5f);
            // The deviation is the stand-in's own, not a loose bound that would keep it from use.
            EXPECT_GT(worst, 0.6f * levels[l].deviation);
        }
    }
}

// A mesh whose data is changed has no stand-ins any more: they showed what it was.
TEST_F(Renderers, AChangedMeshDropsItsStandIns) {
    using Change = void (*)(Mesh&);
    const std::pair<const char*, Change> changes[] = {
        {"vertices", [](Mesh& m) { m.SetVertices(m.vertices()); }},
        {"triangles", [](Mesh& m) { m.SetTriangles(m.triangles()); }},
        {"normals", [](Mesh& m) { m.SetNormals({}); }},
        {"uv", [](Mesh& m) { m.SetUV({}); }},
        {"colours", [](Mesh& m) { m.SetColors({}); }},
        {"recalculated normals", [](Mesh& m) { m.RecalculateNormals(); }},
        {"cleared", [](Mesh& m) { m.Clear(); }},
    };
    for (const auto& [name, change] : changes) {
        Mesh copy = *Mesh::Sphere();
        EXPECT_FALSE(copy.detailLevels().empty()) << name << ": a copy has the same data";
        change(copy);
        EXPECT_TRUE(copy.detailLevels().empty()) << name;
    }
    EXPECT_TRUE(Mesh::Cube()->detailLevels().empty());
}

TEST_F(Renderers, ProceduralMeshesValidateTrianglesAndTrackBounds) {
    auto* filter = GameObject::Create("ring")->AddComponent<MeshFilter>();
    auto mesh = filter->mesh();  // a new mesh when there was none
    ASSERT_NE(mesh, nullptr);
    mesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, -1}});
    mesh->SetTriangles({0, 1, 2});
    ExpectNear(mesh->bounds().size(), {2, 3, 1}, 1e-6f, "bounds follow the vertices");
    // Index 3 is the first one past the three vertices. A refused list is dropped as a whole, so
    // the triangle set before is still there after both errors.
    mesh->SetTriangles({0, 1, 3});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh.SetTriangles: index 3 is out of bounds (3 vertices)"));
    mesh->SetTriangles({0, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh.SetTriangles: 2 indices is not a multiple of 3"));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
    // A ring rebuilt with fewer vertices before its new triangles: normals skip the stale ones.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    // The triangle 0, 1, 2 still names a vertex that is gone. It must be skipped, not read, and
    // each remaining vertex still gets a normal.
    mesh->RecalculateNormals();
    EXPECT_EQ(mesh->normals().size(), 2u);
    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles().empty());

    // An own copy of a shared mesh leaves the shared one alone.
    filter->SetSharedMesh(Mesh::Cube());
    // Held separately, because the next call to mesh() swaps the filter's mesh for a copy and the
    // cube could no longer be reached through the filter.
    auto shared = filter->sharedMesh();
    filter->mesh()->SetVertices({{0, 0, 0}});
    EXPECT_EQ(shared->vertexCount(), 24);
    // Once the filter has its own copy, mesh() returns that one and does not copy again.
    EXPECT_EQ(filter->mesh(), filter->sharedMesh());
}

// ---------------------------------------------------------------- bounds

TEST_F(Renderers, RendererBoundsAreWorldBoxesThroughTheTransform) {
    GameObject* cube = Primitives::Create(PrimitiveType::Cube);
    cube->transform()->SetPosition({5, 0, 0});
    cube->transform()->SetLocalScale({2, 1, 1});
    cube->transform()->SetEulerAngles({0, 90, 0});
    Bounds b = cube->GetComponent<Renderer>()->bounds();
    ExpectNear(b.center, {5, 0, 0}, 1e-4f, "cube centre");
    // The side scaled to 2 lies along x and is turned to z by the 90 degrees, which gives (1, 1,
    // 2).
    ExpectNear(b.size(), {1, 1, 2}, 1e-4f, "turned cube size");

    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({0, 10, 0});
    auto* skinned = GameObject::Create("body", parent->transform())->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(Mesh::Capsule());
    // With no root bone the renderer's own transform is used, and the parent lifts that to y = 10.
    ExpectNear(skinned->bounds().center, {0, 10, 0}, 1e-4f, "skinned without root bone");
    GameObject* hips = GameObject::Create("hips", parent->transform());
    hips->transform()->SetLocalPosition({0, 1, 3});
    skinned->rootBone = hips->transform();
    // The bone is at (0, 1, 3) under the same parent, so the box moves to y = 10 + 1 and z = 3.
    ExpectNear(skinned->bounds().center, {0, 11, 3}, 1e-4f, "skinned follows its root bone");

    auto tex = std::make_shared<Texture2D>(256, 128);
    // 200 x 100 pixels at 100 pixels per unit make 2 x 1 units. With the pivot in the corner the
    // centre is at (1, 0.5), and flipping mirrors it to x = -1.
    auto sprite = Sprite::Create(tex, Rect(0, 0, 200, 100), {0, 0}, 100);
    auto* sr = GameObject::Create("icon")->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    ExpectNear(sr->bounds().center, {1, 0.5f, 0}, 1e-5f, "pivot at the bottom-left");
    ExpectNear(sr->bounds().size(), {2, 1, 0}, 1e-5f, "sprite size in units");
    sr->flipX = true;
    ExpectNear(sr->bounds().center, {-1, 0.5f, 0}, 1e-5f, "flipped about the pivot");
}

// ---------------------------------------------------------------- lines

TEST_F(Renderers, LineRendererPointsCanBeSetReadAndBoundInWorldOrLocalSpace) {
    GameObject* go = GameObject::Create("rope");
    // Off the origin on purpose: world-space points must ignore this offset and local ones must
    // add it.
    go->transform()->SetPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(2, {4, 2, 0});
    EXPECT_EQ(line->GetPosition(1), Vec3::zero) << "new points start at the origin";
    EXPECT_EQ(line->GetPosition(2), Vector3(4, 2, 0));

    // With three points, index 3 is the first wrong one. Setting it and reading index -1 each log
    // an error, and the read returns zero.
    line->SetPosition(3, {1, 1, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LineRenderer.SetPosition: index 3 is out of bounds (positionCount 3)"));
    EXPECT_EQ(line->GetPosition(-1), Vec3::zero);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    // The points span 0 to 4 along x and 0 to 2 along y. The box is 0.2 larger on every side, also
    // along z, so half the 0.4 end width fits in.
    Bounds world = line->bounds();
    ExpectNear(world.min(), {-0.2f, -0.2f, -0.2f}, 1e-5f, "world-space min");
    ExpectNear(world.max(), {4.2f, 2.2f, 0.2f}, 1e-5f, "world-space max");
    line->useWorldSpace = false;
    ExpectNear(line->bounds().center, world.center + Vector3(10, 0, 0), 1e-5f, "local points move with the object");

    // Replaces all points and sets the count to match. Lowering the count afterwards cuts points
    // off the end and keeps the first.
    line->SetPositions({{1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPositionCount(1);
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{1, 1, 1}}));

    auto mat = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    line->SetSharedMaterial(mat);
    // Asking for material() gives the line its own copy of the shared one, so the write does not
    // show in mat, where the value still reads 0.
    line->material()->SetFloat("_Progress", 0.5f);
    EXPECT_EQ(mat->GetFloat("_Progress"), 0) << "the rope's own material";
}

// ---------------------------------------------------------------- textures and sprites

TEST_F(Renderers, SpritePixelsCopyOutOfTheirAtlasIntoANewTexture) {
    auto atlas = std::make_shared<Texture2D>(8, 4);
    // Every pixel gets its own colour from its x and y, so a copied pixel tells where it came
    // from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) atlas->SetPixel(x, y, Color(x / 8.0f, y / 4.0f, 0, 1));
    auto sprite = Sprite::Create(atlas, Rect(4, 1, 3, 2));
    ASSERT_NE(sprite, nullptr);
    // Without a given pivot the sprite uses its centre, in pixels: half of 3 x 2.
    EXPECT_EQ(sprite->pivot(), Vector2(1.5f, 1));

    const Rect& r = sprite->rect();
    auto copy = std::make_shared<Texture2D>(3, 2);
    copy->SetPixels(atlas->GetPixels(4, 1, 3, 2));
    copy->Apply();
    EXPECT_EQ(copy->updateCount(), 1);
    EXPECT_EQ(copy->GetPixel(0, 0), atlas->GetPixel(static_cast<int>(r.x), static_cast<int>(r.y)));
    // The block starts at (4, 1), so pixel (2, 1) of the copy is pixel (6, 2) of the atlas.
    EXPECT_EQ(copy->GetPixel(2, 1), atlas->GetPixel(6, 2));
    EXPECT_EQ(copy->GetPixel(9, 9), copy->GetPixel(2, 1)) << "reads clamp to the edge";

    // The block would end at x = 9 in a texture 8 wide. It is refused as a whole and not cut to
    // fit.
    EXPECT_TRUE(atlas->GetPixels(6, 0, 3, 1).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture2D.GetPixels: block (6, 0, 3, 1) is outside the 8 x 4 texture"));
    // The 3 x 2 texture needs six colours, so a single one is refused.
    copy->SetPixels({Color::red()});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture2D.SetPixels: 1 colours given for a 3 x 2 block"));
    EXPECT_EQ(Sprite::Create(atlas, Rect(0, 0, 9, 1)), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprite.Create: rect (0, 0, 9, 1) is outside the 8 x 4 texture"));
    EXPECT_EQ(Texture2D::FromFile("atlas.png", 64, 64)->GetPixel(3, 3), Color::clear())
        << "file pixels are the backend's";
}

}  // namespace
