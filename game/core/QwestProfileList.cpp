#include "game/core/QwestProfileList.h"

#include <initializer_list>
#include <utility>

#include "engine/platform/Json.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

namespace {

// The one list of members; the binding and the name queries both read it.
const std::initializer_list<std::pair<const char*, QwestProfileList>> members = {
    {"QwestStatus", QwestProfileList::QwestStatus},
    {"QwestArrow", QwestProfileList::QwestArrow},
};

// Registered before main so that any stored or parsed value can name the type.
[[maybe_unused]] const bool registered = [] {
    engine::JsonType<QwestProfileList>::Enum("Game.GlobalComponent.Qwest.QwestProfileList", members);
    return true;
}();

}  // namespace

const std::vector<std::string>& QwestProfileListNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, value] : members) out.emplace_back(name);
        return out;
    }();
    return names;
}

std::string ToString(QwestProfileList value) {
    for (const auto& [name, v] : members)
        if (v == value) return name;
    return "";
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
