/*
 * Keeps the player's counted values in range and in step with the profile. A change or a set first
 * goes through the InfoItem, which records the requested difference and clamps, then through
 * ChangeTail, which may store the value and then calls the listeners. Gains of gems come back in
 * through one such listener, which adds them to the lifetime total. Awake registers the holder and
 * loads the items; until then reads give the template defaults. Unloading "Game" or "Menu" drops
 * the value listeners, so each load of those scenes adds the holder's own again.
 */
#include "game/progress/PlayerInfoManager.h"

#include <algorithm>
#include <limits>

#include "game/core/BaseProfile.h"
#include "game/ui/UIGame.h"

namespace Game {
namespace Economy {

namespace {

// A wide result brought back into the int range.
int Saturate(double v) {
    // Written as a negated test so that NaN, which fails every ordered comparison, lands here too
    // and becomes 0. Converting NaN or an out-of-range double to int would be undefined.
    if (!(v > std::numeric_limits<int>::min())) return v != v ? 0 : std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);  // toward zero
}

int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

}  // namespace

// For money at VIP level 3, 500 with the bonus gives 10 * 3 * 500 / 100 = 150, so 650 is added.
// Fractions are dropped: 5 at level 1 makes 5.5 and adds 5.
void PlayerInfoManager::InfoItem::ChangeCurrentValue(int amount, bool useVipMultipler, int vipLevel) {
    if (useVipMultipler) {
        // Single precision, step by step, as the game always computed it; the product may pass
        // the int range, so it is truncated into it rather than wrapped.
        const float bonus = vipMultipler * static_cast<float>(vipLevel) * static_cast<float>(amount) / 100.0f;
        const float total = bonus + static_cast<float>(amount);
        amount = Saturate(static_cast<double>(total));
    }
    // Recorded before the clamp: SaveRecievedGems reads it, so gems that no longer fit under the
    // limit still count as received.
    lastValueChange = amount;
    currentValue = Clamp(static_cast<std::int64_t>(currentValue) + amount, minValue, maxValue);
}

void PlayerInfoManager::InfoItem::SetCurrentValue(int value) {
    // The difference of two ints can be about twice the int range; double holds it exactly until
    // it is saturated. It must be taken before currentValue is overwritten.
    lastValueChange = Saturate(static_cast<double>(value) - static_cast<double>(currentValue));
    currentValue = Clamp(value, minValue, maxValue);
}

// Types that fall to the default case, such as gems and upgrade points, keep the struct's values:
// 0 to 1000000, 1 percent per VIP level, stored after a gain of 1.
PlayerInfoManager::InfoItem PlayerInfoManager::ItemDefaultValues(PlayerInfoType type) {
    InfoItem item;
    switch (type) {
        case PlayerInfoType::Money:
            item.maxValue = 2147000000;
            item.vipMultipler = 10.0f;
            item.changeToSave = 1000;
            break;
        case PlayerInfoType::Experience:
            item.maxValue = 1000000;
            item.vipMultipler = 20.0f;
            item.changeToSave = 1000;
            break;
        case PlayerInfoType::LvL:
            item.minValue = 1;
            item.maxValue = 50;
            item.currentValue = 1;
            break;
        case PlayerInfoType::VipLvL: item.maxValue = 10; break;
        default: break;
    }
    // Makes the start value the baseline, so a level at its start of 1 does not look like a gain
    // of 1.
    item.lastSavedValue = item.currentValue;
    return item;
}

const std::vector<PlayerInfoType> PlayerInfoManager::NotClearedInfo = {PlayerInfoType::AllReceivedGems};

// The member name is part of the save format: renaming a member in the enum table would leave its
// stored value unread.
std::string PlayerInfoManager::KeyOf(PlayerInfoType type) { return std::string(engine::ToString(type)) + "PlayerInfo"; }

void PlayerInfoManager::Awake() {
    if (!instance.Register(this)) return;  // a second holder destroys its own object
    loadedToken = engine::SceneManager::sceneLoaded().AddBound(
        this, [this](engine::Scene& s, engine::LoadSceneMode m) { OnSceneLoaded(s, m); });
    unloadedToken = engine::SceneManager::sceneUnloaded().AddBound(this, [this](engine::Scene& s) { OnSceneUnloaded(s); });
    InitInfoDictionary();
    engine::DontDestroyOnLoad(gameObject());
}

void PlayerInfoManager::OnDestroy() {
    // A rejected second holder left Awake before subscribing, so it has nothing to undo and must
    // not take the registration from the living one.
    if (instance.Registered() != this) return;
    engine::SceneManager::sceneLoaded().Remove(loadedToken);
    engine::SceneManager::sceneUnloaded().Remove(unloadedToken);
    instance.Unregister(this);
}

void PlayerInfoManager::OnApplicationPause(bool paused) {
    if (paused) SaveAllInfoValues();
}

void PlayerInfoManager::OnApplicationQuit() { SaveAllInfoValues(); }

void PlayerInfoManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    const std::string& name = scene.name();
    if (name != "Game" && name != "Menu") return;
    // Needed on each such load because OnSceneUnloaded clears the listeners. Adding it twice
    // without that clearing would count each gain of gems twice.
    AddOnValueChangedEvent(PlayerInfoType::Gems, this, &PlayerInfoManager::SaveRecievedGems);
    // In "Game" the pause panel's opening saves everything too; the HUD root has woken by now.
    if (name != "Game") return;
    if (UIGame* hud = engine::FindObjectOfType<UIGame>())
        hud->OnPausePanelOpen.AddBound(this, [this] { SaveAllInfoValues(); });
}

void PlayerInfoManager::OnSceneUnloaded(engine::Scene& scene) {
    const std::string& name = scene.name();
    if (name != "Game" && name != "Menu") return;
    for (auto& [type, event] : infoEvents) event->Clear();
    SaveAllInfoValues();
}

void PlayerInfoManager::InitInfoDictionary() {
    for (const auto& member : engine::enumTable<PlayerInfoType>.members) {
        const PlayerInfoType type = member.value;
        InfoItem copy = ItemDefaultValues(type);
        const int start = copy.currentValue;
        copy.lastSavedValue = start;
        const int stored = BaseProfile::ResolveValue<int>(KeyOf(type), start);
        // Clamps a stored number that is out of range. ChangeTail does not run here, so loading
        // calls no listener and loaded gems are not counted as received again. lastSavedValue
        // stays at the start value: after loading 5000 money, a gain of 10 is measured from 0,
        // passes the threshold of 1000 and is stored at once.
        copy.SetCurrentValue(stored);
        InfoItems[type] = copy;
    }
}

// Inserts the template for a missing type, so the caller can write through the reference. Entries
// of a std::map do not move, so the reference ChangeTail holds survives insertions made by its
// listeners.
PlayerInfoManager::InfoItem& PlayerInfoManager::ItemOf(PlayerInfoType type) {
    auto it = InfoItems.find(type);
    if (it == InfoItems.end()) it = InfoItems.emplace(type, ItemDefaultValues(type)).first;
    return it->second;
}

const PlayerInfoManager::InfoItem* PlayerInfoManager::FindItem(PlayerInfoType type) const {
    auto it = InfoItems.find(type);
    return it == InfoItems.end() ? nullptr : &it->second;
}

int PlayerInfoManager::GetInfoValue(PlayerInfoType type) const {
    const InfoItem* item = FindItem(type);
    // Reading inserts nothing; a level asked for before loading is the template's 1, not 0.
    return item ? item->currentValue : ItemDefaultValues(type).currentValue;
}

int PlayerInfoManager::GetMaxValue(PlayerInfoType type) const {
    const InfoItem* item = FindItem(type);
    return item ? item->maxValue : ItemDefaultValues(type).maxValue;
}

float PlayerInfoManager::GetVipMult(PlayerInfoType type) const {
    const InfoItem* item = FindItem(type);
    const float mult = item ? item->vipMultipler : ItemDefaultValues(type).vipMultipler;
    return mult * static_cast<float>(GetInfoValue(PlayerInfoType::VipLvL));
}

void PlayerInfoManager::SetInfoValue(PlayerInfoType type, int value) {
    ItemOf(type).SetCurrentValue(value);
    ChangeTail(type);
}

void PlayerInfoManager::ChangeInfoValue(PlayerInfoType type, int amount, bool useVipMultipler) {
    // Read before the change, so a change of the VIP level itself is computed with the old level.
    const int vip = GetInfoValue(PlayerInfoType::VipLvL);
    ItemOf(type).ChangeCurrentValue(amount, useVipMultipler, vip);
    ChangeTail(type);
}

void PlayerInfoManager::ChangeTail(PlayerInfoType type) {
    InfoItem& item = ItemOf(type);
    // With money last stored here at 2000, 2999 waits and 3000 is stored. After spending below
    // that mark the difference is negative and nothing is stored, which is why payments need
    // SavePaidValue. The subtraction is widened so it cannot overflow.
    if (static_cast<std::int64_t>(item.currentValue) - item.lastSavedValue >= item.changeToSave) {
        BaseProfile::StoreValue(item.currentValue, KeyOf(type));
        item.lastSavedValue = item.currentValue;
    }
    auto it = infoEvents.find(type);
    if (it != infoEvents.end()) it->second->Invoke(item.currentValue);
}

engine::Event<int>& PlayerInfoManager::Events(PlayerInfoType type) {
    auto& slot = infoEvents[type];
    if (!slot) slot = std::make_unique<engine::Event<int>>();
    return *slot;
}

void PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, engine::Object* owner, OnInfoValueChanged listener) {
    if (owner) Events(type).AddBound(owner, std::move(listener));
    else Events(type).Add(std::move(listener));
}

std::size_t PlayerInfoManager::ListenerCount(PlayerInfoType type) const {
    auto it = infoEvents.find(type);
    return it == infoEvents.end() ? 0 : it->second->Count();
}

void PlayerInfoManager::SaveAllInfoValues() {
    if (instance.Registered() != this) return;
    for (const auto& [type, item] : InfoItems) BaseProfile::StoreValue(item.currentValue, KeyOf(type));
}

void PlayerInfoManager::SavePaidValue(PlayerInfoType type) {
    InfoItem& item = ItemOf(type);
    BaseProfile::StoreValue(item.currentValue, KeyOf(type));
    // Lowers the baseline after a payment: with money stored at 5000 and 2000 spent, the next
    // store by threshold comes at 4000 instead of 6000.
    item.lastSavedValue = item.currentValue;
}

void PlayerInfoManager::SaveRecievedGems(int) {
    // The argument is the new balance, not the gain, so the gain is taken from the item. Spending
    // gives a negative change and leaves the total alone.
    const InfoItem& gems = ItemOf(PlayerInfoType::Gems);
    if (gems.lastValueChange <= 0) return;
    const std::int64_t total = static_cast<std::int64_t>(AllRecievedGems()) + gems.lastValueChange;
    // The minimum only makes the cast valid; the set then clamps to the type's own limit of
    // 1000000. It changes another type, so this listener on Gems is not called again.
    SetAllRecievedGems(static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max())));
}

void PlayerInfoManager::ClearPlayerInfo() {
    for (const auto& member : engine::enumTable<PlayerInfoType>.members) {
        const PlayerInfoType type = member.value;
        if (std::find(NotClearedInfo.begin(), NotClearedInfo.end(), type) != NotClearedInfo.end()) continue;
        BaseProfile::ClearValue(KeyOf(type));
    }
    // Gems already spent come back: with 80 received and 50 spent, the reset leaves 80 gems.
    const int received = BaseProfile::ResolveValue<int>(KeyOf(PlayerInfoType::AllReceivedGems), 0);
    BaseProfile::StoreValue(received, KeyOf(PlayerInfoType::Gems));
    // Without reloading, the next full save would write the old values over the reset. Listeners
    // are not told of the reloaded values.
    if (PlayerInfoManager* holder = instance.Registered()) holder->InitInfoDictionary();
}

}  // namespace Economy
}  // namespace Game
