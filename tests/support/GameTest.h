#pragma once
// The base most game fixtures share: a fresh world with the game's content registered and a
// preference store of the test's own; PlayTest adds the scripted devices behind the input system.
// A fixture adds its own scene and helpers on top.

#include <functional>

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
    // Frames until the condition holds, at most `frames`; whether it holds.
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    }
    // A touch pressed and released, a frame each, at a point or in the middle of a UI element.
    void TouchAt(engine::Vector2 at) {
        script->TouchBegin(0, at);
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    void Tap(const char* path) {
        engine::GameObject* button = engine::GameObject::Find(path);
        ASSERT_TRUE(button && button->activeInHierarchy()) << path;
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->worldRect();
        TouchAt({r.x + r.width / 2, r.y + r.height / 2});
    }
};

}  // namespace skyline_test
