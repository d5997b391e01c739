#pragma once
// The HUD bar of a character stat (the player's health and stamina).
//
// Built so far: the fill (the slider on the bar's object shows current / max), the bar colour and
// the blink the player's low stamina asks for (BlinkLow). The colouring, the start-up checks and
// the blink animation come with the HUD widgets.

#include <algorithm>

#include "engine/base/Math.h"
#include "engine/ui/Selectable.h"
#include "game/damage/CharacterStat.h"

namespace Game {
namespace UI {

class StatBar : public Stats::CharacterStatDisplay {
public:
    bool DoSetColor = false;
    engine::Color BarColor = engine::Color::white();
    bool DoBlink = true;
    // Blinks requested so far (the blink itself comes with the HUD widgets).
    int BlinkRequests = 0;
    engine::Color LastBlinkColor = engine::Color::white();

    float fillAmountPercent = 1;
    // The last fill fraction shown.
    float dx = 0;

    void UpdateDisplayValue() override {
        dx = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
        if (!slider) slider = GetComponent<engine::Slider>();
        if (auto* s = slider.get()) s->SetValue(fillAmountPercent * dx);
    }
    void OnChanged(float) override {
        if (DoBlink) Blink(BarColor);
    }
    // The player's low stamina: a blink in the bar's colour.
    void BlinkLow() override { Blink(BarColor); }
    void Blink(const engine::Color& color) {
        ++BlinkRequests;
        LastBlinkColor = color;
    }

private:
    engine::Ptr<engine::Slider> slider;
};

}  // namespace UI
}  // namespace Game
