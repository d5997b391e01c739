#pragma once
// A clamped value with optional regeneration: the health of every hit entity and the player's
// stamina. A stat may be bound to a display, which it keeps informed; the concrete bars and
// texts are HUD widgets built on CharacterStatDisplay.

#include <optional>
#include <string>

#include "engine/base/Object.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Stats {

// An on-screen view of one stat. Setting the current value refreshes it at once; with
// DoSlowUpdate it also refreshes every SlowUpdateRate seconds, the first time one period after
// it was created.
class CharacterStatDisplay : public engine::Behaviour {
public:
    float current = 0;
    float max = 100;
    bool DoSlowUpdate = false;
    float SlowUpdateRate = 0.5f;

    // The maximum only when > 0, then the current value.
    void Setup(float maxValue, float currentValue);
    // Only when > 0.
    void SetMax(float value);
    // Clamped to 0..max while max > 0 (unclamped otherwise), then shown.
    void SetCurrent(float value);

    // Shows `current` of `max`.
    virtual void UpdateDisplayValue() = 0;
    // Reacts to a change of `amount` (e.g. blinks).
    virtual void OnChanged(float amount) = 0;
    // The stat runs low: a view that can blink does so in its own colour; by default nothing.
    virtual void BlinkLow() {}

protected:
    void Awake() override;
    void Start() override {}
    void OnEnable() override {}
};

class CharacterStat {
public:
    CharacterStat() = default;
    CharacterStat(std::string name, float max, float regenPerSecond)
        : Name(std::move(name)), Max(max), RegenPerSecond(regenPerSecond) {}
    // A copy takes the values and the display, not the display job (it is made again on the
    // copy's first regenerating step).
    CharacterStat(const CharacterStat& o)
        : Name(o.Name), Max(o.Max), Current(o.Current), RegenPerSecond(o.RegenPerSecond), StatDisplay(o.StatDisplay),
          regenStore(o.regenStore) {}
    CharacterStat& operator=(const CharacterStat& o) {
        if (this != &o) {
            Name = o.Name;
            Max = o.Max;
            Current = o.Current;
            RegenPerSecond = o.RegenPerSecond;
            StatDisplay = o.StatDisplay;
            regenStore = o.regenStore;
            slowUpdateProc.reset();
        }
        return *this;
    }

    std::string Name;
    float Max = 100;
    float Current = 0;
    float RegenPerSecond = 0;
    engine::Ptr<CharacterStatDisplay> StatDisplay;

    // Current = Max.
    void Setup();
    // Max = max only when max > 0 and different; Current = current as given (no clamp); the
    // display gets the maximum (when > 0) and the current value.
    void Setup(float current, float max);
    // Current + amount clamped to 0..Max (the upper bound first); the display gets the value and
    // OnChanged with the requested amount.
    void Change(float amount);
    // As Change, without OnChanged.
    void SetAmount(float amount);
    // Current = value clamped to 0..Max; the display gets the value.
    void Set(float value);

    // The per-physics-step amount, RegenPerSecond x the fixed step, computed on first read and
    // kept while it is not 0 (so a later change of RegenPerSecond waits until it is).
    float RegenModifier();

    // Regeneration; the owner calls it once per physics step. At Max it only holds Current at
    // Max; below, it adds the per-step amount without an upper clamp (the next step clamps) and
    // advances the 1 s job that refreshes the display.
    void DoFixedUpdate();

    // The display job exists once the stat has regenerated for a step.
    bool HasDisplayJob() const { return slowUpdateProc.has_value(); }

private:
    void ShowCurrent() const;

    float regenStore = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
};

}  // namespace Stats
}  // namespace Game
