#pragma once
// One table per enumeration gives it everything that names it: the member names in declaration
// order, its text form and its stored (JSON) form under its full type name. The table is the
// only list of the members; nothing else repeats them.
//
// In the enumeration's header, next to the enumeration:
//
//   enum class StatsList { none = -1, Health = 0, HealthRegeneration = 1 };
//   // Names, text and stored form (engine/platform/EnumTable.h).
//   constexpr auto EnumTableOf(StatsList) {
//       return engine::MakeEnumTable<StatsList>("Game.StatsList", {
//           {"none", StatsList::none},
//           {"Health", StatsList::Health},
//           {"HealthRegeneration", StatsList::HealthRegeneration},
//       });
//   }
//
// A nested enumeration names its full type with '+' ("Game.Constants+Scenes") and may declare
// EnumTableOf after its class. Then, anywhere:
//
//   engine::ToString(StatsList::Health)     // "Health"; "" for a value without a member
//   engine::EnumNames<StatsList>()          // {"none", "Health", "HealthRegeneration"}
//
// The stored form needs a registration, made by the subsystem's registration function (never by
// a static initialiser, which the linker may drop from a static library without a word):
//
//   engine::RegisterEnum<StatsList>();      // stored values now read and write "Health"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

template <class E>
struct EnumMember {
    std::string_view name;
    E value;
};

template <class E, std::size_t N>
struct EnumTable {
    std::string_view typeName;  // the full name stored texts carry in "$type"
    std::array<EnumMember<E>, N> members;

    // The first member with this value; "" when none has it.
    constexpr std::string_view NameOf(E value) const {
        for (const EnumMember<E>& m : members)
            if (m.value == value) return m.name;
        return {};
    }
};

template <class E, std::size_t N>
constexpr EnumTable<E, N> MakeEnumTable(std::string_view typeName, const EnumMember<E> (&members)[N]) {
    static_assert(std::is_enum_v<E>, "an enumeration table lists an enumeration's members");
    EnumTable<E, N> table{typeName, {}};
    for (std::size_t i = 0; i < N; ++i) table.members[i] = members[i];
    return table;
}

// An enumeration whose header declares EnumTableOf (found by argument-dependent lookup).
template <class E>
concept TabledEnum = std::is_enum_v<E> && requires { EnumTableOf(E{}); };

// The table, built once at compile time.
template <TabledEnum E>
inline constexpr auto enumTable = EnumTableOf(E{});

// The member's name; "" for a value no member has.
template <TabledEnum E>
std::string ToString(E value) {
    return std::string(enumTable<E>.NameOf(value));
}

// Member names in declaration order.
template <TabledEnum E>
const std::vector<std::string>& EnumNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& m : enumTable<E>.members) out.emplace_back(m.name);
        return out;
    }();
    return names;
}

namespace enum_detail {
// The JSON binding's side of RegisterEnum (engine/platform/Json.cpp).
void RegisterStoredForm(std::type_index type, std::string_view typeName,
                        const std::vector<std::pair<std::string, std::int64_t>>& members);
}  // namespace enum_detail

// Binds the stored form: values are written as their member's name under the table's type name
// and read back by name (or number). Registering again changes nothing.
template <TabledEnum E>
void RegisterEnum() {
    std::vector<std::pair<std::string, std::int64_t>> members;
    for (const auto& m : enumTable<E>.members) members.emplace_back(std::string(m.name), static_cast<std::int64_t>(m.value));
    enum_detail::RegisterStoredForm(typeid(E), enumTable<E>.typeName, members);
}

}  // namespace engine
