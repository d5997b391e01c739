// The rope in the Game scene, on the G key through the desktop feeder with the rope switched on by
// its item: a shot at a wall flies the body there and leaves it clinging (the ground in front
// stops it, a jump lets go); a pull yanks each kind of
// target toward the body (never away, however far); a shot into the sky misses; holding the key
// shoots once a cooldown; the rope buttons come back on one shared counter; the drawn rope is a
// narrowing spiral in its own space.

#include <cmath>

#include "content/Explosions.h"
#include "content/Npcs.h"
#include "content/Tables.h"
#include "content/Yard.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Human.h"
#include "game/player/powers/RopeLine.h"
#include "game/progress/GameItem.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Stage = Game::Players::AnimationController::RopeShootState;
using Game::RopeNamespace::State;

class GameSceneRope : public GameSceneBodyTest {
protected:
    // Shots reach past 100 m: a view distance beyond it.
    GameSceneRope() { startPreset = Game::QualityLvls::Ultra; }
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        ASSERT_TRUE(locomotion->useRope) << "the rope is on for the hero through its item";
        ASSERT_NE(locomotion->rope.get(), nullptr);
        rope = locomotion->rope.get();
        // The street ahead of the start is clear for a few hundred metres.
        start = body->transform()->position();
    }

    Camera* Cam() { return Game::TargetManager::Registered()->Camera.get(); }

    // Holds G, keeping the view on `aim` (or along `direction`), until the shot is fired; then
    // lets go. Whether it was fired.
    bool Shoot(const std::function<Vector3()>& direction) {
        const float before = locomotion->cooldownStartTime;
        script->KeyDown(KeyCode::G);
        bool fired = false;
        for (int i = 0; i < 30 && !fired; ++i) {
            Cam()->transform()->SetRotation(Quat::LookRotation(direction()));
            Frame();
            fired = locomotion->cooldownStartTime != before;
        }
        script->KeyUp(KeyCode::G);
        Frame();
        return fired;
    }
    bool ShootAt(const Vector3& aim) {
        return Shoot([&] { return Vec3::Normalized(aim - Cam()->transform()->position()); });
    }
    // A box on the layer, `size` big, centred at `at`.
    static GameObject* Block(const char* name, const Vector3& at, const Vector3& size, int layer) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    void WaitForCooldown() { Frames(60); }
    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }

    Game::RopeNamespace::Rope* rope = nullptr;
    Vector3 start{0};
};

TEST_F(GameSceneRope, AShotAtAWallFliesTheBodyThereAndLeavesItClinging) {
    for (auto* climb : FindObjectsOfType<Game::Items::GameItemWallClimb>(true)) climb->Enable();
    ASSERT_TRUE(locomotion->EnableClimbWalls);
    // A facade 30 m ahead, its face toward the body.
    const float face = start.z + 30;
    Block("RopeWall", {start.x, 15, face + 0.5f}, {40, 30, 1}, content::Layers::SimpleStaticObject);
    const float stamina = body->stats.stamina.Current;
    const Vector3 aim{start.x, 6, face};
    ASSERT_TRUE(ShootAt(aim));
    EXPECT_EQ(locomotion->ropeState, Stage::FlyStarting);
    EXPECT_TRUE(locomotion->ropeIsActive);
    EXPECT_FALSE(locomotion->AnimOnGround) << "the body hops off the ground";
    EXPECT_NEAR(stamina - body->stats.stamina.Current, locomotion->StaminaCost + body->StaminaPerJump, 0.5f);

    // The rope unwinds as a narrowing spiral along its own z toward the hook point.
    EXPECT_EQ(rope->state(), State::increasing);
    const auto& points = rope->Line()->GetPositions();
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), Vec3::zero);
    const float distance = points.back().z;
    EXPECT_NEAR(points.back().x, 0, 1e-4f);
    EXPECT_NEAR(points.back().y, 0, 1e-4f);
    EXPECT_EQ(points.size(), static_cast<std::size_t>(std::min(distance, 20.0f) / 0.1f) + 2);
    float lastRadius = 1;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const float r = std::hypot(points[i].x, points[i].y);
        EXPECT_LE(r, 0.1f + 1e-4f);
        EXPECT_LE(r, lastRadius + 1e-5f) << "narrowing toward the target, point " << i;
        lastRadius = r;
    }
    EXPECT_LT(Vec3::Distance(rope->transform()->TransformPoint(points.back()), aim), 0.6f)
        << "the far end on the wall (the hand moved a little since the shot)";
    float progress = rope->Progress();
    Frames(3);
    EXPECT_GT(rope->Progress(), progress) << "\"_Progress\" unwinds";
    EXPECT_FLOAT_EQ(rope->Line()->material()->GetFloat("_Progress"), rope->Progress());

    // After the start delay the body flies, the Fly camera on, and ends on the wall facing it.
    ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Flying; }, 1));
    EXPECT_EQ(cameras()->GetCurrentCameraMode()->Type(), Game::Modes::Type::Fly);
    EXPECT_TRUE(locomotion->flyCameraEnabled);
    Frame();
    ASSERT_NE(body->WeaponController()->CurrentWeapon(), nullptr);
    EXPECT_EQ(body->WeaponController()->CurrentWeapon()->WeaponNameInList, Game::Weapons::WeaponNameList::Fists)
        << "the gun is put away for the flight";
    ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Default; }, 6));
    EXPECT_FALSE(locomotion->ropeIsActive);
    EXPECT_EQ(locomotion->CurAnimState(), Game::Players::AnimState::WallClimb);
    EXPECT_FALSE(rope->RopeEnabled());
    const Vector3 at = body->transform()->position();
    EXPECT_NEAR(at.z, face - 0.5f, 0.1f) << "half a metre off the wall";
    EXPECT_NEAR(at.y, aim.y - locomotion->targetOffset.y, 0.6f);
    EXPECT_GT(body->transform()->forward().z, 0.99f) << "facing the wall";
}

// The ground in front of a wall stops the shot, which then misses; a flight lets go on jump,
// the body upright again and the rope gone.
TEST_F(GameSceneRope, TheGroundStopsAShotAndAJumpLetsGoOfTheFlight) {
    for (auto* climb : FindObjectsOfType<Game::Items::GameItemWallClimb>(true)) climb->Enable();
    const float face = start.z + 30;
    Block("RopeWall", {start.x, 15, face + 0.5f}, {40, 30, 1}, content::Layers::SimpleStaticObject);
    const Vector3 aim{start.x, 6, face};
    GameObject* mound = Block("Mound", {start.x, 3, start.z + 12}, {6, 6, 1}, content::Layers::Terrain);
    const float stamina = body->stats.stamina.Current;
    ASSERT_TRUE(ShootAt(aim));
    EXPECT_TRUE(rope->failShoot()) << "stopped in front of the wall";
    EXPECT_EQ(locomotion->ropeState, Stage::Default);
    EXPECT_NEAR(body->stats.stamina.Current, stamina, 0.5f) << "a miss costs nothing";
    DestroyImmediate(mound);
    WaitForCooldown();

    ASSERT_TRUE(ShootAt(aim));
    ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Flying; }, 1));
    Frames(5);
    script->KeyTap(KeyCode::Space);
    ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Default; }, 0.2f));
    EXPECT_FALSE(locomotion->ropeIsActive);
    EXPECT_FALSE(rope->RopeEnabled());
    EXPECT_NE(locomotion->CurAnimState(), Game::Players::AnimState::WallClimb);
    EXPECT_LT(body->transform()->position().z, face - 3) << "let go short of the wall";
    EXPECT_NEAR(body->transform()->forward().y, 0, 1e-3f) << "upright again";
}

TEST_F(GameSceneRope, APullYanksEachKindOfTargetTowardTheBody) {
    struct Case {
        const char* name;
        std::function<GameObject*(const Vector3&)> place;
        float aimHeight;
        float push;  // the pull's multiplier for the kind
        // The body that takes the pull.
        std::function<Rigidbody*(GameObject*)> pulled;
    };
    const Case cases[] = {
        {"a pedestrian",
         [](const Vector3& at) {
             return Game::PoolManager::Instance()->GetFromPool(*Templates::Find(content::Npcs::Civilian), at,
                                                               Quat::Euler(0, 180, 0));
         },
         1.2f, 6,
         [](GameObject* go) -> Rigidbody* {
             auto* status = go->GetComponent<Game::Enemy::HumanoidStatusNPC>();
             EXPECT_EQ(status->BaseNPC->CurrentControllerType(), Game::Enemy::BaseNPC::NPCControllerType::Smart);
             GameObject* hips = status->GetRagdollHips();
             return hips ? hips->GetComponent<Rigidbody>() : nullptr;
         }},
        {"the yard's human",
         [](const Vector3& at) {
             GameObject* human = GameObject::Find(std::string(content::Yard::Body));
             human->transform()->SetPositionAndRotation(at, Quat::Euler(0, 180, 0));
             if (auto* rb = human->GetComponent<Rigidbody>()) rb->SetPosition(at);
             // The yard's body has no ragdoll of its own: it borrows the people's.
             human->GetComponent<Game::Humanoid::Human>()->Ragdoll = Templates::Find(content::Npcs::Ragdoll);
             return human;
         },
         1.2f, 6,
         [](GameObject* go) -> Rigidbody* {
             auto* human = go->GetComponent<Game::Humanoid::Human>();
             EXPECT_TRUE(human->LastRagdollRequest() && human->LastRagdollRequest()->canWakeUp);
             GameObject* ragdoll = human->GetCurrentRagdoll();
             return ragdoll ? ragdoll->GetComponentInChildren<Rigidbody>() : nullptr;
         }},
        {"a loose prop",
         [](const Vector3& at) { return Instantiate(content::Blasts::Crate, at, Quat::Identity()); }, 0.4f, 1,
         [](GameObject* go) -> Rigidbody* {
             auto* prop = go->GetComponent<Game::PseudoDynamicObject>();
             EXPECT_TRUE(prop->AlreadyDynamic());
             return prop->Body();
         }},
        {"a crate with a body of its own",
         [](const Vector3& at) {
             GameObject* crate = GameObject::Find(std::string(content::Yard::Crate));
             crate->transform()->SetPosition(at + Vec3::up * 0.5f);
             crate->GetComponent<Rigidbody>()->SetPosition(at + Vec3::up * 0.5f);
             return crate;
         },
         0.5f, 1.5f, [](GameObject* go) { return go->GetComponent<Rigidbody>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 here = body->transform()->position();
        const Vector3 at{here.x, here.y, here.z + 15};
        GameObject* target = c.place(at);
        ASSERT_NE(target, nullptr);
        Frames(2);
        const float stamina = body->stats.stamina.Current;
        ASSERT_TRUE(ShootAt(at + Vec3::up * c.aimHeight));
        EXPECT_EQ(locomotion->ropeState, Stage::DragStarting);
        EXPECT_NEAR(stamina - body->stats.stamina.Current, locomotion->StaminaCost, 0.5f);
        ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Default; }, 1));
        EXPECT_EQ(rope->state(), State::dragDecreasing) << "the rope retracts";
        Rigidbody* pulled = c.pulled(target);
        ASSERT_NE(pulled, nullptr);
        const Vector3 v = pulled->velocity();
        const float d = Vec3::Distance(target->transform()->position(), body->transform()->position());
        const float expected = Game::Players::RopePower::ForceScale(d) * c.push;
        EXPECT_LT(v.z, -0.5f * expected) << "toward the body: " << v.z << " of " << expected;
        EXPECT_GT(v.z, -1.5f * expected);
        EXPECT_GT(v.y, 0) << "and up";
        ASSERT_TRUE(Until([&] { return !rope->RopeEnabled(); }, 1));
        WaitForCooldown();
    }
}

// Past about 99 m the pull's formula turns negative; a raised shot reaches that far, and the target
// must not be flung away from the body.
TEST_F(GameSceneRope, APullNeverFlingsAFarTargetAway) {
    // A crate hanging in the air 45 degrees up the street, 130 m off along the ray.
    const Vector3 eye = Cam()->transform()->position();
    const Vector3 direction = Vec3::Normalized(Vector3(0, 1, 1));
    const Vector3 at = eye + direction * 130.0f;
    GameObject* crate = Instantiate(content::Blasts::Crate, at - Vec3::up * 0.4f, Quat::Identity());
    Frames(2);
    ASSERT_TRUE(ShootAt(at));
    ASSERT_EQ(locomotion->ropeState, Stage::DragStarting) << "the raised shot reaches past 100 m";
    ASSERT_TRUE(Until([&] { return locomotion->ropeState == Stage::Default; }, 1));
    Rigidbody* pulled = crate->GetComponent<Game::PseudoDynamicObject>()->Body();
    ASSERT_NE(pulled, nullptr);
    const Vector3 v = pulled->velocity();
    EXPECT_LT(std::hypot(v.x, v.z), 1.0f) << "no pull beyond its reach, and no push away: " << v.z;
    EXPECT_GT(v.y, 0);
    EXPECT_FLOAT_EQ(Game::Players::RopePower::ForceScale(50), 24);
    EXPECT_FLOAT_EQ(Game::Players::RopePower::ForceScale(130), 0);
}

// A shot at nothing misses with the Fail animation. The ray is long enough to reach 100 m out at
// any elevation and no further than the far clip: straight up it is the far clip, and the body
// keeps its facing (no heading to turn to).
TEST_F(GameSceneRope, AShotIntoTheSkyMissesAtItsElevationsReach) {
    const float far = Cam()->farClipPlane;
    // Without climbing a building's wall is no target, so every shot here flies to its full length.
    locomotion->EnableClimbWalls = false;
    const struct {
        float elevation;
        float length;
        bool turns;
    } cases[] = {{10, 100 / std::cos(10 * Mathf::Deg2Rad), true},
                 {60, 200, true},
                 {90, far, false},
                 {-90, far, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elevation);
        // Heading off to the right, so a turn shows.
        const float e = c.elevation * Mathf::Deg2Rad;
        const Vector3 heading = Vec3::Normalized(Vector3(1, 0, 1));
        const Vector3 direction = std::fabs(c.elevation) == 90 ? Vector3(0, c.elevation > 0 ? 1.0f : -1.0f, 1e-7f)
                                                               : heading * std::cos(e) + Vec3::up * std::sin(e);
        const Vector3 facing = body->transform()->forward();
        ASSERT_TRUE(Shoot([&] { return direction; }));
        const float length = locomotion->RopeRoom().LastShotLength();
        EXPECT_TRUE(std::isfinite(length));
        EXPECT_NEAR(length, c.length, 0.01f * c.length);
        EXPECT_EQ(locomotion->ropeState, Stage::Default);
        EXPECT_FALSE(locomotion->ropeIsActive);
        EXPECT_TRUE(rope->failShoot());
        EXPECT_TRUE(std::isfinite(rope->target().x) && std::isfinite(rope->target().y));
        const Vector3 now = body->transform()->forward();
        EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.z));
        if (c.turns) EXPECT_GT(Vec3::Dot(now, heading), 0.99f);
        else EXPECT_GT(Vec3::Dot(now, facing), 0.99f) << "the facing stays";
        ASSERT_TRUE(Until([&] { return locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Fail"); }, 0.5f));
        ASSERT_TRUE(Until([&] { return !rope->RopeEnabled(); }, 1.5f)) << "the miss retracts";
        WaitForCooldown();
    }
}

TEST_F(GameSceneRope, HoldingTheKeyShootsOncePerCooldown) {
    script->KeyDown(KeyCode::G);
    int shots = 0;
    float last = locomotion->cooldownStartTime;
    std::vector<float> times;
    for (int i = 0; i < static_cast<int>(2.5f / 0.02f); ++i) {
        Cam()->transform()->SetRotation(Quat::LookRotation(Vec3::up + Vector3(0, 0, 0.3f)));
        Frame();
        if (locomotion->cooldownStartTime != last) {
            last = locomotion->cooldownStartTime;
            times.push_back(last);
            ++shots;
        }
    }
    script->KeyUp(KeyCode::G);
    EXPECT_EQ(shots, 3);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], locomotion->cooldownTime);
        EXPECT_LT(times[i] - times[i - 1], locomotion->cooldownTime + 0.1f);
    }
}

// Hidden rope buttons come back after 0.5 s on one counter that every hidden button feeds: with
// two hidden the first shows after a quarter second, the second half a second after that. Without
// the stamina for a shot they all go at once.
TEST_F(GameSceneRope, TheRopeButtonsComeBackOnOneSharedCounter) {
    ASSERT_EQ(locomotion->ShootRopeButtons.size(), 2u);
    for (auto& b : locomotion->ShootRopeButtons) b->SetActive(false);
    auto shown = [&] {
        int n = 0;
        for (auto& b : locomotion->ShootRopeButtons) n += b->activeSelf() ? 1 : 0;
        return n;
    };
    const float t0 = Time::time();
    ASSERT_TRUE(Until([&] { return shown() == 1; }, 1));
    const float first = Time::time() - t0;
    ASSERT_TRUE(Until([&] { return shown() == 2; }, 1));
    const float second = Time::time() - t0;
    EXPECT_NEAR(first, 0.25f, 0.06f);
    EXPECT_NEAR(second, 0.75f, 0.06f);

    body->stats.stamina.Current = locomotion->StaminaCost - 1;
    body->StaminaRefillDelay = 100;
    Frame();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(locomotion->RopeRoom().ActivateTimer(), 0);
}

}  // namespace
}  // namespace player_test
