#pragma once
// A world with its own preference store and a pool manager: sound components tested on the null
// audio backend, whose play positions advance by the frame delta (real lengths, stepped time).

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestStore.h"

namespace sound_test {

class SoundTest : public skyline_test::EngineTest, protected skyline_test::TestStore {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        OpenStore();
        if (!engine::Templates::Find("TestPointSound"))
            engine::Templates::Register("TestPointSound", [](engine::GameObject& go) {
                go.AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
            });
        pools = engine::GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        CloseStore();
    }
    static engine::AudioClipPtr Silent(const std::string& name, float seconds) {
        return engine::AudioClip::CreateSilent(name, seconds, 1, 8000);
    }

    Game::PoolManager* pools = nullptr;
};

}  // namespace sound_test
