/*
 * Supplies two behaviours that leave evidence of when the engine called them. One tallies its
 * fixed and regular updates. The other offers a sequence for each kind of wait, which a test
 * starts with StartCoroutine and then judges by the text in `events`, usually a word and the frame
 * number, such as "seconds@4". That second one also takes messages by name, while the first
 * declares no table.
 */
#pragma once
// Stand-in behaviours for the time and sequence tests: one counts its per-frame hooks, one runs
// sequences of every wait kind and writes what each saw.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"

namespace scene_test {

using namespace engine;
using Strings = std::vector<std::string>;

class Counter : public Behaviour {
public:
    int fixed = 0, updates = 0;
    // One entry per Update, so its size equals `updates`.
    std::vector<float> deltas;
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        ++updates;
        deltas.push_back(Time::deltaTime());
    }
};

// A behaviour whose sequences write what they saw into `events`.
class Runner : public Behaviour {
public:
    Strings events;
    int calls = 0;
    void Ping() { events.push_back("Ping@" + std::to_string(Time::frameCount())); }
    void Tick() { ++calls; }
    ENGINE_MESSAGES(Behaviour, {"Ping", &Runner::Ping}, {"Tick", &Runner::Tick})


    Coroutine Seconds(float s) {
        // Written before the first wait, so a test can see that starting a sequence runs its body
        // at once up to that wait.
        events.push_back("begin");
        co_await WaitForSeconds(s);
        events.push_back("seconds@" + std::to_string(Time::frameCount()));
    }
    Coroutine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        events.push_back("realtime@" + std::to_string(Time::frameCount()));
    }
    Coroutine Frames(int n) {
        // With n = 0 there is no wait, and the event is written during the start itself.
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        events.push_back("frames@" + std::to_string(Time::frameCount()));
    }
    Coroutine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        events.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    Coroutine Fixed() {
        co_await WaitForFixedUpdate{};
        events.push_back(std::string("fixed:") + (Time::inFixedTimeStep() ? "in" : "out"));
    }
    // The flag is read through the pointer each time the condition is asked, so it must outlive
    // the sequence.
    Coroutine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        events.push_back("until@" + std::to_string(Time::frameCount()));
    }
    // Writes its first "tick" on starting and has no end of its own; it must be stopped from
    // outside.
    Coroutine Forever() {
        for (;;) {
            events.push_back("tick");
            co_await NextFrame{};
        }
    }
    // Takes a pointer because the handle exists only once StartCoroutine has returned. The first
    // wait gives the caller time to store it.
    Coroutine StopsItself(CoroutineHandle* self) {
        co_await NextFrame{};
        events.push_back("a");
        // The call returns normally and the body runs on to the next wait; being stopped means
        // that it is not resumed from there.
        StopCoroutine(*self);
        co_await NextFrame{};
        events.push_back("never");
    }
    Coroutine WaitsFor(CoroutineHandle other) {
        co_await other;
        events.push_back("joined@" + std::to_string(Time::frameCount()));
    }
};

}  // namespace scene_test
