#pragma once
// The base most game fixtures share: a fresh world with the game's content registered and a
// preference store of the test's own; PlayTest adds the scripted devices behind the input system.
// A fixture adds its own scene and helpers on top.

#include "content/Content.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedDevices.h"
#include "tests/support/TestStore.h"

namespace skyline_test {

class GameTest : public EngineTest, protected TestStore {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        OpenStore();
        SkipDailyBonus();  // after the store it writes to
        SkipFirstRun();
        SkipPrivacyConsent();
        SkipTutorial();
    }

    // The world goes first, so whatever its objects save on the way out lands in this test's store.
    void TearDown() override {
        EngineTest::TearDown();
        CloseStore();
    }
};

class PlayTest : public GameTest, protected ScriptedDevices {
protected:
    void SetUp() override {
        GameTest::SetUp();
        InstallScriptedInput();
    }
    void TearDown() override {
        RemoveScriptedInput();
        GameTest::TearDown();
    }
};

}  // namespace skyline_test
