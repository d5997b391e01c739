#pragma once
// The upgrade screen: tabs (UpgradePanel), one UpgradeElement button per stat, and the rule that
// spends an upgrade point on a stat level; and the level-up effect.

#include <string>
#include <vector>

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/core/StatsList.h"

namespace Game {
namespace Economy {

// The tabs of the upgrade screen.
enum class PanelsList { none = -1, MeleeWeapon = 0, RangeWeapon = 1, Fly = 2, Personage = 3, Car = 4, Defence = 5, Special = 6 };

constexpr auto EnumTableOf(PanelsList) {
    return engine::MakeEnumTable<PanelsList>("Game.Economy.PanelsList", {
        {"none", PanelsList::none},
        {"MeleeWeapon", PanelsList::MeleeWeapon},
        {"RangeWeapon", PanelsList::RangeWeapon},
        {"Fly", PanelsList::Fly},
        {"Personage", PanelsList::Personage},
        {"Car", PanelsList::Car},
        {"Defence", PanelsList::Defence},
        {"Special", PanelsList::Special},
    });
}

// One tab: what shows while it is selected and while it is not.
struct UpgradePanel {
    std::string name;
    PanelsList type = PanelsList::none;
    engine::Ptr<engine::GameObject> OnState;
    engine::Ptr<engine::GameObject> OffState;
};

class UpgradeElement;

class UpgradeManager : public engine::Behaviour {
public:
    // The highest level a stat reaches.
    static constexpr int MaxStatLevel = 5;

    std::vector<UpgradePanel> Panels;
    // The player level needed for each stat level (entry i for raising a stat from level i); a
    // stat level past the table's end needs the last entry, so the table is never read past it.
    std::vector<int> LevelPerStatLevel;

    // The first manager created; before that, the first found in the scene; else null.
    static UpgradeManager* Instance() { return instance.Get(); }

    // Spends a point on the element's stat when there are points, the level allows it and the
    // stat is below its top level; the button recolours afterwards.
    void Upgrade(UpgradeElement* element);
    void UpgradeStat(UpgradeElement* element) { Upgrade(element); }
    bool EnoughLevelForStatUping(const UpgradeElement* element) const;
    // Selects a tab: its OnState shown and OffState hidden, the reverse for every other tab.
    void SwitchBackground(PanelsList panel);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<UpgradeManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

// One upgrade button (Upgrade) or tab button (SwitchButton), bound to the screen's buttons.
class UpgradeElement : public engine::Behaviour {
public:
    PanelsList panel = PanelsList::none;
    StatsList stat = StatsList::none;
    engine::Ptr<engine::Image> ButtonImage;
    engine::Ptr<engine::Slider> progressBar;  // the stat's level

    void Upgrade();
    void SwitchButton();
    // White when the level allows the upgrade, white at alpha 0.3 when not.
    void UpdateButtonImage();

protected:
    void OnEnable() override;
};

// Shows an effect on every level-up, unless the player sits in a vehicle.
class OnLevelUpEffectEnabler : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Effect;

    void OnLevelUp();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ptr<engine::Behaviour> levelManager;
};

}  // namespace Economy
}  // namespace Game
