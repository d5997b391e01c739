// The guns' left-hand grip points. On their own: enabled, a grip turns the shooting IK on and
// takes the handler's hand target and elbow hint, which then follow the grip's points by
// position only; disabled, it turns the IK off even while another grip is shown; without a hint
// point only the hand target follows; without a handler it stays idle. In the Game scene: the
// two-handed guns carry a grip, so switching to the rifle turns the player's left-hand IK on
// with the hand target on the rifle's fore-end, and back to the pistol turns it off.

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/scene/SceneAll.h"
#include "game/player/IKPointOnGun.h"
#include "game/player/PlayerSmallParts.h"
#include "game/weapons/Weapon.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Game::Players::IKPointOnGun;
using Game::Players::ShootinIKHandler;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

class GripPoints : public skyline_test::EngineTest {
protected:
    ShootinIKHandler* Handler() {
        auto* body = GameObject::Create("Body");
        auto* handler = body->AddComponent<ShootinIKHandler>();
        handler->leftIKHandTarget = GameObject::Create("LeftHandTarget", body->transform())->transform();
        handler->leftIKHandHint = GameObject::Create("LeftHandHint", body->transform())->transform();
        return handler;
    }
    // A gun at `at` with its grip and (optionally) its elbow hint; the gun starts hidden.
    IKPointOnGun* Gun(const Vector3& at, bool withHint) {
        auto* gun = GameObject::Create("Gun");
        gun->SetActive(false);
        gun->transform()->SetPositionAndRotation(at, Quat::Euler(0, 90, 0));
        auto* grip = GameObject::Create("LeftHandGrip", gun->transform());
        grip->transform()->SetLocalPosition({0, -0.03f, 0.3f});
        auto* point = grip->AddComponent<IKPointOnGun>();
        if (withHint) {
            auto* hint = GameObject::Create("Hint", gun->transform());
            hint->transform()->SetLocalPosition({-0.3f, -0.2f, 0});
            point->LeftHandHintOnWeapon = hint->transform();
        }
        return point;
    }
    static void Show(IKPointOnGun* grip, bool on) { grip->transform()->parent()->gameObject()->SetActive(on); }
};

}  // namespace

TEST_F(GripPoints, AShownGripLeadsTheLeftHandAndItsElbowByPositionOnly) {
    ShootinIKHandler* handler = Handler();
    const auto handRotation = Quat::Euler(10, 20, 30);
    handler->leftIKHandTarget->SetRotation(handRotation);
    struct Case {
        bool withHint;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.withHint);
        const Vector3 hintHome = handler->leftIKHandHint->position();
        IKPointOnGun* grip = Gun({1, 1.4f, 2}, c.withHint);
        Frame();
        EXPECT_FALSE(handler->DoIKAnimation) << "a hidden gun leaves the IK alone";
        Show(grip, true);
        EXPECT_TRUE(handler->DoIKAnimation);
        EXPECT_EQ(grip->IKHandler.get(), handler);
        EXPECT_EQ(grip->LeftHandTargetOnPlayer.get(), handler->leftIKHandTarget.get());
        grip->transform()->parent()->SetPosition({1, 1.5f, 2.5f});
        Frame();
        EXPECT_LT(Vec3::Distance(handler->leftIKHandTarget->position(), grip->transform()->position()), 1e-5f);
        EXPECT_LT(1 - std::fabs(Quat::Dot(handler->leftIKHandTarget->rotation(), handRotation)), 1e-6f)
            << "the hand target keeps its rotation";
        if (c.withHint)
            EXPECT_LT(Vec3::Distance(handler->leftIKHandHint->position(), grip->LeftHandHintOnWeapon->position()), 1e-5f);
        else
            EXPECT_LT(Vec3::Distance(handler->leftIKHandHint->position(), hintHome), 1e-5f) << "the hint stays";
        Show(grip, false);
        EXPECT_FALSE(handler->DoIKAnimation);
    }
}

TEST_F(GripPoints, HidingOneGunTurnsTheIKOffThoughAnotherIsShown) {
    ShootinIKHandler* handler = Handler();
    IKPointOnGun* first = Gun({0, 1, 0}, true);
    IKPointOnGun* second = Gun({0, 1, 1}, true);
    Show(first, true);
    Show(second, true);
    EXPECT_TRUE(handler->DoIKAnimation);
    Show(first, false);
    EXPECT_FALSE(handler->DoIKAnimation);
}

TEST_F(GripPoints, WithoutAHandlerAGripStaysIdle) {
    IKPointOnGun* grip = Gun({0, 1, 0}, true);
    Show(grip, true);
    Frames(3);
    EXPECT_EQ(grip->IKHandler.get(), nullptr);
    EXPECT_EQ(grip->LeftHandTargetOnPlayer.get(), nullptr);
    Show(grip, false);
}

namespace player_test {
namespace {

TEST_F(GameSceneBodyTest, TheRiflesGripTurnsTheLeftHandIKOnAndThePistolTurnsItOff) {
    auto* handler = body->GetComponent<ShootinIKHandler>();
    ASSERT_NE(handler, nullptr);
    auto* holder = body->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->CurrentSlotIndex(), 2) << "the pistol in hand";
    EXPECT_FALSE(handler->DoIKAnimation);
    holder->ChooseSlot(3);
    Frames(5);
    ASSERT_EQ(holder->CurrentSlotIndex(), 3);
    Game::Weapons::Weapon* rifle = holder->WeaponSet.Slots[3].WeaponInstance.get();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->Name, "Ak74");
    Transform* grip = rifle->transform()->Find("LeftHandGrip");
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(handler->DoIKAnimation);
    EXPECT_LT(Vec3::Distance(handler->leftIKHandTarget->position(), grip->position()), 0.05f);
    holder->ChooseSlot(2);
    Frames(5);
    ASSERT_EQ(holder->CurrentSlotIndex(), 2);
    EXPECT_FALSE(handler->DoIKAnimation);
}

}  // namespace
}  // namespace player_test
