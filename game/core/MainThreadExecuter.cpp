#include "game/core/MainThreadExecuter.h"

namespace Game {

engine::Ptr<MainThreadExecuter> MainThreadExecuter::instance_;

MainThreadExecuter* MainThreadExecuter::Instance() { return instance_.get(); }

void MainThreadExecuter::Run(Runnable action) {
    if (action) queue_.push_back(std::move(action));
}

void MainThreadExecuter::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
    queue_.clear();
}

void MainThreadExecuter::Update() {
    for (int i = 0; i < RunsPerFrame && !queue_.empty(); ++i) {
        Runnable action = std::move(queue_.front());
        queue_.pop_front();
        action();
    }
}

}  // namespace Game
