/*
 * Translates the game's layers into engine layer numbers and bit masks by name, keeping each
 * number found in one shared table.
 */
#include "game/core/Layers.h"

#include "engine/scene/Layers.h"
#include "engine/scene/Singleton.h"

namespace Game {

namespace {
// Indexed by the enum's value, so the order must follow Layer.
constexpr std::array<const char*, static_cast<std::size_t>(Layer::Count)> Names = {
    "Default",    "Terrain",   "SimpleStaticObject", "ComplexStaticObject",    "Water",
    "SmallDynamic", "BigDynamic", "Character",        "CollisionSensor", "TrafficPseudoObstacles",
    "AmbiantSound", "QwestPoints", "MiniMap",
};
}  // namespace

// Marks every entry as not looked up; 0 could not, being a valid layer number.
Layers::Layers() { numbers.fill(-1); }

const char* Layers::Name(Layer layer) { return Names[static_cast<std::size_t>(layer)]; }

int Layers::Number(Layer layer) {
    int& number = engine::PlainSingleton<Layers>().numbers[static_cast<std::size_t>(layer)];
    if (number == -1) number = engine::LayerMask::NameToLayer(Name(layer));
    return number;
}

std::uint32_t Layers::Mask(Layer layer) {
    const int number = Number(layer);
    // Number 8 gives 256; a negative number gives an empty mask, since shifting by it is
    // undefined.
    return number >= 0 ? 1u << number : 0u;
}

}  // namespace Game
