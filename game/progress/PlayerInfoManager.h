#pragma once
// The player's seven counted values: money, gems, experience, level, VIP level, upgrade points
// and the total of gems ever received. One holder lives for the whole run (it is moved to the
// persistent scene; a second one destroys its own object), keeps each value in its range, applies
// the VIP bonus to earnings, stores the values in the profile and tells listeners of every change.
//
// Stored keys: the type's member name followed by "PlayerInfo" ("MoneyPlayerInfo", ...), ints.
// A change stores its value at once only after a gain of at least the value's threshold since the
// last such store (1000 for money and experience, 1 for the others); the full save stores all
// seven when a "Game" or "Menu" scene unloads, when the application pauses or quits and when the
// pause panel opens. A purchase or a paid upgrade stores what it paid at once (SavePaidValue), so
// a crash after it cannot hand the price back.
//
// Arithmetic: the VIP bonus is computed in single precision as the game always has; the sum
// before the clamp is computed wide, so no change can wrap around the int range.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Economy {

enum class PlayerInfoType {
    Money = 0,
    Gems = 1,
    Experience = 2,
    LvL = 3,
    VipLvL = 4,
    UpgradePoints = 5,
    AllReceivedGems = 6,
};

constexpr auto EnumTableOf(PlayerInfoType) {
    return engine::MakeEnumTable<PlayerInfoType>("Game.Economy.PlayerInfoType", {
        {"Money", PlayerInfoType::Money},
        {"Gems", PlayerInfoType::Gems},
        {"Experience", PlayerInfoType::Experience},
        {"LvL", PlayerInfoType::LvL},
        {"VipLvL", PlayerInfoType::VipLvL},
        {"UpgradePoints", PlayerInfoType::UpgradePoints},
        {"AllReceivedGems", PlayerInfoType::AllReceivedGems},
    });
}

class PlayerInfoManager : public engine::Behaviour {
public:
    // A listener gets the new value.
    using OnInfoValueChanged = std::function<void(int)>;

    // One counted value.
    struct InfoItem {
        int minValue = 0;
        int maxValue = 1000000;
        float vipMultipler = 1;  // bonus in percent per VIP level
        int changeToSave = 1;    // the gain since the last store that stores at once
        int currentValue = 0;
        int lastSavedValue = 0;   // the value at the last store made by a change
        int lastValueChange = 0;  // the last change asked for, after the bonus, before the clamp

        int Value() const { return currentValue; }
        // Adds `amount` (with the bonus of `vipLevel` when asked) and clamps.
        void ChangeCurrentValue(int amount, bool useVipMultipler, int vipLevel);
        // To exactly `value`, clamped; lastValueChange = value - the old value.
        void SetCurrentValue(int value);
    };

    // The template of a type (ItemDefaultValues): range, bonus, threshold and start value.
    static InfoItem ItemDefaultValues(PlayerInfoType type);
    // Types the progress reset keeps: the total of gems received.
    static const std::vector<PlayerInfoType> NotClearedInfo;
    // The stored key: the member name followed by "PlayerInfo".
    static std::string KeyOf(PlayerInfoType type);

    // Throws "PlayerInfoManager is not initialized" when none lives.
    static PlayerInfoManager* Instance() { return instance.Get(); }
    static bool Exists() { return instance.Registered() != nullptr; }

    // The current values; a set changes to exactly the value (clamped, no bonus), then the tail.
    static int Money() { return Instance()->GetInfoValue(PlayerInfoType::Money); }
    static void SetMoney(int v) { Instance()->SetInfoValue(PlayerInfoType::Money, v); }
    static int Gems() { return Instance()->GetInfoValue(PlayerInfoType::Gems); }
    static void SetGems(int v) { Instance()->SetInfoValue(PlayerInfoType::Gems, v); }
    static int Experience() { return Instance()->GetInfoValue(PlayerInfoType::Experience); }
    static void SetExperience(int v) { Instance()->SetInfoValue(PlayerInfoType::Experience, v); }
    static int Level() { return Instance()->GetInfoValue(PlayerInfoType::LvL); }
    static void SetLevel(int v) { Instance()->SetInfoValue(PlayerInfoType::LvL, v); }
    static int VipLevel() { return Instance()->GetInfoValue(PlayerInfoType::VipLvL); }
    static void SetVipLevel(int v) { Instance()->SetInfoValue(PlayerInfoType::VipLvL, v); }
    static int UpgradePoints() { return Instance()->GetInfoValue(PlayerInfoType::UpgradePoints); }
    static void SetUpgradePoints(int v) { Instance()->SetInfoValue(PlayerInfoType::UpgradePoints, v); }
    static int AllRecievedGems() { return Instance()->GetInfoValue(PlayerInfoType::AllReceivedGems); }
    static void SetAllRecievedGems(int v) { Instance()->SetInfoValue(PlayerInfoType::AllReceivedGems, v); }

    int GetInfoValue(PlayerInfoType type) const;
    int GetMaxValue(PlayerInfoType type) const;
    // vipMultipler x the VIP level: the bonus in percent earnings of that type get.
    float GetVipMult(PlayerInfoType type) const;
    void SetInfoValue(PlayerInfoType type, int value);
    // Adds `amount` (with the VIP bonus when asked), then the tail.
    void ChangeInfoValue(PlayerInfoType type, int amount, bool useVipMultipler);

    // Appends a listener bound to `owner`: once the owner is destroyed it is never called. No
    // check for duplicates. A null owner binds the listener to nothing (it lives until the
    // listeners are dropped at the scene's end).
    void AddOnValueChangedEvent(PlayerInfoType type, engine::Object* owner, OnInfoValueChanged listener);
    template <class T>
    void AddOnValueChangedEvent(PlayerInfoType type, T* target, void (T::*method)(int)) {
        Events(type).Add(target, method);
    }
    // Live listeners of a type.
    std::size_t ListenerCount(PlayerInfoType type) const;

    // Stores every value (only the registered holder does); lastSavedValue stays.
    void SaveAllInfoValues();
    // Stores the value of `type` at once and counts it as saved: what a purchase or a paid
    // upgrade paid must not wait for the next full save.
    void SavePaidValue(PlayerInfoType type);
    // The listener on Gems that adds every gain of gems to the total received.
    void SaveRecievedGems(int newValue);

    // The progress reset: clears every stored value but the total of gems received, stores that
    // total as the gems, and loads the holder again when there is one.
    static void ClearPlayerInfo();

    std::map<PlayerInfoType, InfoItem> InfoItems;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Loads every type, in order of value, from its template and the stored int.
    void InitInfoDictionary();
    // Save by threshold, then the listeners in the order added.
    void ChangeTail(PlayerInfoType type);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene& scene);
    engine::Event<int>& Events(PlayerInfoType type);
    InfoItem& ItemOf(PlayerInfoType type);
    const InfoItem* FindItem(PlayerInfoType type) const;

    std::map<PlayerInfoType, std::unique_ptr<engine::Event<int>>> infoEvents;
    engine::EventToken loadedToken = 0, unloadedToken = 0;

    static inline engine::SceneSingleton<PlayerInfoManager> instance{{.second = engine::WhenSecond::DestroyNewcomer}};
};

}  // namespace Economy
}  // namespace Game
