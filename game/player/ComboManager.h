#pragma once
// Kill combos: chains of kills in quick succession, per weapon and overall, with their buffs and
// the on-screen combo meter.
//
// Built so far: the two chain callbacks that a combo quest task listens to and the meter it
// switches. Counting the chains and their buffs comes with the combos.

#include <string>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/WeaponNameList.h"

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Players {

class ComboManager : public engine::Behaviour {
public:
    struct ComboInfo {
        Weapons::WeaponNameList WeaponNameInList = Weapons::WeaponNameList::None;
        int ComboMultiplier = 0;  // the chain's length
        engine::Ptr<Damage::HitEntity> LastVictim;
    };
    using ComboDelegate = engine::Event<const ComboInfo&>;

    ComboDelegate OverallComboEvent;
    ComboDelegate WeaponComboEvent;

    // The registered manager, else the first in the loaded scenes, else null.
    static ComboManager* Instance() { return instance.Get(); }

    // Shows "X<comboMult> COMBO with <weaponName>", or hides the meter with turnOff.
    void UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff) {
        meterShown = !turnOff;
        meterText = turnOff ? std::string() : "X" + std::to_string(comboMult) + " COMBO with " + weaponName;
    }
    bool MeterShown() const { return meterShown; }
    const std::string& MeterText() const { return meterText; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<ComboManager> instance{{.missing = engine::WhenMissing::FindInScene}};
    bool meterShown = false;
    std::string meterText;
};

}  // namespace Players
}  // namespace Game
