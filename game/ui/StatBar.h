#pragma once
// The views of a character stat: the HUD bar (the player's health and stamina), the HUD text and
// the bar floating over a world object (the NPCs' health).
//
// They hang on the stat's display hooks: the stat sends its value, the view shows it; a bar blinks
// on every change. A blink asked for while the bar is hidden plays when it shows again.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/Math.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAll.h"
#include "game/damage/CharacterStat.h"

namespace Game {
namespace UI {

class StatBar : public Stats::CharacterStatDisplay {
public:
    bool DoSetColor = false;
    engine::Color BarColor = engine::Color::white();
    float fillAmountPercent = 1;
    bool DoBlink = true;
    // Found among the children when not set: a state machine with the trigger "Blink".
    engine::Ptr<engine::Animator> BlinkingAnimator;
    engine::Ptr<engine::Slider> slider;
    engine::Ptr<engine::Image> fillImage;
    engine::Ptr<engine::Image> blinkingImage;
    bool delayedBlink = false;
    // The last fill fraction shown.
    float dx = 0;

    // Blinks asked for so far, and the last colour asked.
    int BlinkRequests = 0;
    engine::Color LastBlinkColor = engine::Color::white();

    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;
    // The player's low stamina: a blink in the bar's colour.
    void BlinkLow() override { Blink(BarColor); }
    void Blink(const engine::Color& color);
    void BlinkRed() { Blink(engine::Color::red()); }
    void BlinkGreen() { Blink(engine::Color::green()); }

protected:
    void Awake() override;
    // A blink asked for while hidden plays in the first frame shown (after the enable hooks of
    // the bar's children, whose animator would forget a trigger set before its own).
    void Update() override;
};

class StatText : public Stats::CharacterStatDisplay {
public:
    engine::Ptr<engine::Text> text;

    // The current value without decimals.
    void UpdateDisplayValue() override;
    void OnChanged(float) override {}

protected:
    void Awake() override;
};

class WorldStatBar : public Stats::CharacterStatDisplay {
public:
    // The camera the bar faces; the main camera when not set.
    engine::Ptr<engine::Transform> CamTrf;
    // Scaled across by the fraction.
    engine::Ptr<engine::Transform> SpriteFrontTrf;
    // The first 3D text among the children when not set.
    engine::Ptr<engine::TextMesh> TextMesh;
    float percentage = 0;
    // Switched together; the direct children when none are given.
    std::vector<engine::Ptr<engine::GameObject>> Children;
    bool isSetActive = true;

    // Hidden at 0 and when full; otherwise the fraction, "NN%" and facing the camera.
    void UpdateDisplayValue() override;
    void OnChanged(float) override {}

protected:
    void Start() override;

private:
    void SetShown(bool shown);
    bool defaultsTaken = false;
    void TakeDefaults();
};

}  // namespace UI
}  // namespace Game
