// The player's death in the Game scene: on foot and then at the wheel of a car that burns down
// and explodes, each time the death screen runs to the wipe and the Game scene starts afresh from
// the wiped profile, twice in one run, with nothing of the old scene left; and a hero killed
// while getting up from a knock-down, who stays down.

#include <functional>
#include <string>
#include <vector>

#include "content/Death.h"
#include "content/Vehicles.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/BaseProfile.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::PlayerDieManager;

class GameSceneDeath : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SceneManager::LoadScene("Game");
        Frames(30);
    }
    // Steps until the scene was loaded again (the old death manager is gone), at most `seconds`.
    bool RunToTheReload(const Ptr<PlayerDieManager>& old, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            Frame();
            if (!old.get() && PlayerDieManager::Instance()) return true;
        }
        return false;
    }
    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static Game::Players::Player* Body() { return Game::Players::PlayerManager::Instance()->Player.get(); }
    // The car parked nearest the player.
    static Game::Vehicles::DrivableVehicle* NearestCar() {
        Game::Vehicles::DrivableVehicle* best = nullptr;
        const Vector3 at = Body()->transform()->position();
        for (auto* car : FindObjectsOfType<Game::Vehicles::DrivableVehicle>())
            if (car->GetVehicleType() == Game::VehicleType::Car &&
                (!best || Vec3::Distance(car->transform()->position(), at) <
                              Vec3::Distance(best->transform()->position(), at)))
                best = car;
        return best;
    }
};

TEST_F(GameSceneDeath, OnFootAndAtTheWheelTheGameStartsAfreshFromTheWipedProfileTwice) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Progress the wipe deletes, a device setting it keeps.
        Game::BaseProfile::StoreValue(3, "Health");
        Game::BaseProfile::StoreValue(0.5f, "MusicVolume");
        Ptr<PlayerDieManager> deaths(PlayerDieManager::Instance());
        ASSERT_TRUE(deaths.get());
        EXPECT_EQ(deaths->DeadMessage, std::string(content::Death::Message));
        Ptr<Game::Players::Player> body(Body());
        ASSERT_TRUE(body.get());
        std::vector<float> died;
        deaths->PlayerDiedEvent.Add([&](float t) { died.push_back(t); });
        Ptr<GameObject> wreckOrNone;
        if (round == 0) {
            body->Die();
        } else {
            // At the wheel of the parked car, which burns down around the player.
            Game::Vehicles::DrivableVehicle* car = NearestCar();
            ASSERT_NE(car, nullptr);
            auto* hub = Game::Players::PlayerInteractionsManager::Instance();
            hub->LastDrivableVehicle = car;
            car->Drive(body.get());
            hub->inVehicle = true;
            body->transform()->SetParent(car->transform(), true);
            Frame();
            Game::Vehicles::VehicleStatus* status = car->GetVehicleStatus();
            status->OnHit(Game::Damage::DamageType::Bullet, nullptr, status->Health.Current - 15,
                          status->transform()->position(), {0, 0, 1}, 0);
            ASSERT_TRUE(status->Burned());
            for (int i = 0; i < 600 && died.empty(); ++i) Frame();
            EXPECT_EQ(body->transform()->parent(), nullptr) << "thrown out of the car";
        }
        ASSERT_EQ(died.size(), 1u);
        EXPECT_TRUE(deaths->deadEventTriggered);
        ASSERT_TRUE(RunToTheReload(deaths, 15)) << "the death screen ends in a reload";
        Frames(10);
        // A fresh Game scene: new managers and body, the old ones gone.
        EXPECT_FALSE(body.get());
        EXPECT_FALSE(deaths.get());
        ASSERT_NE(Body(), nullptr);
        EXPECT_FALSE(Body()->IsDead());
        EXPECT_FALSE(PlayerDieManager::Instance()->deadEventTriggered);
        EXPECT_EQ(Game::BaseProfile::ResolveValue("Health", -1), 0) << "the stat upgrade wiped, its level from the start";
        EXPECT_FLOAT_EQ(Game::BaseProfile::ResolveValue("MusicVolume", 1.0f), 0.5f) << "settings kept";
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    }
    EXPECT_EQ(log.Count(LogLevel::Exception), 0)
        << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

TEST_F(GameSceneDeath, AHeroKilledWhileGettingUpStaysDownTillTheRespawn) {
    using Game::Ragdolls::RagdollState;
    using Game::Ragdolls::RagdollWakeUper;
    Ptr<Game::Players::Player> body(Body());
    ASSERT_TRUE(body.get());
    // Knocked down; the bones come to rest and the get-up begins.
    body->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = body->GetCurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    auto* wakeUp = ragdoll->GetComponentInChildren<RagdollWakeUper>();
    ASSERT_NE(wakeUp, nullptr);
    ASSERT_TRUE(RunUntil([&] { return wakeUp->CurrentState == RagdollState::BlendToAnim; }, 5)) << "getting up";
    ASSERT_FALSE(AreBodiesSimulated(*ragdoll)) << "the get-up animation holds the bones";
    // A shot in the hips kills the hero where it lies.
    Game::Damage::HitEntity* hips = nullptr;
    for (const auto& r : wakeUp->Status()->DamageRecievers())
        if (r->gameObject()->name() == "hips") hips = r.get();
    ASSERT_NE(hips, nullptr);
    int deathsRaised = 0;
    body->DiedEvent.Add([&] { ++deathsRaised; });
    hips->OnHit(Game::Damage::DamageType::Bullet, nullptr, 10000, hips->transform()->position(), {0, 0, 1}, 0);
    ASSERT_TRUE(body->IsDead());
    EXPECT_EQ(deathsRaised, 1);
    // The wake-up part is taken apart: back in its pool, its check and bone receivers gone, and
    // the corpse's bones fall again.
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(wakeUp->gameObject()));
    EXPECT_FALSE(wakeUp->HasBody());
    EXPECT_TRUE(wakeUp->Status()->DamageRecievers().empty());
    EXPECT_EQ(body->GetCurrentRagdoll(), ragdoll) << "the corpse is the ragdoll that lay there";
    EXPECT_TRUE(AreBodiesSimulated(*ragdoll));
    EXPECT_LT(Vec3::Distance(body->transform()->position(), body->GetRagdollHips()->transform()->position()), 0.01f)
        << "the body is where its ragdoll lies";
    // It stays down: the body shows again only when the death screen brings it back alive.
    bool upWhileDead = false;
    ASSERT_TRUE(RunUntil([&] {
        upWhileDead = upWhileDead || (body->gameObject()->activeSelf() && body->IsDead());
        return !body->IsDead();
    }, 5)) << "respawned";
    EXPECT_FALSE(upWhileDead);
    EXPECT_EQ(deathsRaised, 1);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test
