#pragma once
// The settings screen's sound switches: a toggle per sound type that is on exactly while the
// type's volume is above 0, and the slider beside it that starts at the current volume. The
// toggle turns a silent type back on at half volume and moves its slider along.

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/SoundManager.h"

namespace Game {

class SoundButtonToggle : public engine::Behaviour {
public:
    static constexpr float DefaultOnValue = 0.5f;

    engine::Ptr<engine::Slider> ValueSlider;  // optional
    SoundManager::SoundType Type = SoundManager::SoundType::Sound;

    // Bound to the toggle on this object when created: on keeps a positive volume or sets DefaultOnValue, off sets 0; the
    // slider follows (off moves a positive slider to 0, on moves a slider at 0 to the value).
    void ToggleAction(bool isChecked);

protected:
    // Listens to the type's volume changes and to the toggle.
    void Awake() override;
    void Start() override;

private:
    void Show(float value);
    engine::Toggle* TheToggle();

    engine::Ptr<engine::Toggle> toggle;
};

class SoundSliderController : public engine::Behaviour {
public:
    SoundManager::SoundType SoundType = SoundManager::SoundType::Sound;

protected:
    // The slider on this object takes the type's current volume.
    void Awake() override;
};

}  // namespace Game
