#pragma once
// Daily bonuses.
//
// Built so far: the start-up call the shop makes. The bonuses come with the daily bonuses.

namespace Game {
namespace Missions {

class DailyBonusesManager {
public:
    static void Init() {}
};

}  // namespace Missions
}  // namespace Game
