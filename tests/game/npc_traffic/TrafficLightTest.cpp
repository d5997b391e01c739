// Traffic lights on the game clock: the phase table with the halved ends, the walk both ways as
// seen over time with the lamps switched, the mirrored pair, a light switched on late anywhere in
// its cycle (or off and on again) keeping in step with one that ran all along, and lights
// without a usable cycle.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "game/npc_traffic/TrafficLight.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using Game::Traffic::TrafficLight;
using Color = TrafficLight::TrafficLightColor;

class TrafficLightTest : public skyline_test::EngineTest {
protected:
    // A light of Red 10, Yellow 2, Green 10 with one lamp per colour, not yet switched on.
    TrafficLight* MakeLight(bool redFirst) {
        auto* go = GameObject::Create("Light");
        go->SetActive(false);
        auto* light = go->AddComponent<TrafficLight>();
        light->RedFirst = redFirst;
        const Color colors[] = {Color::Red, Color::Yellow, Color::Green};
        const float times[] = {10, 2, 10};
        for (int k = 0; k < 3; ++k) {
            auto* lamp = GameObject::Create("Lamp" + std::to_string(k), go->transform());
            light->LightAndObjects.push_back({colors[k], times[k], {engine::Ptr<GameObject>(lamp)}});
        }
        return light;
    }
    static bool LampOn(TrafficLight* light, int k) {
        return light->LightAndObjects[static_cast<std::size_t>(k)].Objects[0]->activeSelf();
    }
};

TEST_F(TrafficLightTest, PhaseTableHalvesTheEndsAndWalksBothWays) {
    auto* light = MakeLight(true);
    light->gameObject()->SetActive(true);
    ASSERT_FLOAT_EQ(light->cycleTime, 12) << "5 + 2 + 5";
    struct Case {
        bool redFirst;
        float t;
        Color color;
        float remaining;
        bool forwards;
    };
    const Case cases[] = {
        {true, 0, Color::Red, 5, true},      {true, 4, Color::Red, 1, true},
        {true, 5, Color::Yellow, 2, true},   {true, 6.5f, Color::Yellow, 0.5f, true},
        {true, 7, Color::Green, 5, true},    {true, 11, Color::Green, 1, true},
        {true, 12, Color::Green, 5, false},  {true, 17, Color::Yellow, 2, false},
        {true, 19, Color::Red, 5, false},    {true, 24, Color::Red, 5, true},
        {false, 0, Color::Green, 5, false},  {false, 6, Color::Yellow, 1, false},
        {false, 8, Color::Red, 4, false},    {false, 12, Color::Red, 5, true},
        {false, 20, Color::Green, 4, true},
    };
    for (const Case& c : cases) {
        light->RedFirst = c.redFirst;
        const auto p = light->PhaseAt(c.t);
        EXPECT_EQ(p.color, c.color) << "RedFirst " << c.redFirst << " t " << c.t;
        EXPECT_NEAR(p.remaining, c.remaining, 1e-4) << "RedFirst " << c.redFirst << " t " << c.t;
        EXPECT_EQ(p.redPhase, c.forwards) << "RedFirst " << c.redFirst << " t " << c.t;
    }
}

TEST_F(TrafficLightTest, ShowsEachColourItsFullTimeWithItsLampsOnly) {
    auto* light = MakeLight(true);
    light->gameObject()->SetActive(true);
    struct Seen {
        Color color;
        float from;
    };
    std::vector<Seen> seen{{light->currentTrafficLight, engine::Time::time()}};
    for (int step = 0; step < 60 * 50; ++step) {
        Frame();
        if (light->currentTrafficLight != seen.back().color) seen.push_back({light->currentTrafficLight, engine::Time::time()});
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(LampOn(light, k), static_cast<int>(light->currentTrafficLight) == k) << "step " << step << " lamp " << k;
    }
    const Color expected[] = {Color::Red, Color::Yellow, Color::Green, Color::Yellow, Color::Red, Color::Yellow, Color::Green};
    const float lengths[] = {10, 2, 10, 2, 10, 2};
    ASSERT_GE(seen.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(seen[k].color, expected[k]) << k;
    // The first Red began at the clock's start (half its time before the halved end): 5 s shown.
    EXPECT_NEAR(seen[1].from - seen[0].from, 5, 0.03);
    for (std::size_t k = 1; k + 1 < std::size(expected); ++k)
        EXPECT_NEAR(seen[k + 1].from - seen[k].from, lengths[k], 0.03) << "colour " << k;
}

TEST_F(TrafficLightTest, MirroredPairShowsRedAgainstGreenAndLateLightsKeepInStep) {
    auto* a = MakeLight(true);
    auto* b = MakeLight(false);
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    auto* late = MakeLight(true);
    auto* cycled = MakeLight(false);
    cycled->gameObject()->SetActive(true);
    int redAgainstGreen = 0;
    // A step that does not divide the colours' times: a switch seen late by a step must not push
    // the running lights' cycle off the clock.
    const float dt = 0.03f;
    struct StepKept {
        float old = engine::Time::fixedDeltaTime();
        ~StepKept() { engine::Time::SetFixedDeltaTime(old); }
    } kept;
    engine::Time::SetFixedDeltaTime(dt);
    const int lateAt = 400, offAt = 1000, onAgainAt = 1370;
    for (int step = 0; step < 3000; ++step) {
        Frame(dt);
        if (step == lateAt) late->gameObject()->SetActive(true);  // in the middle of a colour
        if (step == offAt) cycled->gameObject()->SetActive(false);
        if (step == onAgainAt) cycled->gameObject()->SetActive(true);
        const Color ca = a->currentTrafficLight, cb = b->currentTrafficLight;
        const Color opposite = ca == Color::Red ? Color::Green : ca == Color::Green ? Color::Red : ca;
        ASSERT_EQ(cb, opposite) << "step " << step;
        redAgainstGreen += ca == Color::Red;
        const bool lateOn = late->currentTrafficLight != Color::None;
        ASSERT_EQ(lateOn ? late->currentTrafficLight : ca, ca) << "step " << step;
        const bool cycledBack = step >= onAgainAt;
        ASSERT_EQ(cycledBack ? cycled->currentTrafficLight : cb, cb) << "step " << step;
    }
    EXPECT_GT(redAgainstGreen, 0);
}

// Switched on anywhere in the cycle (both halves of each end colour and the amber between, on
// either walk), a light shows what one that has run since the clock's start shows, step for step.
TEST_F(TrafficLightTest, ALightSwitchedOnAnywhereInTheCycleRunsInStepWithTheClock) {
    ASSERT_LT(engine::Time::time(), 0.05f);
    TrafficLight* all[] = {MakeLight(false), MakeLight(true)};
    for (auto* light : all) light->gameObject()->SetActive(true);
    const float onAt[] = {1, 4.5f, 6, 8, 11.5f, 13, 16, 18, 20, 23.5f};
    for (const float t : onAt) {
        for (const bool redFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "on at " << t << " s of the double cycle, RedFirst " << redFirst);
            const TrafficLight* reference = all[redFirst];
            auto* late = MakeLight(redFirst);
            // The place in the 24 s double cycle (one walk each way) is read from the clock.
            const float onAtClock = std::ceil(engine::Time::time() / 24) * 24 + t;
            while (engine::Time::time() < onAtClock) Frame();
            late->gameObject()->SetActive(true);
            for (int step = 0; step < 50 * 30; ++step) {
                ASSERT_EQ(late->currentTrafficLight, reference->currentTrafficLight) << "step " << step;
                Frame();
            }
            engine::Destroy(late->gameObject());
        }
    }
}

TEST_F(TrafficLightTest, WithoutAUsableCycleNothingSwitches) {
    struct Case {
        const char* what;
        int entries;
        float time;
    };
    for (const Case c : {Case{"no entries", 0, 10}, Case{"zero times", 3, 0}}) {
        auto* go = GameObject::Create("Light");
        go->SetActive(false);
        auto* light = go->AddComponent<TrafficLight>();
        auto* lamp = GameObject::Create("Lamp", go->transform());
        for (int k = 0; k < c.entries; ++k)
            light->LightAndObjects.push_back({static_cast<Color>(k), c.time, {engine::Ptr<GameObject>(lamp)}});
        go->SetActive(true);
        Frames(20);
        EXPECT_EQ(light->currentTrafficLight, Color::None) << c.what;
        EXPECT_EQ(light->PhaseAt(3).color, Color::None) << c.what;
    }
}

}  // namespace
