/*
 * Keeps a sound toggle and a volume slider in step with SoundManager, which holds a volume per
 * type. The toggle follows volume changes through a registered callback and writes back when the
 * player switches it. Display updates go through the setters that do not notify, so they do not
 * come back as new choices.
 */
#include "game/ui/SoundSettings.h"

namespace Game {

engine::Toggle* SoundButtonToggle::TheToggle() {
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    return toggle.get();
}

void SoundButtonToggle::Awake() {
    engine::Ptr<SoundButtonToggle> self(this);
    SoundManager::Instance().AddValueChangeByType(Type, this, [self](float value) {
        if (self) self->Show(value);
    });
    if (engine::Toggle* t = TheToggle())
        t->onValueChanged.Add([self](bool checked) {
            if (self) self->ToggleAction(checked);
        });
}

void SoundButtonToggle::Start() { Show(SoundManager::Instance().GetValueByType(Type)); }

void SoundButtonToggle::Show(float value) {
    // Without notify: showing the volume is not a choice of the player's.
    if (engine::Toggle* t = TheToggle()) t->SetIsOnWithoutNotify(value > 0);
}

void SoundButtonToggle::ToggleAction(bool isChecked) {
    SoundManager& sound = SoundManager::Instance();
    const float current = sound.GetValueByType(Type);
    // Checking keeps a volume that is already audible: 0.4 stays 0.4, while 0 becomes
    // DefaultOnValue. Unchecking gives 0.
    const float value = isChecked ? (current > 0 ? current : DefaultOnValue) : 0;
    sound.SetValueByType(value, Type);
    engine::Slider* slider = ValueSlider.get();
    if (!slider) return;
    // A slider already on the right side of zero is left alone.
    if (!isChecked && slider->value() > 0) slider->SetValueWithoutNotify(0);
    else if (isChecked && slider->value() == 0) slider->SetValueWithoutNotify(value);
}

void SoundSliderController::Awake() {
    if (auto* slider = GetComponent<engine::Slider>())
        slider->SetValueWithoutNotify(SoundManager::Instance().GetValueByType(SoundType));
}

}  // namespace Game
