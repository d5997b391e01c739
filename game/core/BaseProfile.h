#pragma once
// The typed profile store: every part keeps its progress and settings here, under its own key,
// in the platform's preference store. Nothing is held in memory; each write goes to the store and
// is flushed at once, each read goes to the store.
//
// Stored key: SerializationPrefix + key. Stored value: the text PelixSerializier::JSONSerialize
// makes of the value, e.g. {"$content":5,"$type":"System.Int32"}.
//
// Reading follows engine/platform/StoredValue.h: convertible values (numbers, booleans, texts,
// enumerations) convert by the standard conversions, other values are cast. Null is absent, empty
// or unparsable text, the text "null", and a value of a type nobody registered; only
// std::optional<U> and std::shared_ptr<U> hold it. So:
// - ResolveValue<T> stores and returns the default for null and for a failed conversion;
// - ResolveValueWitoutDefault<T> logs "BaseProfile: Error loading value with key = <stored key>"
//   when the text is absent or unparsable, returns an empty optional/shared_ptr for null, and
//   throws NullValueException for null into a value type; a failed conversion throws
//   ConversionException;
// - GetValue<T> throws NullValueStoredExeption for null, ConversionException for a failed
//   conversion.
// Invalid casts throw engine::JsonCastError from all three, and nothing is written.
//
// Arrays are spread over one key per element (key + i, i in decimal) and a count under
// key + ArrayLengthInteline. A write stores the elements first and the count last, so that a
// write cut short never leaves a count naming an element that is not there.

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/StoredValue.h"
#include "game/core/PelixSerializier.h"

namespace Game {

class BaseProfile {
public:
    static constexpr const char* SerializationPrefix = "v1_3_";
    static constexpr const char* ArrayLengthInteline = "Length";

    // GetValue found nothing (absent, unparsable or null text).
    class NullValueStoredExeption : public engine::Exception {
    public:
        NullValueStoredExeption();
    };
    // A null read into a type that cannot hold null.
    class NullValueException : public engine::Exception {
    public:
        explicit NullValueException(const std::string& storedKey);
    };
    // A stored number, boolean, string or enumeration that does not convert to the type asked for.
    class ConversionException : public engine::Exception {
    public:
        using engine::Exception::Exception;
    };

    // SerializationPrefix + key.
    static std::string StoredKey(const std::string& key) { return SerializationPrefix + key; }

    // Writes the stored text of `value` under the stored key, then flushes the store. Errors of
    // the store ("Could not store preference value") reach the caller.
    template <class T>
    static void StoreValue(const T& value, const std::string& key) {
        StoreText(PelixSerializier::JSONSerialize(value), key);
    }
    static void StoreValue(const char* value, const std::string& key) {
        StoreText(PelixSerializier::JSONSerialize(value), key);
    }

    // The stored value as T; the default (stored back) when it is null or does not convert.
    template <class T>
    static T ResolveValue(const std::string& key, T defaultValue) {
        if (std::optional<engine::StoredValue> stored = Read(key)) {
            engine::StoredValue::Read<T> r = stored->As<T>();
            if (r.status == engine::StoredValue::Status::Value) return std::move(*r.value);
        }
        StoreValue(defaultValue, key);
        return defaultValue;
    }
    static std::string ResolveValue(const std::string& key, const char* defaultValue) {
        return ResolveValue<std::string>(key, defaultValue ? std::string(defaultValue) : std::string());
    }

    // The stored value as T, without writing anything (null handling in the header comment).
    template <class T>
    static T ResolveValueWitoutDefault(const std::string& key) {
        std::optional<engine::StoredValue> stored = Read(key);
        if (!stored) LogLoadError(key);
        engine::StoredValue::Read<T> r;
        if (stored) r = stored->As<T>();
        if (r.status == engine::StoredValue::Status::Value) return std::move(*r.value);
        if (r.status == engine::StoredValue::Status::Failed) throw ConversionException(r.error);
        if constexpr (engine::StoredValue::HoldsNull<T>) return T{};
        else throw NullValueException(StoredKey(key));
    }

    // The stored value as T; NullValueStoredExeption when there is none. Writes nothing.
    template <class T>
    static T GetValue(const std::string& key) {
        std::optional<engine::StoredValue> stored = Read(key);
        if (!stored) throw NullValueStoredExeption();
        engine::StoredValue::Read<T> r = stored->As<T>();
        if (r.status == engine::StoredValue::Status::Value) return std::move(*r.value);
        if (r.status == engine::StoredValue::Status::Failed) throw ConversionException(r.error);
        throw NullValueStoredExeption();
    }

    // Deletes the stored key (not flushed by itself).
    static void ClearValue(const std::string& key);

    // Element i under key + i, then the count under key + "Length", all in one flush (a crash
    // never leaves old and new elements mixed). Elements beyond the new count that an older,
    // longer array left stay in the store.
    template <class T>
    static void StoreArray(const std::vector<T>& values, const std::string& key) {
        StoreGroup array;
        for (std::size_t i = 0; i < values.size(); ++i) StoreValue(values[i], key + std::to_string(i));
        StoreValue(static_cast<int>(values.size()), key + ArrayLengthInteline);
        array.Close();
    }

    // Appends one element: the value under key + n, then n + 1 as the count.
    template <class T>
    static void StoreLastElementOfArray(const T& value, const std::string& key) {
        int n = ResolveValue<int>(key + ArrayLengthInteline, 0);
        StoreValue(value, key + std::to_string(n));
        StoreValue(n + 1, key + ArrayLengthInteline);
    }

    // The n stored elements, each read without default; nullopt (not an empty array) when the
    // count is 0. An absent count is stored as 0.
    template <class T>
    static std::optional<std::vector<T>> ResolveArray(const std::string& key) {
        int n = ResolveValue<int>(key + ArrayLengthInteline, 0);
        if (n <= 0) return std::nullopt;
        std::vector<T> out;
        // The count is stored text like any other: room for a damaged huge count is not taken up
        // front (the first missing element ends the read).
        out.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), 1024));
        for (int i = 0; i < n; ++i) out.push_back(ResolveValueWitoutDefault<T>(key + std::to_string(i)));
        return out;
    }

    // Deletes the n stored elements and stores 0 as the count; nothing when the count is 0. The
    // element type plays no part; it is accepted so calls can name the array's type.
    template <class T = void>
    static void ClearArray(const std::string& key) {
        ClearArrayKeys(key);
    }

    // Deletes every key of the preference store, raw keys outside the prefix included.
    static void ClearProfile();

    // The progress wipe's steps, in the order it runs them. Each subsystem registers the keys it
    // owns under its step from its registration function (game/Registration.h); within a step,
    // keys go in the order registered. The order is part of the result: deletes are not flushed
    // by themselves, and the last step's array clear flushes the whole wipe to disk.
    enum class WipeStep {
        StatUpgrades = 0,       // points spent per stat
        OldWeaponFlags = 1,     // per-weapon ownership flags of old saves
        QuestState = 2,         // completed quests and the direction-arrow option
        CompletedTraining = 3,  // the tutorial's completed steps
        CoinPurchases = 4,      // items bought with money
        Loadout = 5,            // the equipped items
        FactionRelations = 6,   // the player's relation per faction
    };
    // A value key the wipe deletes, or an array it clears (ClearArray). Registering a key again
    // changes nothing.
    static void RegisterWipedValue(WipeStep step, const std::string& key);
    static void RegisterWipedArray(WipeStep step, const std::string& key);
    // The progress wipe: every registered key, step by step. Everything else (device settings,
    // player values, gem purchases, achievements, raw keys...) survives.
    static void ClearBaseProfileWithoutSystemSettings();

    // Device settings. SoundVolume is kept as a double, MusicVolume as a float; both default 1.
    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool SkipTraining();
    static void SetSkipTraining(bool value);

    // Stores that stand or fall together (a purchase: the price paid and the item owned; the
    // daily bonus: its reward, the next bonus and today's stamp) reach the disk together: while
    // a group is open, writes stay pending; the outermost group flushes them as one transaction.
    // Close() flushes, and a failure of the store reaches the caller as a single write's would;
    // a group left without Close() (an exception on its way out) flushes what was written and
    // logs a failure. Groups nest.
    //
    //   BaseProfile::StoreGroup group;
    //   values->SavePaidValue(currency);
    //   Give(item, true);
    //   group.Close();
    class StoreGroup {
    public:
        StoreGroup();
        ~StoreGroup();
        StoreGroup(const StoreGroup&) = delete;
        StoreGroup& operator=(const StoreGroup&) = delete;
        void Close();

    private:
        bool open_ = true;
    };

private:
    static void StoreText(const std::string& text, const std::string& key);
    static inline int openGroups = 0;
    // The parsed stored value; nullopt for absent, empty or unparsable text.
    static std::optional<engine::StoredValue> Read(const std::string& key);
    static void LogLoadError(const std::string& key);
    static void ClearArrayKeys(const std::string& key);
};

}  // namespace Game
