/*
 * Carries the untyped half of the profile: the header's templates turn values into text and back,
 * while StoreText and Read here exchange that text with the preference store. openGroups is the
 * state they share with StoreGroup; while it is above 0, StoreText leaves its writes pending and
 * the last group to end flushes them. The wipe works from a registry that must be filled before it
 * runs, since it deletes only the keys found there.
 */
#include "game/core/BaseProfile.h"

#include <algorithm>

#include "engine/platform/PreferenceStore.h"
#include "game/core/SystemSettingsList.h"

namespace Game {

BaseProfile::NullValueStoredExeption::NullValueStoredExeption()
    : engine::Exception("Exception of type 'BaseProfile+NullValueStoredExeption' was thrown.") {}

BaseProfile::NullValueException::NullValueException(const std::string& storedKey)
    : engine::Exception("BaseProfile: null value read as a value type, key = " + storedKey) {}

void BaseProfile::StoreText(const std::string& text, const std::string& key) {
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    store.SetString(StoredKey(key), text);
    if (openGroups == 0) store.Flush();
}

BaseProfile::StoreGroup::StoreGroup() { ++openGroups; }

BaseProfile::StoreGroup::~StoreGroup() {
    if (!open_) return;
    --openGroups;
    if (openGroups == 0) engine::PreferenceStore::FlushDefault();
}

void BaseProfile::StoreGroup::Close() {
    if (!open_) return;
    // Marked closed before the flush: if Flush throws, the destructor still runs and must not
    // lower openGroups a second time.
    open_ = false;
    if (--openGroups == 0) engine::PreferenceStore::Default().Flush();
}

std::optional<engine::StoredValue> BaseProfile::Read(const std::string& key) {
    std::string text = engine::PreferenceStore::Default().GetString(StoredKey(key));
    try {
        return PelixSerializier::JSONDeserialize(text);
    } catch (const engine::JsonError&) {
        return std::nullopt;
    }
}

void BaseProfile::LogLoadError(const std::string& key) {
    engine::Debug::Log("BaseProfile: Error loading value with key = {0}", StoredKey(key));
}

void BaseProfile::ClearValue(const std::string& key) { engine::PreferenceStore::Default().DeleteKey(StoredKey(key)); }

void BaseProfile::ClearArrayKeys(const std::string& key) {
    // An absent count is stored as 0 by this read, and the method then ends. With a count of 3
    // under key A it deletes A0, A1 and A2 and stores 0 under ALength.
    int n = ResolveValue<int>(key + ArrayLengthInteline, 0);
    if (n == 0) return;
    for (int i = 0; i < n; ++i) ClearValue(key + std::to_string(i));
    StoreValue(0, key + ArrayLengthInteline);
}

void BaseProfile::ClearProfile() { engine::PreferenceStore::Default().DeleteAll(); }

namespace {

struct WipedKey {
    BaseProfile::WipeStep step;
    std::string key;
    bool array;
};

// Registered once per run, in registration order.
std::vector<WipedKey>& WipedKeys() {
    // A local static is built on first use, so keys can be registered even while other statics are
    // being initialised.
    static std::vector<WipedKey> keys;
    return keys;
}

void RegisterWiped(BaseProfile::WipeStep step, const std::string& key, bool array) {
    // Step, key and kind must all match to count as a duplicate; the same key under another step
    // is kept as a separate entry.
    for (const WipedKey& k : WipedKeys())
        if (k.step == step && k.key == key && k.array == array) return;
    WipedKeys().push_back(WipedKey{step, key, array});
}

}  // namespace

void BaseProfile::RegisterWipedValue(WipeStep step, const std::string& key) { RegisterWiped(step, key, false); }

void BaseProfile::RegisterWipedArray(WipeStep step, const std::string& key) { RegisterWiped(step, key, true); }

void BaseProfile::ClearBaseProfileWithoutSystemSettings() {
    std::vector<WipedKey> keys = WipedKeys();
    // The sort is stable so that keys of one step keep their registration order, and it works on a
    // copy so that the registry itself stays as registered.
    std::stable_sort(keys.begin(), keys.end(), [](const WipedKey& a, const WipedKey& b) { return a.step < b.step; });
    for (const WipedKey& k : keys) {
        if (k.array) ClearArrayKeys(k.key);
        else ClearValue(k.key);
    }
}

float BaseProfile::SoundVolume() {
    // Reading can also write: ResolveValue stores the default of 1 when nothing usable is there,
    // so a failing store can throw from this getter too.
    return static_cast<float>(ResolveValue<double>(engine::ToString(SystemSettingsList::SoundVolume), 1.0));
}

void BaseProfile::SetSoundVolume(float value) {
    StoreValue(static_cast<double>(value), engine::ToString(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() {
    return ResolveValue<float>(engine::ToString(SystemSettingsList::MusicVolume), 1.0f);
}

void BaseProfile::SetMusicVolume(float value) {
    StoreValue(value, engine::ToString(SystemSettingsList::MusicVolume));
}

bool BaseProfile::SkipTraining() { return ResolveValue<bool>("SkipTraining", false); }

void BaseProfile::SetSkipTraining(bool value) { StoreValue(value, "SkipTraining"); }

}  // namespace Game
