// The collision solver on the rig: the three algorithms and the pull-in against walls behind
// and between, the collision classes, the camera never behind the nearest wall, and the fades of
// what blocks the view (one alpha per material, restored when the manager goes or the object is
// destroyed).

#include <cmath>
#include <memory>

#include "engine/render/RenderAll.h"
#include "game/camera_input/CameraCollision.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::CameraCollision;
using Game::TransparencyManager;
using Class = Game::ViewCollision::CollisionClass;

// A box collider (with a renderer of its own material) at `center`.
GameObject* Box(const char* name, Vector3 center, Vector3 size, const char* tag = nullptr, bool trigger = false) {
    auto* go = Primitives::Create(PrimitiveType::Cube, name);
    go->transform()->SetPosition(center);
    go->transform()->SetLocalScale(size);
    if (tag) go->SetTag(tag);
    if (trigger) go->GetComponent<Collider>()->SetIsTrigger(true);
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->SetColor(Color(1, 1, 1, 1));
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

class CameraCollisionTest : public CameraTest {
protected:
    // The rig over the origin; the target far away so that its modes cast nowhere near the boxes.
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig(Vector3(0, 0, 500));
        Frame();
    }
    CameraCollision* solver() { return CameraCollision::Instance(); }
    float Simple(Vector3 target, Vector3 dir, float distance) {
        return solver()->GetCollisionAlgorithm("Simple")->Process(target, dir, distance);
    }
    void Select(const char* algorithm) { solver()->config->SetSelection("Default", "CollisionAlgorithm", algorithm); }
    // The config's values in effect follow its set after a step.
    void Settle() { solver()->config->FrameStep(); }
};

TEST_F(CameraCollisionTest, TheRigHasOneSolverWithItsDefaultsAndTheNearPlane) {
    ASSERT_NE(solver(), nullptr);
    EXPECT_EQ(solver()->gameObject()->transform()->parent()->gameObject()->name(), "GameCamera");
    EXPECT_EQ(solver()->viewCamera.get(), camera());
    EXPECT_TRUE(solver()->Enabled);
    EXPECT_FLOAT_EQ(camera()->nearClipPlane, 0.01f);
    EXPECT_FLOAT_EQ(solver()->GetClipSpeed(), 0.05f);
    EXPECT_FLOAT_EQ(solver()->GetReturnSpeed(), 0.4f);
    EXPECT_FLOAT_EQ(solver()->GetTargetClipSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(solver()->GetReturnTargetSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(solver()->GetHeadOffset(), 1.6f);
    EXPECT_FLOAT_EQ(solver()->GetRaycastTolerance(), 0.5f);
    EXPECT_EQ(*solver()->config->GetSelection("CollisionAlgorithm"), "Simple");
    EXPECT_EQ(solver()->GetCollisionAlgorithm("Orbital"), nullptr);
    EXPECT_EQ(solver()->GetCollisionAlgorithm(""), nullptr);
}

TEST_F(CameraCollisionTest, AWallBehindTheAimPointShortensTheDistanceDownToMinDistance) {
    // The camera looks along +z, so the wall behind it stands toward -z.
    Box("Wall", {0, 1, -1.2f - 0.05f}, {10, 10, 0.1f});
    Frame();
    const Vector3 target(0, 1, 0), dir(0, 0, 1);
    struct Case {
        const char* algorithm;
        float wallAt, expected;
    } cases[] = {
        {"Simple", 1.2f, 0.7f},   // 1.2 - the 0.5 tolerance
        {"Simple", 0.6f, 0.5f},   // clamped to "MinDistance", not 0.1
        {"Simple", 4.0f, 2.0f},   // beyond the wanted distance plus tolerance: untouched
        {"Spherical", 1.2f, 0.7f},  // from 0.1 ahead, the sphere's front touches 0.1 early: 1.2 - 0.5
        {"Volumetric", 2.2f, 1.2f},  // the skewed rays meet the wall a little late, less 0.5 more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.algorithm) + " at " + std::to_string(c.wallAt));
        GameObject::Find("Wall")->transform()->SetPosition({0, 1, -c.wallAt - 0.05f});
        Physics::SyncTransforms();
        float got = solver()->GetCollisionAlgorithm(c.algorithm)->Process(target, dir, 2.0f);
        EXPECT_NEAR(got, c.expected, 0.03f);
    }
}

TEST_F(CameraCollisionTest, TriggersAndIgnoredCollidersNeverShortenTheDistance) {
    GameObject* wall = Box("Wall", {0, 1, -1.05f}, {10, 10, 0.1f});
    Frame();
    const Vector3 target(0, 1, 0), dir(0, 0, 1);
    struct Case {
        const char* what;
        std::function<void()> make;
        Class cls;
        float distance;
    } cases[] = {
        {"solid", [] {}, Class::Collision, 0.5f},
        {"trigger", [&] { wall->GetComponent<Collider>()->SetIsTrigger(true); }, Class::Trigger, 2},
        {"tagged Player", [&] { wall->SetTag("Player"); }, Class::Ignore, 2},
        {"ignore marker", [&] { wall->AddComponent<Game::IgnoreCollision>(); }, Class::Ignore, 2},
        {"marker for the vehicle camera only",
         [&] { wall->AddComponent<Game::IgnoreCollision>()->NeededCameraMods = {Game::Modes::Type::ThirdPersonVehicle}; },
         Class::Collision, 0.5f},
        {"marker for the on-foot camera",
         [&] { wall->AddComponent<Game::IgnoreCollision>()->NeededCameraMods = {Game::Modes::Type::ThirdPerson}; },
         Class::Ignore, 2},
        {"tagged CameraTransparent", [&] { wall->SetTag("CameraTransparent"); }, Class::IgnoreTransparent, 2},
        {"transparent marker", [&] { wall->AddComponent<Game::TransparentCollision>(); }, Class::IgnoreTransparent, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wall->GetComponent<Collider>()->SetIsTrigger(false);
        wall->SetTag("Untagged");
        for (auto* m : wall->GetComponents<Game::IgnoreCollision>()) DestroyImmediate(m);
        for (auto* m : wall->GetComponents<Game::TransparentCollision>()) DestroyImmediate(m);
        c.make();
        Physics::SyncTransforms();
        EXPECT_EQ(solver()->GetCollisionClass(wall->GetComponent<Collider>()), c.cls);
        EXPECT_NEAR(Simple(target, dir, 2), c.distance, 0.01f);
    }
}

TEST_F(CameraCollisionTest, TheAimPointIsPulledTowardTheHeadOnlyByASolidHitWithinOneMetreAndTheRadius) {
    const Vector3 head(0, 1.6f, 0), aim(0, 3.6f, 0);  // the aim point 2 m above the head
    float fraction = 0, distance = 0;
    solver()->ProcessCollision(aim, head, Vector3(0, 0, 1), 2, fraction, distance);
    EXPECT_FLOAT_EQ(fraction, 1);
    EXPECT_FLOAT_EQ(distance, 2);
    // A ceiling 1.2 m above the head: (1.2 - 0.5) / 2.
    GameObject* ceiling = Box("Ceiling", {0, 1.6f + 1.2f + 0.05f, 0}, {10, 0.1f, 10});
    Frame();
    solver()->ProcessCollision(aim, head, Vector3(0, 0, 1), 2, fraction, distance);
    EXPECT_NEAR(fraction, 0.35f, 0.01f);
    // Beyond r + 1 m it is not seen, however far the aim point lies.
    ceiling->transform()->SetPosition({0, 1.6f + 1.6f + 0.05f, 0});
    Physics::SyncTransforms();
    solver()->ProcessCollision(aim, head, Vector3(0, 0, 1), 2, fraction, distance);
    EXPECT_FLOAT_EQ(fraction, 1);
    // Switched off: no pull-in, the full distance.
    ceiling->transform()->SetPosition({0, 1.6f + 1.2f + 0.05f, 0});
    Physics::SyncTransforms();
    solver()->Enable(false);
    solver()->ProcessCollision(aim, head, Vector3(0, 0, 1), 2, fraction, distance);
    EXPECT_FLOAT_EQ(fraction, 1);
    EXPECT_FLOAT_EQ(distance, 2);
}

TEST_F(CameraCollisionTest, AnUnknownAlgorithmNameLeavesTheChoiceAsItWas) {
    Select("Spherical");
    Settle();
    Select("Orbital");
    Settle();
    EXPECT_EQ(*solver()->config->GetSelection("CollisionAlgorithm"), "Spherical");
}

TEST_F(CameraCollisionTest, TheCameraNeverStandsBehindTheNearestWallNotEvenBelowMinDistance) {
    Box("Wall", {0, 1, -0.3f - 0.05f}, {10, 10, 0.1f});
    Box("Glass", {0, 1, -0.2f}, {10, 10, 0.02f}, "CameraTransparent");
    Frame();
    const Vector3 target(0, 1, 0), dir(0, 0, 1);
    EXPECT_NEAR(solver()->FreeDistance(target, dir, 2), 0.3f - CameraCollision::NearPlaneMargin, 0.01f);
    EXPECT_NEAR(solver()->FreeDistance(target, dir, 0.1f), 0.1f, 1e-5f);  // nearer than the wall: as wanted
    EXPECT_NEAR(Simple(target, dir, 2), 0.5f, 0.01f);  // the solver's own answer stays "MinDistance"
}

// --- fading ---

class Fading : public CameraCollisionTest {
protected:
    TransparencyManager* fades() { return TransparencyManager::Instance(); }
    std::shared_ptr<Material> MaterialOf(GameObject* go) { return go->GetComponent<MeshRenderer>()->sharedMaterial(); }
    float Alpha(GameObject* go) { return MaterialOf(go)->color().a; }
    // Reports `go` every frame for `frames` frames of 0.02 s and steps the fades.
    void Report(GameObject* go, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (go) fades()->UpdateObject(go);
            fades()->FadeStep(0.02f);
        }
    }
    void Idle(int frames) { Report(nullptr, frames); }
};

TEST_F(Fading, ATransparentHitOnTheWayIsFadedToHalfAndComesBackAfterItClears) {
    GameObject* pillar = Box("Pillar", {0, 1, -1.0f}, {0.5f, 3, 0.5f}, "CameraTransparent");
    Frame();
    // Reported by the cast, whether before or after the deciding wall.
    Box("Wall", {0, 1, -0.5f}, {10, 10, 0.1f});
    Frame();
    EXPECT_NEAR(Simple({0, 1, 0}, {0, 0, 1}, 2), 0.5f, 0.01f);
    EXPECT_TRUE(fades()->IsTracked(pillar));
    EXPECT_EQ(fades()->gameObject()->name(), "TransparencyManager");
    EXPECT_EQ(fades()->transform()->parent()->gameObject()->name(), "GameCamera");
    Report(pillar, 50);
    EXPECT_NEAR(Alpha(pillar), 0.5f, 0.01f);
    // Not reported for over 0.1 s: back to its alpha within about a second, and untracked.
    Idle(50);
    EXPECT_FALSE(fades()->IsTracked(pillar));
    EXPECT_EQ(fades()->StoredAlpha(MaterialOf(pillar).get()), -1);
}

TEST_F(Fading, ASecondObjectOnAHalfFadedMaterialRestoresTheAlphaTakenBeforeTheFade) {
    GameObject* a = Box("A", {0, 1, -1}, {1, 1, 1}, "CameraTransparent");
    GameObject* b = Box("B", {3, 1, -1}, {1, 1, 1}, "CameraTransparent");
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(MaterialOf(a));
    MaterialOf(a)->SetColor(Color(1, 1, 1, 0.9f));
    Report(a, 3);  // half way down
    ASSERT_LT(Alpha(a), 0.85f);
    ASSERT_GT(Alpha(a), 0.55f);
    Report(b, 1);
    Report(a, 20);
    Idle(250);
    EXPECT_FLOAT_EQ(Alpha(a), 0.9f);
    EXPECT_TRUE(fades()->Tracked().empty());
}

TEST_F(Fading, ADestroyedObjectIsDroppedAndItsMaterialRestored) {
    GameObject* a = Box("A", {0, 1, -1}, {1, 1, 1}, "CameraTransparent");
    auto material = MaterialOf(a);
    Report(a, 20);
    DestroyImmediate(a);
    Idle(1);
    EXPECT_FLOAT_EQ(material->color().a, 1);
    EXPECT_TRUE(fades()->Tracked().empty());
}

TEST_F(Fading, TheManagerGivesEveryMaterialItsAlphaBackWhenItGoes) {
    GameObject* a = Box("A", {0, 1, -1}, {1, 1, 1}, "CameraTransparent");
    auto material = MaterialOf(a);
    Report(a, 20);
    ASSERT_NEAR(material->color().a, 0.5f, 0.01f);
    DestroyImmediate(fades()->gameObject());
    EXPECT_FLOAT_EQ(material->color().a, 1);
}

}  // namespace
}  // namespace camera_test
