#pragma once
// The player's superpower slots.
//
// Built so far: the start-up calls the shop makes. The slots come with the ability slots.

namespace Game {
namespace Players {

class PlayerAbilityManager {
public:
    static void LoadAbilities() {}
    static void EnableEbilities() {}
};

}  // namespace Players
}  // namespace Game
