#pragma once
// A fresh world with the game's content registered and a preference store of its own per test,
// read back as raw stored texts.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "support/GameTest.h"

namespace economy_test {

class EconomyTest : public skyline_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game::GameManager::ShowDebugs = false;
    }
    void TearDown() override {
        GameTest::TearDown();
        Game::GameManager::ShowDebugs = false;
    }

    // A player-values holder on an object of its own.
    static Game::Economy::PlayerInfoManager* MakeHolder(const std::string& name = "PlayerInfoManager") {
        return engine::GameObject::Create(name)->AddComponent<Game::Economy::PlayerInfoManager>();
    }
};

}  // namespace economy_test
