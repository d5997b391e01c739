/*
 * Turns stored text into JSON trees and back, and keeps the registry through which the codec
 * templates find a type's name, fields and bases. On writing, the codecs build a tree through
 * WriteFields or WriteEnum, FinishReferences tidies its ids, and PrintJson makes the text. On
 * reading, ParseJson builds the tree, CheckTag or Unwrap settles the type, and ReadFields or
 * ReadEnum fills the value. The registry and the list of used forms are the shared state; a type
 * must be registered before its values are read or written, or Require throws.
 */
#include "engine/platform/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_set>

#include "engine/base/Strings.h"
#include "engine/platform/EnumTable.h"

namespace engine {

// ---- numbers --------------------------------------------------------------------------------

double ReduceFloat(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back as v
    *res.ptr = '\0';
    // Counts significant digits up to the exponent: zeros before the first other digit do not
    // count, so "0.00125" has 3.
    int digits = 0;
    bool leading = true;
    int trailingZeros = 0;
    for (const char* c = buf; c < res.ptr && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9') continue;
        if (leading && *c == '0') continue;
        leading = false;
        ++digits;
        trailingZeros = *c == '0' ? trailingZeros + 1 : 0;
    }
    // Zeros at the end of an integer text ("100") are not significant.
    if (!std::strchr(buf, '.') && !std::strchr(buf, 'e')) digits -= trailingZeros;
    // Some floats need 8 or 9 digits to read back exactly; these are cut to 7 instead. 16777216
    // has 8, becomes "1.677722e+07" and is returned as 16777220.
    if (digits > 7) std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(v));
    return std::strtod(buf, nullptr);
}

std::string FormatJsonDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";

    // 15 significant digits, correctly rounded: "-d.dddddddddddddde-XX".
    char buf[64];
    // Printing first and laying out the digits afterwards leaves all rounding to snprintf. The
    // exponent is read from the rounded text, so a carry is already in it: 999999999999999.9
    // becomes 1.00000000000000e+15 and takes the exponent form.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const char* p = buf;
    bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // The digits hold no point here; one belongs after the first digit, shifted by the exponent.
    // 1e15 gives "1E+15" and 1.5e-7 gives "1.5E-07".
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
        return out;
    }
    if (exponent >= 0) {
        // 1234.5 has digits "12345" and exponent 3, so 4 digits stand before the point. 100 has
        // the single digit "1" and exponent 2, so two zeros are filled in and ".0" marks it as a
        // float.
        std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
            out += ".0";
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    } else {
        // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

// ---- text -----------------------------------------------------------------------------------

namespace {

// The stored format writes non-finite numbers bare, which JSON itself has no words for. Outside
// strings they are read as marked strings and turned back into numbers as each value is parsed,
// so a stored infinity reads back as infinity instead of failing the whole value.
constexpr std::string_view kNonFinite[] = {"-Infinity", "Infinity", "NaN"};
// The length is given because the mark starts with a zero byte, at which a plain C string would
// end.
constexpr std::string_view kNonFiniteMark("\0\x1f", 2);

bool MarkNonFinite(std::string_view text, std::string& out) {
    bool found = false;
    bool inString = false;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string and a word after it stays text.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        bool marked = false;
        for (std::string_view word : kNonFinite)
            if (text.substr(i, word.size()) == word) {
                out += "\"\\u0000\\u001f";
                out += word;
                out += '"';
                i += word.size();
                marked = found = true;
                break;
            }
        if (!marked) {
            out += c;
            ++i;
        }
    }
    return found;
}

// Parser callback. Returning true keeps the value in the tree, so every path does; returning false
// would drop it.
bool UnmarkNonFinite(int, Json::parse_event_t event, Json& parsed) {
    if (event != Json::parse_event_t::value || !parsed.is_string()) return true;
    const std::string& s = parsed.get_ref<const std::string&>();
    if (s.size() <= kNonFiniteMark.size() || std::string_view(s).substr(0, kNonFiniteMark.size()) != kNonFiniteMark)
        return true;
    // `word` looks into the string that `parsed` owns. An assignment to `parsed` destroys that
    // string, so `word` and `s` must not be used after one.
    const std::string_view word = std::string_view(s).substr(kNonFiniteMark.size());
    if (word == "NaN")
        parsed = std::numeric_limits<double>::quiet_NaN();
    else if (word == "Infinity")
        parsed = std::numeric_limits<double>::infinity();
    else if (word == "-Infinity")
        parsed = -std::numeric_limits<double>::infinity();
    return true;
}

}  // namespace

Json ParseJson(std::string_view text) {
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            blank = false;
            break;
        }
    // Checked before parsing so that empty and blank text give this fixed message instead of the
    // parser's own.
    if (blank) throw JsonError("No input");
    try {
        std::string marked;
        if (MarkNonFinite(text, marked)) return Json::parse(marked.begin(), marked.end(), UnmarkNonFinite);
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // nlohmann prefixes "[json.exception.parse_error.101] "; the rest says what and where.
        std::string msg = e.what();
        if (!msg.empty() && msg[0] == '[') {
            auto close = msg.find("] ");
            if (close != std::string::npos) msg = msg.substr(close + 2);
        }
        throw JsonError(msg);
    }
}

namespace {

void PrintString(const std::string& s, std::string& out) {
    out += '"';
    // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not count as negative,
    // fall below 0x20 and get escaped; they are copied as they are.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void Print(const Json& j, std::string& out, int depth) {
    // Ends the recursion with an error before a very deep tree can exhaust the stack.
    if (depth > 1000) throw JsonError("Nesting too deep");
    switch (j.type()) {
        case Json::value_t::null: out += "null"; break;
        case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: out += std::to_string(j.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: out += std::to_string(j.get<std::uint64_t>()); break;
        // Floats keep a point or an exponent in the text while integers have neither, so 1.0 and 1
        // are still of different kinds when parsed again.
        case Json::value_t::number_float: out += FormatJsonDouble(j.get<double>()); break;
        case Json::value_t::string: PrintString(j.get_ref<const std::string&>(), out); break;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : j) {
                if (!first) out += ',';
                first = false;
                Print(e, out, depth + 1);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                PrintString(it.key(), out);
                out += ':';
                Print(it.value(), out, depth + 1);
            }
            out += '}';
            break;
        }
        case Json::value_t::binary: throw JsonError("Binary values have no text form");
        case Json::value_t::discarded: break;
    }
}

}  // namespace

std::string PrintJson(const Json& value) {
    std::string out;
    Print(value, out, 0);
    return out;
}

std::optional<std::string> JsonTypeTag(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto it = value.find("$type");
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The result refers into `value`, which must outlive it.
const Json& JsonContent(const Json& value) {
    if (value.is_object()) {
        auto it = value.find("$content");
        if (it != value.end()) return *it;
    }
    return value;
}

// ---- registry -------------------------------------------------------------------------------

namespace json_detail {
namespace {

// `byType` owns the entries through pointers, so an entry's address holds while the map grows;
// `byName`, the `base` links and the codecs rely on that. The mutex guards the maps, but not the
// fields and members that registration fills in after Slot() has returned, so registration should
// be over before other threads read or write values.
struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// Filled before main by the forms' notes; read afterwards.
std::vector<std::type_index>& UsedForms() {
    // A local static is built at first use, so it is ready whichever source file's initialisers
    // run first.
    static std::vector<std::type_index> used;
    return used;
}

}  // namespace

// The result only serves to initialise FormUse<T>::noted, which is what makes the call run at
// start-up.
bool NoteFormUse(std::type_index type) {
    UsedForms().push_back(type);
    return true;
}

// Finds or creates the entry. A new one stays unregistered until Rename(), so a subclass may name
// a base that registers later: both get the same entry, and the link holds once the base fills it
// in.
TypeInfo& Slot(std::type_index type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byType[type];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->type = type;
    }
    return *slot;
}

// May return an entry that is not registered yet; callers that need a usable one check
// `registered` or go through Require().
const TypeInfo* Find(std::type_index type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second.get();
}

const TypeInfo* FindByName(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// Gives the entry its name and marks it registered. If two types take the same name, the later one
// is found by it.
void Rename(TypeInfo& info, std::string name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (info.registered) {
        auto it = r.byName.find(info.name);
        // The old name may have passed to another type meanwhile; its entry must then stay.
        if (it != r.byName.end() && it->second == &info) r.byName.erase(it);
    }
    info.name = std::move(name);
    info.registered = true;
    r.byName[info.name] = &info;
}

std::string ReadableName(std::type_index type) { return Demangle(type.name()); }

const TypeInfo& Require(std::type_index type) {
    const TypeInfo* info = Find(type);
    if (!info || !info->registered) throw JsonError("Type " + ReadableName(type) + " is not registered for JSON");
    return *info;
}

// Each step converts the pointer as well as the type, since a base part can lie at another address
// than the whole object. The result shares ownership with `p`. `p` must point at an object of
// exactly the type `from` describes.
std::shared_ptr<void> Upcast(std::shared_ptr<void> p, const TypeInfo* from, std::type_index target) {
    for (const TypeInfo* t = from; t; t = t->base) {
        if (t->type == target) return p;
        if (!t->base) break;
        p = t->toBaseShared(p);
    }
    return nullptr;
}

bool DerivesFrom(const TypeInfo* from, std::type_index target) {
    for (const TypeInfo* t = from; t; t = t->base)
        if (t->type == target) return true;
    return false;
}

void WriteFields(const TypeInfo& info, const void* object, Json& out, WriteContext& ctx) {
    // The recursion reaches the topmost base first, so its fields lead. Each level gets the
    // pointer converted to its own class, as the field accessors cast it straight to that class.
    if (info.base) WriteFields(*info.base, info.toBase(object), out, ctx);
    for (const FieldInfo& f : info.fields) {
        // The member is created before its value is written, which fixes its place in the order.
        // The reference is good for this one write only: adding another member to `out` may move
        // the members in memory.
        Json& slot = out[f.name];
        f.write(object, slot, ctx);
    }
}

void ReadFields(const TypeInfo& info, void* object, const Json& in, ReadContext& ctx) {
    // `toBase` exists only in a const form; the object came in as mutable, so casting the const
    // away again is legal.
    if (info.base) ReadFields(*info.base, const_cast<void*>(info.toBase(object)), in, ctx);
    for (const FieldInfo& f : info.fields) {
        auto it = in.find(f.name);
        if (it != in.end()) f.read(object, *it, ctx);
    }
}

// Where several names share a value, the first one listed is written.
void WriteEnum(const TypeInfo& info, std::int64_t value, Json& out) {
    for (const auto& [name, v] : info.enumMembers)
        if (v == value) {
            out = name;
            return;
        }
    out = value;  // a value without a member name is written as its number
}

// An exact match is sought over all names before case is ignored, so names that differ only in
// case still resolve correctly.
std::int64_t ReadEnum(const TypeInfo& info, const Json& in) {
    if (in.is_string()) {
        const std::string& s = in.get_ref<const std::string&>();
        for (const auto& [name, v] : info.enumMembers)
            if (name == s) return v;
        for (const auto& [name, v] : info.enumMembers)
            if (EqualsNoCase(name, s)) return v;
        Fail("Requested value '" + s + "' was not found in " + info.name);
    }
    std::int64_t s = 0;
    std::uint64_t u = 0;
    // Any 64-bit integer is accepted, member or not, which mirrors WriteEnum. Fractional numbers
    // are refused, although ReadInteger alone would round them.
    if (in.is_number_integer() && ReadInteger(in, INT64_MIN, INT64_MAX, s, u)) return s;
    Fail("Could not convert " + KindName(in) + " to " + info.name);
}

// An absent tag, or one equal to the wanted name, needs no lookup. The result is `wanted` itself
// or an entry owned by the registry.
const TypeInfo* CheckTag(const Json& in, const TypeInfo& wanted, bool allowSubclass) {
    std::optional<std::string> tag = JsonTypeTag(in);
    if (!tag || *tag == wanted.name) return &wanted;
    const TypeInfo* named = FindByName(*tag);
    if (named && allowSubclass && DerivesFrom(named, wanted.type)) return named;
    // These tags count as another known kind of value: a registered type, a wrapped non-object
    // form, or a built-in name such as "System.Int32", which the codecs supply without the
    // registry. Only other names are reported as unresolved.
    if (named || in.contains("$content") || tag->rfind("System.", 0) == 0)
        throw JsonCastError("Type '" + *tag + "' is not compatible with '" + wanted.name + "'");
    Fail("Could not resolve type '" + *tag + "'");
}

// The number 5 becomes {"$content":5,"$type":"System.Int32"}, while an object just gains the
// member.
void Tag(Json& form, const std::string& typeName) {
    if (!form.is_object()) {
        Json wrapped = Json::object();
        wrapped["$content"] = std::move(form);
        form = std::move(wrapped);
    }
    form["$type"] = typeName;
}

namespace {

void CollectRefs(const Json& j, std::unordered_set<std::string>& refs) {
    if (j.is_object()) {
        // Only an object whose sole member is "$ref" counts, the shape the shared_ptr codec
        // writes.
        if (auto it = j.find("$ref"); it != j.end() && j.size() == 1 && it->is_string()) refs.insert(it->get<std::string>());
        for (const auto& e : j) CollectRefs(e, refs);
    } else if (j.is_array()) {
        for (const auto& e : j) CollectRefs(e, refs);
    }
}

// Walks in document order, which is also the order of writing, so an object's "$id" is met before
// the references to it and `names` already holds its new number. With ids 1, 2 and 3 and
// references to 3 alone, 1 and 2 lose their "$id" and 3 becomes "1" throughout.
void Renumber(Json& j, const std::unordered_set<std::string>& refs, std::unordered_map<std::string, std::string>& names,
              std::int64_t& next) {
    if (j.is_object()) {
        if (auto it = j.find("$id"); it != j.end() && it->is_string()) {
            std::string old = it->get<std::string>();
            if (refs.count(old)) {
                std::string now = std::to_string(next++);
                names[old] = now;
                *it = now;
            } else {
                // The erase ends the validity of `it`, which is not used again; the members are
                // walked afresh below.
                j.erase("$id");
            }
        } else if (auto ref = j.find("$ref"); ref != j.end() && j.size() == 1 && ref->is_string()) {
            auto n = names.find(ref->get<std::string>());
            // An id not met so far leaves the reference as it stands.
            if (n != names.end()) *ref = n->second;
            return;
        }
        for (auto& e : j) Renumber(e, refs, names, next);
    } else if (j.is_array()) {
        for (auto& e : j) Renumber(e, refs, names, next);
    }
}

}  // namespace

void FinishReferences(Json& root, const WriteContext& ctx) {
    // Ids are handed out only for objects held by pointer; without any, the walk is spared. With
    // ids but no reference, `refs` stays empty and Renumber drops each "$id" the codecs wrote.
    if (ctx.ids.empty()) return;
    std::unordered_set<std::string> refs;
    if (ctx.anyRef) CollectRefs(root, refs);
    std::unordered_map<std::string, std::string> names;
    std::int64_t next = 1;
    Renumber(root, refs, names, next);
}

// "$content" is taken without comparing the tag beside it, so a value tagged "System.Int64" can be
// read as an int if it fits. An untagged object is returned as it is, for the codec to judge. The
// result refers into `in`.
const Json& Unwrap(const Json& in, const std::string& wanted) {
    if (!in.is_object()) return in;
    if (auto it = in.find("$content"); it != in.end()) return *it;
    if (auto tag = JsonTypeTag(in)) throw JsonCastError("Type '" + *tag + "' is not compatible with '" + wanted + "'");
    return in;
}

void Fail(const std::string& message) { throw JsonError(message); }

// The text "3" and the number 3 name the same id.
std::string IdText(const Json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
    Fail("Expected a reference identifier, got " + KindName(id));
}

std::string KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "the integer " + PrintJson(j);
        case Json::value_t::number_float: return "the number " + PrintJson(j);
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

// `lo` must not be above zero, since the unsigned branch checks only `hi`. Both outputs are set on
// success, and the caller reads the one matching its type; the other may have wrapped round.
bool ReadInteger(const Json& j, std::int64_t lo, std::uint64_t hi, std::int64_t& outSigned, std::uint64_t& outUnsigned) {
    // This test comes first because is_number_integer() is also true for unsigned values, and
    // those above INT64_MAX would turn negative when read as signed.
    if (j.is_number_unsigned()) {
        std::uint64_t v = j.get<std::uint64_t>();
        if (v > hi) return false;
        outUnsigned = v;
        outSigned = static_cast<std::int64_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        std::int64_t v = j.get<std::int64_t>();
        // Only positive values are compared with `hi`: a negative one cast to unsigned would be
        // huge and fail the check.
        if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi)) return false;
        outSigned = v;
        outUnsigned = static_cast<std::uint64_t>(v);
        return true;
    }
    if (j.is_number_float()) {
        // A number with a fraction converts as a stored value does: to the nearest, ties to even.
        double d = std::nearbyint(j.get<double>());
        // Compared with hi + 1 because INT64_MAX has no exact double and rounds up to 2^63; a
        // plain d > hi would let 2^63 through to a cast that is undefined. For hi = 255 the first
        // value refused is 256.
        if (!std::isfinite(d) || d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) return false;
        if (d < 0) {
            outSigned = static_cast<std::int64_t>(d);
            outUnsigned = static_cast<std::uint64_t>(outSigned);
        } else {
            // Goes through the unsigned type because values from 2^63 up do not fit the signed
            // one.
            outUnsigned = static_cast<std::uint64_t>(d);
            outSigned = static_cast<std::int64_t>(outUnsigned);
        }
        return true;
    }
    return false;
}

// Integers beyond 2^53 may be rounded to the nearest double.
double ReadNumber(const Json& j, const std::string& wanted) {
    if (j.is_number_float()) return j.get<double>();
    if (j.is_number_unsigned()) return static_cast<double>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return static_cast<double>(j.get<std::int64_t>());
    Fail("Could not convert " + KindName(j) + " to " + wanted);
}

}  // namespace json_detail
// ---- registration checks and enumeration tables ----------------------------------------------

std::vector<std::string> UnregisteredJsonTypes() {
    std::vector<std::string> out;
    for (std::type_index type : json_detail::UsedForms()) {
        const json_detail::TypeInfo* info = json_detail::Find(type);
        // An entry alone is not enough: naming a type as a base creates one before the type itself
        // has registered.
        if (info && info->registered) continue;
        std::string name = json_detail::ReadableName(type);
        // Compared by readable name, so a name is listed once however often it was noted.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace enum_detail {

// Registers an enumeration from its table of members. Running it again replaces the name and the
// whole member list.
void RegisterStoredForm(std::type_index type, std::string_view typeName,
                        const std::vector<std::pair<std::string, std::int64_t>>& members) {
    json_detail::TypeInfo& info = json_detail::Slot(type);
    json_detail::Rename(info, std::string(typeName));
    info.isEnum = true;
    info.enumMembers = members;
}

}  // namespace enum_detail

}  // namespace engine
