// The player's swap in the Game scene: the entity the NPCs aim at, the line of sight, swapping to
// a second body and on to another (the first copy and its pooled weapons handed back), back to
// the scene body, the world's PlayerBody following each step, and the HUD's transform and vehicle
// buttons following the body's abilities.

#include <string>
#include <vector>

#include "content/Death.h"
#include "content/Weapons.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerSetuper.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/vehicles/DriverStatus.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::PlayerManager;
using Game::Players::PlayerSetuper;
using Game::Players::PlayerSetuperHelper;

// Fixture for the swap tests: it loads the Game scene, lets it run 30 frames and keeps the body
// the manager holds then as the baseline that later swaps are compared with. `sceneBody` can stay
// a raw pointer because a swap only hides the scene body, while swapped-in copies are destroyed
// and are therefore watched through `Ptr`.
class GameScenePlayerSwap : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SceneManager::LoadScene("Game");
        Frames(30);
        players = PlayerManager::Instance();
        sceneBody = players->Player.get();
        ASSERT_NE(sceneBody, nullptr);
    }
    // A name with no pool configuration counts as none in use, so a count taken before and one
    // taken after can be compared even when the pool is only made in between.
    int InUse(std::string_view name) {
        auto* config = Game::PoolManager::Instance()->GetPoolConfig(name);
        return config ? config->ItemsInUse : 0;
    }
    // The path runs from the root of the default UI; a path that leads nowhere gives null instead
    // of being dereferenced.
    static GameObject* Hud(const char* path) {
        Transform* t = PlayerSetuper::DefaultUI()->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    PlayerManager* players = nullptr;
    Game::Players::Player* sceneBody = nullptr;
};

TEST_F(GameScenePlayerSwap, TheNpcsAimAtTheBodyItsRagdollOrItsSeatAndTheSightLineSeesThroughNothingButWalls) {
    EXPECT_EQ(players->PlayerAsTarget(), sceneBody);
    // In a vehicle: the seat.
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    auto* car = FindObjectOfType<Game::Vehicles::DrivableVehicle>();
    ASSERT_NE(car, nullptr);
    // The seat is a new object under the car with its own hit entity, so the answer below cannot
    // be mistaken for the body itself.
    auto* seat = GameObject::Create("Seat", car->transform())->AddComponent<Game::Vehicles::DriverStatus>();
    car->CurrentDriver = seat;
    hub->LastDrivableVehicle = car;
    hub->inVehicle = true;
    EXPECT_EQ(players->PlayerAsTarget(), seat);
    // Out of the vehicle again, so that the seat has no part in the ragdoll check that follows.
    hub->inVehicle = false;
    // Knocked down: the ragdoll's hit entity.
    sceneBody->ReplaceOnRagdoll(true, false);
    Frames(3);
    ASSERT_NE(sceneBody->GetCurrentRagdoll(), nullptr);
    EXPECT_EQ(players->PlayerAsTarget(), sceneBody->GetCurrentRagdoll()->GetComponentInChildren<Game::Damage::HitEntity>());
    // The sight line: open, then a wall on the mask between.
    auto* target = GameObject::Create("Seen");
    // The target stands 8 m along z and the wall goes in at 4 m, halfway. The wall's box is 6 m
    // wide and high, centred 1 m above the body's position, so it reaches from 2 m below that
    // position to 4 m above it and covers the line.
    target->transform()->SetPosition(sceneBody->transform()->position() + Vector3(0, 0, 8));
    EXPECT_TRUE(players->OnPlayerSignline(target->transform()));
    auto* wall = GameObject::Create("Wall");
    wall->SetLayer(content::Layers::SimpleStaticObject);
    wall->transform()->SetPosition(sceneBody->transform()->position() + Vector3(0, 1, 4));
    wall->AddComponent<BoxCollider>()->SetSize({6, 6, 0.3f});
    // The mask holds one bit per layer, hence the shift. It is narrowed to the wall's layer only
    // now; the open line above was asked with the mask the scene came with.
    players->PlayerSignlineMask = LayerMask(1u << content::Layers::SimpleStaticObject);
    Frame();
    EXPECT_FALSE(players->OnPlayerSignline(target->transform()));
}

TEST_F(GameScenePlayerSwap, SwapsToASecondBodyAndOnAndBackHandingThePooledWeaponsBack) {
    players->ResetPlayer();  // right after the start: nothing changes
    EXPECT_EQ(players->Player.get(), sceneBody);
    EXPECT_TRUE(sceneBody->gameObject()->activeSelf());
    const Vector3 at = sceneBody->transform()->position();
    const Template* second = Templates::Find(content::Death::SecondPlayer);
    players->SwitchPlayer(second);
    Frames(2);
    // `Ptr` reads null once its object is destroyed, which is how the checks after the next swap
    // tell that this copy and its ragdoll are gone.
    Ptr<Game::Players::Player> first(players->Player.get());
    ASSERT_TRUE(first.get());
    EXPECT_NE(first.get(), sceneBody);
    EXPECT_FALSE(sceneBody->gameObject()->activeSelf()) << "the scene body waits, hidden";
    EXPECT_LT(Vec3::Distance(first->transform()->position(), at), 0.3f);
    EXPECT_EQ(Game::CameraManager::Instance()->CameraTarget.get(), first->transform());
    Ptr<GameObject> firstRagdoll(players->playerRagdollInstance.get());
    ASSERT_TRUE(firstRagdoll.get());
    EXPECT_FALSE(firstRagdoll->activeSelf());
    EXPECT_FALSE(players->defaultRagdollInstance->activeSelf());
    // A pooled gun in the copy's hand.
    const int before = InUse(content::WeaponContent::Glock);
    // Taken straight from the pool and hung under the copy, the gun would be destroyed along with
    // its parent if the swap did not hand it back first.
    GameObject* gun = Game::PoolManager::Instance()->GetFromPool(*Templates::Find(content::WeaponContent::Glock));
    gun->transform()->SetParent(first->transform(), false);
    ASSERT_EQ(InUse(content::WeaponContent::Glock), before + 1);
    // On to another copy: the first goes with its ragdoll, its gun back in its pool.
    players->SwitchPlayer(second);
    Frames(2);
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(firstRagdoll.get());
    EXPECT_EQ(InUse(content::WeaponContent::Glock), before) << "the gun went back before the copy was destroyed";
    // Reading the raw pointer here relies on the gun having outlived the copy; it hangs under a
    // living parent again.
    EXPECT_TRUE(gun->transform()->parent() != nullptr);
    EXPECT_FALSE(sceneBody->gameObject()->activeSelf());
    Ptr<Game::Players::Player> copy(players->Player.get());
    // Moved 3 m aside so that the place of return can be told apart: with a tolerance of 0.3 m, a
    // scene body that came back where it was first hidden would fail the check below.
    copy->transform()->SetPosition(at + Vector3(3, 0, 0));
    Frames(2);
    // Back to the scene body, where the copy stood.
    players->ResetPlayer();
    Frames(2);
    EXPECT_FALSE(copy.get());
    EXPECT_EQ(players->Player.get(), sceneBody);
    EXPECT_TRUE(sceneBody->gameObject()->activeSelf());
    EXPECT_LT(Vec3::Distance(sceneBody->transform()->position(), at + Vector3(3, 0, 0)), 0.3f);
    EXPECT_EQ(players->playerRagdollInstance.get(), players->defaultRagdollInstance.get());
    EXPECT_EQ(Game::CameraManager::Instance()->CameraTarget.get(), sceneBody->transform());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0)
        << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

TEST_F(GameScenePlayerSwap, TheWorldsPlayerBodyIsTheManagersThroughEverySwapAndNullOnceTheBodyIsGone) {
    using Game::PlayerBody;
    // Collects each announcement in order; its size is the running count the steps below check:
    // one after each real change, so 1, 2, 3 and 4, and none for a reset that changes nothing.
    std::vector<Game::Damage::HitEntity*> announced;
    PlayerBody::Changed().Add([&](Game::Damage::HitEntity* body) { announced.push_back(body); });
    // Every moment below: the contract answers what the manager holds, with its transform.
    auto agrees = [&](const char* when) {
        // Read afresh on each call, since the held body changes between steps. With nothing held,
        // `Current` and `Transform` must be null and `Is(nullptr)` must be false, so null never
        // counts as the player.
        Game::Players::Player* held = players->Player.get();
        EXPECT_EQ(PlayerBody::Current(), held) << when;
        EXPECT_EQ(Game::Players::Player::Current(), held) << when;
        EXPECT_EQ(PlayerBody::Transform(), held ? held->transform() : nullptr) << when;
        EXPECT_EQ(PlayerBody::Is(held), held != nullptr) << when;
        EXPECT_EQ(sceneBody->IsPlayer(), held == sceneBody) << when;
    };
    agrees("after the bring-up");
    EXPECT_FALSE(PlayerBody::Is(nullptr));
    players->ResetPlayer();  // already the scene body: no change, nothing announced
    agrees("after a reset to the body in use");
    EXPECT_TRUE(announced.empty());
    const Template* second = Templates::Find(content::Death::SecondPlayer);
    players->SwitchPlayer(second);
    Frames(2);
    agrees("after the swap");
    Ptr<Game::Players::Player> first(players->Player.get());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], first.get());
    EXPECT_FALSE(sceneBody->IsPlayer()) << "the hidden scene body is not the player";
    players->SwitchPlayer(second);
    Frames(2);
    agrees("after the swap on");
    EXPECT_FALSE(first.get());
    ASSERT_EQ(announced.size(), 2u);
    players->ResetPlayer();
    Frames(2);
    agrees("after the way back");
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[2], sceneBody);
    // A swapped-in body destroyed under the manager: null at once, and no announcement.
    players->SwitchPlayer(second);
    Frames(2);
    ASSERT_EQ(announced.size(), 4u);
    // Destroyed directly, without going through a swap, so the manager's own reference must read
    // null afterwards for `agrees` to hold.
    Destroy(players->Player.get()->gameObject());
    Frames(2);
    agrees("after the body was destroyed");
    EXPECT_EQ(PlayerBody::Current(), nullptr);
    EXPECT_EQ(PlayerBody::Transform(), nullptr);
    EXPECT_EQ(announced.size(), 4u);
}

TEST_F(GameScenePlayerSwap, ABodyThatTransformsShowsItsTransformButtonsAndNoGetInOrOut) {
    PlayerSetuperHelper* helper = players->GetDefaultHelper();
    ASSERT_NE(helper, nullptr);
    auto* controls = Game::ControlsPanelManager::Instance();
    ASSERT_NE(controls, nullptr);
    // False means hidden or not there at all; the checks that expect true on the Car panel also
    // prove that its buttons exist.
    auto child = [&](Game::ControlsType kind, const char* name) {
        Transform* panel = controls->GetControlPanel(kind);
        Transform* c = panel ? panel->Find(name) : nullptr;
        return c ? c->gameObject()->activeSelf() : false;
    };
    const char* onGroundTransform = "Canvas/Game/Controls/Character/OnGroundControls/Transformation";
    const char* onGroundGetIn = "Canvas/Game/Controls/Character/OnGroundControls/GetInButton";
    ASSERT_NE(Hud(onGroundTransform), nullptr);
    // A list that is not empty is what makes this a body that transforms. Only Car is listed, so
    // Car gets the button and Moto does not.
    helper->TransformationControlsPanels = {Game::ControlsType::Car};
    // The same helper goes in for both arguments here and in the second call, so the list alone
    // accounts for the difference between the two results.
    PlayerSetuper::SetUpUI(helper, helper);
    EXPECT_TRUE(Hud(onGroundTransform)->activeSelf());
    EXPECT_FALSE(Hud(onGroundGetIn)->activeSelf());
    EXPECT_TRUE(child(Game::ControlsType::Car, "Transformation"));
    EXPECT_FALSE(child(Game::ControlsType::Moto, "Transformation")) << "not listed";
    // The way out is hidden on every panel, not just on the listed one.
    for (Game::ControlsType kind : PlayerSetuper::allControlsPanels) EXPECT_FALSE(child(kind, "GetOutButton"));
    // The ordinary body again.
    helper->TransformationControlsPanels.clear();
    PlayerSetuper::SetUpUI(helper, helper);
    EXPECT_FALSE(Hud(onGroundTransform)->activeSelf());
    EXPECT_TRUE(Hud(onGroundGetIn)->activeSelf());
    EXPECT_FALSE(child(Game::ControlsType::Car, "Transformation"));
    EXPECT_TRUE(child(Game::ControlsType::Car, "GetOutButton"));
}

}  // namespace
}  // namespace player_test
