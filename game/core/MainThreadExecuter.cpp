/*
 * Queues actions and runs at most RunsPerFrame of them each frame, oldest first.
 */
#include "game/core/MainThreadExecuter.h"

namespace Game {

void MainThreadExecuter::Run(Runnable action) {
    if (action) queue.push_back(std::move(action));
}

void MainThreadExecuter::Awake() {
    if (!instance.Register(this)) return;  // a later executer destroys its own object
    engine::DontDestroyOnLoad(gameObject());
    queue.clear();
}

void MainThreadExecuter::Update() {
    for (int i = 0; i < RunsPerFrame && !queue.empty(); ++i) {
        // An action leaves the queue before it runs, so one that throws is not repeated.
        Runnable action = std::move(queue.front());
        queue.pop_front();
        action();
    }
}

}  // namespace Game
