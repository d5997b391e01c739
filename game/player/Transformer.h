#pragma once
// The robot that turns into a car.
//
// Built so far: the form the body is in, which the humanoid body's knock-downs read.

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

enum class TransformerForm { Robot = 0, Car = 1 };

constexpr auto EnumTableOf(TransformerForm) {
    return engine::MakeEnumTable<TransformerForm>("Game.Players.TransformerForm", {
        {"Robot", TransformerForm::Robot},
        {"Car", TransformerForm::Car},
    });
}

class Transformer : public engine::Behaviour {
public:
    bool DebugLog = false;
    TransformerForm currentForm = TransformerForm::Robot;
};

}  // namespace Players
}  // namespace Game
