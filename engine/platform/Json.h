#pragma once
// JSON text for stored values and text assets, over nlohmann's ordered_json (member order kept,
// 64-bit integers kept apart from floats). Printing is our own: compact, members in insertion
// order, numbers in the stored format (see FormatJsonDouble).
//
// Type binding: types register once with JsonType<T> under their full type name, as the stored
// texts carry it ("Game.Shop.Loadout", nested types joined with '+'). Records and classes are
// written as their registered fields in order, enumerations by member name, std::vector as
// arrays, string-keyed maps as objects, other maps as arrays of {"Key", "Value"}, vectors as
// {"x", "y", "z"}.
//
// Tags: a value whose run-time type differs from its declared type gets "$type" as its last
// member; a non-object form is first wrapped as {"$content": form}. Serialize() declares every
// value as a general object, so its top level is always tagged; ToJson() declares the value's
// own type, so only polymorphic shared_ptr members whose object is of a subclass get a tag.
//
// References: objects held by shared_ptr (or weak_ptr) keep their identity. The first write of
// an object that occurs more than once carries "$id"; every further occurrence is {"$ref": id}.
// Reading resolves them to the same object, cycles included (DeserializeAcyclic, for outside
// input, refuses an object that would own itself).
//
// Errors: parsing and rebuilding throw JsonError with a message ("No input" for empty text);
// a "$type" that names a type other than the one asked for throws JsonCastError. Reading into
// an existing value (FromJson(json, out)) leaves what was read before the failure in `out`.
// Missing members keep their defaults; unknown members are ignored; numbers convert (a stored
// long reads as int when it fits, a double as float).
//
// A type with a form of its own can specialise JsonCodec<T> (Name, Write, Read).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Math.h"

namespace engine {

using Json = nlohmann::ordered_json;

class JsonError : public Exception {
public:
    using Exception::Exception;
};

// The text's "$type" names a type that cannot be read as the type asked for.
class JsonCastError : public JsonError {
public:
    using JsonError::JsonError;
};

// ---- numbers --------------------------------------------------------------------------------

// The shortest decimal of at most 7 significant digits that reads back as `v` (7 digits when
// even that does not), as a double: 0.7f becomes 0.7.
double ReduceFloat(float v);
// A double with up to 15 significant digits, '.' as decimal point, ".0" appended when the text
// has no '.', 'e' or 'E' (1 -> "1.0"); exponent form "E+dd"/"E-dd" for decimal exponents >= 15
// or < -5; "Infinity", "-Infinity" and "NaN" bare.
std::string FormatJsonDouble(double v);
inline std::string FormatJsonFloat(float v) { return FormatJsonDouble(ReduceFloat(v)); }

// ---- text -----------------------------------------------------------------------------------

// Throws JsonError; empty or blank text gives "No input". The bare "Infinity", "-Infinity" and
// "NaN" this format writes read back as those numbers.
Json ParseJson(std::string_view text);
// Compact text: no blanks or line breaks, members in insertion order, our number format.
std::string PrintJson(const Json& value);

// The "$type" of a tagged value, if any.
std::optional<std::string> JsonTypeTag(const Json& value);
// The form inside a {"$content": ...} wrapper, or the value itself.
const Json& JsonContent(const Json& value);

namespace json_detail {

struct WriteContext;
struct ReadContext;

struct FieldInfo {
    std::string name;
    std::function<void(const void* object, Json& out, WriteContext& ctx)> write;
    std::function<void(void* object, const Json& in, ReadContext& ctx)> read;
};

// One registered type. Objects are handled through pointers to the most derived object.
struct TypeInfo {
    std::type_index type = typeid(void);
    std::string name;
    bool registered = false;
    bool isEnum = false;
    std::vector<std::pair<std::string, std::int64_t>> enumMembers;
    std::vector<FieldInfo> fields;
    const TypeInfo* base = nullptr;
    const void* (*toBase)(const void*) = nullptr;
    std::shared_ptr<void> (*toBaseShared)(const std::shared_ptr<void>&) = nullptr;
    std::shared_ptr<void> (*create)() = nullptr;  // null for abstract types
};

TypeInfo& Slot(std::type_index type);
const TypeInfo* Find(std::type_index type);
const TypeInfo* FindByName(std::string_view name);
void Rename(TypeInfo& info, std::string name);
std::string ReadableName(std::type_index type);
const TypeInfo& Require(std::type_index type);

// Walks from `from` up its base chain to `target`; empty result when `target` is not on it.
std::shared_ptr<void> Upcast(std::shared_ptr<void> p, const TypeInfo* from, std::type_index target);
bool DerivesFrom(const TypeInfo* from, std::type_index target);

struct WriteContext {
    std::unordered_map<const void*, std::int64_t> ids;
    std::int64_t nextId = 1;
    bool anyRef = false;
};

struct ReadContext {
    struct Entry {
        std::shared_ptr<void> object;  // points at the most derived object
        const TypeInfo* type;
    };
    std::unordered_map<std::string, Entry> ids;
    int depth = 0;
    // Outside input (DeserializeAcyclic): a "$ref" through an owning link to an object still
    // being read would make it own itself, a cycle nothing ever frees; it is an error there.
    bool refuseOwningCycles = false;
    bool weakLink = false;                     // the link being read is a weak_ptr
    std::vector<const void*> reading;          // objects whose fields are being read
};

// Fields of a registered record, base fields first.
void WriteFields(const TypeInfo& info, const void* object, Json& out, WriteContext& ctx);
void ReadFields(const TypeInfo& info, void* object, const Json& in, ReadContext& ctx);
void WriteEnum(const TypeInfo& info, std::int64_t value, Json& out);
std::int64_t ReadEnum(const TypeInfo& info, const Json& in);

// The type an object form is to be read as: `wanted`, or with allowSubclass the registered
// subclass its "$type" names. Unknown names are a JsonError, other types a JsonCastError.
const TypeInfo* CheckTag(const Json& in, const TypeInfo& wanted, bool allowSubclass);
// Wraps a non-object form in "$content", then appends "$type".
void Tag(Json& form, const std::string& typeName);
// Drops "$id" members nobody refers to and numbers the others in document order.
void FinishReferences(Json& root, const WriteContext& ctx);
// For forms that are not JSON objects: unwraps {"$content": ...}; a tagged object of another
// kind is a JsonCastError naming both types.
const Json& Unwrap(const Json& in, const std::string& wanted);
[[noreturn]] void Fail(const std::string& message);
std::string IdText(const Json& id);

std::string KindName(const Json& j);

template <class T>
inline constexpr bool AlwaysFalse = false;

// Every record or enumeration type whose form this program reads or writes notes itself once, at
// start-up, so a test can find the ones that no registration function registered.
bool NoteFormUse(std::type_index type);
template <class T>
struct FormUse {
    static inline const bool noted = NoteFormUse(typeid(T));
};

}  // namespace json_detail

// The record and enumeration types this program reads or writes whose registration has not run
// (readable C++ names, sorted).
std::vector<std::string> UnregisteredJsonTypes();

// ---- codecs ---------------------------------------------------------------------------------

// Records, classes and enumerations: through the registry.
template <class T>
struct JsonCodec {
    static_assert(std::is_class_v<T> || std::is_enum_v<T>, "this type has no JSON form");

    static std::string Name() {
        (void)json_detail::FormUse<T>::noted;
        const json_detail::TypeInfo* info = json_detail::Find(typeid(T));
        return info && info->registered ? info->name : json_detail::ReadableName(typeid(T));
    }
    static void Write(const T& v, Json& out, json_detail::WriteContext& ctx) {
        (void)json_detail::FormUse<T>::noted;
        const json_detail::TypeInfo& info = json_detail::Require(typeid(T));
        if constexpr (std::is_enum_v<T>) {
            json_detail::WriteEnum(info, static_cast<std::int64_t>(v), out);
        } else {
            out = Json::object();
            json_detail::WriteFields(info, &v, out, ctx);
        }
    }
    static void Read(const Json& in, T& out, json_detail::ReadContext& ctx) {
        (void)json_detail::FormUse<T>::noted;
        const json_detail::TypeInfo& info = json_detail::Require(typeid(T));
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(json_detail::ReadEnum(info, json_detail::Unwrap(in, info.name)));
        } else {
            if (!in.is_object()) json_detail::Fail("Expected an object for " + info.name + ", got " + json_detail::KindName(in));
            json_detail::CheckTag(in, info, false);
            if (in.contains("$ref")) json_detail::Fail("A reference cannot be read into a value of " + info.name);
            json_detail::ReadFields(info, &out, in, ctx);
        }
    }
};

template <>
struct JsonCodec<bool> {
    static std::string Name() { return "System.Boolean"; }
    static void Write(bool v, Json& out, json_detail::WriteContext&) { out = v; }
    static void Read(const Json& in, bool& out, json_detail::ReadContext&) {
        const Json& j = json_detail::Unwrap(in, Name());
        if (!j.is_boolean()) json_detail::Fail("Could not convert " + json_detail::KindName(j) + " to System.Boolean");
        out = j.get<bool>();
    }
};

namespace json_detail {
template <class T>
std::string IntegerName() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1: return s ? "System.SByte" : "System.Byte";
        case 2: return s ? "System.Int16" : "System.UInt16";
        case 4: return s ? "System.Int32" : "System.UInt32";
        default: return s ? "System.Int64" : "System.UInt64";
    }
}
// Integer of any JSON number that holds a whole value in [lo, hi].
bool ReadInteger(const Json& j, std::int64_t lo, std::uint64_t hi, std::int64_t& outSigned, std::uint64_t& outUnsigned);
double ReadNumber(const Json& j, const std::string& wanted);
}  // namespace json_detail

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
    static std::string Name() { return json_detail::IntegerName<T>(); }
    static void Write(T v, Json& out, json_detail::WriteContext&) { out = v; }
    static void Read(const Json& in, T& out, json_detail::ReadContext&) {
        const Json& j = json_detail::Unwrap(in, Name());
        std::int64_t s = 0;
        std::uint64_t u = 0;
        if (!json_detail::ReadInteger(j, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                      static_cast<std::uint64_t>(std::numeric_limits<T>::max()), s, u))
            json_detail::Fail("Could not convert " + json_detail::KindName(j) + " to " + Name());
        out = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
    }
};

template <>
struct JsonCodec<float> {
    static std::string Name() { return "System.Single"; }
    static void Write(float v, Json& out, json_detail::WriteContext&) { out = ReduceFloat(v); }
    static void Read(const Json& in, float& out, json_detail::ReadContext&) {
        out = static_cast<float>(json_detail::ReadNumber(json_detail::Unwrap(in, Name()), Name()));
    }
};

template <>
struct JsonCodec<double> {
    static std::string Name() { return "System.Double"; }
    static void Write(double v, Json& out, json_detail::WriteContext&) { out = v; }
    static void Read(const Json& in, double& out, json_detail::ReadContext&) {
        out = json_detail::ReadNumber(json_detail::Unwrap(in, Name()), Name());
    }
};

template <>
struct JsonCodec<std::string> {
    static std::string Name() { return "System.String"; }
    static void Write(const std::string& v, Json& out, json_detail::WriteContext&) { out = v; }
    static void Read(const Json& in, std::string& out, json_detail::ReadContext&) {
        const Json& j = json_detail::Unwrap(in, Name());
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_string()) json_detail::Fail("Could not convert " + json_detail::KindName(j) + " to System.String");
        out = j.get<std::string>();
    }
};

// Raw JSON passes through unchanged.
template <>
struct JsonCodec<Json> {
    static std::string Name() { return "System.Object"; }
    static void Write(const Json& v, Json& out, json_detail::WriteContext&) { out = v; }
    static void Read(const Json& in, Json& out, json_detail::ReadContext&) { out = in; }
};

template <>
struct JsonCodec<Vector3> {
    static std::string Name() { return "engine.Vector3"; }
    static void Write(const Vector3& v, Json& out, json_detail::WriteContext&) {
        out = Json::object();
        out["x"] = ReduceFloat(v.x);
        out["y"] = ReduceFloat(v.y);
        out["z"] = ReduceFloat(v.z);
    }
    static void Read(const Json& in, Vector3& out, json_detail::ReadContext&) {
        if (!in.is_object()) json_detail::Fail("Expected an object for " + Name() + ", got " + json_detail::KindName(in));
        if (auto it = in.find("x"); it != in.end()) out.x = static_cast<float>(json_detail::ReadNumber(*it, "System.Single"));
        if (auto it = in.find("y"); it != in.end()) out.y = static_cast<float>(json_detail::ReadNumber(*it, "System.Single"));
        if (auto it = in.find("z"); it != in.end()) out.z = static_cast<float>(json_detail::ReadNumber(*it, "System.Single"));
    }
};

template <>
struct JsonCodec<Vector2> {
    static std::string Name() { return "engine.Vector2"; }
    static void Write(const Vector2& v, Json& out, json_detail::WriteContext&) {
        out = Json::object();
        out["x"] = ReduceFloat(v.x);
        out["y"] = ReduceFloat(v.y);
    }
    static void Read(const Json& in, Vector2& out, json_detail::ReadContext&) {
        if (!in.is_object()) json_detail::Fail("Expected an object for " + Name() + ", got " + json_detail::KindName(in));
        if (auto it = in.find("x"); it != in.end()) out.x = static_cast<float>(json_detail::ReadNumber(*it, "System.Single"));
        if (auto it = in.find("y"); it != in.end()) out.y = static_cast<float>(json_detail::ReadNumber(*it, "System.Single"));
    }
};

// An empty optional is null; a present one is its value (a boxed nullable is its value).
template <class T>
struct JsonCodec<std::optional<T>> {
    static std::string Name() { return JsonCodec<T>::Name(); }
    static void Write(const std::optional<T>& v, Json& out, json_detail::WriteContext& ctx) {
        if (v) JsonCodec<T>::Write(*v, out, ctx);
        else out = nullptr;
    }
    static void Read(const Json& in, std::optional<T>& out, json_detail::ReadContext& ctx) {
        if (JsonContent(in).is_null()) {
            out.reset();
            return;
        }
        T value{};
        JsonCodec<T>::Read(in, value, ctx);
        out = std::move(value);
    }
};

template <class T, class A>
struct JsonCodec<std::vector<T, A>> {
    static std::string Name() { return JsonCodec<T>::Name() + "[]"; }
    static void Write(const std::vector<T, A>& v, Json& out, json_detail::WriteContext& ctx) {
        out = Json::array();
        for (const T& e : v) {
            out.push_back(Json());
            JsonCodec<T>::Write(e, out.back(), ctx);
        }
    }
    static void Read(const Json& in, std::vector<T, A>& out, json_detail::ReadContext& ctx) {
        const Json& j = json_detail::Unwrap(in, Name());
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) json_detail::Fail("Expected an array for " + Name() + ", got " + json_detail::KindName(j));
        out.reserve(j.size());
        for (const Json& e : j) {
            T item{};
            JsonCodec<T>::Read(e, item, ctx);
            out.push_back(std::move(item));
        }
    }
};

template <class M>
concept JsonMapLike = requires(M m, typename M::key_type k, typename M::mapped_type v) {
    m.begin();
    m.end();
    m.clear();
    m.insert_or_assign(k, v);
};

// String-keyed maps are objects; other maps are arrays of {"Key", "Value"}.
template <class M>
    requires JsonMapLike<M>
struct JsonCodec<M> {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static constexpr bool StringKeys = std::is_same_v<K, std::string>;

    static std::string Name() {
        return "System.Collections.Generic.Dictionary<" + JsonCodec<K>::Name() + "," + JsonCodec<V>::Name() + ">";
    }
    static void Write(const M& m, Json& out, json_detail::WriteContext& ctx) {
        if constexpr (StringKeys) {
            out = Json::object();
            for (const auto& [k, v] : m) JsonCodec<V>::Write(v, out[k], ctx);
        } else {
            out = Json::array();
            for (const auto& [k, v] : m) {
                Json pair = Json::object();
                JsonCodec<K>::Write(k, pair["Key"], ctx);
                JsonCodec<V>::Write(v, pair["Value"], ctx);
                out.push_back(std::move(pair));
            }
        }
    }
    static void Read(const Json& in, M& out, json_detail::ReadContext& ctx) {
        const Json& j = in.is_object() && in.contains("$content") ? in["$content"] : in;
        out.clear();
        if (j.is_null()) return;
        if constexpr (StringKeys) {
            if (j.is_object()) {
                for (auto it = j.begin(); it != j.end(); ++it) {
                    if (it.key() == "$type" || it.key() == "$id") continue;
                    V value{};
                    JsonCodec<V>::Read(it.value(), value, ctx);
                    out.insert_or_assign(it.key(), std::move(value));
                }
                return;
            }
        }
        if (!j.is_array()) json_detail::Fail("Expected an array of pairs for " + Name() + ", got " + json_detail::KindName(j));
        for (const Json& e : j) {
            if (!e.is_object()) json_detail::Fail("Expected a Key/Value object in " + Name());
            K key{};
            V value{};
            if (auto it = e.find("Key"); it != e.end()) JsonCodec<K>::Read(*it, key, ctx);
            if (auto it = e.find("Value"); it != e.end()) JsonCodec<V>::Read(*it, value, ctx);
            out.insert_or_assign(std::move(key), std::move(value));
        }
    }
};

// Objects with identity: "$id"/"$ref", and "$type" when the object is of a subclass.
template <class T>
struct JsonCodec<std::shared_ptr<T>> {
    static_assert(std::is_class_v<T>, "shared_ptr members must hold registered classes");

    static std::string Name() { return JsonCodec<T>::Name(); }
    static std::string RuntimeName(const std::shared_ptr<T>& p) {
        if (!p) return Name();
        const json_detail::TypeInfo* info = json_detail::Find(RuntimeType(p.get()));
        return info && info->registered ? info->name : json_detail::ReadableName(RuntimeType(p.get()));
    }
    static void Write(const std::shared_ptr<T>& p, Json& out, json_detail::WriteContext& ctx) {
        (void)json_detail::FormUse<T>::noted;
        if (!p) {
            out = nullptr;
            return;
        }
        const void* most = MostDerived(p.get());
        if (auto it = ctx.ids.find(most); it != ctx.ids.end()) {
            out = Json::object();
            out["$ref"] = std::to_string(it->second);
            ctx.anyRef = true;
            return;
        }
        std::type_index rt = RuntimeType(p.get());
        const json_detail::TypeInfo& info = json_detail::Require(rt);
        std::int64_t id = ctx.nextId++;
        ctx.ids.emplace(most, id);
        out = Json::object();
        out["$id"] = std::to_string(id);
        json_detail::WriteFields(info, most, out, ctx);
        if (rt != std::type_index(typeid(T))) out["$type"] = info.name;
    }
    static void Read(const Json& in, std::shared_ptr<T>& out, json_detail::ReadContext& ctx) {
        (void)json_detail::FormUse<T>::noted;
        const bool weak = ctx.weakLink;
        ctx.weakLink = false;
        if (in.is_null()) {
            out.reset();
            return;
        }
        if (!in.is_object()) json_detail::Fail("Expected an object for " + Name() + ", got " + json_detail::KindName(in));
        if (auto ref = in.find("$ref"); ref != in.end()) {
            std::string id = json_detail::IdText(*ref);
            auto it = ctx.ids.find(id);
            if (it == ctx.ids.end()) json_detail::Fail("Unresolved reference '" + id + "'");
            if (ctx.refuseOwningCycles && !weak &&
                std::find(ctx.reading.begin(), ctx.reading.end(), it->second.object.get()) != ctx.reading.end())
                json_detail::Fail("Reference '" + id + "' would make an object own itself");
            out = Cast(it->second.object, it->second.type);
            return;
        }
        const json_detail::TypeInfo* info = json_detail::CheckTag(in, json_detail::Require(typeid(T)), true);
        if (!info->create) json_detail::Fail("Cannot create an instance of " + info->name + " (abstract type without \"$type\")");
        if (++ctx.depth > 512) json_detail::Fail("Nesting too deep");
        std::shared_ptr<void> object = info->create();
        out = Cast(object, info);  // visible to the caller even if a field fails below
        if (auto id = in.find("$id"); id != in.end()) ctx.ids[json_detail::IdText(*id)] = {object, info};
        ctx.reading.push_back(object.get());
        json_detail::ReadFields(*info, object.get(), in, ctx);
        ctx.reading.pop_back();
        --ctx.depth;
    }

private:
    static std::type_index RuntimeType(const T* p) {
        if constexpr (std::is_polymorphic_v<T>) return typeid(*p);
        else return typeid(T);
    }
    static const void* MostDerived(const T* p) {
        if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
        else return p;
    }
    static std::shared_ptr<T> Cast(const std::shared_ptr<void>& object, const json_detail::TypeInfo* type) {
        std::shared_ptr<void> p = json_detail::Upcast(object, type, typeid(T));
        if (!p) throw JsonCastError("Type '" + type->name + "' is not compatible with '" + Name() + "'");
        return std::static_pointer_cast<T>(p);
    }
};

// Written as the object it points at (null when expired). An object that the text reaches only
// through weak references is gone once the read ends; something must hold it strongly.
template <class T>
struct JsonCodec<std::weak_ptr<T>> {
    static std::string Name() { return JsonCodec<T>::Name(); }
    static void Write(const std::weak_ptr<T>& p, Json& out, json_detail::WriteContext& ctx) {
        JsonCodec<std::shared_ptr<T>>::Write(p.lock(), out, ctx);
    }
    static void Read(const Json& in, std::weak_ptr<T>& out, json_detail::ReadContext& ctx) {
        ctx.weakLink = true;
        std::shared_ptr<T> s;
        JsonCodec<std::shared_ptr<T>>::Read(in, s, ctx);
        out = s;
    }
};

// ---- registration ---------------------------------------------------------------------------

// Registers T under its full type name. Records list their fields in declaration order:
//   JsonType<Loadout>::Record("Game.Shop.Loadout").Field("Weapons", &Loadout::Weapons)...;
// a subclass names its base first, so shared_ptr<Base> members may hold it and its fields
// follow the base's: JsonType<ReachPointTask>::Record("...").Base<BaseTask>().Field(...);
// enumerations list their members: JsonType<Kind>::Enum("Game.Kind", {{"A", Kind::A}, ...}),
// though game enumerations declare a table and register it (engine/platform/EnumTable.h).
// Registering a type again replaces its entry. Registration is explicit, from a subsystem's
// registration function; UnregisteredJsonTypes() lists the forms used but never registered.
template <class T>
class JsonType {
public:
    static JsonType Record(std::string fullName) {
        static_assert(std::is_class_v<T>, "Record() is for classes and structs");
        json_detail::TypeInfo& info = json_detail::Slot(typeid(T));
        json_detail::Rename(info, std::move(fullName));
        info.isEnum = false;
        info.fields.clear();
        info.base = nullptr;
        info.toBase = nullptr;
        info.toBaseShared = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        else
            info.create = nullptr;
        return JsonType(info);
    }

    static JsonType Enum(std::string fullName, std::initializer_list<std::pair<const char*, T>> members) {
        static_assert(std::is_enum_v<T>, "Enum() is for enumerations");
        json_detail::TypeInfo& info = json_detail::Slot(typeid(T));
        json_detail::Rename(info, std::move(fullName));
        info.isEnum = true;
        info.enumMembers.clear();
        for (const auto& [name, value] : members) info.enumMembers.emplace_back(name, static_cast<std::int64_t>(value));
        return JsonType(info);
    }

    template <class B>
    JsonType& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        info_->base = &json_detail::Slot(typeid(B));
        info_->toBase = [](const void* p) -> const void* { return static_cast<const B*>(static_cast<const T*>(p)); };
        info_->toBaseShared = [](const std::shared_ptr<void>& p) -> std::shared_ptr<void> {
            return std::static_pointer_cast<B>(std::static_pointer_cast<T>(p));
        };
        return *this;
    }

    template <class M, class C>
    JsonType& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of it");
        json_detail::FieldInfo f;
        f.name = std::move(name);
        f.write = [member](const void* object, Json& out, json_detail::WriteContext& ctx) {
            JsonCodec<M>::Write(static_cast<const T*>(object)->*member, out, ctx);
        };
        f.read = [member](void* object, const Json& in, json_detail::ReadContext& ctx) {
            JsonCodec<M>::Read(in, static_cast<T*>(object)->*member, ctx);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }

private:
    explicit JsonType(json_detail::TypeInfo& info) : info_(&info) {}
    json_detail::TypeInfo* info_;
};

// ---- entry points ---------------------------------------------------------------------------

template <class T>
std::string JsonTypeName() {
    return JsonCodec<T>::Name();
}

// The value declared as its own type: tags appear only below, where a member holds a subclass.
template <class T>
Json ToJson(const T& value) {
    json_detail::WriteContext ctx;
    Json out;
    JsonCodec<T>::Write(value, out, ctx);
    json_detail::FinishReferences(out, ctx);
    return out;
}

// The value declared as a general object: the top level always carries its run-time type.
template <class T>
Json ToJsonBoxed(const T& value) {
    json_detail::WriteContext ctx;
    Json out;
    JsonCodec<T>::Write(value, out, ctx);
    if (!out.is_null() && !JsonTypeTag(out)) {
        if constexpr (requires { JsonCodec<T>::RuntimeName(value); })
            json_detail::Tag(out, JsonCodec<T>::RuntimeName(value));
        else
            json_detail::Tag(out, JsonCodec<T>::Name());
    }
    json_detail::FinishReferences(out, ctx);
    return out;
}

// The stored-value text: compact JSON of the value boxed as a general object ("null" for null).
template <class T>
std::string Serialize(const T& value) {
    return PrintJson(ToJsonBoxed(value));
}

// Reads into `out`; on a throw, what was read so far stays in `out`.
template <class T>
void FromJson(const Json& in, T& out) {
    json_detail::ReadContext ctx;
    JsonCodec<T>::Read(in, out, ctx);
}

template <class T>
T FromJson(const Json& in) {
    T out{};
    FromJson(in, out);
    return out;
}

template <class T>
T Deserialize(std::string_view text) {
    return FromJson<T>(ParseJson(text));
}

// Deserialize for outside input: also a JsonError when a "$ref" through an owning (shared_ptr)
// link names an object that is still being read, i.e. one that would own itself (a mission in
// its own sub-mission tree); weak links may point back.
template <class T>
T DeserializeAcyclic(std::string_view text) {
    const Json in = ParseJson(text);
    json_detail::ReadContext ctx;
    ctx.refuseOwningCycles = true;
    T out{};
    JsonCodec<T>::Read(in, out, ctx);
    return out;
}

}  // namespace engine
