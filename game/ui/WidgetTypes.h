#pragma once
// Choices shared by the touch sticks and pads.

#include "engine/platform/EnumTable.h"

namespace Game {

// Which axes a stick or pad writes: the horizontal one for Both and OnlyHorizontal, the vertical
// one for Both and OnlyVertical.
enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

inline bool UsesHorizontal(AxisOption o) { return o == AxisOption::Both || o == AxisOption::OnlyHorizontal; }
inline bool UsesVertical(AxisOption o) { return o == AxisOption::Both || o == AxisOption::OnlyVertical; }

// How a pad turns finger movement into axis values: Absolute and Relative the direction from the
// press point, Swipe the direction of the last frame's movement, Look that movement as a fraction
// of the larger screen side.
enum class ControlStyle { Absolute = 0, Relative = 1, Swipe = 2, Look = 3 };

// Names, text and stored forms (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(AxisOption) {
    return engine::MakeEnumTable<AxisOption>("Game.AxisOption", {
        {"Both", AxisOption::Both},
        {"OnlyHorizontal", AxisOption::OnlyHorizontal},
        {"OnlyVertical", AxisOption::OnlyVertical},
    });
}
constexpr auto EnumTableOf(ControlStyle) {
    return engine::MakeEnumTable<ControlStyle>("Game.ControlStyle", {
        {"Absolute", ControlStyle::Absolute},
        {"Relative", ControlStyle::Relative},
        {"Swipe", ControlStyle::Swipe},
        {"Look", ControlStyle::Look},
    });
}

}  // namespace Game
