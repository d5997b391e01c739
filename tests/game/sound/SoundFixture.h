#pragma once
// A world with its own preference store and a pool manager: sound components tested on the null
// audio backend, whose play positions advance by the frame delta (real lengths, stepped time).

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/Fixtures.h"

namespace sound_test {

class SoundTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(dir.File("prefs.db")));
        if (!engine::Templates::Find("TestPointSound"))
            engine::Templates::Register("TestPointSound", [](engine::GameObject& go) {
                go.AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
            });
        pools = engine::GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        engine::PreferenceStore::SetDefault(nullptr);
    }
    static engine::AudioClipPtr Silent(const std::string& name, float seconds) {
        return engine::AudioClip::CreateSilent(name, seconds, 1, 8000);
    }
    // Whole frames of dt covering `seconds`.
    void Run(float seconds, float dt = 0.02f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }

    platform_test::TempDir dir;
    Game::PoolManager* pools = nullptr;
};

}  // namespace sound_test
