#pragma once
// 32 named layers. Names are content's (set once at start-up); masks are 32-bit sets.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    std::uint32_t value = 0xFFFFFFFFu;
    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t v) : value(v) {}
    constexpr operator std::uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
    static void ResetNames();  // the built-in names only
};

inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

}  // namespace engine
