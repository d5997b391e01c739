#pragma once
// The game's layer numbers and masks, by the names content gives the layers. Code reads a layer
// here instead of resolving and keeping the name itself.
//
// One table per world (a PlainSingleton of the world): a layer's number is resolved by name on
// its first read and kept; a name not yet given (-1) is asked again on the next read, so a read
// before content named the layers does not stick. A world made after World::Reset resolves anew.

#include <array>
#include <cstdint>

namespace Game {

enum class Layer {
    Default,
    Terrain,
    SimpleStaticObject,
    ComplexStaticObject,
    Water,
    SmallDynamic,
    BigDynamic,
    Character,
    CollisionSensor,
    TrafficPseudoObstacles,
    AmbiantSound,
    QwestPoints,
    MiniMap,
    Count,
};

class Layers {
public:
    // The layer's number; -1 while no layer has its name.
    static int Number(Layer layer);
    // 1 << the layer's number; 0 while no layer has its name.
    static std::uint32_t Mask(Layer layer);
    // The name the layer is resolved by.
    static const char* Name(Layer layer);

    static int Default() { return Number(Layer::Default); }
    static int Terrain() { return Number(Layer::Terrain); }
    static int SimpleStaticObject() { return Number(Layer::SimpleStaticObject); }
    static int ComplexStaticObject() { return Number(Layer::ComplexStaticObject); }
    static int Water() { return Number(Layer::Water); }
    static int SmallDynamic() { return Number(Layer::SmallDynamic); }
    static int BigDynamic() { return Number(Layer::BigDynamic); }
    static int Character() { return Number(Layer::Character); }
    static int AmbiantSound() { return Number(Layer::AmbiantSound); }

    // Made by the singleton rule only.
    Layers();

private:
    std::array<int, static_cast<std::size_t>(Layer::Count)> numbers;
};

}  // namespace Game
