// The small parts on the hero's body in the Game scene: the tunnelling guard stops a fall too fast
// for the physics onto a thin roof and lets a fast fall through open air go on; a body that got
// inside a building is put back out onto outdoor ground; the surface sensor reports the water's
// height to the underwater look; the flight trail runs exactly while super flight does.

#include <cmath>
#include <functional>

#include "content/PlayerSmallParts.h"
#include "content/world/City.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera_input/UnderwaterEffect.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerSmallParts.h"
#include "game/player/PlayerSurfaceSensor.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::DontGoThroughThings;

class GameSceneSmallParts : public GameSceneBodyTest {
protected:
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        if (HasFatalFailure()) return;
        rigid = body->GetComponent<Rigidbody>();
        guard = body->GetComponent<DontGoThroughThings>();
        ASSERT_NE(guard, nullptr);
        start = body->transform()->position();
    }
    // A teleport, told to the guard first as every teleport of the game does.
    void Place(const Vector3& at, const Vector3& velocity = Vector3(0)) {
        guard->SetPrevPostion(at + guard->offset);
        body->transform()->SetPosition(at);
        rigid->SetPosition(at);
        rigid->SetVelocity(velocity);
    }
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f) && !condition(); ++i) Frame();
        return condition();
    }

    Rigidbody* rigid = nullptr;
    DontGoThroughThings* guard = nullptr;
    Vector3 start{0};
};

// A fall of 5 m a step (well over the body's height, from beyond the sensor's reach) onto a 5 cm roof: with the guard the body
// stops on the roof, without it it passes through; with nothing below it falls on, as the guard
// passes by the body's own capsule and sensors.
TEST_F(GameSceneSmallParts, AFastFallOntoAThinRoofIsStoppedAndOneThroughOpenAirIsNot) {
    const float roofY = start.y + 40;
    auto* roof = GameObject::Create("ThinRoof");
    roof->SetLayer(content::Layers::SimpleStaticObject);
    roof->transform()->SetPosition({start.x, roofY, start.z});
    roof->AddComponent<BoxCollider>()->SetSize({8, 0.05f, 8});
    const struct {
        const char* name;
        bool roof, guardOn, stopped;
    } cases[] = {
        {"roof, guarded", true, true, true},
        {"roof, unguarded", true, false, false},
        {"open air, guarded", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        roof->SetActive(c.roof);
        guard->SetEnabled(c.guardOn);
        Frames(2);
        Place({start.x, roofY + 3, start.z}, {0, -250, 0});
        Frames(4);
        const float y = body->transform()->position().y;
        if (c.stopped) {
            EXPECT_GT(y, roofY - 0.01f);
            EXPECT_LT(y, roofY + 1);
            EXPECT_LE(Vec3::Magnitude(rigid->velocity()), DontGoThroughThings::MaxSpeedAfterStop + 0.5f);
        } else {
            EXPECT_LT(y, roofY - 1);
        }
        guard->SetEnabled(true);
        Place(start);
        Frames(20);
    }
}

// A body inside a building meets the building's trigger and comes out 1 m above outdoor ground,
// outside the building, however often it is tried.
TEST_F(GameSceneSmallParts, ABodyInsideABuildingIsPutBackOutOntoOutdoorGround) {
    const content::city::Building* building = nullptr;
    for (const auto& block : content::city::DefaultLayout().blocks)
        for (const auto& b : block.buildings)
            if (!building && std::fabs(b.center.x - start.x) < 200 && std::fabs(b.center.z - start.z) < 200 &&
                b.size.x > 12 && b.size.z > 12)
                building = &b;
    ASSERT_NE(building, nullptr);
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        const Vector3 inside(building->center.x, building->center.y - building->size.y / 2 + 1.5f, building->center.z);
        Place(inside);
        ASSERT_TRUE(Until(
            [&] {
                const Vector3 p = body->transform()->position();
                return std::fabs(p.x - inside.x) > building->size.x / 2 || std::fabs(p.z - inside.z) > building->size.z / 2;
            },
            0.5f));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(body->transform()->position() + Vector3(0, 0.5f, 0), Vec3::down, hit, 3,
                                     content::Layers::StaticMask()));
        EXPECT_EQ(hit.gameObject->layer(), content::Layers::Terrain);
        Frames(30);
        EXPECT_TRUE(locomotion->AnimOnGround);
        Place(start);
        Frames(10);
    }
}

// Reads the underwater look's depth in each physics step, after the sensor's step (made later).
struct DepthProbe : Behaviour {
    Game::UnderwaterEffect* look = nullptr;
    float depth = 0;
    void FixedUpdate() override { depth = look->depth; }
};

// Over and in the basin the sensor reports the water's height to the underwater look in each
// physics step; on land it reports nothing.
TEST_F(GameSceneSmallParts, TheSurfaceSensorReportsTheWaterHeightToTheUnderwaterLook) {
    auto* sensor = dynamic_cast<Game::Players::PlayerSurfaceSensor*>(locomotion->SurfaceSensor.get());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->player.get(), body);
    auto* look = Game::UnderwaterEffect::Instance();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(sensor->underwaterEffect.get(), look);
    auto* probe = GameObject::Create("DepthProbe")->AddComponent<DepthProbe>();
    probe->look = look;
    Frames(5);
    EXPECT_LT(probe->depth, -100);
    const float surface = content::city::WaterSurfaceY;
    Place({0, surface + 0.1f, content::city::QuayEdgeZ - 30});
    Frame();
    EXPECT_TRUE(sensor->AboveWater());
    EXPECT_FLOAT_EQ(probe->depth, surface);
    ASSERT_TRUE(Until([&] { return sensor->InWater(); }, 2));
    Frame();
    EXPECT_FLOAT_EQ(probe->depth, surface);
}

// The trail plays from the start of super flight (V) to its end and stops when the body is
// disabled.
TEST_F(GameSceneSmallParts, TheFlightTrailRunsWhileTheBodyFlies) {
    Transform* trail = body->transform()->Find(std::string(content::SmallParts::FlightTrail));
    ASSERT_NE(trail, nullptr);
    auto* particles = trail->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    auto tapFly = [&] {
        script->KeyDown(KeyCode::V);
        Frame();
        script->KeyUp(KeyCode::V);
        Frames(3);
    };
    Frames(25);  // past the fly buttons' first cooldown
    EXPECT_FALSE(particles->isPlaying());
    tapFly();
    ASSERT_TRUE(locomotion->IsSuperFlying);
    EXPECT_TRUE(particles->isPlaying());
    Frames(60);
    tapFly();
    ASSERT_FALSE(locomotion->IsSuperFlying);
    EXPECT_FALSE(particles->isPlaying());
    locomotion->StartSuperFlyEvent.Invoke();
    body->PlayerDisableEvent.Invoke();
    EXPECT_FALSE(particles->isPlaying());
}

// Each enable of the cape switches its cloth off and back on after `Frames` frames (0: in the
// first frame).
TEST_F(GameSceneSmallParts, TheCapesClothRestartsFramesAfterEachEnable) {
    Transform* cape = body->transform()->FindDeep(std::string(content::SmallParts::Cape));
    ASSERT_NE(cape, nullptr);
    auto* resetter = cape->GetComponent<Game::Players::CloakResetter>();
    auto* cloth = cape->GetComponent<engine::Cloth>();
    ASSERT_TRUE(resetter && cloth);
    for (int frames : {0, 1, 3}) {
        SCOPED_TRACE(frames);
        resetter->Frames = frames;
        cape->gameObject()->SetActive(false);
        cape->gameObject()->SetActive(true);
        EXPECT_FALSE(cloth->enabled());
        for (int i = 0; i < frames; ++i) {
            Frame();
            EXPECT_FALSE(cloth->enabled()) << i;
        }
        Frame();
        EXPECT_TRUE(cloth->enabled());
        EXPECT_TRUE(resetter->reseted);
    }
}

}  // namespace
}  // namespace player_test
