#pragma once
// A C++ value as its stored text and back. The stored text is the compact JSON of the value
// declared as a general object, so it always names its run-time type: {"$content":5,"$type":
// "System.Int32"}, {"isDone":false,...,"$type":"Achievement+SaveLoadAchievmentStruct"} (the form
// itself is described in engine/platform/Json.h). Game code stores values through this API and
// never sees the JSON library.
//
//   std::string text = engine::StoredValue::TextOf(value);
//   engine::StoredValue stored = engine::StoredValue::Parse(text);   // throws JsonError
//   engine::StoredValue::Read<int> r = stored.As<int>();             // Value, Null or Failed
//
// Reading, in C++ terms. A convertible value (a number, boolean, string or enumeration) converts
// to T by the standard conversions: any number to any number (a stored long reads as int when it
// fits, a double as float), numbers and booleans to each other, numbers and booleans to and from
// text ("True", "12"), an enumeration to its number or name; an enumeration type T only takes a
// value of that very enumeration. A conversion that does not work is Failed, with the message the
// platform gives ("Input string 'abc' was not in a correct format"). Any other value (record,
// class, array, dictionary) is cast to T: rebuilt as T when its "$type" names T (or, for
// std::shared_ptr<T>, a registered subclass of T); any other known type throws JsonCastError, the
// invalid cast. A value that cannot be fully rebuilt keeps what was read before the failure.
//
// Null: the text "null", a tagged primitive whose content does not fit its tag, and a type nobody
// registered. std::optional<U> and std::shared_ptr<U> hold null (for std::optional<U> the
// conversions of U apply); As<T>() of any other T reports Null and leaves the choice to the caller.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/platform/Json.h"

namespace engine {

namespace stored_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
inline constexpr bool Convertible = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// A stored value as the general object it was written as.
struct Box {
    enum class Kind { Null, Integer, Float, Bool, String, Enum, Other };
    Kind kind = Kind::Null;
    std::string type;          // "$type", or the natural type of an untagged value ("" for objects)
    std::int64_t integer = 0;  // Integer; Enum: the member's value
    double number = 0;         // Float; a System.Single is already rounded to float
    bool single = false;       // Float came from a System.Single
    bool boolean = false;
    std::string text;          // String; Enum: the member's name
};

Box Unbox(const Json& parsed);
bool ToBool(const Box& box, bool& out, std::string& error);
bool ToInteger(const Box& box, std::int64_t lo, std::uint64_t hi, const std::string& target, std::int64_t& outSigned,
               std::uint64_t& outUnsigned, std::string& error);
bool ToDouble(const Box& box, bool toSingle, double& out, std::string& error);
bool ToText(const Box& box, std::string& out, std::string& error);
std::string InvalidCastText(const Box& box, const std::string& target);
[[noreturn]] void ThrowCast(const Box& box, const std::string& target);

}  // namespace stored_detail

class StoredValue {
public:
    // The stored text of `value`; "null" for null (an empty shared_ptr or optional).
    template <class T>
    static std::string TextOf(const T& value) {
        return Serialize(value);
    }
    static std::string NullText() { return "null"; }

    // Throws JsonError for text that is not JSON ("No input" for empty or blank text).
    static StoredValue Parse(std::string_view text) { return StoredValue(ParseJson(text)); }

    // std::optional and std::shared_ptr; every other type is a value type here.
    template <class T>
    static constexpr bool HoldsNull = stored_detail::IsOptional<T>::value || stored_detail::IsSharedPtr<T>::value;

    bool IsNull() const { return json_.is_null(); }
    // The "$type" the text carries, if any.
    std::optional<std::string> TypeTag() const { return JsonTypeTag(json_); }

    enum class Status { Value, Null, Failed };
    template <class T>
    struct Read {
        Status status = Status::Null;
        std::optional<T> value;
        std::string error;  // why a Failed conversion failed

        static Read Ok(T v) { return Read{Status::Value, std::move(v), {}}; }
        static Read Fail(std::string e) { return Read{Status::Failed, std::nullopt, std::move(e)}; }
    };

    // The value converted or cast to T (the rules above). Throws JsonCastError for invalid casts.
    template <class T>
    Read<T> As() const {
        return Convert<T>(json_);
    }

    // T rebuilt from the value, any failure while rebuilding swallowed: what was built before it,
    // a default T when nothing was.
    template <class T>
    T Rebuild() const {
        T out{};
        try {
            FromJson(json_, out);
        } catch (const JsonError&) {
        }
        return out;
    }

private:
    explicit StoredValue(Json json) : json_(std::move(json)) {}

    template <class T>
    static Read<T> ConvertBox(const stored_detail::Box& box);
    template <class T>
    static Read<T> RebuildRead(const Json& parsed);
    template <class T>
    static Read<T> Convert(const Json& parsed);

    Json json_;
};

// ---- implementation -------------------------------------------------------------------------

template <class T>
StoredValue::Read<T> StoredValue::ConvertBox(const stored_detail::Box& box) {
    using stored_detail::Box;
    std::string error;
    if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        if (stored_detail::ToBool(box, b, error)) return Read<T>::Ok(b);
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t s = 0;
        std::uint64_t u = 0;
        if (stored_detail::ToInteger(box, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                     static_cast<std::uint64_t>(std::numeric_limits<T>::max()), JsonTypeName<T>(), s, u,
                                     error))
            return Read<T>::Ok(std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u));
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (stored_detail::ToDouble(box, std::is_same_v<T, float>, d, error)) return Read<T>::Ok(static_cast<T>(d));
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string s;
        if (stored_detail::ToText(box, s, error)) return Read<T>::Ok(std::move(s));
    } else if constexpr (std::is_enum_v<T>) {
        if (box.kind == Box::Kind::Enum && box.type == JsonTypeName<T>()) return Read<T>::Ok(static_cast<T>(box.integer));
        error = stored_detail::InvalidCastText(box, JsonTypeName<T>());
    } else {
        error = stored_detail::InvalidCastText(box, JsonTypeName<T>());
    }
    return Read<T>::Fail(std::move(error));
}

template <class T>
StoredValue::Read<T> StoredValue::RebuildRead(const Json& parsed) {
    T out{};
    try {
        FromJson(parsed, out);
    } catch (const JsonCastError&) {
        throw;
    } catch (const JsonError&) {
        if constexpr (stored_detail::IsSharedPtr<T>::value) {
            if (!out) return {};
        }
    }
    return Read<T>::Ok(std::move(out));
}

template <class T>
StoredValue::Read<T> StoredValue::Convert(const Json& parsed) {
    using stored_detail::Box;
    if constexpr (stored_detail::IsOptional<T>::value) {
        using U = typename T::value_type;
        Read<U> inner = Convert<U>(parsed);
        Read<T> out;
        out.status = inner.status;
        out.error = std::move(inner.error);
        if (inner.value) out.value = T(std::move(*inner.value));
        return out;
    } else {
        if constexpr (!stored_detail::Convertible<T>) {
            // A value tagged with T's own name is T, whatever form its type has.
            std::optional<std::string> tag = JsonTypeTag(parsed);
            if (tag && *tag == JsonTypeName<T>()) return RebuildRead<T>(parsed);
        }
        Box box = stored_detail::Unbox(parsed);
        if (box.kind == Box::Kind::Null) return {};
        if (box.kind != Box::Kind::Other) return ConvertBox<T>(box);
        if constexpr (stored_detail::Convertible<T>) {
            stored_detail::ThrowCast(box, JsonTypeName<T>());
        } else {
            if constexpr (!stored_detail::IsSharedPtr<T>::value) {
                if (!box.type.empty()) stored_detail::ThrowCast(box, JsonTypeName<T>());
            }
            return RebuildRead<T>(parsed);
        }
    }
}

}  // namespace engine
