/*
 * Turns parsed stored JSON into a Box, a small tagged union of kind, type name and value, and
 * converts a Box to a boolean, integer, floating-point number or text. Unbox runs first and
 * decides between a usable primitive or enumeration, Null for what cannot be rebuilt, and Other
 * for arrays and objects. The To... converters then work from the Box alone: they return true with
 * the output set, or false with a message in `error`. A cast that cannot work at all is thrown by
 * ThrowCast instead. The StoredValue templates in the header drive this sequence and filter out
 * Null and Other before they call a converter.
 */
#include "engine/platform/StoredValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Strings.h"

namespace engine {
namespace stored_detail {


namespace {

// The bounds differ in signedness so that one record can hold both the lowest Int64 and the
// highest UInt64.
struct IntegerRange {
    const char* name;
    std::int64_t lo;
    std::uint64_t hi;
};

template <class I>
constexpr IntegerRange RangeOf(const char* name) {
    return {name, static_cast<std::int64_t>(std::numeric_limits<I>::min()),
            static_cast<std::uint64_t>(std::numeric_limits<I>::max())};
}

constexpr IntegerRange integerRanges[] = {
    RangeOf<std::int32_t>("System.Int32"),   RangeOf<std::int64_t>("System.Int64"),
    RangeOf<std::int16_t>("System.Int16"),   RangeOf<std::int8_t>("System.SByte"),
    RangeOf<std::uint8_t>("System.Byte"),    RangeOf<std::uint16_t>("System.UInt16"),
    RangeOf<std::uint32_t>("System.UInt32"), RangeOf<std::uint64_t>("System.UInt64"),
};

// The match is exact and case-sensitive. The result points into the constant table, so it stays
// valid; nullptr means the tag is not an integer type.
const IntegerRange* FindIntegerRange(const std::string& t) {
    for (const IntegerRange& r : integerRanges)
        if (t == r.name) return &r;
    return nullptr;
}

bool IsIntegerName(const std::string& t) { return FindIntegerRange(t) != nullptr; }

// A tagged primitive whose content does not fit its tag could not be rebuilt: null.
Box Primitive(const Json& content, const std::string& tag) {
    // Every `return {}` below yields a fresh Box, whose default kind is Null, so a half-filled `b`
    // does not get out.
    Box b;
    b.type = tag;
    if (const IntegerRange* range = FindIntegerRange(tag)) {
        // Content outside the tag's range (an Int32 of 5000000000) could not be rebuilt either.
        if (content.is_number_unsigned()) {
            std::uint64_t u = content.get<std::uint64_t>();
            // Box holds integers as int64, so a UInt64 of 9223372036854775808 reads as null
            // although its tag allows it.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) || u > range->hi) return {};
            b.integer = static_cast<std::int64_t>(u);
        } else if (content.is_number_integer()) {
            b.integer = content.get<std::int64_t>();
            // The `> 0` test keeps a negative value from being cast to a huge unsigned one and
            // failing against `hi`. An SByte of -5 passes, -129 falls below `lo`, and 128 exceeds
            // `hi`.
            if (b.integer < range->lo || (b.integer > 0 && static_cast<std::uint64_t>(b.integer) > range->hi)) return {};
        } else {
            return {};
        }
        b.kind = Box::Kind::Integer;
    } else if (tag == "System.Single" || tag == "System.Double") {
        // Whole numbers are accepted here too, so a Double whose content is 5 becomes 5.0.
        if (!content.is_number()) return {};
        b.single = tag == "System.Single";
        double d = content.get<double>();
        // Going through float drops the digits a single cannot hold, so the value equals what a
        // float variable would contain.
        b.number = b.single ? static_cast<double>(static_cast<float>(d)) : d;
        b.kind = Box::Kind::Float;
    } else if (tag == "System.Boolean") {
        if (!content.is_boolean()) return {};
        b.boolean = content.get<bool>();
        b.kind = Box::Kind::Bool;
    } else if (tag == "System.String") {
        if (!content.is_string()) return {};
        b.text = content.get<std::string>();
        b.kind = Box::Kind::String;
    } else {
        return {};
    }
    return b;
}

std::string FormatText(const Box& b) { return "'" + b.text + "'"; }

// True when a non-convertible value's "$type" names a known type (so a mismatch is a cast error).
bool IsKnownTypeName(const std::string& name) {
    // Array suffixes are stripped one at a time, so "System.Int32[][]" is judged by
    // "System.Int32". Any "System." name counts as known without a lookup; other names must be
    // registered.
    std::string base = name;
    while (base.size() > 2 && base.compare(base.size() - 2, 2, "[]") == 0) base.resize(base.size() - 2);
    if (base.rfind("System.", 0) == 0) return true;
    return json_detail::FindByName(base) != nullptr;
}

}  // namespace

Box Unbox(const Json& parsed) {
    if (parsed.is_null()) return {};
    // An array has no "$type" of its own, so its box is Other with an empty type, and the caller
    // decides whether its T can be rebuilt from it.
    if (parsed.is_array()) {
        Box b;
        b.kind = Box::Kind::Other;
        return b;
    }
    if (!parsed.is_object()) {
        // Untagged primitives carry their natural types.
        if (parsed.is_boolean()) return Primitive(parsed, "System.Boolean");
        if (parsed.is_string()) return Primitive(parsed, "System.String");
        if (parsed.is_number_integer() || parsed.is_number_unsigned()) {
            // An unsigned number above the int64 maximum comes back Null from this attempt and
            // falls through to Double, so an untagged 9223372036854775808 is kept as a
            // floating-point value rather than lost.
            Box p = Primitive(parsed, "System.Int64");
            if (p.kind != Box::Kind::Null) return p;
        }
        return Primitive(parsed, "System.Double");
    }

    std::optional<std::string> tag = JsonTypeTag(parsed);
    Box b;
    b.kind = Box::Kind::Other;
    if (!tag) return b;  // an untagged object: whatever T the caller asks for
    auto content = parsed.find("$content");
    // A null "$content" still counts as primitive content here; the next check turns it into a
    // Null box whatever the tag says.
    bool primitiveContent = content != parsed.end() && !content->is_object() && !content->is_array();
    if (primitiveContent) {
        if (content->is_null()) return {};
        if (const auto* info = json_detail::FindByName(*tag); info && info->isEnum) {
            Box e;
            e.type = *tag;
            try {
                e.integer = json_detail::ReadEnum(*info, *content);
            } catch (const JsonError&) {
                // Content the enumeration reader rejects gives Null, the same result as a
                // primitive that does not fit its tag.
                return {};
            }
            // The number serves as the text until a member with that value is found, so a value
            // without a name still converts to text. When several members share a value, the first
            // in `enumMembers` wins.
            e.text = std::to_string(e.integer);
            for (const auto& [name, value] : info->enumMembers)
                if (value == e.integer) {
                    e.text = name;
                    break;
                }
            e.kind = Box::Kind::Enum;
            return e;
        }
    }
    // A primitive's record without its value (no "$content", or an object or array there) is
    // damaged text, not a value of another type: it reads as nothing, like text that does not parse.
    if (IsIntegerName(*tag) || *tag == "System.Single" || *tag == "System.Double" || *tag == "System.Boolean" ||
        *tag == "System.String")
        return primitiveContent ? Primitive(*content, *tag) : Box{};
    // A type nobody knows could not be rebuilt: null.
    if (!IsKnownTypeName(*tag)) return {};
    // What remains is a known type that is not a plain primitive, such as a registered class. The
    // type name is kept so that the caller can compare it with T or name it in the cast error.
    b.type = *tag;
    return b;
}

std::string InvalidCastText(const Box& box, const std::string& target) {
    return "Invalid cast from '" + box.type + "' to '" + target + "'";
}

void ThrowCast(const Box& box, const std::string& target) {
    // Arrays and untagged objects have an empty type, so the message names them as the general
    // object type.
    std::string from = box.type.empty() ? std::string("System.Object") : box.type;
    throw JsonCastError("Type '" + from + "' is not compatible with '" + target + "'");
}

// Any nonzero number is true. Text must be "True" or "False" in any letter case, with surrounding
// blanks ignored; "1" as text is an error.
bool ToBool(const Box& box, bool& out, std::string& error) {
    switch (box.kind) {
        case Box::Kind::Bool: out = box.boolean; return true;
        case Box::Kind::Integer:
        case Box::Kind::Enum: out = box.integer != 0; return true;
        case Box::Kind::Float: out = box.number != 0; return true;
        case Box::Kind::String: {
            std::string_view s = TrimView(box.text);
            if (EqualsNoCase(s, "True")) { out = true; return true; }
            if (EqualsNoCase(s, "False")) { out = false; return true; }
            error = "String " + FormatText(box) + " was not recognized as a valid Boolean";
            return false;
        }
        default: break;
    }
    error = InvalidCastText(box, "System.Boolean");
    return false;
}

// `lo` and `hi` are the limits of the target type. On success both outputs hold the same value,
// and the caller picks the one matching its type's signedness.
bool ToInteger(const Box& box, std::int64_t lo, std::uint64_t hi, const std::string& target, std::int64_t& outSigned,
               std::uint64_t& outUnsigned, std::string& error) {
    auto fits = [&](std::int64_t v) {
        // As in Primitive, the sign is tested before the unsigned comparison: for a byte (0 to
        // 255), -1 fails on `lo` and 256 on `hi`.
        if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi)) {
            error = "Value was either too large or too small for " + target;
            return false;
        }
        outSigned = v;
        outUnsigned = static_cast<std::uint64_t>(v);
        return true;
    };
    switch (box.kind) {
        case Box::Kind::Integer:
        case Box::Kind::Enum: return fits(box.integer);
        case Box::Kind::Bool: return fits(box.boolean ? 1 : 0);
        case Box::Kind::Float: {
            // The standard conversion rounds halves to even.
            double r = std::nearbyint(box.number);
            // The cast below is undefined outside int64, so the range is checked first, NaN and
            // infinities included. The upper bound is exclusive because 2^63 is a double while the
            // int64 maximum is not.
            if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) {
                error = "Value was either too large or too small for " + target;
                return false;
            }
            return fits(static_cast<std::int64_t>(r));
        }
        case Box::Kind::String: {
            std::string_view s = TrimView(box.text);
            // One sign at most: the parser below takes '-' itself, so a '+' may not precede it.
            if (!s.empty() && s.front() == '+' && (s.size() < 2 || s[1] != '-')) s.remove_prefix(1);
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // This test must precede the range test. For too many digits from_chars still consumes
            // them all, so "99999999999999999999" gets past here and is reported as too large,
            // while "12x" and "1.5" stop early and are format errors. Empty text needs its own
            // check because nothing is left unread.
            if (s.empty() || end != s.data() + s.size()) {
                error = "Input string " + FormatText(box) + " was not in a correct format";
                return false;
            }
            if (ec == std::errc::result_out_of_range) {
                error = "Value was either too large or too small for " + target;
                return false;
            }
            return fits(v);
        }
        default: break;
    }
    error = InvalidCastText(box, target);
    return false;
}

// `toSingle` affects just the type name in the error; `out` stays a double, and the caller narrows
// it to float.
bool ToDouble(const Box& box, bool toSingle, double& out, std::string& error) {
    switch (box.kind) {
        case Box::Kind::Float: out = box.number; return true;
        case Box::Kind::Integer:
        case Box::Kind::Enum: out = static_cast<double>(box.integer); return true;
        case Box::Kind::Bool: out = box.boolean ? 1 : 0; return true;
        case Box::Kind::String: {
            std::string_view s = TrimView(box.text);
            if (!s.empty() && s.front() == '+' && (s.size() < 2 || s[1] != '-')) s.remove_prefix(1);
            double v = 0;
            // from_chars ignores the locale, so "0.7" parses everywhere and "0,7" is a format
            // error.
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || end != s.data() + s.size() || ec != std::errc()) {
                error = "Input string " + FormatText(box) + " was not in a correct format";
                return false;
            }
            out = v;
            return true;
        }
        default: break;
    }
    error = InvalidCastText(box, toSingle ? "System.Single" : "System.Double");
    return false;
}

bool ToText(const Box& box, std::string& out, std::string& error) {
    switch (box.kind) {
        case Box::Kind::String:
        // For an enumeration this is the member name, or the number's digits when Unbox found no
        // name.
        case Box::Kind::Enum: out = box.text; return true;
        case Box::Kind::Integer: out = std::to_string(box.integer); return true;
        case Box::Kind::Bool: out = box.boolean ? "True" : "False"; return true;
        case Box::Kind::Float: {
            // A number's own text: the stored form without the ".0" that marks whole numbers; a
            // single keeps its own short digits ("0.7", not the widened double's).
            out = box.single ? FormatJsonFloat(static_cast<float>(box.number))
                             : FormatJsonDouble(box.number);
            // Turns "5.0" into "5" and leaves "0.7" alone.
            if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
            return true;
        }
        default: break;
    }
    error = InvalidCastText(box, "System.String");
    return false;
}

}  // namespace stored_detail
}  // namespace engine
