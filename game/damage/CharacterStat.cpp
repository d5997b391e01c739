/*
 * Keeps a stat's value within its range and pushes it to the bound display, if there is one.
 * Direct changes show at once, while regeneration runs on physics steps and shows through a slower
 * job. The display keeps its own copy of value and maximum, so a new maximum reaches it only
 * through a setup call or SetMax.
 */
#include "game/damage/CharacterStat.h"

#include <algorithm>

namespace Game {
namespace Stats {

void CharacterStatDisplay::Awake() {
    if (DoSlowUpdate) InvokeRepeating([this] { UpdateDisplayValue(); }, SlowUpdateRate, SlowUpdateRate);
}

void CharacterStatDisplay::Setup(float maxValue, float currentValue) {
    // The maximum goes first because SetCurrent clamps against it: with an old max of 100,
    // Setup(200, 150) would otherwise show 100.
    if (maxValue > 0) max = maxValue;
    SetCurrent(currentValue);
}

void CharacterStatDisplay::SetMax(float value) {
    // Neither clamps `current` again nor redraws; the new limit shows at the next refresh.
    if (value > 0) max = value;
}

void CharacterStatDisplay::SetCurrent(float value) {
    current = max > 0 ? std::clamp(value, 0.0f, max) : value;
    UpdateDisplayValue();
}

void CharacterStat::Setup() { Setup(Max, Max); }

void CharacterStat::Setup(float current, float max) {
    if (max > 0 && max != Max) Max = max;
    Current = current;
    // The display's Setup takes the maximum first, the reverse of this method's parameters.
    if (auto* d = StatDisplay.get()) d->Setup(max, current);
}

void CharacterStat::Change(float amount) {
    Current = std::max(std::min(Current + amount, Max), 0.0f);
    if (auto* d = StatDisplay.get()) {
        d->SetCurrent(Current);
        // At 90 of 100, Change(30) stores 100 but reports 30 here.
        d->OnChanged(amount);
    }
}

void CharacterStat::SetAmount(float amount) {
    Current = std::max(std::min(Current + amount, Max), 0.0f);
    ShowCurrent();
}

void CharacterStat::Set(float value) {
    Current = std::max(std::min(value, Max), 0.0f);
    ShowCurrent();
}

float CharacterStat::RegenModifier() {
    if (regenStore == 0) regenStore = RegenPerSecond * engine::Time::fixedDeltaTime();
    return regenStore;
}

void CharacterStat::DoFixedUpdate() {
    // This call also fills regenStore, which the addition below uses directly.
    if (RegenModifier() == 0) return;
    // The job captures `this`, so it must never be carried over to another stat; copies drop it
    // for that reason.
    if (!slowUpdateProc) slowUpdateProc.emplace([this] { ShowCurrent(); }, 1.0f);
    if (Current >= Max) {
        Current = Max;
    } else {
        // With 10 per second and a 0.02 s step this adds 0.2, so 99.9 of 100 becomes 100.1 until
        // the next step sets it to 100.
        Current += regenStore;
        slowUpdateProc->ProceedOnFixedUpdate();
    }
}

void CharacterStat::ShowCurrent() const {
    if (auto* d = StatDisplay.get()) d->SetCurrent(Current);
}

}  // namespace Stats
}  // namespace Game
