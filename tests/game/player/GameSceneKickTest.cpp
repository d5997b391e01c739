// The super kick and the ability slots in the Game scene, on the Z key through the desktop feeder:
// powers put into slots and taken out switch on and off and are stored in the loadout, which a
// reload reads back; a pedestrian, a car and a prop in front of the body are kicked away, a body
// that cannot fall still ends the kick; a target that goes back to its pool is let go. The people's
// water sensor drowns a body in the basin and starts each pooled use dry.

#include "content/Explosions.h"
#include "content/Npcs.h"
#include "content/PlayerKickContent.h"
#include "content/world/CityLayout.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/damage/SurfaceSensor.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/SuperKick.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Items::GameItemAbility;
using Game::Players::PlayerAbilityManager;
using Game::Players::SuperKick;

template <class T>
T* Item() {
    return FindObjectOfType<T>(true);
}

class GameSceneKick : public GameSceneBodyTest {
protected:
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        kick = body->GetComponentInChildren<SuperKick>(true);
        ASSERT_NE(kick, nullptr);
        button = GameObject::Find(std::string(content::KickContent::OnGroundButton));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(kick->SuperKickButton.get(), button);
    }

    void EquipKick() {
        PlayerAbilityManager::AddAbility(Item<Game::Items::GameItemSuperKick>(), 0);
        ASSERT_TRUE(kick->isActiveAndEnabled());
    }
    // A point `metres` ahead of the body on its ground.
    Vector3 Ahead(float metres) const { return body->transform()->position() + body->transform()->forward() * metres; }
    void PressKick() {
        script->KeyDown(KeyCode::Z);
        Frame();
        script->KeyUp(KeyCode::Z);
        Frame();
    }
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    GameObject* Pedestrian(const Vector3& at) {
        return Game::PoolManager::Instance()->GetFromPool(*Templates::Find(content::Npcs::Civilian), at,
                                                          Quat::Euler(0, 180, 0));
    }

    SuperKick* kick = nullptr;
    GameObject* button = nullptr;
};

// Slots by kind; a power put into a filled slot replaces the one there; every change is stored;
// taking out what no slot holds still stores; a reload reads the slots back from the loadout (and
// starts with no kick under way), and a slot the loadout leaves at zero is emptied.
TEST_F(GameSceneKick, SlotsSwitchPowersAndAreStoredAndReadBack) {
    auto* kickItem = Item<Game::Items::GameItemSuperKick>();
    auto* rope = Item<Game::Items::GameItemRope>();
    auto* landing = Item<Game::Items::GameItemSuperLanding>();
    ASSERT_TRUE(kickItem && rope && landing);
    const Game::Shop::Loadout& loadout = Game::PlayerStoreProfile::CurrentLoadout();

    PlayerAbilityManager::AddAbility(kickItem, 1);
    PlayerAbilityManager::AddAbility(landing, 4);
    EXPECT_TRUE(kick->enabled());
    EXPECT_TRUE(PlayerAbilityManager::IsAbilityAdded(kickItem));
    EXPECT_EQ(PlayerAbilityManager::GetSlotIndex(landing), 4);
    EXPECT_EQ(loadout.ActiveSuperpowers, (std::vector<int>{0, kickItem->ID, 0}));
    EXPECT_EQ(loadout.PasiveSuperpowers, (std::vector<int>{0, 0, 0, 0, landing->ID}));

    // The rope into the kick's slot: the kick goes off, and its ID with it.
    PlayerAbilityManager::AddAbility(rope, 1);
    EXPECT_FALSE(kick->enabled());
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(kickItem));
    EXPECT_EQ(loadout.ActiveSuperpowers, (std::vector<int>{0, rope->ID, 0}));
    PlayerAbilityManager::RemoveAbility(rope);
    EXPECT_EQ(PlayerAbilityManager::GetSlotIndex(rope), -1);
    EXPECT_EQ(loadout.ActiveSuperpowers, (std::vector<int>{0, 0, 0}));

    PlayerAbilityManager::AddAbility(kickItem, 2);
    // Stored even when no slot held it: the loadout is written back as it was.
    Game::PlayerStoreProfile::CurrentLoadout().ActiveSuperpowers[0] = 999;
    PlayerAbilityManager::RemoveAbility(rope);
    EXPECT_EQ(loadout.ActiveSuperpowers, (std::vector<int>{0, 0, kickItem->ID}));

    SuperKick::isInKickState = true;  // a kick under way when the scene goes
    SceneManager::LoadScene("Game");
    Frames(50);
    EXPECT_FALSE(SuperKick::isInKickState) << "a new scene starts with no kick";
    auto* reloadedKick = Item<Game::Items::GameItemSuperKick>();
    ASSERT_NE(reloadedKick, kickItem);
    EXPECT_EQ(PlayerAbilityManager::ActiveAbilities[2].get(), reloadedKick) << "the new scene's item";
    EXPECT_EQ(PlayerAbilityManager::PasiveAbilities[4].get(), Item<Game::Items::GameItemSuperLanding>());
    body = Game::Players::Player::Current();
    EXPECT_TRUE(body->GetComponentInChildren<SuperKick>(true)->enabled()) << "switched on at the shop's start";

    // The loadout wiped: nothing of the earlier slots survives a load.
    Game::PlayerStoreProfile::CurrentLoadout().ActiveSuperpowers = {0, 0, 0};
    Game::PlayerStoreProfile::CurrentLoadout().PasiveSuperpowers = {0, 0, 0, 0, 0};
    PlayerAbilityManager::LoadAbilities();
    for (const auto& slot : PlayerAbilityManager::ActiveAbilities) EXPECT_EQ(slot.get(), nullptr);
    for (const auto& slot : PlayerAbilityManager::PasiveAbilities) EXPECT_EQ(slot.get(), nullptr);
}

// A skin another equipped power needs stays; the power being taken off never holds its own skin.
TEST_F(GameSceneKick, ASkinGoesOnlyWhenNoOtherPowerNeedsIt) {
    auto* climb = Item<Game::Items::GameItemWallClimb>();
    auto* kickItem = Item<Game::Items::GameItemSuperKick>();
    ASSERT_TRUE(climb && kickItem && !climb->RelatedSkins.empty());
    Game::Items::GameItemSkin* suit = climb->RelatedSkins[0].get();
    PlayerAbilityManager::AddAbility(climb, 0);
    EXPECT_TRUE(PlayerAbilityManager::SkinCanBeRemoved(suit, climb));
    kickItem->RelatedSkins = {suit};
    PlayerAbilityManager::AddAbility(kickItem, 1);
    EXPECT_FALSE(PlayerAbilityManager::SkinCanBeRemoved(suit, climb));
    PlayerAbilityManager::RemoveAbility(kickItem);
    EXPECT_TRUE(PlayerAbilityManager::SkinCanBeRemoved(suit, climb));
}

// Each kind of target in front of the body: the button lights, Z spends the stamina, plays the
// kick and half a second later throws the target forward and up; every blow ends the kick state,
// also on a body that cannot fall (vehicle entry waits for that state).
TEST_F(GameSceneKick, EachKindOfTargetIsKickedAway) {
    struct Case {
        const char* name;
        std::function<GameObject*()> place;
        // The body thrown; null when nothing is to be thrown.
        std::function<Rigidbody*(GameObject*)> thrown;
    };
    const Case cases[] = {
        {"a pedestrian", [&] { return Pedestrian(Ahead(1.2f)); },
         [](GameObject* go) -> Rigidbody* {
             auto* status = go->GetComponent<Game::Enemy::HumanoidStatusNPC>();
             GameObject* hips = status->GetRagdollHips();
             return hips ? hips->GetComponent<Rigidbody>() : nullptr;
         }},
        {"a car",
         [&] {
             Game::Vehicles::DrivableCar* car = FindObjectOfType<Game::Vehicles::DrivableCar>();
             const Vector3 at = Ahead(2.3f);
             const Quaternion turn = body->transform()->rotation() * Quat::Euler(0, 90, 0);
             car->transform()->SetPositionAndRotation(at, turn);
             car->GetComponent<Rigidbody>()->SetPosition(at);
             car->GetComponent<Rigidbody>()->SetRotation(turn);
             return car->gameObject();
         },
         [](GameObject* go) { return go->GetComponent<Rigidbody>(); }},
        {"a prop",
         [&] { return Instantiate(content::Blasts::Crate, Ahead(1.3f), Quat::Identity()); },
         [](GameObject* go) -> Rigidbody* {
             auto* prop = go->GetComponent<Game::PseudoDynamicObject>();
             EXPECT_TRUE(prop->AlreadyDynamic());
             return prop->Body();
         }},
        {"a pedestrian that cannot fall",
         [&] {
             GameObject* go = Pedestrian(Ahead(1.2f));
             auto* status = go->GetComponent<Game::Enemy::HumanoidStatusNPC>();
             status->Ragdollable = false;
             status->Health.Max = status->Health.Current = 1000;  // the blow does not kill it
             return go;
         },
         nullptr},
    };
    EquipKick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->stats.stamina.Current = body->stats.stamina.Max;
        ASSERT_TRUE(Until([&] { return kick->kickTimer < 0 && !kick->isAbleToKick; }, 4)) << "ready, nothing held";
        const Vector3 forward = kick->transform()->forward();
        GameObject* target = c.place();
        ASSERT_TRUE(Until([&] { return button->activeSelf(); }, 1)) << "the button lights";
        ASSERT_TRUE(kick->lastTarget->transform()->IsChildOf(target->transform()));
        const float stamina = body->stats.stamina.Current;
        PressKick();
        EXPECT_TRUE(SuperKick::isInKickState);
        EXPECT_FALSE(button->activeSelf()) << "cooling down";
        EXPECT_NEAR(stamina - body->stats.stamina.Current, kick->staminaForKick, 1);
        ASSERT_TRUE(Until([&] { return !SuperKick::isInKickState; }, kick->TimeOffsetForAnimation + 0.1f))
            << "the blow ends the kick";
        Frames(2);
        if (!c.thrown) {
            EXPECT_FALSE(target->GetComponent<Game::Enemy::HumanoidStatusNPC>()->CurrentRagdoll());
            Game::PoolManager::Instance()->ReturnToPool(target);
            continue;
        }
        Rigidbody* thrown = c.thrown(target);
        ASSERT_NE(thrown, nullptr);
        const Vector3 v = thrown->velocity();
        EXPECT_GT(Vec3::Dot(v, forward), 3) << "away from the body";
        EXPECT_GT(v.y, 0.5f) << "and up";
    }
}

// A held target taken back by its pool is let go, also when the pool hands the same copy out again
// close by: the button goes out and the next thing in front is taken.
TEST_F(GameSceneKick, ATargetGoingBackToItsPoolIsLetGo) {
    EquipKick();
    body->stats.stamina.Current = body->stats.stamina.Max;
    ASSERT_TRUE(Until([&] { return kick->kickTimer < 0; }, 1));
    GameObject* first = Pedestrian(Ahead(1.2f));
    ASSERT_TRUE(Until([&] { return button->activeSelf(); }, 1));
    ASSERT_EQ(kick->lastTarget.get(), first);
    Game::PoolManager::Instance()->ReturnToPool(first);
    // Out again at once, behind the body: within reach, outside the trigger.
    ASSERT_EQ(Pedestrian(Ahead(-3)), first) << "the same copy again";
    Frames(2);
    EXPECT_EQ(kick->lastTarget.get(), nullptr);
    EXPECT_FALSE(button->activeSelf());
    auto* crate = Instantiate(content::Blasts::Crate, Ahead(1.3f), Quat::Identity());
    ASSERT_TRUE(Until([&] { return kick->lastTarget.get() != nullptr; }, 1));
    EXPECT_TRUE(kick->lastTarget->transform()->IsChildOf(crate->transform()));
}

// A pedestrian standing on the basin floor drowns, its splash at the surface; the same pooled body
// taken again on dry land has no water counted.
TEST_F(GameSceneKick, APedestrianDrownsInTheBasinAndComesBackDry) {
    const float floor = content::city::WaterFloorY, surface = content::city::WaterSurfaceY;
    // The hero on the quay, so the people by the water stay in the living sector.
    const Vector3 quay{0, 0.05f, content::city::QuayEdgeZ + 4};
    body->transform()->SetPosition(quay);
    body->GetComponent<Rigidbody>()->SetPosition(quay);
    Frames(10);
    GameObject* person = Pedestrian({0, floor + 0.05f, content::city::QuayEdgeZ - 30});
    auto* status = person->GetComponent<Game::Enemy::HumanoidStatusNPC>();
    auto* sensor = person->GetComponentInChildren<Game::Sensors::CharacterWaterSensor>();
    ASSERT_TRUE(status && sensor);
    EXPECT_EQ(sensor->currentHitEntity.get(), status);
    ASSERT_TRUE(Until([&] { return sensor->InWater(); }, 1));
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), surface);
    ASSERT_TRUE(Until([&] { return sensor->WaterEffect->isPlaying(); }, 1)) << "the splash";
    EXPECT_NEAR(sensor->WaterEffect->transform()->position().y, surface, 1e-4f);
    EXPECT_TRUE(Until([&] { return status->IsDead(); }, 5)) << "drowned";

    Game::PoolManager::Instance()->ReturnToPool(person);
    Frames(2);
    GameObject* again = Pedestrian(Ahead(3));
    ASSERT_EQ(again, person) << "the same pooled body";
    EXPECT_FALSE(sensor->InWater());
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), Game::Sensors::WaterSensor::NoWater);
}

}  // namespace
}  // namespace player_test
