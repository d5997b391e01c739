#pragma once
// What the game told a scripted host.

#include <variant>
#include <vector>

#include "engine/platform/Host.h"

namespace skyline_test {

// The states reported through "changeState", in order.
inline std::vector<int> StateReports(const engine::ScriptedHost& host) {
    std::vector<int> out;
    for (const auto& c : host.Calls())
        if (c.method == "changeState") out.push_back(std::get<int>(c.args.at(0)));
    return out;
}

}  // namespace skyline_test
