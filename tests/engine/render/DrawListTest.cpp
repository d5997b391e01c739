// What each camera draws, worked out headless: culling by mask and frustum, opaque batches that
// share a mesh, pipeline and texture whatever their colours, the sorted list of transparent and
// per-frame draws, shadow casters, projectors' receivers and the lights a frame gets.

#include <cmath>
#include <tuple>

#include "engine/physics/Rigidbody.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class DrawLists : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = GameObject::Create("Camera");
        camera = go->AddComponent<Camera>();  // at the origin looking along +z
    }
    std::shared_ptr<Material> Mat(const char* shader, Color c = Color::white()) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(c);
        return m;
    }
    MeshRenderer* Box(Vector3 at, std::shared_ptr<Material> m, int layer = 0,
                      std::shared_ptr<Mesh> mesh = nullptr) {
        auto* go = GameObject::Create("Box");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh ? mesh : RenderSystem::Get().BuiltinMesh(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    CameraDrawList Build() {
        PrepareFrame(RenderSystem::Get(), frame);
        CameraDrawList list;
        BuildCameraDrawList(*camera, frame, list);
        return list;
    }
    static int Instances(const CameraDrawList& l) {
        int n = 0;
        for (auto& b : l.opaque) n += static_cast<int>(b.instances.size());
        return n;
    }
    Camera* camera = nullptr;
    PreparedFrame frame;
};

TEST_F(DrawLists, RenderersOutsideTheMaskOrTheFrustumAreLeftOut) {
    auto m = Mat("Standard");
    Box({0, 0, 10}, m);               // in view
    Box({0, 0, -10}, m);              // behind
    Box({0, 0, 2000}, m);             // beyond the far plane (1000)
    Box({500, 0, 10}, m);             // far to the side
    Box({0, 0, 12}, m, 8);            // in view on layer 8
    Box({0.4f, 0, 0.2f}, m);          // straddling the near plane still counts
    camera->cullingMask = ~(1u << 8);
    CameraDrawList l = Build();
    EXPECT_EQ(Instances(l), 2);
    EXPECT_EQ(l.visibleRenderers, 2);
    EXPECT_EQ(l.culledRenderers, 3);
    camera->cullingMask = AllLayers;
    EXPECT_EQ(Instances(Build()), 3);

    // Disabled renderers and inactive objects are not in the frame at all.
    auto* off = Box({0, 0, 5}, m);
    off->SetEnabled(false);
    Box({0, 1, 5}, m)->gameObject()->SetActive(false);
    EXPECT_EQ(Instances(Build()), 3);
}

TEST_F(DrawLists, OpaqueBatchesShareAMeshPipelineAndTextureWhateverTheirColours) {
    std::vector<std::shared_ptr<Material>> colours;
    for (int i = 0; i < 5; ++i) colours.push_back(Mat("Standard", Color(0.1f * i, 0.5f, 0.5f, 1)));
    for (int i = 0; i < 300; ++i) Box({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 7, 30}, colours[i % 5]);
    CameraDrawList l = Build();
    ASSERT_EQ(l.opaque.size(), 1u);
    ASSERT_EQ(l.opaque[0].instances.size(), 300u);
    EXPECT_EQ(l.opaque[0].pipeline, DrawPipeline::Lit);
    // Each instance keeps its material's colour.
    int third = 0;
    for (auto& in : l.opaque[0].instances) third += in.color == colours[3]->color() ? 1 : 0;
    EXPECT_EQ(third, 60);

    // Another texture, another pipeline or another mesh is another batch.
    auto textured = Mat("Standard");
    textured->SetMainTexture(std::make_shared<Texture2D>(2, 2));
    Box({0, 0, 20}, textured);
    Box({1, 0, 20}, Mat("Unlit/Color", Color::red()));
    Box({2, 0, 20}, colours[0], 0, RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere));
    l = Build();
    EXPECT_EQ(l.opaque.size(), 4u);
    EXPECT_EQ(Instances(l), 303);
    // Near batches first, and near instances first within a batch.
    EXPECT_LT(l.opaque[0].instances[0].model[3].z, 25.0f);
    auto& boxes = l.opaque.back();
    for (std::size_t i = 1; i < boxes.instances.size(); ++i)
        EXPECT_LE(boxes.instances[i - 1].model[3].z, boxes.instances[i].model[3].z);
}

// A camera that comes inside a body (a person, a car) would show its inside, or a part sticking
// out of it floating in view; it draws none of that body while its eye is in one of its parts.
TEST_F(DrawLists, ACameraInsideABodyDrawsNoneOfItsParts) {
    auto m = Mat("Standard");
    auto* body = GameObject::Create("Person");
    body->transform()->SetPosition({0, 0, 3});
    body->AddComponent<Rigidbody>();
    MeshRenderer* torso = Box({0, 0, 3}, m);
    torso->transform()->SetParent(body->transform(), true);
    torso->transform()->SetLocalScale({0.6f, 1.2f, 0.4f});
    MeshRenderer* badge = Box({0, 0.3f, 3.23f}, Mat("Standard", Color(0.7f, 0.1f, 0.6f, 1)));  // on the chest
    badge->transform()->SetParent(torso->transform(), true);
    badge->transform()->SetLocalScale({0.3f, 0.2f, 0.05f});
    Box({0, 0, 6}, m);  // a wall beyond
    camera->nearClipPlane = 0.01f;  // the game camera's
    struct Case {
        const char* where;
        Vector3 eye;
        int drawn;
    } cases[] = {
        {"behind the person", {0, 0, 2}, 3},
        {"inside the torso", {0.1f, 0.2f, 3.0f}, 1},
        {"inside the badge", {0, 0.3f, 3.22f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        camera->transform()->SetPosition(c.eye);
        EXPECT_EQ(Instances(Build()), c.drawn);
    }
    // Scenery is no body: a camera inside a static box (no rigidbody above it) still draws it.
    camera->transform()->SetPosition({0, 0, 6});
    EXPECT_EQ(Instances(Build()), 1) << "the wall, whose inside the camera collision keeps it out of";
    (void)badge;
}

TEST_F(DrawLists, TransparentDrawsAreSortedByQueueOrderAndThenBackToFront) {
    auto glass = Mat("Transparent/Diffuse", Color(1, 1, 1, 0.5f));
    auto* nearGlass = Box({0, 0, 4}, glass);
    auto* farGlass = Box({0, 0, 9}, glass);
    auto* midGlass = Box({0, 0, 6}, glass);
    // A lit material whose colour fades below alpha 1 sorts too (faded scenery).
    auto fading = Mat("Standard", Color(1, 1, 1, 0.3f));
    auto* faded = Box({0, 0, 5}, fading);
    // A later queue draws after everything in an earlier one, however near.
    auto overlay = Mat("Transparent/Diffuse", Color(1, 1, 1, 0.5f));
    overlay->SetRenderQueue(3100);
    auto* hud = Box({0, 0, 2}, overlay);
    auto* solid = Box({0, 0, 7}, Mat("Standard"));
    CameraDrawList l = Build();
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].instances.size(), 1u);
    (void)solid;
    std::vector<Renderer*> order;
    for (auto& d : l.sorted) order.push_back(d.mesh->renderer);
    EXPECT_EQ(order, (std::vector<Renderer*>{farGlass, midGlass, faded, nearGlass, hud}));

    // Sorting order comes before distance within a queue.
    nearGlass->sortingOrder = -1;
    l = Build();
    EXPECT_EQ(l.sorted.front().mesh->renderer, nearGlass);

    // Sprites, lines and particles join the sorted list.
    auto tex = std::make_shared<Texture2D>(4, 4);
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(tex, Rect(0, 0, 4, 4));
    sprite->transform()->SetPosition({0, 0, 20});
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 3}, {0, 1, 3}});
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->transform()->SetPosition({0, 0, 8});
    sparks->Emit(2);
    l = Build();
    int others = 0;
    for (auto& d : l.sorted) others += d.kind == SortedDraw::Kind::Other ? 1 : 0;
    EXPECT_EQ(others, 3);
    EXPECT_EQ(l.sorted[0].kind, SortedDraw::Kind::Mesh) << "sorting order -1 first";
    EXPECT_EQ(l.sorted[1].other->renderer, sprite) << "the farthest of the rest";
}

TEST_F(DrawLists, ShadowCastersAreTheOpaqueRenderersThatCastInTheVolume) {
    auto m = Mat("Standard");
    Box({0, 0, 10}, m);
    Box({1, 0, 10}, m)->shadowCastingMode = ShadowCastingMode::Off;
    Box({2, 0, 10}, m)->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    Box({3, 0, 10}, Mat("Transparent/Diffuse", Color(1, 1, 1, 0.5f)));
    Box({4, 0, -50}, m);  // behind the camera, inside the volume below
    PrepareFrame(RenderSystem::Get(), frame);
    std::vector<MeshBatch> casters;
    Matrix4x4 volume = glm::orthoLH_NO(-100.0f, 100.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    BuildShadowCasters(GeometryUtility::CalculateFrustumPlanes(volume), frame, casters);
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0].instances.size(), 3u);
    // A shadows-only renderer casts but is not seen.
    CameraDrawList l = Build();
    EXPECT_EQ(Instances(l), 2);
}

TEST_F(DrawLists, AProjectorReachesTheOpaqueRenderersInItsFrustumOnLayersItAndTheCameraKeep) {
    // Looking down from 10 m with a 20 degree cone: about 1.8 m across at the ground.
    auto* go = GameObject::Create("Projector");
    go->transform()->SetPosition({0, 10, 10});
    go->transform()->SetRotation(Quat::Euler(90, 0, 0));
    auto* projector = go->AddComponent<Projector>();
    projector->fieldOfView = 20;
    projector->farClipPlane = 20;
    auto m = Mat("Standard");
    MeshRenderer* under = Box({0, 0, 10}, m);
    Box({0.5f, 0, 10}, m, 0, RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere));
    Box({5, 0, 10}, m);                                              // outside the cone
    Box({0, -15, 10}, m);                                            // beyond the far plane
    Box({0, 0, 10.5f}, m, 5);                                        // an ignored layer
    Box({0, 0, 9.5f}, m, 6);                                         // a layer the camera leaves out
    Box({-0.5f, 0, 10}, m)->shadowCastingMode = ShadowCastingMode::ShadowsOnly;  // unseen
    Box({0, 0, 9.7f}, Mat("Transparent/Diffuse", Color(1, 1, 1, 0.5f)));
    projector->ignoreLayers = 1u << 5;
    PrepareFrame(RenderSystem::Get(), frame);
    std::vector<MeshBatch> receivers;
    BuildProjectorReceivers(*projector, ~(1u << 6), frame, receivers);
    ASSERT_EQ(receivers.size(), 2u) << "batched by mesh: the cube and the sphere";
    EXPECT_EQ(receivers[0].instances.size(), 1u);
    EXPECT_EQ(receivers[1].instances.size(), 1u);
    EXPECT_EQ(receivers[0].mesh, under->GetComponent<MeshFilter>()->sharedMesh());

    // The ground point straight below maps to the middle of its clip space; 2 m aside lies out.
    auto ndc = [&](Vector3 p) {
        Vector4 q = projector->worldToProjectorMatrix() * Vector4(p, 1);
        return Vector3(q) / q.w;
    };
    EXPECT_NEAR(ndc({0, 0, 10}).x, 0, 1e-4f);
    EXPECT_NEAR(ndc({0, 0, 10}).y, 0, 1e-4f);
    EXPECT_GT(std::abs(ndc({2, 0, 10}).x), 1.0f);
    projector->orthographic = true;
    projector->orthographicSize = 3;
    EXPECT_NEAR(std::abs(ndc({2, 0, 10}).x), 2.0f / 3.0f, 1e-4f) << "orthographic: half a height of 3 m";
}

// A round mesh is drawn as a coarser stand-in only where, seen through the camera's own
// projection, moving any point of its true shape by the stand-in's deviation (in the mesh's units,
// through the renderer's matrix) moves it on the screen by under half a pixel; so its outline
// moves less than a pixel. Near or large ones stay whole, small far ones take the coarsest.
TEST_F(DrawLists, ARoundMeshTakesACoarserStandInOnlyWhereItsOutlineMovesUnderHalfAPixel) {
    auto sphere = RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere);
    auto capsule = RenderSystem::Get().BuiltinMesh(PrimitiveType::Capsule);
    const int coarsest = static_cast<int>(sphere->detailLevels().size());
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 at, scale, euler;
        int atLeast, atMost;  // the level drawn: 0 whole, 1.. the stand-ins, finest first
    } cases[] = {
        {"a head at arm's length", sphere, {0, 0, 0.8f}, {0.22f, 0.25f, 0.23f}, {0, 0, 0}, 0, 0},
        {"a head across the street", sphere, {0, 0, 12}, {0.22f, 0.25f, 0.23f}, {0, 0, 0}, 1, coarsest - 1},
        {"a head at the view's end", sphere, {0, 0, 60}, {0.22f, 0.25f, 0.23f}, {0, 0, 0}, coarsest, coarsest},
        {"a head in the corner of the view", sphere, {11.5f, 6.5f, 12}, {0.22f, 0.25f, 0.23f}, {0, 0, 0}, 1, coarsest},
        {"a forearm down the street", capsule, {1, -1, 20}, {0.09f, 0.135f, 0.09f}, {70, 20, 0}, 2, coarsest},
        {"a thigh across the street", capsule, {-2, -1, 10}, {0.15f, 0.225f, 0.15f}, {10, 0, 30}, 1, coarsest - 1},
        {"a ball stretched along the view", sphere, {0, 0, 30}, {0.2f, 0.2f, 50}, {0, 0, 0}, 0, 0},
        {"a big dome far off", sphere, {0, 0, 300}, {60, 60, 60}, {0, 0, 0}, 0, 1},
        {"a ball reaching past the near plane", sphere, {0, 0, 0.3f}, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0},
    };
    camera->transform()->SetPositionAndRotation({0, 0, 0}, Quat::Euler(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Box(c.at, Mat("Standard"), 0, c.mesh)->gameObject();
        go->transform()->SetLocalScale(c.scale);
        go->transform()->SetEulerAngles(c.euler);
        CameraDrawList l = Build();
        ASSERT_EQ(l.opaque.size(), 1u);
        const std::shared_ptr<Mesh>& drawn = l.opaque[0].mesh;
        int level = 0;
        float deviation = 0;
        for (std::size_t i = 0; i < c.mesh->detailLevels().size(); ++i)
            if (c.mesh->detailLevels()[i].mesh == drawn) level = static_cast<int>(i) + 1, deviation = c.mesh->detailLevels()[i].deviation;
        ASSERT_TRUE(level > 0 || drawn == c.mesh) << "drawn as a mesh of its own";
        EXPECT_GE(level, c.atLeast);
        EXPECT_LE(level, c.atMost);
        EXPECT_EQ(l.coarserInstances, level > 0 ? 1 : 0);
        // Points of the true shape in front of the eye, each moved by the deviation along the
        // mesh's axes and its normal: on the screen they move under half a pixel.
        const Matrix4x4 model = go->transform()->localToWorldMatrix();
        const float half = c.mesh == capsule ? 0.5f : 0.0f;
        float most = 0;
        for (int i = 0; i <= 24; ++i)
            for (int j = 0; j < 48; ++j) {
                const float theta = Mathf::PI * static_cast<float>(i) / 24, phi = 2 * Mathf::PI * static_cast<float>(j) / 48;
                const Vector3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
                const Vector3 p = n * 0.5f + Vector3(0, n.y >= 0 ? half : -half, 0);
                const Vector3 world = Vector3(model * Vector4(p, 1));
                if (Vec3::Dot(world - camera->transform()->position(), camera->transform()->forward()) < camera->Near()) continue;
                const Vector3 on = camera->WorldToScreenPoint(world);
                for (const Vector3& d : {n, Vec3::right, Vec3::up, Vec3::forward}) {
                    const Vector3 moved = camera->WorldToScreenPoint(Vector3(model * Vector4(p - d * deviation, 1)));
                    most = std::max(most, std::hypot(moved.x - on.x, moved.y - on.y));
                }
            }
        EXPECT_LT(most, 0.5f);
        DestroyImmediate(go);
    }
}

// The stand-ins as the lists use them: a crowd far off shares the coarse meshes in a few batches,
// drawn whole with the levels off; a projector's receivers take the mesh the camera draws (their
// depths must match); a transparent draw keeps its mesh.
TEST_F(DrawLists, StandInsBatchTogetherAndAProjectorTakesTheCamerasMesh) {
    auto sphere = RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere);
    auto m = Mat("Standard");
    for (int i = 0; i < 40; ++i) Box({static_cast<float>(i % 8) - 4, static_cast<float>(i / 8), 200}, m, 0, sphere);
    Box({0, 0, 3}, m, 0, sphere);  // near: whole
    Box({3, 0, 200}, Mat("Transparent/Diffuse", Color(1, 1, 1, 0.5f)), 0, sphere);
    CameraDrawList l = Build();
    ASSERT_EQ(l.opaque.size(), 2u);
    EXPECT_EQ(l.opaque[0].mesh, sphere) << "the near one first, whole";
    EXPECT_EQ(l.opaque[1].mesh, sphere->detailLevels().back().mesh);
    EXPECT_EQ(l.opaque[1].instances.size(), 40u);
    EXPECT_EQ(l.coarserInstances, 40);
    ASSERT_EQ(l.sorted.size(), 1u);
    EXPECT_EQ(l.sorted[0].mesh->mesh, sphere);

    auto* go = GameObject::Create("Projector");
    go->transform()->SetPositionAndRotation({0, 0, 190}, Quat::Euler(0, 0, 0));
    auto* projector = go->AddComponent<Projector>();
    projector->fieldOfView = 60;
    projector->farClipPlane = 20;
    std::vector<MeshBatch> receivers;
    BuildProjectorReceivers(*projector, AllLayers, frame, receivers, DetailViewOf(*camera));
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers[0].mesh, sphere->detailLevels().back().mesh);

    SetMeshDetailLevels(false);
    l = Build();
    SetMeshDetailLevels(true);
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].mesh, sphere);
    EXPECT_EQ(l.opaque[0].instances.size(), 41u);
    EXPECT_EQ(l.coarserInstances, 0);
}

// Shadow casters take their stand-ins by the map's texels (an orthographic view of so many texels
// a unit): with a uniform scale the coarsest whose deviation stays under half a texel, exactly.
TEST_F(DrawLists, CastersTakeTheCoarsestStandInUnderHalfATexel) {
    auto sphere = RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere);
    const auto& levels = sphere->detailLevels();
    DetailView texels;
    texels.on = true;
    texels.perspective = false;
    texels.pixelsPerUnit = 1 / 0.04f;  // 4 cm texels
    std::vector<std::uint8_t> marks;
    for (float scale : {0.05f, 0.1f, 0.14f, 0.25f, 0.5f, 1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        GameObject* go = Box({0, 0, 10}, Mat("Standard"), 0, sphere)->gameObject();
        go->transform()->SetLocalScale(Vector3(scale));
        PrepareFrame(RenderSystem::Get(), frame);
        marks.assign(frame.meshes.size(), 1);
        std::vector<MeshBatch> casters;
        BatchMarked(frame, marks, 1, casters, texels);
        ASSERT_EQ(casters.size(), 1u);
        std::shared_ptr<Mesh> expected = sphere;
        for (const MeshDetail& l : levels)
            if (l.deviation * scale * texels.pixelsPerUnit < 0.5f) expected = l.mesh;
        EXPECT_EQ(casters[0].mesh, expected);
        BatchMarked(frame, marks, 1, casters);
        EXPECT_EQ(casters[0].mesh, sphere) << "without a view, whole";
        DestroyImmediate(go);
    }
}

TEST_F(DrawLists, TheMainLightIsTheBrightestDirectionalAndLocalLightsAreBounded) {
    auto light = [](LightType t, float intensity, Vector3 at, float range = 10) {
        auto* l = GameObject::Create("Light")->AddComponent<Light>();
        l->type = t;
        l->intensity = intensity;
        l->range = range;
        l->transform()->SetPosition(at);
        return l;
    };
    light(LightType::Directional, 0.5f, {});
    Light* sun = light(LightType::Directional, 1.2f, {});
    light(LightType::Directional, 3, {})->SetEnabled(false);
    std::vector<Light*> lamps;
    for (int i = 0; i < 12; ++i) lamps.push_back(light(LightType::Point, 1, {0, 0, 5.0f + 20.0f * i}));
    light(LightType::Area, 5, {});
    RenderSettings::Current().ambientLight = Color(0.2f, 0.3f, 0.4f, 1);
    RenderSettings::Current().ambientIntensity = 0.5f;
    // Each level lights as many as its pixel light count, the strongest at the camera first.
    for (int level = 0; level < QualitySettings::levelCount(); ++level) {
        QualitySettings::SetQualityLevel(level);
        const FrameLights capped = SelectLights(*camera, RenderSystem::Get());
        ASSERT_EQ(capped.local.size(), static_cast<std::size_t>(QualitySettings::Level(level).pixelLightCount)) << level;
        for (std::size_t i = 0; i < capped.local.size(); ++i) EXPECT_EQ(capped.local[i], lamps[i]) << level;
    }
    // Never more than the backend holds.
    QualitySettings::Current().pixelLightCount = 12;
    FrameLights fl = SelectLights(*camera, RenderSystem::Get());
    EXPECT_EQ(fl.main, sun);
    ASSERT_EQ(fl.local.size(), static_cast<std::size_t>(FrameLights::MaxLocalLights));
    for (int i = 0; i < FrameLights::MaxLocalLights; ++i) EXPECT_EQ(fl.local[i], lamps[i]) << "the nearest first";
    EXPECT_EQ(fl.ambient, Color(0.1f, 0.15f, 0.2f, 0.5f));
}

// The frame is kept from one to the next and written over: after each change it must hold what a
// frame made afresh holds (looks read anew, entries of renderers gone dropped, every field set).
TEST_F(DrawLists, AFrameKeptFromTheLastHoldsWhatAFreshOneDoes) {
    auto red = Mat("Standard", Color(1, 0, 0, 1));
    auto blue = Mat("Unlit/Color", Color(0, 0, 1, 1));
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back(Box({static_cast<float>(i), 0, 10}, i % 2 ? blue : red, i));
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        PrepareFrame(RenderSystem::Get(), frame);
        PreparedFrame fresh;
        PrepareFrame(RenderSystem::Get(), fresh);
        ASSERT_EQ(frame.meshes.size(), fresh.meshes.size());
        EXPECT_EQ(frame.looks.size(), fresh.looks.size());
        for (std::size_t i = 0; i < fresh.meshes.size(); ++i) {
            const PreparedMesh &a = frame.meshes[i], &b = fresh.meshes[i];
            EXPECT_EQ(a.renderer, b.renderer);
            EXPECT_EQ(a.mesh, b.mesh);
            EXPECT_EQ(a.model, b.model);
            EXPECT_EQ(a.layer, b.layer);
            EXPECT_EQ(std::tuple(a.castShadows, a.shadowsOnly, a.receiveShadows, a.skinned, a.sortingOrder),
                      std::tuple(b.castShadows, b.shadowsOnly, b.receiveShadows, b.skinned, b.sortingOrder));
            EXPECT_EQ(a.occluders, b.occluders);
            ASSERT_EQ(a.looks.size(), b.looks.size());
            for (std::size_t k = 0; k < a.looks.size(); ++k) {
                ASSERT_EQ(a.looks[k] == nullptr, b.looks[k] == nullptr);
                if (!a.looks[k]) continue;
                EXPECT_EQ(a.looks[k]->color, b.looks[k]->color);
                EXPECT_EQ(a.looks[k]->pipeline, b.looks[k]->pipeline);
                EXPECT_EQ(a.looks[k]->transparent, b.looks[k]->transparent);
                EXPECT_EQ(a.looks[k]->queue, b.looks[k]->queue);
            }
        }
    };
    same("first frame");
    red->SetColor(Color(1, 0, 0, 0.5f));  // a material faded: its look blends now
    boxes[1]->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    boxes[2]->receiveShadows = false;
    boxes[3]->sortingOrder = 4;
    boxes[0]->occluders = std::make_shared<std::vector<OccluderBox>>(1);
    same("a material and renderers changed");
    boxes[0]->occluders = nullptr;
    boxes[4]->SetSharedMaterials({blue, red});
    boxes[5]->SetSharedMaterial(nullptr);
    boxes[2]->gameObject()->SetLayer(9);
    boxes[2]->transform()->SetPosition({0, 5, 10});
    same("slots and places changed");
    blue->SetColor(Color(0, 1, 0, 1));
    DestroyImmediate(boxes[1]->gameObject());
    boxes[3]->SetEnabled(false);
    same("renderers gone");
    boxes[3]->SetEnabled(true);
    Box({0, 0, 20}, Mat("Standard"));
    same("renderers come");
}

TEST_F(DrawLists, CamerasDrawTargetTexturesFirstThenByDepth) {
    camera->depth = 0;
    auto make = [](float depth, bool target) {
        auto* c = GameObject::Create("Cam")->AddComponent<Camera>();
        c->depth = depth;
        if (target) c->targetTexture = std::make_shared<RenderTexture>(64, 64);
        return c;
    };
    Camera* top = make(2, false);
    Camera* map = make(5, true);
    Camera* back = make(-1, false);
    make(9, false)->SetEnabled(false);
    EXPECT_EQ(CamerasInDrawOrder(RenderSystem::Get()), (std::vector<Camera*>{map, back, camera, top}));
}

}  // namespace
