/*
 * Checks that a camera's several views of the same geometry agree: world, viewport and screen
 * points, rays, the projection matrices and the frustum planes. The geometric tests pose a camera
 * through MakeCamera and compare one route with another or with values worked out by hand for a
 * 1280 x 720 screen. The last tests cover which camera counts as main, which depends on tag,
 * enabled state and hierarchy order, and on whether the object belongs to a loaded scene or
 * outlives it.
 */
#include <array>
#include <cmath>

#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// Used for depths in world units and for viewport fractions; pixel positions get a wider tolerance
// of their own.
constexpr float kTol = 1e-3f;

// Compares axis by axis, so a failure shows which axis is off, and prints the caller's text to
// name the case.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Distance from a point to the endless line through the ray, so a point behind the origin can also
// give 0. The direction must have length 1.
float DistanceToLine(const Ray& r, const Vector3& p) {
    Vector3 d = p - r.origin;
    // Takes away the part of d along the ray and measures the rest. From the origin along +z, the
    // point (3, 0, 4) has 4 along the ray and (3, 0, 0) left over, so the distance is 3.
    return Vec3::Magnitude(d - r.direction * Vec3::Dot(d, r.direction));
}

class CameraTest : public skyline_test::EngineTest {
protected:
    // The angles are in degrees, and without a parent the object becomes a root of the scene.
    // Defaults such as the field of view stay as the component sets them.
    Camera* MakeCamera(const std::string& name, const Vector3& pos = Vec3::zero, const Vector3& euler = Vec3::zero,
                       Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

// ---------------------------------------------------------------- projections

struct Pose {
    const char* name;
    Vector3 position, euler;
    bool orthographic;
};

// Each point goes to the screen and back by two routes, as a point with depth and as a ray, and is
// then checked against the matrices.
TEST_F(CameraTest, WorldScreenAndRayRoundTripForPerspectiveAndOrthographicCameras) {
    const Pose poses[] = {
        {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false},
        {"perspective moved and turned", {3, 2, -10}, {20, 35, 10}, false},
        {"orthographic looking down", {0, 10, 0}, {90, 0, 0}, true},
        {"orthographic turned", {-4, 1, 2}, {-15, 200, 0}, true},
    };
    // In the camera's own space, so every point lies in front of it.
    const Vector3 localPoints[] = {{0, 0, 5}, {1, 0.5f, 3}, {-2, -1, 10}, {3, 2, 50}, {-0.7f, 1.9f, 0.9f}};
    for (const Pose& pose : poses) {
        Camera* cam = MakeCamera(pose.name, pose.position, pose.euler);
        cam->orthographic = pose.orthographic;
        cam->orthographicSize = 4;
        // Reads right to left: a world point goes into camera space first and is projected second.
        Matrix4x4 clipFromWorld = cam->projectionMatrix() * cam->worldToCameraMatrix();
        // Not every point is in view: at depth 0.9 a 60 degree view reaches only about 0.52 up,
        // and the last point lies at 1.9. The conversions must hold there too, without clamping to
        // the screen.
        for (const Vector3& local : localPoints) {
            Vector3 world = cam->transform()->TransformPoint(local);
            std::string what = std::string(pose.name) + " point " + ToString(local);

            // The depth kept in z is what makes the way back possible; x and y alone would only
            // give a ray.
            Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, kTol) << what << ": z is the depth along forward";
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f, what + " back to world");

            Ray ray = cam->ScreenPointToRay(screen);
            EXPECT_LT(DistanceToLine(ray, world), 1e-3f) << what << ": the ray passes through the point";
            // The line test above also accepts a point behind the origin, so the direction is
            // checked separately.
            EXPECT_GT(Vec3::Dot(world - ray.origin, ray.direction), 0) << what << ": the point is ahead";
            // Orthographic rays are parallel, so each one runs along forward whatever the pixel.
            if (pose.orthographic) ExpectNear(ray.direction, cam->transform()->forward(), 1e-5f, what);

            // The matrices the backend draws with agree with the point conversions.
            Vector4 clip = clipFromWorld * Vector4(world, 1);
            Vector3 viewport = cam->WorldToViewportPoint(world);
            // Dividing by w gives -1 to 1 across the view, and this maps it to 0 to 1: -1 becomes
            // 0 and 0 becomes 0.5. Depth is left out, since the viewport's z is a distance and not
            // a clip value.
            EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, viewport.x, kTol) << what;
            EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, viewport.y, kTol) << what;
        }
    }
}

TEST_F(CameraTest, ScreenPixelsRunFromTheBottomLeftWithXRightAndYUp) {
    Camera* cam = MakeCamera("cam");  // 1280 x 720, 60 degrees
    // Half of 60 degrees gives the half height for each unit of depth. At depth 10 that is about
    // 5.77 up and, times the aspect, 10.26 to the side.
    const float t = std::tan(30 * Mathf::Deg2Rad), aspect = 1280.0f / 720.0f, d = 10;
    // The expected z repeats the depth. Halfway from the centre to the top edge is 360 + 180 = 540
    // pixels.
    struct Case {
        const char* name;
        Vector3 world, screen;
    } cases[] = {
        {"centre", {0, 0, d}, {640, 360, d}},
        {"top edge", {0, d * t, d}, {640, 720, d}},
        {"bottom-left corner", {-d * t * aspect, -d * t, d}, {0, 0, d}},
        {"right edge, half way up", {d * t * aspect, d * t * 0.5f, d}, {1280, 540, d}},
    };
    for (auto& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.name);

    cam->orthographic = true;
    // The size is half the view's height, so y = 5 is the top edge, and the depth has no effect on
    // x and y.
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToScreenPoint({5 * aspect, 5, 3}), {1280, 720, 3}, 0.05f, "orthographic top-right");
    // -2.5 is half way down from the centre to the bottom edge at -5, hence 0.25.
    ExpectNear(cam->WorldToViewportPoint({0, -2.5f, 7}), {0.5f, 0.25f, 7}, 1e-4f, "orthographic viewport");
}

TEST_F(CameraTest, ClipDepthRunsFromMinusOneAtNearToOneAtFar) {
    // Moved and turned, so the camera's own matrix takes part and not just the projection.
    Camera* cam = MakeCamera("cam", {1, 2, 3}, {0, 90, 0});
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        Matrix4x4 m = cam->projectionMatrix() * cam->worldToCameraMatrix();
        Vector3 fwd = cam->transform()->forward();
        // The 0.5 here and the 200 below repeat the clip planes set above and must change with
        // them.
        Vector4 nearClip = m * Vector4(cam->transform()->position() + fwd * 0.5f, 1);
        Vector4 farClip = m * Vector4(cam->transform()->position() + fwd * 200.0f, 1);
        // The division matters in perspective, where w varies with the depth; clip z alone would
        // not be -1 at the near plane.
        EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f) << (ortho ? "ortho" : "perspective");
        EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f) << (ortho ? "ortho" : "perspective");
    }
}

TEST_F(CameraTest, AspectAndPixelRectFollowTheTarget) {
    Camera* cam = MakeCamera("cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    // Fractions of the target as x, y, width and height: the right half and the lower half. That
    // is 640 x 360 pixels starting at x = 640, so its centre is at (960, 180).
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(cam->pixelRect(), Rect(640, 0, 640, 360));
    // A viewport point maps into the camera's own part of the screen.
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 1}), {960, 180, 1}, 1e-3f, "viewport centre");

    // Back to the full view, so the aspect below depends on the target alone.
    cam->rect = {0, 0, 1, 1};
    // With a texture as target the pixel size comes from the texture and no longer from the
    // screen: 256 / 512 = 0.5.
    cam->targetTexture = std::make_shared<RenderTexture>(256, 512);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    EXPECT_EQ(cam->pixelWidth(), 256);
    // A set aspect wins over the target's shape until ResetAspect returns to it.
    cam->SetAspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
}

// ---------------------------------------------------------------- viewport corners and frustum

TEST_F(CameraTest, NearPlaneCornersAgreeAcrossViewportFrustumCornersAndPlaneIntersections) {
    Camera* cam = MakeCamera("cam", {5, 1, -2}, {10, -30, 0});
    cam->nearClipPlane = 0.3f;
    std::array<Vector3, 4> corners;
    // The corners come back in camera space, which is why they go through TransformPoint before
    // being compared.
    cam->CalculateFrustumCorners(Rect(0, 0, 1, 1), cam->nearClipPlane, corners);
    // Bottom left, top left, top right, bottom right: the same order as the corners, with the near
    // distance as depth.
    const Vector3 viewport[4] = {{0, 0, 0.3f}, {0, 1, 0.3f}, {1, 1, 0.3f}, {1, 0, 0.3f}};
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    // These names index the plane array, so they must follow its order; the next test pins that
    // order by the normals.
    enum { Left, Right, Bottom, Top, Near, Far };
    // For each corner, the two side planes that meet the near plane there, in the order of the
    // viewport points.
    const int sides[4][2] = {{Left, Bottom}, {Left, Top}, {Right, Top}, {Right, Bottom}};
    for (int i = 0; i < 4; ++i) {
        Vector3 fromCorners = cam->transform()->TransformPoint(corners[i]);
        ExpectNear(cam->ViewportToWorldPoint(viewport[i]), fromCorners, 1e-4f, "corner " + std::to_string(i));
        Vector3 fromPlanes;
        // Three planes need not share a single point, so the test stops here before using a result
        // that was not set.
        ASSERT_TRUE(GeometryUtility::Intersect(planes[sides[i][0]], planes[sides[i][1]], planes[Near], fromPlanes));
        ExpectNear(fromPlanes, fromCorners, 1e-3f, "plane corner " + std::to_string(i));
    }
    // In camera space the first corner is at the near distance exactly, to the left and below the
    // axis.
    EXPECT_EQ(corners[0].z, 0.3f);
    EXPECT_LT(corners[0].x, 0);
    EXPECT_LT(corners[0].y, 0);
}

TEST_F(CameraTest, FrustumPlanesPointInwardInTheDocumentedOrder) {
    Camera* cam = MakeCamera("cam");
    // With 90 degrees and a square view the side planes stand at 45 degrees, so their normals have
    // two equal parts of sqrt(0.5), about 0.707.
    cam->fieldOfView = 90;
    cam->SetAspect(1);
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    const float h = std::sqrt(0.5f);
    const Vector3 normals[6] = {{h, 0, h}, {-h, 0, h}, {0, h, h}, {0, -h, h}, {0, 0, 1}, {0, 0, -1}};
    // A point is inside when its dot product with the normal plus the distance is not negative.
    // For the near plane that is z - 1 and for the far plane 100 - z; the side planes pass through
    // the camera at the origin, hence 0.
    const float distances[6] = {0, 0, 0, 0, -1, 100};
    for (int i = 0; i < 6; ++i) {
        ExpectNear(planes[i].normal, normals[i], 1e-4f, "plane " + std::to_string(i));
        EXPECT_NEAR(planes[i].distance, distances[i], 1e-3f) << "plane " << i;
    }
}

TEST_F(CameraTest, BoxesInsideOrStraddlingTheFrustumPassAndBoxesOutsideFail) {
    Camera* cam = MakeCamera("cam");
    cam->fieldOfView = 90;
    cam->SetAspect(1);
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    // With this 90 degree square view the half width equals the depth. At depth 50 the left plane
    // is at x = -50, so the box centred there straddles it, while x = -100 and y = 60 are outside.
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    } cases[] = {
        {"inside", Bounds({0, 0, 50}, Vector3(1)), true},
        {"around the camera", Bounds({0, 0, 0}, Vector3(10)), true},
        {"across the near plane", Bounds({0, 0, 1}, Vector3(1)), true},
        {"across the left plane", Bounds({-50, 0, 50}, Vector3(2)), true},
        {"across the far plane", Bounds({0, 0, 100}, Vector3(4)), true},
        {"behind", Bounds({0, 0, -5}, Vector3(1)), false},
        {"between camera and near plane", Bounds({0, 0, 0.4f}, Vector3(0.2f)), false},
        {"beyond the far plane", Bounds({0, 0, 150}, Vector3(1)), false},
        {"left of the view", Bounds({-100, 0, 50}, Vector3(1)), false},
        {"above the view", Bounds({0, 60, 50}, Vector3(1)), false},
    };
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    for (auto& c : cases) EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.name;

    // Turning the camera turns the frustum: yaw 90 looks along +x.
    cam->transform()->SetEulerAngles({0, 90, 0});
    // The planes are a snapshot in world space and do not follow the camera, so they are computed
    // again after the turn.
    planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({50, 0, 0}, Vector3(1))));
    // The box straight ahead before the turn is now off to the side.
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 50}, Vector3(1))));
}

// ---------------------------------------------------------------- main camera

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObjectInSceneOrder) {
    // Without any camera the answer is null, not an error.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("untagged");
    // Made before `later`, so this root and whatever is put under it come first until the roots
    // are reordered.
    GameObject* rootA = GameObject::Create("rootA");
    Camera* later = MakeCamera("later");  // a root after rootA
    later->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), later);

    // Made after `later`, but under rootA, so it comes first in hierarchy order.
    Camera* child = MakeCamera("child", Vec3::zero, Vec3::zero, rootA->transform());
    child->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), child);

    // Only the order of the roots changes here, which shows that the search follows the hierarchy
    // and not the time of creation.
    later->transform()->SetAsFirstSibling();
    EXPECT_EQ(Camera::main(), later);
    later->SetEnabled(false);
    EXPECT_EQ(Camera::main(), child);
    // The child's own camera stays enabled; the inactive parent alone rules it out. With `later`
    // still disabled, no candidate is left.
    rootA->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    later->SetEnabled(true);
    EXPECT_EQ(Camera::main(), later);
    later->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);

    // The list ignores tags but follows the same order and leaves out the child under its inactive
    // root. `later` was moved to the front, so it precedes `untagged`.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{later, untagged}));
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(CameraTest, PersistentCamerasComeAfterTheLoadedScenes) {
    // The function builds the scene's content, so each load makes a new sceneCam.
    SceneManager::Register("RenderCameraScene", 901, [](Scene&) {
        GameObject::Create("sceneCam")->AddComponent<Camera>()->gameObject()->SetTag("MainCamera");
    });
    SceneManager::LoadScene("RenderCameraScene");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->SetTag("MainCamera");
    Camera* persistent = keeper->AddComponent<Camera>();
    // Takes the object out of the loaded scene, so the second load below replaces sceneCam but
    // leaves the keeper.
    DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("RenderCameraScene");
    // Main is dereferenced next, so a null must end the test here.
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->name(), "sceneCam");
    // With the scene's camera out of the way the keeper is found, which also proves it outlived
    // the second load.
    Camera::main()->SetEnabled(false);
    EXPECT_EQ(Camera::main(), persistent);
}

}  // namespace
