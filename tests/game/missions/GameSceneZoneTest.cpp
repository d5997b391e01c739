// The survival level in the Game scene, loaded as the level list loads it (level 2 set, the
// Game scene through its loader): the match's parts stand where the HUD and death screen expect
// them and level 1 stays the city; the zone switches on after the pause, shrinks each physics
// step and hurts the player and a bot outside; bots on the real nav mesh and animator fight each
// other and the player; a win and a death each end in one result, the wipe and a fresh match.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ZoneContent.h"
#include "content/world/City.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/Constants.h"
#include "game/core/HudNotices.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MApplication.h"
#include "game/damage/HitEntity.h"
#include "game/missions/DropShip.h"
#include "game/missions/Zone.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/player/PlayerDieManager.h"
#include "game/ui/ParachuteControlPanel.h"
#include "tests/support/GameTest.h"

namespace missions_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Damage::HitEntity;
using Game::Missions::Zone;
using Game::Missions::ZoneManager;

class GameSceneZone : public skyline_test::PlayTest {
protected:
    // The level list's way in: the level is set, then the Game scene loads through its loader.
    void LoadLevel(int level) {
        Game::MApplication::SetCurrentLevel(level);
        auto* loader = GameObject::Create("LevelLoader")->AddComponent<Game::LoadSceneController>();
        loader->SceneToLoad = Game::Constants::Scenes::Game;
        loader->Load();
        Frames(5);
        manager = ZoneManager::Instance();
        zone = Zone::Instance();
        player = Game::Players::Player::Current();
    }
    // The player jumps out of the ship with the panel's button and lands; whether he did.
    bool Land() {
        auto* ship = engine::FindObjectOfType<Game::Missions::DropShip>();
        auto* panel = engine::FindObjectOfType<Game::DropShipControlPanel>(true);
        if (!ship || !panel || !panel->GetOutButton) return false;
        GameObject* button = panel->GetOutButton.get();
        if (!Until([&] { return button->activeInHierarchy(); }, 3)) return false;
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->worldRect();
        script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        script->TouchEnd(0);
        Frame();
        return Until([&] { return ship->Landed; }, 60);
    }
    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    // A bot of this level from the spot nearest `near`, placed at `at`.
    Game::Enemy::HumanoidStatusNPC* Bot(int level, const Vector3& at) {
        Game::ManualRespawnerBot* best = nullptr;
        for (auto* spot : engine::FindObjectsOfType<Game::ManualRespawnerBot>())
            if (!spot->ControlledObject && (!best || engine::Vec3::Distance(spot->transform()->position(), at) <
                                                         engine::Vec3::Distance(best->transform()->position(), at)))
                best = spot;
        if (!best) return nullptr;
        best->transform()->SetPosition(at);
        HitEntity* bot = best->Respawn(level, level);
        if (bot) manager->HitEntities.emplace_back(bot);
        return dynamic_cast<Game::Enemy::HumanoidStatusNPC*>(bot);
    }

    ZoneManager* manager = nullptr;
    Zone* zone = nullptr;
    Game::Players::Player* player = nullptr;
};

TEST_F(GameSceneZone, LevelTwoIsTheMatchLevelOneTheCityAndTheZoneSwitchesOnAfterThePause) {
    LoadLevel(1);
    EXPECT_EQ(ZoneManager::Instance(), nullptr) << "level 1 is the city";
    EXPECT_FALSE(engine::FindObjectsOfType<Game::Enemy::BaseStatusNPC>().empty()) << "with its people";

    LoadLevel(2);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(manager->gameObject(), zone->gameObject());
    EXPECT_EQ(manager->gameObject()->name(), "AirDrop");
    EXPECT_EQ(zone->ZoneModel->GetComponentInChildren<engine::Collider>(true), nullptr) << "camera casts see through it";
    EXPECT_TRUE(engine::FindObjectsOfType<Game::Enemy::BaseStatusNPC>().empty()) << "the city's people stay out";
    ASSERT_TRUE(manager->PlayerStat);
    EXPECT_NE(GameObject::Find("UI/Canvas/Game/PlayerStat"), nullptr);
    EXPECT_NE(GameObject::Find("UI/Canvas")->transform()->Find("Dead/ResultPanel"), nullptr);
    const auto spots = engine::FindObjectsOfType<Game::ManualRespawnerBot>();
    ASSERT_GE(spots.size(), 10u);
    EXPECT_TRUE(spots[0]->TimeOut);
    EXPECT_EQ(spots[0]->Distribution.Chances.size(), 12u);
    EXPECT_EQ(manager->objectsMap.size() > 4, true) << "spots across the city's sectors";
    EXPECT_EQ(manager->AlivePlayers, ZoneManager::StartQuantityPlayers());
    EXPECT_EQ(manager->PlayerStat->text(), "击败: 0  存活: 100");

    // The flight, the jump, the landing; the pause after it, then the zone and the clock from 0.
    std::vector<std::string> banners;
    Game::HudNotices::Get().DangerShown.Add([&](const std::string& m) { banners.push_back(m); });
    EXPECT_LT(manager->SessionTime, 0);
    ASSERT_TRUE(Land());
    EXPECT_FALSE(zone->IsActive);
    EXPECT_TRUE(Until([&] { return zone->IsActive; }, manager->PauseAtStart + 1));
    EXPECT_NEAR(manager->SessionTime, 0, 0.05f);
    EXPECT_TRUE(zone->ZoneModel->activeSelf());

    // The shrink: two metres a physics step.
    zone->zoneTimer = 0;
    Frame();
    ASSERT_TRUE(zone->IsReducing);
    const float r = zone->CurrentZoneRadius;
    Frames(5);
    EXPECT_NEAR(zone->CurrentZoneRadius, r - 10, 1e-3f);

    // Shrunk past the player and a bot: both are hurt once a second; the banner has shown once
    // (at the zone's start if he landed outside, or now).
    Game::Enemy::HumanoidStatusNPC* bot = Bot(0, player->transform()->position() + Vector3(0, 0, -30));
    ASSERT_NE(bot, nullptr);
    zone->CurrentZoneCenter = player->transform()->position() + Vector3(300, 0, 0);
    zone->CurrentZoneRadius = 100;
    zone->speedOfZoneReduction = 0;
    const float playerBefore = player->Health.Current, botBefore = bot->Health.Current;
    Run(2.05f);
    EXPECT_NEAR(player->Health.Current, playerBefore - 2 * 0.05f * player->Health.Max, 1.0f);
    EXPECT_NEAR(bot->Health.Current, botBefore - 2 * zone->ZoneDamageValue, 1.0f);
    EXPECT_EQ(banners, std::vector<std::string>{"快进圈里!"});
}

TEST_F(GameSceneZone, BotsFightEachOtherAndThePlayer) {
    LoadLevel(2);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Land());
    // No spawns of its own and no virtual deaths meanwhile.
    manager->MaxActiveBotQuantity = 0;
    // A street away from the damage yard's dummies, which a bot would shoot as well.
    Vector3 at = player->transform()->position(), along(0, 0, 1);
    if (GameObject* points = GameObject::Find("Anchors/RespawnPoints"))
        for (int i = 0; i < points->transform()->childCount(); ++i) {
            engine::Transform* point = points->transform()->GetChild(i);
            if (engine::Vec3::Distance(point->position(), player->transform()->position()) > 150) {
                at = point->position();
                along = point->forward();
                break;
            }
        }
    if (auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(at);
    player->transform()->SetPosition(at);
    // The sectors around the player go active before the bots come: outside them a bot goes back.
    Run(3);
    Game::Enemy::HumanoidStatusNPC* a = Bot(10, at + along * 8.0f);
    Game::Enemy::HumanoidStatusNPC* b = Bot(10, at + along * 16.0f);
    Game::Enemy::HumanoidStatusNPC* c = Bot(10, at - along * 8.0f);
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(a->Faction, b->Faction) << "one faction: no relation keeps them apart";
    std::vector<HitEntity*> aHitBy, bHitBy, playerHitBy;
    a->OnHitEvent.Add([&](HitEntity* d) { aHitBy.push_back(d); });
    b->OnHitEvent.Add([&](HitEntity* d) { bHitBy.push_back(d); });
    player->OnHitEvent.Add([&](HitEntity* d) { playerHitBy.push_back(d); });
    auto hit = [](const std::vector<HitEntity*>& list, HitEntity* by) { return std::find(list.begin(), list.end(), by) != list.end(); };
    EXPECT_TRUE(Until([&] { return (hit(aHitBy, b) || hit(bHitBy, a)) && (hit(playerHitBy, a) || hit(playerHitBy, b) || hit(playerHitBy, c)); }, 20))
        << "bots hit each other and the player";
    auto* brain = dynamic_cast<Game::Enemy::BotHumanoidController*>(a->BaseNPC->CurrentController());
    ASSERT_NE(brain, nullptr) << "alarms and hits leave it a bot";
}

TEST_F(GameSceneZone, AFistsBotLeavesTheDriverAloneAndTakesHimAgainOnFoot) {
    LoadLevel(2);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Land());
    manager->MaxActiveBotQuantity = 0;
    // Back at the city's player start, where cars stand parked; then at the wheel of the nearest.
    const auto* start = content::city::DefaultLayout().FindAnchor("", "PlayerStart");
    ASSERT_NE(start, nullptr);
    const Vector3 at = start->position + Vector3(0, 0.3f, 0);
    if (auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(at);
    player->transform()->SetPosition(at);
    Run(3);  // the sectors around him go active
    Game::Vehicles::DrivableCar* car = nullptr;
    for (auto* c : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
        if (!car || engine::Vec3::Distance(c->transform()->position(), at) < engine::Vec3::Distance(car->transform()->position(), at))
            car = c;
    ASSERT_NE(car, nullptr);
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    hub->InstantEnterVehicle(car, false);
    ASSERT_TRUE(hub->inVehicle);
    Game::Enemy::HumanoidStatusNPC* bot = Bot(0, at + Vector3(4, 0, 4));
    ASSERT_NE(bot, nullptr);
    auto* brain = dynamic_cast<Game::Enemy::BotHumanoidController*>(bot->BaseNPC->CurrentController());
    ASSERT_NE(brain, nullptr);
    auto seatListed = [&] {
        for (const auto& t : brain->TargetsInSight())
            if (dynamic_cast<Game::Vehicles::DriverStatus*>(t.get())) return true;
        return false;
    };
    auto playerListed = [&] {
        for (const auto& t : brain->TargetsInSight())
            if (t.get() == player) return true;
        return false;
    };
    Run(1.2f);
    EXPECT_FALSE(seatListed()) << "fists do not chase a car";
    EXPECT_NE(brain->EnemyTarget(), static_cast<HitEntity*>(car->GetVehicleStatus()->GetVehicleDriver()));
    hub->InstantExitVehicle(false);
    ASSERT_FALSE(hub->inVehicle);
    Run(1.2f);
    EXPECT_TRUE(playerListed()) << "on foot he is a target again";
}

TEST_F(GameSceneZone, AWinAndADeathEachEndInOneResultTheWipeAndAFreshMatch) {
    const std::string upgrade = engine::ToString(Game::StatsList::Health);
    for (bool win : {true, false}) {
        LoadLevel(2);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(Land());
        Game::BaseProfile::StoreValue(3, upgrade);
        ZoneManager* first = manager;
        engine::Ptr<ZoneManager> firstMatch(first);
        first->killedByPlayer = 2;
        first->playerPoints = 230;
        if (win) {
            first->AlivePlayers = 4;
        } else {
            first->AlivePlayers = 30;
            player->OnHit(Game::Damage::DamageType::Instant, nullptr, 100000, player->transform()->position(), Vector3(0, 1, 0), 0);
        }
        Frames(3);
        const auto* result = first->ResultPanel.get();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->RankText->text(), win ? "排行 #4" : "排行 #30");
        EXPECT_EQ(result->RewardText->text(), win ? "奖励 2150 pts." : "奖励 1630 pts.");
        if (win) {
            EXPECT_TRUE(player->Immortal);
            // The first fade: one FadeSpeed step each frame.
            const engine::Image* black = Game::Players::PlayerDieManager::Instance()->Links.BlackScreen.get();
            const float before = black->color().a;
            Frames(4);
            EXPECT_NEAR(black->color().a - before, 4 * first->FadeSpeed, 1e-4f);
        }
        // A later death or a fourth rival falling adds nothing.
        first->AlivePlayers = 3;
        Game::GameEvents::Sink().PlayerDeathSequenceEvent();
        Frames(3);
        EXPECT_EQ(result->RankText->text(), win ? "排行 #4" : "排行 #30");
        EXPECT_TRUE(Until([&] { return !firstMatch && ZoneManager::Instance(); }, 40)) << win;
        manager = ZoneManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->AlivePlayers, ZoneManager::StartQuantityPlayers());
        EXPECT_EQ(manager->killedByPlayer, 0);
        EXPECT_FALSE(manager->gameEnd);
        EXPECT_NE(Game::BaseProfile::ResolveValue<int>(upgrade, -1), 3) << "the progress wipe ran";
    }
}

TEST_F(GameSceneZone, TheMenusSettingsSetTheStartCount) {
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    GameObject* canvas = GameObject::Find("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::Transform* t = canvas->transform()->Find("SettingsPanel/RivalsRow/" + std::string(content::Zone::StartSlider));
    ASSERT_NE(t, nullptr);
    auto* slider = t->GetComponent<engine::Slider>();
    // The settings panel opens: the slider shows the stored count in its first frame.
    canvas->transform()->Find("SettingsPanel")->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 100) << "the stored default";
    for (float v : {130.0f, 20.0f, 150.0f}) {
        slider->SetValue(v);
        EXPECT_EQ(ZoneManager::StartQuantityPlayers(), static_cast<int>(slider->value())) << v;
    }
    EXPECT_EQ(ZoneManager::StartQuantityPlayers(), 150);
    LoadLevel(2);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->AlivePlayers, 150) << "the match starts with the stored count";
}

}  // namespace
}  // namespace missions_test
