#pragma once
// The graphics presets and the traffic limits that go with them. Only what other parts read is
// here yet: the presets themselves, their storage and the settings screens come with the quality
// settings. Until then the game runs at the default preset, the lowest, whose traffic limits are
// the smallest allowed.

namespace Game {

class QualityManager {
public:
    static constexpr int MinCountVehicles = 3;
    static constexpr int MaxCountVehicles = 10;
    static constexpr int MinCountPedestrians = 3;
    static constexpr int MaxCountPedestrians = 10;

    // The pedestrian limit of the preset in force: the default preset's.
    static int CountPedestrians() { return MinCountPedestrians; }
};

}  // namespace Game
