#pragma once
// Converts an old version's saved progress once: the old per-weapon ownership flags become money,
// money and experience are rescaled, the rest of the progress is wiped, and the raw preference
// "VersionKey" marks the save as current so the conversion never runs again. A fresh profile is
// marked too, so progress earned after the first start is never taken for an old save.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"

namespace Game {

class SyncStoredData : public engine::Behaviour {
public:
    static constexpr const char* VersionPreference = "VersionKey";

    bool work = false;
    std::string VersionKey;
    float MoneyExchangeRate = 1;
    float ExpExchangeRate = 1;
    engine::Ptr<engine::Text> debug;
    engine::Ptr<engine::GameObject> Panel;

    // The progress wipe (a button's action).
    void ClearAllPrefs();
    void DisablePanel();

    // What the last start found and made.
    std::int64_t CurrentMoney() const { return currentMoney; }
    int CurrentExp() const { return currentExp; }
    int CurrentSP() const { return currentSP; }
    int NewMoney() const { return newMoney; }
    int NewExp() const { return newExp; }
    const std::vector<std::string>& WeaponNames() const { return WeaponsNames; }

    // value x rate truncated toward zero, computed in double and kept inside the int range.
    static int Convert(std::int64_t value, float rate);

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowText(const std::string& text);

    std::int64_t currentMoney = 0;  // wide: a refund for every legacy weapon on top of the money
    int currentExp = 0, currentSP = 0;
    int newMoney = 0, newExp = 0;
    std::vector<std::string> WeaponsNames;
};

}  // namespace Game
