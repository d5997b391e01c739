// The 3-D pass drawn in a real window and read back: clearing, opaque and transparent surfaces,
// fog, lights and shadows, projectors, cameras, instanced batches and the per-frame geometry.

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/render/DrawList.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class SceneDraw : public WindowTest {
protected:
    // The shadow stage: a camera straight down from `height` over a 40 m ground of `ground`, and a
    // hard-shadowed sun 60 degrees high at quality 7, so that a slab 3 m up shades the ground
    // 1.7 m toward +z.
    Camera* ShadowStage(float height, const std::shared_ptr<Material>& ground) {
        auto* cam = MakeCamera(Color::black());
        cam->transform()->SetPosition({0, height, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});
        auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
        sun->type = LightType::Directional;
        sun->shadows = LightShadows::Hard;
        sun->transform()->SetEulerAngles({60, 0, 0});
        RenderSettings::Current().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        QualitySettings::SetQualityLevel(7);
        MakeMesh(Cube(), ground, {0, -0.5f, 0}, {40, 1, 40});
        return cam;
    }
    // The ground at `p` is in shadow in the last frame drawn.
    bool Shaded(Camera* cam, Vector3 p) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y)).r < 0.5f;
    }
};

TEST_F(SceneDraw, ARedBoxInFrontOfTheCameraOnABlueClear) {
    MakeCamera(Color::blue());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::red()), {0, 0, 5});
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color::red()));
    EXPECT_TRUE(Near(PixelAt(2, 2), Color::blue()));
    EXPECT_TRUE(Near(PixelAt(width() - 3, height() - 3), Color::blue()));
}

TEST_F(SceneDraw, TransparentSurfacesBlendBackToFront) {
    MakeCamera(Color::black());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::blue()), {0, 0, 8}, {20, 20, 1});
    // Two half-transparent quads, the nearer one made first: drawn far to near whatever the order.
    auto near = MakeMaterial("Unlit/Transparent", Color(1, 0, 0, 0.5f));
    auto far = MakeMaterial("Unlit/Transparent", Color(0, 1, 0, 0.5f));
    MakeMesh(Quad(), near, {0, 0, 4}, {10, 10, 1});
    MakeMesh(Quad(), far, {0, 0, 6}, {10, 10, 1});
    Draw();
    // far over blue: (0, .5, .5); near over that: (.5, .25, .25).
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color(0.5f, 0.25f, 0.25f), 0.03f));

    // An opaque shader's colour faded below alpha 1 blends too (faded scenery shows through).
    auto fading = MakeMaterial("Standard", Color(1, 1, 1, 1));
    GameObject* wall = MakeMesh(Cube(), fading, {0, 0, 3}, {10, 10, 0.1f});
    Draw();
    Color solid = PixelAt(width() / 2, height() / 2);
    fading->SetColor(Color(1, 1, 1, 0.0f));
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color(0.5f, 0.25f, 0.25f), 0.03f)) << "alpha 0 shows all behind";
    EXPECT_FALSE(Near(solid, Color(0.5f, 0.25f, 0.25f), 0.03f));
    (void)wall;
}

TEST_F(SceneDraw, AProjectorTintsTheSurfacesItFacesInsideItsFrustumOnly) {
    MakeCamera(Color::blue());
    GameObject* wall = MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::white()), {0, 0, 10}, {20, 20, 1});
    // From 2 m in front of the camera, a 20 degree cone: about 2.6 m across on the wall's face.
    auto* go = GameObject::Create("Projector");
    go->transform()->SetPosition({0, 0, 2});
    auto* projector = go->AddComponent<Projector>();
    projector->fieldOfView = 20;
    projector->farClipPlane = 30;
    projector->material = MakeMaterial("Unlit/Color", Color::red());
    auto* cam = Camera::main();
    auto at = [&](Vector3 p) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Vector3 middle(0, 0, 9.5f), aside(3, 0, 9.5f);
    Draw();
    EXPECT_TRUE(Near(at(middle), Color::red())) << "the wall's depth matched where it was drawn";
    EXPECT_TRUE(Near(at(aside), Color::white()));
    // Half transparent: blended over the surface.
    projector->material->SetColor(Color(1, 0, 0, 0.5f));
    Draw();
    EXPECT_TRUE(Near(at(middle), Color(1, 0.5f, 0.5f), 0.03f));
    // Nothing on an ignored layer, nor with the projector off, nor from behind the wall.
    projector->material->SetColor(Color::red());
    wall->SetLayer(5);
    projector->ignoreLayers = 1u << 5;
    Draw();
    EXPECT_TRUE(Near(at(middle), Color::white()));
    projector->ignoreLayers = 0;
    projector->SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(at(middle), Color::white()));
    projector->SetEnabled(true);
    go->transform()->SetPosition({0, 0, 20});
    go->transform()->SetRotation(Quat::Euler(0, 180, 0));
    Draw();
    EXPECT_TRUE(Near(at(middle), Color::white())) << "the face toward the camera is turned away from it";
}

TEST_F(SceneDraw, FogDarkensAFarBoxTowardTheFogColour) {
    auto* cam = MakeCamera(Color::black());
    cam->farClipPlane = 500;
    auto white = MakeMaterial("Unlit/Color", Color::white());
    MakeMesh(Cube(), white, {-2, 0, 6}, {1.5f, 1.5f, 1.5f});
    MakeMesh(Cube(), white, {30, 0, 90}, {20, 20, 20});
    auto& settings = RenderSettings::Current();
    settings.fogColor = Color(0.2f, 0.2f, 0.2f, 1);
    const Vector3 nearPoint(-2, 0, 5.25f), farPoint(30, 0, 80);
    struct Case {
        FogMode mode;
        float density;
    } cases[] = {{FogMode::Linear, 0}, {FogMode::Exponential, 0.02f}, {FogMode::ExponentialSquared, 0.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        settings.fog = true;
        settings.fogMode = c.mode;
        settings.fogDensity = c.density;
        settings.fogStartDistance = 10;
        settings.fogEndDistance = 100;
        Draw();
        Vector3 ns = cam->WorldToScreenPoint(nearPoint), fs = cam->WorldToScreenPoint(farPoint);
        Color nearC = PixelAt(static_cast<int>(ns.x), static_cast<int>(ns.y));
        Color farC = PixelAt(static_cast<int>(fs.x), static_cast<int>(fs.y));
        EXPECT_GT(nearC.r, 0.9f) << "the near box stands before the fog";
        EXPECT_LT(farC.r, 0.75f);
        EXPECT_GT(farC.r, 0.2f);
        EXPECT_TRUE(Near(Color(farC.r, farC.g, farC.b), Color(farC.r, farC.r, farC.r), 0.02f));
    }
    settings.fog = false;
    Draw();
    Vector3 fs = cam->WorldToScreenPoint(farPoint);
    EXPECT_GT(PixelAt(static_cast<int>(fs.x), static_cast<int>(fs.y)).r, 0.9f);
}

TEST_F(SceneDraw, CamerasDrawInDepthOrderIntoTheirRectsWithTheirCullingMasks) {
    auto* wide = MakeCamera(Color::black());
    wide->depth = 0;
    auto* inset = MakeCamera(Color::green());
    inset->gameObject()->SetTag("Untagged");
    inset->depth = 1;
    inset->rect = Rect(0.75f, 0.75f, 0.25f, 0.25f);
    inset->cullingMask = 1u << 5;  // sees only layer 5
    auto red = MakeMaterial("Unlit/Color", Color::red());
    MakeMesh(Cube(), red, {0, 0, 5}, {10, 10, 1});  // layer 0
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 4, height() / 4), Color::red()));
    EXPECT_TRUE(Near(PixelAt(width() - 4, height() - 4), Color::green())) << "the inset clears its rect and sees no layer 0";
    EXPECT_EQ(RenderSystem::Get().frameStats.cameras, 2);

    inset->depth = -1;  // drawn first: the wide camera clears over it
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() - 4, height() - 4), Color::red()));
}

TEST_F(SceneDraw, ACameraClearingOnlyDepthDrawsOverWhatTheCameraBeforeItDrew) {
    // An orthographic camera draws straight to the screen; the perspective overlay draws into an
    // image of its own, which must start from the screen's picture of this frame.
    auto* first = MakeCamera(Color::black());
    first->depth = 0;
    first->orthographic = true;
    first->cullingMask = 1u << 0;
    auto* overlay = MakeCamera(Color::blue());
    overlay->gameObject()->SetTag("Untagged");
    overlay->depth = 1;
    overlay->clearFlags = CameraClearFlags::Depth;
    overlay->cullingMask = 1u << 5;
    // A near wall on the left for the first camera; a far green box for the overlay, which shows
    // over the wall's right edge since the overlay starts from a cleared depth.
    auto wall = MakeMaterial("Unlit/Color", Color::red());
    MakeMesh(Cube(), wall, {-5, 0, 3}, {10, 20, 0.1f});
    GameObject* box = MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::green()), {1, 0, 20}, {4, 4, 1});
    box->SetLayer(5);
    const int y = height() / 2;
    for (Color c : {Color::red(), Color::yellow()}) {
        wall->SetColor(c);
        Draw();
        EXPECT_TRUE(Near(PixelAt(4, y), c)) << "the first camera's picture of this frame stays";
        EXPECT_TRUE(Near(PixelAt(width() / 2 - 4, y), Color::green())) << "the overlay's box over the wall";
        EXPECT_TRUE(Near(PixelAt(width() - 4, y), Color::black())) << "the overlay clears no colour";
    }
}

TEST_F(SceneDraw, TheSkyFillsWhatNoSurfaceCoversWhenTheSceneHasASkyMaterial) {
    Camera* cam = MakeCamera(Color::black());
    cam->clearFlags = CameraClearFlags::Skybox;
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::red()), {0, 0, 5});
    Draw();
    EXPECT_TRUE(Near(PixelAt(2, height() - 3), Color::black())) << "no sky material: the background colour";
    RenderSettings::Current().skybox = MakeMaterial("Skybox/6 Sided", Color::white());
    Draw();
    Color sky = PixelAt(2, height() - 3);
    EXPECT_GT(sky.b, 0.3f) << "a blue sky above the horizon";
    EXPECT_GT(sky.b, sky.r);
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color::red())) << "and not over the box";
}

TEST_F(SceneDraw, TheMainLightCastsAShadowWhenTheQualityLevelAllowsIt) {
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});  // straight down
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({60, 0, 0});  // 60 degrees high, shining toward +z
    RenderSettings::Current().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh(Cube(), grey, {0, -0.5f, 0}, {40, 1, 40});  // the ground, its top at y = 0
    MakeMesh(Cube(), grey, {0, 3, 0}, {2, 0.2f, 2});    // a slab 3 m up: its shadow lies 1.7 m toward +z
    auto ground = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    struct Case {
        int level;
        bool shadow;
    } cases[] = {{6, false}, {7, true}, {8, true}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        QualitySettings::SetQualityLevel(c.level);
        Draw();
        EXPECT_GT(ground({4, 0, 4}).r, 0.9f) << "open ground";
        Color shaded = ground({0, 0, 2.0f});
        if (c.shadow) EXPECT_TRUE(Near(shaded, Color(0.2f, 0.2f, 0.2f), 0.05f)) << "only the ambient light";
        else EXPECT_GT(shaded.r, 0.9f);
    }
    sun->shadows = LightShadows::None;
    Draw();
    EXPECT_GT(ground({0, 0, 2.0f}).r, 0.9f) << "a light without shadows casts none";
}

// Soft shadows take their filter in four filtered lookups, which weigh the map's texels as the
// nine lookups a texel apart did. Slabs turned against the map's texels put their shadows' edges
// at every place between texel centres; the hard filter shows how far off a wrong filter lands.
TEST_F(SceneDraw, SoftShadowsDrawThePictureOfTheNineLookupFilter) {
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 6, 1});
    cam->transform()->SetEulerAngles({90, 0, 0});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({55, 20, 0});
    RenderSettings::Current().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto grey = MakeMaterial("Standard", Color::white());
    MakeMesh(Cube(), grey, {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 3; ++i) {
        GameObject* slab = MakeMesh(Cube(), grey, {-2.0f + 2.0f * i, 1.5f, -1.0f}, {1.2f, 0.1f, 1.2f});
        slab->transform()->SetEulerAngles({0, 17.0f * i + 5, 0});
    }
    auto channelsApart = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int by) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > by ? 1 : 0;
        return n;
    };
    for (int level : {8, 9}) {
        SCOPED_TRACE(level);
        QualitySettings::SetQualityLevel(level);
        sun->shadows = LightShadows::Soft;
        backend().SetNineLookupSoftShadows(true);
        Draw(2);
        const auto nine = Pixels();
        backend().SetNineLookupSoftShadows(false);
        Draw();
        const auto four = Pixels();
        int penumbra = 0;
        for (std::size_t i = 0; i < nine.size(); i += 4) penumbra += nine[i] > 70 && nine[i] < 230 ? 1 : 0;
        EXPECT_GT(penumbra, 300) << "the shadows have soft edges to compare";
        EXPECT_EQ(channelsApart(nine, four, 1), 0) << "every channel within 1";
        sun->shadows = LightShadows::Hard;
        Draw();
        EXPECT_GT(channelsApart(nine, Pixels(), 8), penumbra / 4) << "the hard filter is not the soft one";
    }
    backend().SetNineLookupSoftShadows(false);
}

// The still part of the shadow map is drawn once; what moves is drawn over a copy of it, and the
// texels it covered a frame before get the still map back, so an old shadow never stays behind.
TEST_F(SceneDraw, TheStillShadowMapIsDrawnOnceAndMovingCastersLeaveNoShadowBehind) {
    auto grey = MakeMaterial("Standard", Color::white());
    Camera* cam = ShadowStage(10, grey);
    MakeMesh(Cube(), grey, {-3, 3, 0}, {1.5f, 0.2f, 1.5f});
    GameObject* mover = MakeMesh(Cube(), grey, {3, 3, 0}, {1.5f, 0.2f, 1.5f});
    auto shaded = [&](Vector3 p) { return Shaded(cam, p); };
    Draw(2);
    EXPECT_EQ(RenderSystem::Get().frameStats.shadowRedraws, 0) << "nothing moved: the still map is kept";
    EXPECT_TRUE(shaded({-3, 0, 1.7f}));
    EXPECT_TRUE(shaded({3, 0, 1.7f}));
    EXPECT_FALSE(shaded({0, 0, 1.7f}));

    struct Step {
        Vector3 at;
        int redraws;  // in the frame after the move
    } steps[] = {{{3, 3, -3}, 1}, {{3, 3, -6}, 0}, {{1, 3, -6}, 0}};
    Vector3 was = mover->transform()->position();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.z);
        mover->transform()->SetPosition(step.at);
        Draw();
        EXPECT_EQ(RenderSystem::Get().frameStats.shadowRedraws, step.redraws)
            << "the first move takes it out of the still map; later ones draw it alone";
        EXPECT_TRUE(shaded(step.at + Vector3(0, -3, 1.7f))) << "its shadow where it is";
        EXPECT_FALSE(shaded(was + Vector3(0, -3, 1.7f))) << "none where it was";
        EXPECT_TRUE(shaded({-3, 0, 1.7f})) << "the still slab's shadow stays";
        was = step.at;
    }
}

// A crowd moving together gets the texels it covered back from the still map in a few copies of
// whole tiles, not one copy per caster, and none of its old shadows stays.
TEST_F(SceneDraw, ACrowdOfMovingCastersIsRestoredInAFewCopiesAndLeavesNoShadowBehind) {
    auto grey = MakeMaterial("Standard", Color::white());
    Camera* cam = ShadowStage(14, grey);
    // Small slabs under bodies (so among the moving from the start), placed so that the camera
    // sees the ground where each shadow is and was past the slabs.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 15; ++i) {
        crowd.push_back(MakeMesh(Cube(), grey, {-3.0f + 1.5f * (i % 5), 3, -3.0f + 3.0f * (i / 5)}, {0.3f, 0.2f, 0.3f}));
        auto* body = crowd.back()->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    auto shaded = [&](Vector3 p) { return Shaded(cam, p); };
    Draw(2);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        const float dz = step % 2 == 1 ? 1.0f : -1.0f;  // on and back
        for (GameObject* g : crowd) g->transform()->SetPosition(g->transform()->position() + Vector3(0, 0, dz));
        Draw();
        const RenderFrameStats& stats = RenderSystem::Get().frameStats;
        EXPECT_EQ(stats.movingCasters, 15);
        EXPECT_GE(stats.shadowRestores, 1) << "the texels of the casters' last places come back";
        EXPECT_LE(stats.shadowRestores, 5) << "in a few copies for the whole crowd";
        for (GameObject* g : crowd) {
            const Vector3 at = g->transform()->position();
            EXPECT_TRUE(shaded(at + Vector3(0, -3, 1.7f))) << "its shadow where it is " << at.x << ", " << at.z;
            EXPECT_FALSE(shaded(at + Vector3(0, -3, 1.7f - dz))) << "none where it was " << at.x << ", " << at.z - dz;
        }
    }
}

// What cannot reach the picture is left out of the shadows: moving casters whose shadow falls
// outside what the camera sees are not drawn into the map, and surfaces beyond the map's reach (or
// receiving none) skip its lookup. A street of ground tiles running far past the shadows' reach,
// casters in front, behind and beside the camera, the sun from behind and from ahead: the
// picture is the one drawn with every caster and every lookup.
TEST_F(SceneDraw, WhatCannotReachThePictureIsLeftOutOfTheShadowsAndThePictureStaysTheSame) {
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 2, 0});
    cam->transform()->SetEulerAngles({8, 0, 0});
    cam->farClipPlane = 250;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    RenderSettings::Current().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto grey = MakeMaterial("Standard", Color::white());
    for (int x = -3; x <= 3; ++x)
        for (int z = -4; z < 12; ++z) MakeMesh(Cube(), grey, {20.0f * x, -0.5f, 20.0f * z + 10}, {20, 1, 20});
    // A road from under the eye far past the map's reach: the shadows near its start fall on it.
    MakeMesh(Cube(), grey, {0, 0.02f, 200}, {4, 0.04f, 400});
    // See-through walls one behind the other, the far ones past the map's reach, blended back to
    // front in one run of draws.
    const Color tints[] = {Color(1, 0, 0, 0.5f), Color(0, 1, 0, 0.5f), Color(0, 0, 1, 0.5f)};
    for (int i = 0; i < 3; ++i) MakeMesh(Cube(), MakeMaterial("Standard", tints[i]), {-10, 3, 30.0f + 60 * i}, {30, 6, 0.1f});
    // A slab that takes no shadows, in the shadow of the post in front.
    MakeMesh(Cube(), grey, {0, 0.05f, 11.5f}, {3, 0.1f, 2})->GetComponent<MeshRenderer>()->receiveShadows = false;
    struct Caster {
        Vector3 at, size;
    };
    const Caster casters[] = {
        {{0, 1.5f, 10}, {0.6f, 3, 0.6f}},   // in front
        {{3, 0.5f, 60}, {2, 1, 2}},         // in front past the shadow distance, still in the map at level 7
        {{1, 4, -6}, {0.6f, 8, 0.6f}},      // behind the eye: a low sun from behind lays its shadow ahead
        {{-70, 1, -40}, {1, 2, 1}},         // far behind and aside
        {{90, 1, 30}, {1, 2, 1}},           // beside, out of the view
    };
    for (const Caster& c : casters) {
        auto* body = MakeMesh(Cube(), grey, c.at, c.size)->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    struct Case {
        const char* name;
        Vector3 sun;        // its Euler angles
        int level;
        Vector3 shadowOf;   // ground in the shadow of the post behind the eye, or none (y = 1)
        bool culls;         // casters behind the eye are left out
    } cases[] = {
        {"a low sun from behind, soft", {20, 0, 0}, 9, {1, 0, 8}, false},
        {"a low sun from behind, hard", {20, 0, 0}, 7, {1, 0, 8}, false},
        {"the sun ahead, soft", {40, 180, 0}, 8, {0, 1, 0}, true},
        {"the sun from the side", {50, 90, 0}, 9, {0, 1, 0}, true},
        {"a high sun from behind and aside, hard", {65, 60, 0}, 7, {0, 1, 0}, true},
    };
    auto channelsApart = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > 1 ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sun->transform()->SetEulerAngles(c.sun);
        QualitySettings::SetQualityLevel(c.level);
        backend().SetShadowCasterCulling(false);
        backend().SetShadowReadCulling(false);
        Draw(2);
        const auto everything = Pixels();
        backend().SetShadowCasterCulling(true);
        backend().SetShadowReadCulling(true);
        Draw(2);
        const RenderFrameStats& stats = RenderSystem::Get().frameStats;
        if (c.culls) {
            EXPECT_GE(stats.culledCasters, 1) << "what stands behind the eye is left out";
        }
        EXPECT_GE(stats.movingCasters, 1);
        EXPECT_GT(stats.shadowlessInstances, 0) << "the far tiles and the slab read no map";
        EXPECT_EQ(channelsApart(everything, Pixels()), 0) << "every channel within 1";
        if (c.shadowOf.y == 0) {
            EXPECT_TRUE(Shaded(cam, c.shadowOf)) << "the shadow of the post behind the eye";
        }
    }
}

TEST_F(SceneDraw, PointAndSpotLightsLightWhatIsInTheirRange) {
    QualitySettings::Current().pixelLightCount = FrameLights::MaxLocalLights;  // every light lit
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    RenderSettings::Current().ambientLight = Color::black();
    MakeMesh(Cube(), MakeMaterial("Standard", Color::white()), {0, -0.5f, 0}, {40, 1, 40});
    auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->range = 3;
    lamp->color = Color::red();
    lamp->transform()->SetPosition({-3, 1, 0});
    auto* spot = GameObject::Create("Spot")->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 5;
    spot->spotAngle = 40;
    spot->color = Color::green();
    spot->transform()->SetPosition({3, 2, 0});
    spot->transform()->SetEulerAngles({90, 0, 0});
    Draw();
    auto at = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    Color underLamp = at({-3, 0, 0}), underSpot = at({3, 0, 0}), between = at({0, 0, 0}), outsideCone = at({3, 0, 2.5f});
    EXPECT_GT(underLamp.r, 0.3f);
    EXPECT_LT(underLamp.g, 0.05f);
    EXPECT_GT(underSpot.g, 0.3f);
    EXPECT_LT(underSpot.r, 0.05f);
    EXPECT_TRUE(Near(between, Color::black(), 0.02f)) << "beyond both ranges";
    EXPECT_LT(outsideCone.g, 0.05f) << "in range but outside the cone";
}

TEST_F(SceneDraw, EachLocalLightReachesTheBoxesOfABatchInItsRangeWhereverTheyStand) {
    QualitySettings::Current().pixelLightCount = FrameLights::MaxLocalLights;  // every light lit
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    RenderSettings::Current().ambientLight = Color::black();
    // Three boxes in one batch; a green light over the first, a red one over the last.
    auto white = MakeMaterial("Standard", Color::white());
    for (float x : {-6.0f, 0.0f, 6.0f}) MakeMesh(Cube(), white, {x, -0.5f, 0}, {2, 1, 2});
    auto lamp = [](const char* name, Color c, Vector3 at) {
        auto* l = GameObject::Create(name)->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 2;
        l->color = c;
        l->transform()->SetPosition(at);
    };
    lamp("Green", Color::green(), {-6, 1, 0});
    lamp("Red", Color::red(), {6, 1, 0});
    Draw();
    auto at = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Color left = at({-6, 0, 0}), middle = at({0, 0, 0}), right = at({6, 0, 0});
    EXPECT_GT(left.g, 0.3f);
    EXPECT_LT(left.r, 0.05f);
    EXPECT_GT(right.r, 0.3f);
    EXPECT_LT(right.g, 0.05f);
    EXPECT_TRUE(Near(middle, Color::black(), 0.02f)) << "out of both ranges";
}

TEST_F(SceneDraw, ACityOfThousandsOfBoxesCostsAFewDrawCalls) {
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPosition({0, 60, -80});
    cam->transform()->LookAt(Vector3(0, 0, 40));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({50, 30, 0});
    QualitySettings::SetQualityLevel(8);
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 4; ++i) mats.push_back(MakeMaterial("Standard", Color(0.2f * i, 0.5f, 1 - 0.2f * i, 1)));
    for (int i = 0; i < 2000; ++i)
        MakeMesh(Cube(), mats[i % 4], {static_cast<float>(i % 50) * 3 - 75, 1, static_cast<float>(i / 50) * 3}, {2, 2 + i % 7, 2});
    Draw();
    const auto& stats = RenderSystem::Get().frameStats;
    EXPECT_GT(stats.instances, 2000) << "every box, and the casters of the shadow pass";
    // One instanced draw for the boxes, one for their shadows: the colours travel per instance.
    EXPECT_LE(stats.drawCalls, 4);
}

TEST_F(SceneDraw, SpritesLinesParticlesAndWorldTextDrawFacingTheCamera) {
    MakeCamera(Color::black());
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->SetPixels(std::vector<Color>(16, Color::yellow()));
    tex->Apply();
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4);
    sprite->transform()->SetPosition({-2, 1, 6});

    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, -1, 6}, {3, -1, 6}});
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = Color::magenta();

    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->transform()->SetPosition({2, 1, 6});
    burst->main.startSpeed = 0;
    burst->main.startSize = 1;
    burst->main.startColor = Color::cyan();
    burst->shape.enabled = false;
    burst->emission.rateOverTime = 0;
    burst->Emit(3);

    auto* label = GameObject::Create("Label");
    label->transform()->SetPosition({0, 2.5f, 6});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "HI";
    text->fontSize = 40;
    text->characterSize = 0.2f;
    text->anchor = TextAnchor::MiddleCenter;
    label->AddComponent<MeshRenderer>();

    Draw();
    Camera* cam = Camera::main();
    auto at = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(at({-2, 1, 6}), Color::yellow(), 0.03f));
    EXPECT_TRUE(Near(at({0, -1, 6}), Color::magenta(), 0.03f));
    Color spark = at({2, 1, 6});
    EXPECT_GT(spark.g, 0.5f);
    EXPECT_LT(spark.r, 0.05f);
    Vector3 s = cam->WorldToScreenPoint({0, 2.5f, 6});
    int textPixels = Count(static_cast<int>(s.x) - 30, static_cast<int>(s.y) - 15, static_cast<int>(s.x) + 30,
                           static_cast<int>(s.y) + 15, [](Color c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; });
    EXPECT_GT(textPixels, 20) << "the glyphs of \"HI\"";
}

}  // namespace
}  // namespace window_test
