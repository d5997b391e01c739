// Who installs the world's PlayerBody outside a scene: the registered player manager's
// current-body field, whoever assigns it; a second manager's field does not; the answer passes on
// when the installing manager goes; a world reset starts with none.

#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneAll.h"
#include "game/core/PlayerBody.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "tests/support/Fixtures.h"

namespace player_test {
namespace {

using engine::GameObject;
using Game::PlayerBody;
using Game::Players::Player;
using Game::Players::PlayerManager;

class PlayerBodySlot : public skyline_test::EngineTest {
protected:
    static Player* Body(const char* name) { return GameObject::Create(name)->AddComponent<Player>(); }
    static PlayerManager* Manager() { return GameObject::Create("PlayerManager")->AddComponent<PlayerManager>(); }
};

TEST_F(PlayerBodySlot, OnlyTheRegisteredManagersFieldInstallsAndTheAnswerPassesOnWhenItGoes) {
    std::vector<Game::Damage::HitEntity*> announced;
    PlayerBody::Changed().Add([&](Game::Damage::HitEntity* body) { announced.push_back(body); });
    EXPECT_EQ(PlayerBody::Current(), nullptr) << "before any manager";
    EXPECT_EQ(PlayerBody::Transform(), nullptr);
    PlayerManager* first = Manager();  // wakes with no body in the world
    EXPECT_EQ(PlayerBody::Current(), nullptr);
    Player* a = Body("A");
    first->Player = a;
    EXPECT_EQ(PlayerBody::Current(), a);
    EXPECT_EQ(PlayerBody::Transform(), a->transform());
    EXPECT_TRUE(a->IsPlayer());
    first->Player = a;  // the same body again: no second announcement
    ASSERT_EQ(announced, std::vector<Game::Damage::HitEntity*>{a});
    // A second manager is not the one the player side answers for.
    PlayerManager* second = Manager();
    Player* b = Body("B");
    second->Player = b;
    EXPECT_EQ(PlayerBody::Current(), a);
    EXPECT_FALSE(b->IsPlayer());
    // The first goes: the second is found in its place, and so is its body.
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(PlayerManager::Instance(), second);
    EXPECT_EQ(PlayerBody::Current(), b);
    second->Player = a;
    EXPECT_EQ(PlayerBody::Current(), a) << "the found manager installs while none is registered";
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(PlayerBody::Current(), nullptr) << "no manager left";
    EXPECT_EQ(announced, (std::vector<Game::Damage::HitEntity*>{a, b, a, nullptr}));
    // A fresh world starts with no body and no listeners.
    Manager()->Player = a;
    engine::World::Reset();
    EXPECT_EQ(PlayerBody::Current(), nullptr);
    PlayerManager* fresh = Manager();
    fresh->Player = Body("C");
    EXPECT_EQ(announced.size(), 5u) << "the old world's listener is gone";
}

}  // namespace
}  // namespace player_test
