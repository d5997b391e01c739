#pragma once
// The HUD bar of a character stat (the player's health and stamina).
//
// Built so far: the bar colour and the blink the player's low stamina asks for (BlinkLow). The bar's slider,
// fill and blink animation come with the HUD widgets.

#include "engine/base/Math.h"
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

    void UpdateDisplayValue() override {}
    void OnChanged(float) override {
        if (DoBlink) Blink(BarColor);
    }
    // The player's low stamina: a blink in the bar's colour.
    void BlinkLow() override { Blink(BarColor); }
    void Blink(const engine::Color& color) {
        ++BlinkRequests;
        LastBlinkColor = color;
    }
};

}  // namespace UI
}  // namespace Game
