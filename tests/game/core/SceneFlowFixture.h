#pragma once
// A world with the game's content and a scripted host: the scene flow's tests load the game's
// own scenes and read what the host was told.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/SceneAll.h"
#include "game/core/Constants.h"
#include "game/core/MApplication.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostReports.h"
#include "tests/support/TestStore.h"

namespace sceneflow_test {

using Game::Constants;

class SceneFlowTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        engine::AppInfo::SetScreen(1280, 720, 0);
        Game::MApplication::SetMenuState(Constants::MenuState::None);
        skyline_test::SkipFirstRun();
    }
    void TearDown() override {
        engine::Host::SetCurrent(nullptr);
        engine::WallClock::UseSystem();
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }

    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    std::vector<int> StateReports() const { return skyline_test::StateReports(*host); }

    std::shared_ptr<engine::ScriptedHost> host;
};

}  // namespace sceneflow_test
