#pragma once
// The profile keys of the quest state: the completed quests and the direction-arrow option.
// Both belong to the progress wipe, which deletes them by member name.

#include <string>
#include <vector>

namespace Game {
namespace GlobalComponent {
namespace Qwest {

enum class QwestProfileList {
    QwestStatus = 0,
    QwestArrow = 1,
};

// Member names in declaration order; registered with the JSON binding as "Game.GlobalComponent.Qwest.QwestProfileList".
const std::vector<std::string>& QwestProfileListNames();
// The member's name ("" for a value without one).
std::string ToString(QwestProfileList value);

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
