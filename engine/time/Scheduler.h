/*
 * Holds each sequence as a heap entry tying a coroutine frame to its owner, and each deferred call
 * as a plain value. Stage passes resume the sequences and RunDueInvokes fires the calls; stopping
 * or cancelling sets a flag first, and entries leave their lists only when no loop depends on
 * them.
 */
#pragma once
// The world's scheduler of timed sequences and deferred calls.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/time/Coroutine.h"

namespace engine {

class World::Scheduler {
public:
    ~Scheduler();

    CoroutineHandle Start(Behaviour& owner, Coroutine&& c);
    void Stop(std::uint64_t id);
    void StopAll(const Behaviour& owner);
    void StopAllOnObject(const GameObject& go);
    bool IsRunning(std::uint64_t id) const;
    std::size_t runningCount() const;

    // Resume stages of the frame.
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    // Deferred and repeating calls; period < 0 = once.
    std::uint64_t Invoke(Behaviour& owner, std::string method, std::function<void()> fn, float delay,
                         float period);
    void CancelInvoke(const Behaviour& owner, std::optional<std::string> method);
    bool CancelInvokeId(std::uint64_t id);
    bool IsInvoking(const Behaviour& owner, std::optional<std::string> method) const;
    void RunDueInvokes();
    void DropOwner(const Behaviour& owner);

private:
    struct Routine {
        std::uint64_t id;
        Ptr<Behaviour> owner;
        // For comparing addresses only; the Ptr beside it tells whether the owner still exists.
        const Behaviour* ownerRaw;
        const GameObject* ownerObject;
        std::coroutine_handle<Coroutine::promise_type> h;
        int setFrame = 0;
        // Pass number when the current wait began.
        long long setTick = 0;
        // Set while the body or its condition executes; the frame must not be destroyed then.
        bool running = false;
        bool finished = false;
    };
    struct Call {
        std::uint64_t id;
        Ptr<Behaviour> owner;
        const Behaviour* ownerRaw;
        std::string method;
        std::function<void()> fn;
        // Game time, compared through TimeReached.
        double due;
        float period;
        bool cancelled = false;
    };

    void Resume(Routine& r);
    void Finish(Routine& r);
    bool Ready(const Routine& r, WaitKind stage) const;
    void Compact();
    void ResumeStage(WaitKind stage);

    std::vector<std::unique_ptr<Routine>> routines_;
    std::vector<std::unique_ptr<Routine>> spareRoutines_;  // finished, kept for reuse
    std::vector<Call> calls_;
    std::uint64_t nextId_ = 0;
    // Counts passes of all stages together.
    long long tick_ = 0;
    // Above zero while a body or pass is on the stack, which blocks Compact.
    int depth_ = 0;
};

}  // namespace engine
