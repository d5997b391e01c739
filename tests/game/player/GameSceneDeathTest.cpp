// The player's death in the Game scene: on foot and then at the wheel of a car that burns down
// and explodes, each time the death screen runs to the wipe and the Game scene starts afresh from
// the wiped profile, twice in one run, with nothing of the old scene left.

#include <string>
#include <vector>

#include "content/Death.h"
#include "content/Vehicles.h"
#include "game/core/BaseProfile.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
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

}  // namespace
}  // namespace player_test
