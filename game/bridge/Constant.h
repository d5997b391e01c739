#pragma once
// The game's entry to the application's Android side.
//
// Built so far: the game-state report, and the rewarded video and the toast as they behave off
// the device: the video's callback runs at once and the toast shows nothing.

#include <functional>
#include <string>

namespace Game {

class Constant {
public:
    // Reports a game-state change to the host ("changeState" with the state number).
    static void changeState(int state);
    // Plays a rewarded video; `callback` runs when the reward is due.
    static void openVideo(std::function<void()> callback);
    // A toast.
    static void showTip(const std::string& text);
};

}  // namespace Game
