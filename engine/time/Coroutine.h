#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   engine::Coroutine Blink() {
//       co_await engine::WaitForSeconds(0.5f);
//       ...
//   }
//   StartCoroutine(Blink());
//
// A sequence runs synchronously up to its first wait. It stops when stopped by its handle, when
// its owner stops all, or when the owner's object is deactivated or destroyed (disabling only
// the behaviour does not stop it).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Condition };

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};

class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool valid() const { return id_ != 0; }
    // True while the sequence has not finished or been stopped.
    bool IsRunning() const;
    bool operator==(const CoroutineHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
};

class Coroutine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        // Frames come from per-size free lists: a sequence started again and again (a pooled
        // copy's delayed return) allocates nothing once one of its size has ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(WaitForFixedUpdate);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        // Waits for another sequence's completion, or a background operation's.
        Awaiter await_transform(CoroutineHandle h);
        Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
    };

    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    std::coroutine_handle<promise_type> Release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Coroutine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

}  // namespace engine
