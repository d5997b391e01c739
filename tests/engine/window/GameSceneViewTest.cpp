// The Game scene in a real window, as a player sees it: a mission's start point is seen from a
// street away.

#include <cmath>
#include <memory>

#include "content/Content.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/DrawList.h"
#include "engine/platform/PreferenceStore.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/QualityManager.h"
#include "game/missions/QwestPoints.h"
#include "game/player/AnimationController.h"
#include "game/player/powers/RopeLine.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/weapons/LaserTracer.h"
#include "game/weapons/Weapon.h"
#include "game/progress/PlayerStoreProfile.h"
#include "content/Weapons.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/engine/window/WindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

class GameSceneView : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        content::RegisterAll();
        PreferenceStore::SetDefault(std::make_unique<PreferenceStore>(dir.File("prefs.db")));
        skyline_test::SkipDailyBonus();
        skyline_test::SkipFirstRun();
        // The farthest view, so a point 100 m off is drawn.
        skyline_test::StorePreset(Game::QualityLvls::Ultra);
        skyline_test::SkipTutorial();
        // A fresh profile's loadout: the Game scene starts with its start guns, whatever another
        // test left stored in the shared store.
        Game::PlayerStoreProfile::ClearLoadout();
        SceneManager::LoadScene("Game");
        // The quest list is read a few seconds in; no need to draw those frames.
        DetachWindow();
        Frames(260);
        AttachWindow(*window());
        Draw(2);
    }
    void TearDown() override {
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }

    platform_test::TempDir dir;
};

// From 100 m down a clear line of sight at street level, the first start point stands out: the
// frame with its marker differs from the frame without it over a good patch of pixels.
TEST_F(GameSceneView, AMissionStartIsSeenFromAHundredMetres) {
    // The start nearest the hero's, as a new player first looks for it.
    const Vector3 hero = GameObject::FindWithTag("Player")->transform()->position();
    Game::GlobalComponent::Qwest::QwestStart* start = nullptr;
    for (auto* s : FindObjectsOfType<Game::GlobalComponent::Qwest::QwestStart>())
        if (!start || Vec3::Distance(s->transform()->position(), hero) < Vec3::Distance(start->transform()->position(), hero))
            start = s;
    ASSERT_NE(start, nullptr);
    const Vector3 at = start->transform()->position();
    // A viewpoint 100 m off whose line to the marker's lower part is clear of buildings.
    Vector3 eye{0};
    bool found = false;
    for (int i = 0; i < 32 && !found; ++i) {
        const float a = static_cast<float>(i) * Mathf::PI / 16;
        eye = at + Vector3(100 * std::sin(a), 2, 100 * std::cos(a));
        const Vector3 target = at + Vector3(0, 3, 0);
        found = !Physics::Linecast(eye, target, LayerMask(~0u), QueryTriggerInteraction::Ignore);
    }
    ASSERT_TRUE(found) << "no clear line of sight 100 m from the start point";
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);  // the view is ours
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->transform()->SetPosition(eye);
    camera->transform()->SetRotation(Quat::LookRotation(at + Vector3(0, 10, 0) - eye));

    // The world stands still, so two frames differ only by what the test changes.
    Time::SetTimeScale(0);
    auto frame = [&] {
        Draw(2);
        return Pixels();
    };
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30) ++n;
        return n;
    };
    const auto with = frame();
    EXPECT_EQ(differing(with, frame()), 0);
    for (auto* r : start->GetComponentsInChildren<Renderer>()) r->SetEnabled(false);
    const auto without = frame();
    Time::SetTimeScale(1);
    // The window is 320 x 240: a marker a few pixels wide and well over a hundred high.
    EXPECT_GE(differing(with, without), 150);
}

// The hero's rope draws through its own shader: nothing while "_Progress" is 0 at the shot, a
// line across the view once it has unwound and straightened.
TEST_F(GameSceneView, TheRopeShowsAsItUnwinds) {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* locomotion = hero->GetComponent<Game::Players::AnimationController>();
    ASSERT_NE(locomotion, nullptr);
    Game::RopeNamespace::Rope* rope = locomotion->rope.get();
    ASSERT_NE(rope, nullptr);
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);
    Camera* camera = Camera::main();
    // Across the view, seen from 3 m in front of the hero.
    const Vector3 hook = rope->HookPlaceholder->position();
    const Vector3 side = hero->transform()->right();
    const Vector3 end = hook + side * 6.0f;
    const Vector3 mid = (hook + end) * 0.5f;
    const Vector3 eye = mid + hero->transform()->forward() * 3.0f + Vector3(0, 0.3f, 0);
    camera->transform()->SetPositionAndRotation(eye, Quat::LookRotation(mid - eye));

    auto frame = [&] {
        Draw(1);
        return Pixels();
    };
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30) ++n;
        return n;
    };
    Time::SetTimeScale(0);
    const auto before = frame();
    rope->ShootTarget(end, 0.2f, 0.2f);
    const auto atShot = frame();
    EXPECT_LE(differing(before, atShot), 3) << "nothing unwound yet";
    Time::SetTimeScale(1);
    for (int i = 0; i < 60 && rope->state() != Game::RopeNamespace::State::decreasing; ++i) Draw(1);
    ASSERT_EQ(rope->state(), Game::RopeNamespace::State::decreasing);
    camera->transform()->SetPositionAndRotation(eye, Quat::LookRotation(mid - eye));
    Time::SetTimeScale(0);
    const auto shown = frame();
    rope->Disable();
    const auto gone = frame();
    Time::SetTimeScale(1);
    EXPECT_GE(differing(shown, gone), 60) << "a rope 6 m long across a 320-pixel view";
}

// The laser gun's line shows across the view when it fires and is gone once emptied.
TEST_F(GameSceneView, TheLaserLineShowsWhenTheGunFiresAndGoesAfterItsLifeTime) {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* holder = hero->GetComponent<Game::Weapons::WeaponController>();
    auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(
        Game::Items::ItemsManager::Instance()->GetItem(content::WeaponContent::LasergunItem));
    ASSERT_NE(item, nullptr);
    holder->EquipWeapon(item, content::WeaponContent::MainSlot);
    holder->ChooseSlot(content::WeaponContent::MainSlot);
    Draw(5);
    auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    auto* tracer = gun->GetComponent<Game::Weapons::LaserTracer>();
    ASSERT_NE(tracer, nullptr);
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);
    Camera* camera = Camera::main();
    const Vector3 from = gun->GetMuzzle()->position();
    const Vector3 side = hero->transform()->right();
    const Vector3 end = from + side * 8.0f;
    const Vector3 mid = (from + end) * 0.5f;
    const Vector3 eye = mid + hero->transform()->forward() * 4.0f + Vector3(0, 0.3f, 0);
    camera->transform()->SetPositionAndRotation(eye, Quat::LookRotation(mid - eye));
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30) ++n;
        return n;
    };
    Time::SetTimeScale(0);
    Draw(1);
    const auto before = Pixels();
    gun->LastHitDirectionVector = end - from;
    gun->LastHitPosition = end;
    gun->AfterAttackEvent(gun);
    Draw(1);
    const auto shown = Pixels();
    ASSERT_NE(tracer->CurrentLaser(), nullptr);
    Time::SetTimeScale(1);
    for (int i = 0; i < 60 && tracer->CurrentLaser()->positionCount() > 0; ++i) Draw(1);
    camera->transform()->SetPositionAndRotation(eye, Quat::LookRotation(mid - eye));
    Time::SetTimeScale(0);
    Draw(1);
    const auto gone = Pixels();
    Time::SetTimeScale(1);
    EXPECT_GE(differing(before, shown), 60) << "an 8 m line across the view";
    EXPECT_LE(differing(before, gone), 20) << "emptied after its lifetime";
}

// What the near blocks hide is left out of the draw, and the picture is the same as with every
// renderer in the frustum drawn: down the streets, into a block, from over the roofs and from high
// above, with the farthest view. Both pictures are drawn from one state of the world (the frame
// drawn twice without a step between), since the city's lights and signals change frame by frame.
TEST_F(GameSceneView, WhatTheNearBlocksHideIsNotDrawnAndThePictureStaysTheSame) {
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    struct Pose {
        const char* name;
        Vector3 eye, look;
        bool street;  // the near blocks hide much of the city
    };
    const Pose poses[] = {
        {"down the start's street", {-3, 1.7f, 30}, {0, 0, 1}, true},
        {"back up the street", {3, 1.7f, 60}, {0, 0, -1}, true},
        {"into a block", {0, 1.7f, 50}, {1, 0.1f, 1}, true},
        {"along a cross street", {40, 1.7f, -2}, {1, 0, 0.05f}, true},
        {"over the roofs", {0, 70, -40}, {0, -0.5f, 1}, false},
        {"high above", {0, 160, -300}, {0.2f, -0.4f, 1}, false},
    };
    Time::SetTimeScale(0);
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        camera->transform()->SetPositionAndRotation(pose.eye, Quat::LookRotation(pose.look));
        Draw(3);
        std::vector<std::uint8_t> pictures[2];
        int draws[2] = {0, 0}, hidden[2] = {0, 0};
        for (int off = 0; off < 2; ++off) {
            SetOcclusionCulling(off == 0);
            backend().DrawFrame(World::Current());
            pictures[off] = Pixels();
            draws[off] = RenderSystem::Get().frameStats.drawCalls;
            hidden[off] = RenderSystem::Get().frameStats.occludedRenderers;
        }
        SetOcclusionCulling(true);
        const PictureGap gap = ComparePictures(pictures[0], pictures[1]);
        EXPECT_LE(gap.most, 1) << gap.channels << " channels apart by more than 1";
        EXPECT_EQ(hidden[1], 0);
        if (pose.street) {
            EXPECT_GT(hidden[0], 50) << "renderers left out";
            EXPECT_LT(draws[0] * 10, draws[1] * 9) << draws[0] << " draw calls with, " << draws[1] << " without";
        }
    }
    Time::SetTimeScale(1);
}

// The city at Ultra with the shadows' cuts (moving casters out of the view's reach left out of
// the map, surfaces out of the map's reach drawn without its lookup) and without them, from one
// state of the world: the same picture from the street, across the roofs and from high above.
TEST_F(GameSceneView, TheShadowsCutsLeaveTheCitysPictureAsItWas) {
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    struct Pose {
        const char* name;
        Vector3 eye, look;
    };
    const Pose poses[] = {
        {"down the start's street", {-3, 1.7f, 30}, {0, 0, 1}},
        {"back up the street", {3, 1.7f, 60}, {0, 0, -1}},
        {"over the roofs", {0, 70, -40}, {0, -0.5f, 1}},
        {"high above", {0, 160, -300}, {0.2f, -0.4f, 1}},
    };
    Time::SetTimeScale(0);
    int culled = 0, shadowless = 0;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        camera->transform()->SetPositionAndRotation(pose.eye, Quat::LookRotation(pose.look));
        Draw(3);
        std::vector<std::uint8_t> pictures[2];
        for (int cut = 0; cut < 2; ++cut) {
            backend().SetShadowCasterCulling(cut == 1);
            backend().SetShadowReadCulling(cut == 1);
            backend().DrawFrame(World::Current());
            pictures[cut] = Pixels();
        }
        culled += RenderSystem::Get().frameStats.culledCasters;
        shadowless += RenderSystem::Get().frameStats.shadowlessInstances;
        const PictureGap gap = ComparePictures(pictures[0], pictures[1]);
        EXPECT_LE(gap.most, 1) << gap.channels << " channels apart by more than 1";
    }
    EXPECT_GT(culled, 0) << "casters were left out";
    EXPECT_GT(shadowless, 0) << "lookups were left out";
    Time::SetTimeScale(1);
}

// The city at every preset, down the start's street and over the roofs, drawn through the fragment
// stages built for each case and without the clears nothing shows, is the picture of the general
// stages and every clear: fog, shadows, local lights, the sky, the HUD and the cross-hatch filter.
TEST_F(GameSceneView, EveryPresetsPictureIsTheSameThroughTheCheaperPaths) {
    if (auto* cameras = Game::CameraManager::Instance()) cameras->SetEnabled(false);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Time::SetTimeScale(0);
    for (Game::QualityLvls preset : {Game::QualityLvls::Low, Game::QualityLvls::Mid, Game::QualityLvls::High,
                                     Game::QualityLvls::Ultra}) {
        SCOPED_TRACE(static_cast<int>(preset));
        Game::QualityManager::ChangeQuality(preset, true);
        Time::SetTimeScale(1);
        Draw(4);
        Time::SetTimeScale(0);
        ASSERT_EQ(QualitySettings::GetQualityLevel(), Game::QualityManager::LowQualityLevelIndex + static_cast<int>(preset));
        for (bool street : {true, false}) {
            SCOPED_TRACE(street ? "street" : "roofs");
            camera->transform()->SetPositionAndRotation(street ? Vector3(-3, 1.7f, 30) : Vector3(0, 70, -40),
                                                        Quat::LookRotation(street ? Vector3(0, 0, 1) : Vector3(0, -0.5f, 1)));
            Draw(2);
            std::vector<std::uint8_t> pictures[2];
            for (int general = 0; general < 2; ++general) {
                backend().SetFixedPrograms(general == 0);
                backend().SetSkippedHiddenClears(general == 0);
                backend().SetBatchedOverlay(general == 0);
                backend().DrawFrame(World::Current());
                pictures[general] = Pixels();
            }
            backend().SetFixedPrograms(true);
            backend().SetSkippedHiddenClears(true);
            backend().SetBatchedOverlay(true);
            const PictureGap gap = ComparePictures(pictures[0], pictures[1]);
            EXPECT_LE(gap.most, 1) << gap.channels << " channels apart by more than 1";
        }
    }
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace window_test
