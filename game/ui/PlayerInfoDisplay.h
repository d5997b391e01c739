#pragma once
// The HUD's views of the player's values (money, gems, experience, level, VIP level, upgrade
// points): each subscribes to changes of its value when created, bound to itself, shows the
// current value at once and every change after.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/progress/PlayerInfoManager.h"

namespace Game {
namespace UI {

class PlayerInfoDisplayBase : public engine::Behaviour {
public:
    int InfoValue = 0;

    virtual Economy::PlayerInfoType GetInfoType() const = 0;
    virtual void Display() = 0;

    // A change: kept and shown.
    void OnValueChanged(int value) {
        InfoValue = value;
        Display();
    }

protected:
    void Awake() override;
};

class PlayerIntInfoDisplay : public PlayerInfoDisplayBase {
public:
    Economy::PlayerInfoType InfoType = Economy::PlayerInfoType::Money;
    engine::Ptr<engine::Text> TextLink;
    std::string BeforeText;

    // The prefix shown before a value of that type ("" for none).
    static const char* Prefix(Economy::PlayerInfoType type);

    Economy::PlayerInfoType GetInfoType() const override { return InfoType; }
    // BeforeText + the type's prefix + the value.
    void Display() override;
};

class PlayerExperienceDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ptr<engine::Slider> SliderLink;
    engine::Ptr<engine::Text> TextLink;

    Economy::PlayerInfoType GetInfoType() const override { return Economy::PlayerInfoType::Experience; }
    // "value/need" and the slider filled to the need of the next level.
    void Display() override;
    // The experience the current level needs to be left.
    static int ExperienceNeeded();
};

class PlayerVipLevelDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ptr<engine::Image> ImageLink;

    Economy::PlayerInfoType GetInfoType() const override { return Economy::PlayerInfoType::VipLvL; }
    // Above level 0: the icon of the shop's VIP bonus of that level. At level 0 the image is not
    // drawn (it has no icon to show).
    void Display() override;
};

// Shown exactly while the player has upgrade points to spend.
class LevelUpedButton : public engine::Behaviour {
protected:
    void Awake() override;

private:
    void Refresh(int points);
};

}  // namespace UI
}  // namespace Game
