/*
 * Puts pooled NPCs into a prepared scene and steps time until something happens to them. SetUp
 * loads no scene, so a test calls LoadStreet first, which also fills the player and factions
 * pointers. Take then places NPCs, RunUntil advances frames up to a limit, and Controller and
 * Experience read the outcome.
 */
#pragma once
// A street for the NPC, ragdoll, faction and registry tests: a 400 m floor on "Terrain", the
// pools, the event hub, the player values and levels, the factions manager with the city's
// table, the player body with its camera and managers at the origin facing +z, and NPCs taken
// from their pools where a test puts them.

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/Economy.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/factions/FactionsManager.h"
#include "game/missions/GameEventManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Yard.h"

namespace npc_test {

using engine::GameObject;
using engine::Vector3;
using Game::Enemy::HumanoidStatusNPC;
using Game::Factions::Faction;
using NPCType = Game::Enemy::BaseNPC::NPCControllerType;

class NpcTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        // No store of the test's own is opened here, so the profile is cleared to keep values from
        // earlier tests out of this one.
        Game::BaseProfile::ClearProfile();
    }

    void LoadStreet(std::function<void()> extra = {}) {
        skyline_test::LoadTestScene("NpcStreetTest", 92, [extra] {
            skyline_test::BuildYardGround(400);
            content::AddPlayerValues();
            GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
            Game::Players::Player* player = content::BuildPlayer(Vector3(0), 0);
            content::BuildCameraRig(Vector3(0), player->transform());
            content::BuildFactions();
            // Runs once the body, camera and factions are built but ahead of the player managers,
            // so whatever it adds already exists when they are created.
            if (extra) extra();
            content::BuildPlayerManagers(Vector3(0), 0);
        });
        Frame();
        player = Game::Players::PlayerManager::Instance()->Player.get();
        // A failure here returns from LoadStreet only: the calling test carries on, with factions
        // still null.
        ASSERT_NE(player, nullptr);
        factions = Game::Factions::FactionsManager::Instance();
    }

    // The kind must name a registered template, because the lookup is dereferenced directly. Gives
    // null when the pool hands out nothing.
    HumanoidStatusNPC* Take(std::string_view kind, const Vector3& at, float yaw = 0) {
        auto* npc = Game::PoolManager::Instance()->GetFromPool<Game::Enemy::HumanoidNPC>(
            *engine::Templates::Find(kind), at, engine::Quat::Euler(0, yaw, 0));
        return npc ? npc->GetComponent<HumanoidStatusNPC>() : nullptr;
    }
    static NPCType Controller(HumanoidStatusNPC* s) { return s->BaseNPC->CurrentControllerType(); }
    static int Experience() {
        return Game::Economy::PlayerInfoManager::Instance()->GetInfoValue(Game::Economy::PlayerInfoType::Experience);
    }
    // Checks before each 0.02 s frame and once after the last: 1 second allows 50 frames, and a
    // condition that already holds costs none.
    template <class Fn>
    bool RunUntil(Fn done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Game::Players::Player* player = nullptr;
    Game::Factions::FactionsManager* factions = nullptr;
};

}  // namespace npc_test
