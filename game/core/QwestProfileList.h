#pragma once
// The profile keys of the quest state: the completed quests and the direction-arrow option.
// Both belong to the progress wipe, which deletes them by member name.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

enum class QwestProfileList {
    QwestStatus = 0,
    QwestArrow = 1,
};

// Names, text and stored form "Game.GlobalComponent.Qwest.QwestProfileList" (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(QwestProfileList) {
    return engine::MakeEnumTable<QwestProfileList>("Game.GlobalComponent.Qwest.QwestProfileList", {
        {"QwestStatus", QwestProfileList::QwestStatus},
        {"QwestArrow", QwestProfileList::QwestArrow},
    });
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
