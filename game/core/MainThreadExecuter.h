#pragma once
// A queue of actions run on the main thread, a few per frame. One executer lives for the whole
// run: it survives scene loads, and a later one destroys its own object.

#include <deque>
#include <functional>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class MainThreadExecuter : public engine::Behaviour {
public:
    using Runnable = std::function<void()>;

    // Actions taken from the front of the queue each frame.
    int RunsPerFrame = 5;

    // The registered executer; null until one was created.
    static MainThreadExecuter* Instance() { return instance.Get(); }

    // Queues an action (main thread only; no locking).
    void Run(Runnable action);
    std::size_t QueuedCount() const { return queue.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MainThreadExecuter> instance{
        {.missing = engine::WhenMissing::ReturnNull, .second = engine::WhenSecond::DestroyNewcomer}};
    std::deque<Runnable> queue;
};

}  // namespace Game
