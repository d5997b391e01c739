#pragma once
// The game's entry to the application's Android side. For now only the game-state report.

namespace Game {

class Constant {
public:
    // Reports a game-state change to the host ("changeState" with the state number).
    static void changeState(int state);
};

}  // namespace Game
