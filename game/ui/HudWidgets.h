#pragma once
// Small HUD components: the weapon choice panel and its slot buttons, the models hidden while the
// player sits in a vehicle, and the object that switches itself off after a while.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"

namespace Game {
namespace Weapons {
class WeaponController;
struct WeaponSlot;
}  // namespace Weapons
namespace UI {

// On the weapon choice panel's object; bound to HUD buttons.
class ChooseWeaponPanel : public engine::Behaviour {
public:
    // Not while the player is in a vehicle; otherwise shown, and the game pauses.
    void OpenPanel();
    // Hidden, and the game resumes.
    void ClosePanel();
    // The player sits in or drives a vehicle.
    static bool PlayerInVehicle();
};

// One button per weapon slot of the current player: an unlocked slot is chosen, a locked one
// offers its unlock item.
class UIWeaponHelper : public engine::Behaviour {
public:
    int RelatedSlotIndex = 0;
    engine::Ptr<engine::Button> Button;
    engine::Ptr<engine::Image> ButtonIcon;
    engine::Ptr<engine::Image> WeaponIcon;
    engine::SpriteRef EmptySlotIcon;
    engine::Ptr<engine::GameObject> WaterMark;

    // The current player's weapon holder and the related slot of it (null without either).
    static Weapons::WeaponController* Controller();
    Weapons::WeaponSlot* RelatedSlot() const;
    // The slot has an unlock item the shop does not count as bought.
    bool IsLocked() const;
    // Interactable state, icon and watermark from the slot.
    void Refresh();
    void OnClick();

protected:
    void Start() override;
    void OnEnable() override { Refresh(); }

private:
    bool listening = false;
};

// Hides its models while the player sits in a vehicle (acts on the change only).
class HideMe : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::GameObject>> Models;
    bool isHiden = false;

protected:
    void Update() override;
};

// Switches its object off timeDelay seconds (of real time) after each enabling.
class TurnOffIn10sec : public engine::Behaviour {
public:
    float timeDelay = 5;
    bool isTimerOn = false;
    float timer = 0;

protected:
    void OnEnable() override {
        timer = timeDelay;
        isTimerOn = true;
    }
    void Update() override;
};

}  // namespace UI
}  // namespace Game
