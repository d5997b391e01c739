#pragma once
// The kinds of quest items that members of a faction drop for a collect task. The hub keeps one
// pick-up template per kind.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

enum class QwestPickupType {
    Documents = 0,
    Package = 1,
    Keycard = 2,
    Evidence = 3,
};

constexpr auto EnumTableOf(QwestPickupType) {
    return engine::MakeEnumTable<QwestPickupType>("Game.GlobalComponent.Qwest.QwestPickupType", {
        {"Documents", QwestPickupType::Documents},
        {"Package", QwestPickupType::Package},
        {"Keycard", QwestPickupType::Keycard},
        {"Evidence", QwestPickupType::Evidence},
    });
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
