#pragma once
// The typed profile store: every part keeps its progress and settings here, under its own key,
// in the platform's preference store. Nothing is held in memory; each write goes to the store and
// is flushed at once, each read goes to the store.
//
// Stored key: SerializationPrefix + key. Stored value: the text PelixSerializier::JSONSerialize
// makes of the value, e.g. {"$content":5,"$type":"System.Int32"}.
//
// Reading, in C++ terms. A stored text is first parsed into the general object it was written as
// (its "$type" says which). Then:
// - a convertible value (a number, boolean, string or enumeration) is converted to T by the
//   standard conversions: any number to any number (a stored long reads as int when it fits, a
//   double as float), numbers and booleans to each other, numbers and booleans to and from text
//   ("True", "12"), an enumeration to its number or name; an enumeration type T only takes a
//   value of that very enumeration. A conversion that does not work "fails";
// - any other value (record, class, array, dictionary) is cast to T: it is rebuilt as T when its
//   "$type" names T (or, for std::shared_ptr<T>, a registered subclass of T); any other type
//   raises engine::JsonCastError, the invalid cast. A value that cannot be fully rebuilt keeps
//   what was read before the failure.
//
// Null. Absent, empty or unparsable text, the text "null", and a value of a type nobody
// registered read as null. The forms that can hold null are std::optional<U> (for which the
// conversions above apply to U) and std::shared_ptr<U>; every other T is a value type here. So:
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

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/PelixSerializier.h"

namespace Game {

namespace profile_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
inline constexpr bool Nullable = IsOptional<T>::value || IsSharedPtr<T>::value;
template <class T>
inline constexpr bool Convertible =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// A stored value as the general object it was written as.
struct Box {
    enum class Kind { Null, Integer, Float, Bool, String, Enum, Other };
    Kind kind = Kind::Null;
    std::string type;       // "$type", or the natural type of an untagged value ("" for objects)
    std::int64_t integer = 0;  // Integer; Enum: the member's value
    double number = 0;      // Float; a System.Single is already rounded to float
    bool single = false;    // Float came from a System.Single
    bool boolean = false;
    std::string text;       // String; Enum: the member's name
};

// Classifies a parsed stored value. Tagged primitives whose content does not fit their tag, and
// tags that name no known type, read as null (as a failed rebuild does).
Box Unbox(const engine::Json& parsed);
// True when a non-convertible value's "$type" names a known type (so a mismatch is a cast error).
bool IsKnownTypeName(const std::string& name);

// Standard conversions; false with `error` set when the value does not convert.
bool ToBool(const Box& box, bool& out, std::string& error);
bool ToInteger(const Box& box, std::int64_t lo, std::uint64_t hi, const std::string& target,
               std::int64_t& outSigned, std::uint64_t& outUnsigned, std::string& error);
bool ToDouble(const Box& box, bool toSingle, double& out, std::string& error);
bool ToText(const Box& box, std::string& out, std::string& error);
std::string InvalidCastText(const Box& box, const std::string& target);
[[noreturn]] void ThrowCast(const Box& box, const std::string& target);

enum class Status { Value, Null, Failed };

template <class T>
struct Result {
    Status status = Status::Null;
    std::optional<T> value;
    std::string error;

    static Result Ok(T v) { return Result{Status::Value, std::move(v), {}}; }
    static Result Fail(std::string e) { return Result{Status::Failed, std::nullopt, std::move(e)}; }
};

template <class T>
Result<T> ConvertBox(const Box& box) {
    std::string error;
    if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        if (ToBool(box, b, error)) return Result<T>::Ok(b);
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t s = 0;
        std::uint64_t u = 0;
        if (ToInteger(box, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                      static_cast<std::uint64_t>(std::numeric_limits<T>::max()), engine::JsonTypeName<T>(), s, u, error))
            return Result<T>::Ok(std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u));
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (ToDouble(box, std::is_same_v<T, float>, d, error)) return Result<T>::Ok(static_cast<T>(d));
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string s;
        if (ToText(box, s, error)) return Result<T>::Ok(std::move(s));
    } else if constexpr (std::is_enum_v<T>) {
        if (box.kind == Box::Kind::Enum && box.type == engine::JsonTypeName<T>())
            return Result<T>::Ok(static_cast<T>(box.integer));
        error = InvalidCastText(box, engine::JsonTypeName<T>());
    } else {
        error = InvalidCastText(box, engine::JsonTypeName<T>());
    }
    return Result<T>::Fail(std::move(error));
}

// Rebuilds a class-like T from its form; what was read before a failure is kept.
template <class T>
Result<T> Rebuild(const engine::Json& parsed) {
    T out{};
    try {
        engine::FromJson(parsed, out);
    } catch (const engine::JsonCastError&) {
        throw;
    } catch (const engine::JsonError&) {
        if constexpr (IsSharedPtr<T>::value) {
            if (!out) return {};
        }
    }
    return Result<T>::Ok(std::move(out));
}

// A parsed stored value converted or cast to T. Throws engine::JsonCastError for invalid casts.
template <class T>
Result<T> Convert(const engine::Json& parsed) {
    if constexpr (IsOptional<T>::value) {
        using U = typename T::value_type;
        Result<U> inner = Convert<U>(parsed);
        Result<T> out;
        out.status = inner.status;
        out.error = std::move(inner.error);
        if (inner.value) out.value = T(std::move(*inner.value));
        return out;
    } else if constexpr (std::is_same_v<T, engine::Json>) {
        if (parsed.is_null()) return {};
        return Result<T>::Ok(parsed);
    } else {
        if constexpr (!Convertible<T>) {
            // A value tagged with T's own name is T, whatever form its type has.
            std::optional<std::string> tag = engine::JsonTypeTag(parsed);
            if (tag && *tag == engine::JsonTypeName<T>()) return Rebuild<T>(parsed);
        }
        Box box = Unbox(parsed);
        if (box.kind == Box::Kind::Null) return {};
        if (box.kind != Box::Kind::Other) return ConvertBox<T>(box);
        if constexpr (Convertible<T>) {
            ThrowCast(box, engine::JsonTypeName<T>());
        } else {
            if constexpr (!IsSharedPtr<T>::value) {
                if (!box.type.empty()) ThrowCast(box, engine::JsonTypeName<T>());
            }
            return Rebuild<T>(parsed);
        }
    }
}

}  // namespace profile_detail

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
        std::optional<engine::Json> parsed = Read(key);
        if (parsed) {
            profile_detail::Result<T> r = profile_detail::Convert<T>(*parsed);
            if (r.status == profile_detail::Status::Value) return std::move(*r.value);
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
        std::optional<engine::Json> parsed = Read(key);
        if (!parsed) LogLoadError(key);
        profile_detail::Result<T> r;
        if (parsed) r = profile_detail::Convert<T>(*parsed);
        if (r.status == profile_detail::Status::Value) return std::move(*r.value);
        if (r.status == profile_detail::Status::Failed) throw ConversionException(r.error);
        if constexpr (profile_detail::Nullable<T>) return T{};
        else throw NullValueException(StoredKey(key));
    }

    // The stored value as T; NullValueStoredExeption when there is none. Writes nothing.
    template <class T>
    static T GetValue(const std::string& key) {
        std::optional<engine::Json> parsed = Read(key);
        if (!parsed) throw NullValueStoredExeption();
        profile_detail::Result<T> r = profile_detail::Convert<T>(*parsed);
        if (r.status == profile_detail::Status::Value) return std::move(*r.value);
        if (r.status == profile_detail::Status::Failed) throw ConversionException(r.error);
        throw NullValueStoredExeption();
    }

    // Deletes the stored key (not flushed by itself).
    static void ClearValue(const std::string& key);

    // Element i under key + i, then the count under key + "Length". Elements beyond the new count
    // that an older, longer array left stay in the store.
    template <class T>
    static void StoreArray(const std::vector<T>& values, const std::string& key) {
        for (std::size_t i = 0; i < values.size(); ++i) StoreValue(values[i], key + std::to_string(i));
        StoreValue(static_cast<int>(values.size()), key + ArrayLengthInteline);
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
        out.reserve(static_cast<std::size_t>(n));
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
    // The progress wipe: stat upgrades, old per-weapon flags, quest state, completed training
    // steps, items bought with money, the loadout and the faction relations. Everything else
    // (device settings, player values, gem purchases, achievements, raw keys...) survives.
    static void ClearBaseProfileWithoutSystemSettings();

    // Device settings. SoundVolume is kept as a double, MusicVolume as a float; both default 1.
    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool SkipTraining();
    static void SetSkipTraining(bool value);

private:
    static void StoreText(const std::string& text, const std::string& key);
    // The parsed stored value; nullopt for absent, empty or unparsable text.
    static std::optional<engine::Json> Read(const std::string& key);
    static void LogLoadError(const std::string& key);
    static void ClearArrayKeys(const std::string& key);
};

}  // namespace Game
