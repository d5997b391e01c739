// A stored profile value read back as each kind the game reads: numbers, booleans, texts, the
// quest status map, the loadout and achievement records, and the arrays spread over keys. The
// text comes from the preference store, which anything on the device may have written.
//
// Holds: the reader throws only the platform's errors; a value that reads is written again and
// reads back to the same text; the profile store gives the value or its default and leaves the
// stored text as it was or replaced by that default, nothing else.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/StoredValue.h"
#include "game/core/BaseProfile.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/missions/Achievement.h"
#include "game/missions/Qwest.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using engine::StoredValue;
using Game::BaseProfile;

std::string RawOf(const std::string& key) { return engine::Prefs::GetString(BaseProfile::StoredKey(key)); }

// Direct reading: As<T>, and the round trip of what it gives.
template <class T>
void ReadBack(std::string_view text, const char* kind) {
    std::optional<StoredValue> stored;
    try {
        stored = StoredValue::Parse(text);
    } catch (const engine::JsonError&) {
        return;
    }
    StoredValue::Read<T> r;
    try {
        r = stored->As<T>();
    } catch (const engine::JsonCastError&) {
        return;
    }
    if (r.status != StoredValue::Status::Value) return;
    const std::string again = StoredValue::TextOf(*r.value);
    StoredValue::Read<T> back;
    try {
        back = StoredValue::Parse(again).As<T>();
    } catch (const engine::JsonError& e) {
        fuzz::Broken(std::string(kind) + ": the written value does not read back: " + e.what() + " in " + again);
    }
    fuzz::Require(back.status == StoredValue::Status::Value, std::string(kind) + ": the written value reads as no value: " + again);
    fuzz::Require(StoredValue::TextOf(*back.value) == again, std::string(kind) + ": the round trip changed " + again);
}

// Through the profile store, as the game reads it: the value, or the default stored back.
template <class T>
void Resolve(const std::string& text, const T& fallback, const char* kind) {
    const std::string key = "FuzzValue";
    engine::Prefs::SetString(BaseProfile::StoredKey(key), text);
    T got{};
    try {
        got = BaseProfile::ResolveValue<T>(key, fallback);
    } catch (const engine::JsonCastError&) {
        // An invalid cast is the caller's error; nothing may have been written.
        fuzz::Require(RawOf(key) == text, std::string(kind) + ": a refused cast changed the store");
        return;
    }
    const std::string now = RawOf(key);
    fuzz::Require(now == text || now == StoredValue::TextOf(fallback),
                  std::string(kind) + ": the stored text became neither the input nor the default");
    if (now != text) fuzz::Require(StoredValue::TextOf(got) == StoredValue::TextOf(fallback), std::string(kind) + ": default stored, other value given");
    // Read without default: a value, an empty holder or one of the profile's own errors.
    try {
        (void)BaseProfile::ResolveValueWitoutDefault<T>(key);
        (void)BaseProfile::GetValue<T>(key);
    } catch (const engine::Exception&) {
    }
}

// An array whose elements are the input, split at '\n', with a count as the store may hold it.
template <class T>
void Array(std::string_view text, const char* kind) {
    const std::string key = "FuzzArray";
    fuzz::StoreArrayText(key, text, 16);
    try {
        std::optional<std::vector<T>> got = BaseProfile::ResolveArray<T>(key);
        if (got) fuzz::Require(!got->empty(), std::string(kind) + ": an array that reads has elements");
    } catch (const engine::Exception&) {
    }
    engine::PreferenceStore::Default().DeleteAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string text(fuzz::Text(data, size));
    // Most inputs are no JSON at all: each kind would only throw the same parse error again
    // (costly under the sanitizers), so they take the fallback paths once and the arrays.
    bool parses = true;
    try {
        (void)StoredValue::Parse(text);
    } catch (const engine::JsonError&) {
        parses = false;
    }
    if (!parses) {
        Resolve<int>(text, 7, "int");
        Array<int>(text, "int array");
        engine::PreferenceStore::Default().DeleteAll();
        return 0;
    }
    ReadBack<int>(text, "int");
    ReadBack<long long>(text, "long");
    ReadBack<float>(text, "float");
    ReadBack<double>(text, "double");
    ReadBack<bool>(text, "bool");
    ReadBack<std::string>(text, "string");
    ReadBack<std::optional<int>>(text, "int?");
    ReadBack<Game::GlobalComponent::Qwest::QwestProfile::StatusMap>(text, "quest status");
    ReadBack<std::shared_ptr<Game::Shop::Loadout>>(text, "loadout");
    ReadBack<Game::Missions::Achievement::SaveLoadAchievmentStruct>(text, "achievement");

    Resolve<int>(text, 7, "int");
    Resolve<float>(text, 0.5f, "float");
    Resolve<bool>(text, true, "bool");
    Resolve<std::string>(text, std::string("fallback"), "string");
    Resolve<Game::GlobalComponent::Qwest::QwestProfile::StatusMap>(text, {}, "quest status");
    Resolve<Game::Missions::Achievement::SaveLoadAchievmentStruct>(text, {}, "achievement");
    try {
        (void)BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Game::Shop::Loadout>>("FuzzValue");
    } catch (const engine::Exception&) {
    }
    Array<int>(text, "int array");
    Array<float>(text, "float array");
    engine::PreferenceStore::Default().DeleteAll();
    return 0;
}
