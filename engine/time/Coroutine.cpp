/*
 * Drives coroutines as timed sequences and runs deferred calls. A co_await passes through the
 * promise's await_transform, which only records what is awaited; the scheduler's stage passes test
 * that record and resume the frames that are ready. Start runs a body up to its first wait, Finish
 * ends it, and Compact recycles its entry once no body or condition is on the stack. Deferred
 * calls sit in a list of their own, fired by RunDueInvokes, and draw their ids from the same
 * counter as sequences.
 */
#include "engine/time/Coroutine.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#define SKYLINE_FRAME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYLINE_FRAME_ASAN 1
#endif
#endif
#ifdef SKYLINE_FRAME_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

using Promise = Coroutine::promise_type;

namespace {

constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB are kept; larger ones are rare

// Ended frames by size class, linked through their first bytes (sequences run on the main
// thread, with their world). Kept for the program's life and never handed back: a world torn
// down at exit still ends its sequences into these lists, so they must outlive every other exit
// step (a plain array has no destructor to run first).
void* g_frames[kFrameClasses] = {};

// Rounds up to whole grains, counting from zero: 1 to 64 bytes give class 0, 65 gives 1, 2048
// gives 31, and 2049 gives 32, just outside the table.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }

// Under the address sanitizer a kept frame is poisoned, so a frame used after its end is still
// caught. All but its link: the leak checker follows no pointer kept in poisoned memory.
#ifdef SKYLINE_FRAME_ASAN
void Poison(void* frame, std::size_t bytes) {
    __asan_poison_memory_region(static_cast<char*>(frame) + sizeof(void*), bytes - sizeof(void*));
}
void Unpoison(void* frame, std::size_t bytes) { __asan_unpoison_memory_region(frame, bytes); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

}  // namespace

// Pops a kept block of the right class, or allocates one. New blocks get the full class size, not
// the requested one, so a later frame of the same class fits: 100 bytes take 128.
void* Promise::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (void* frame = g_frames[c]) {
        Unpoison(frame, (c + 1) * kFrameGrain);
        g_frames[c] = *static_cast<void**>(frame);
        return frame;
    }
    return ::operator new((c + 1) * kFrameGrain);
}

// The size must equal the one given to operator new, as the class is worked out from it again and
// decides which list the block joins.
void Promise::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    *static_cast<void**>(frame) = g_frames[c];
    g_frames[c] = frame;
    Poison(frame, (c + 1) * kFrameGrain);
}

// The due moment is fixed here: waiting 0.5 at time 10 stores 10.5. Inside a physics step it
// counts from the step's time.
Promise::Awaiter Promise::await_transform(WaitForSeconds w) {
    wait = {WaitKind::Seconds, Time::timeAsDouble() + w.seconds, {}};
    return {};
}
// Measured on the realtime clock, which Ready also reads for this kind, so scaled game time plays
// no part.
Promise::Awaiter Promise::await_transform(WaitForSecondsRealtime w) {
    wait = {WaitKind::Realtime, World::Current().clock().realtime + w.seconds, {}};
    return {};
}
Promise::Awaiter Promise::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0, {}};
    return {};
}
Promise::Awaiter Promise::await_transform(WaitForEndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0, {}};
    return {};
}
Promise::Awaiter Promise::await_transform(WaitForFixedUpdate) {
    wait = {WaitKind::FixedStep, 0, {}};
    return {};
}
// An empty predicate counts as met when Ready tests it.
Promise::Awaiter Promise::await_transform(WaitUntil w) {
    wait = {WaitKind::Condition, 0, std::move(w.predicate)};
    return {};
}
Promise::Awaiter Promise::await_transform(WaitWhile w) {
    auto p = std::move(w.predicate);
    wait = {WaitKind::Condition, 0, [p] { return !p(); }};
    return {};
}
// A stopped sequence counts as completed, and so does an empty handle. The check first happens in
// a later frame, so even then the wait costs a frame.
Promise::Awaiter Promise::await_transform(CoroutineHandle h) {
    wait = {WaitKind::Condition, 0, [h] { return !h.IsRunning(); }};
    return {};
}
// The captured pointer keeps the operation alive for as long as the wait holds it; a null one
// counts as done.
Promise::Awaiter Promise::await_transform(std::shared_ptr<AsyncOperation> op) {
    wait = {WaitKind::Condition, 0, [op] { return !op || op->isDone(); }};
    return {};
}

// The frame already held is destroyed before the new one is taken; without the self test that
// would destroy the very frame being assigned.
Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

// Ends only a sequence that was never started: Release leaves the handle empty.
Coroutine::~Coroutine() {
    if (h_) h_.destroy();
}

bool CoroutineHandle::IsRunning() const { return id_ != 0 && World::Current().scheduler().IsRunning(id_); }

// ---- scheduler ----

World::Scheduler::~Scheduler() {
    // Finish and Compact clear the handles they destroy, so only sequences still suspended have a
    // frame left here.
    for (auto& r : routines_)
        if (r->h) r->h.destroy();
}

// Takes over the frame at once, so each refusal below must destroy it. The body runs to its first
// wait before this returns, so the returned handle may already be finished.
CoroutineHandle World::Scheduler::Start(Behaviour& owner, Coroutine&& c) {
    auto h = c.Release();
    if (!h) return {};
    GameObject* go = owner.gameObject();
    if (!go || !go->activeInHierarchy() || owner.destroyRequested()) {
        Debug::LogError("Cannot start a sequence on the inactive object '{0}'", (go ? go->name() : std::string("?")));
        h.destroy();
        return {};
    }
    std::unique_ptr<Routine> r;
    if (spareRoutines_.empty()) {
        r = std::make_unique<Routine>();
    } else {
        // A reused entry is reset, or its old finished flag would end the new sequence at once.
        r = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *r = Routine{};
    }
    // Incremented first, so ids begin at 1 and 0 stays free to mean no sequence.
    r->id = ++nextId_;
    r->owner = Ptr<Behaviour>(&owner);
    r->ownerRaw = &owner;
    r->ownerObject = go;
    r->h = h;
    // The body may start more sequences and grow the vector; the entry itself stays put on the
    // heap, so this reference holds.
    Routine& ref = *r;
    routines_.push_back(std::move(r));
    Resume(ref);
    return CoroutineHandle(ref.id);
}

// While the body runs, depth_ holds off Compact and the running flag makes Finish merely mark the
// entry, so a body can stop itself without freeing the frame it executes in.
void World::Scheduler::Resume(Routine& r) {
    if (r.finished) return;
    r.running = true;
    ++depth_;
    // Drops the old condition, and what it captured, before the body goes on.
    r.h.promise().wait = {};
    r.h.resume();
    --depth_;
    r.running = false;
    auto& p = r.h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("A sequence ended with an unknown exception");
        }
        Finish(r);
        return;
    }
    // Also catches a sequence stopped from within its own body: running is now false, so this
    // Finish does destroy the frame.
    if (r.h.done() || r.finished) {
        Finish(r);
        return;
    }
    auto& clock = World::Current().clock();
    // Stamps when the wait began; Ready asks for a later frame or pass.
    r.setFrame = clock.frameCount;
    r.setTick = tick_;
}

void World::Scheduler::Finish(Routine& r) {
    r.finished = true;
    if (r.running) return;  // destroyed once its body suspends
    if (r.h) {
        auto h = r.h;
        // Cleared before destroying, so that destructors in the frame which reach back into the
        // scheduler find no handle to destroy twice.
        r.h = {};
        h.destroy();
    }
}

// The two special stages resume only their own kind, and the frame stage handles the rest. A body
// resumed in pass 7 that waits for a fixed step again is stamped 7, and 7 < 7 fails, so it waits
// for a later pass.
bool World::Scheduler::Ready(const Routine& r, WaitKind stage) const {
    const auto& w = r.h.promise().wait;
    const auto& c = World::Current().clock();
    switch (stage) {
        case WaitKind::FixedStep:
            return w.kind == WaitKind::FixedStep && r.setTick < tick_;
        case WaitKind::EndOfFrame:
            return w.kind == WaitKind::EndOfFrame && r.setTick < tick_;
        default:
            break;
    }
    // A wait set in frame 12 is not looked at before frame 13, even one of zero seconds.
    if (c.frameCount <= r.setFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return TimeReached(c.time, w.until);
        case WaitKind::Realtime: return TimeReached(c.realtime, w.until);
        case WaitKind::Condition: return !w.condition || w.condition();
        default: return false;
    }
}

void World::Scheduler::ResumeStage(WaitKind stage) {
    ++tick_;
    // Conditions run game code: the list must not be compacted under this loop, and a
    // condition stopping its own sequence must not free the frame it runs in.
    ++depth_;
    // Sequences started during the pass are appended beyond n and left for a later one. Indexing
    // survives the vector's growth.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.finished || r.running || !r.h) continue;
        if (!r.owner) {
            Finish(r);
            continue;
        }
        bool ready = false;
        r.running = true;
        try {
            ready = Ready(r, stage);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            // A condition that throws ends its sequence, or it would throw again on each pass.
            r.finished = true;
        }
        r.running = false;
        if (r.finished) {
            Finish(r);
            continue;
        }
        if (ready) Resume(r);
    }
    --depth_;
    Compact();
}

void World::Scheduler::ResumeFixedStep() { ResumeStage(WaitKind::FixedStep); }
void World::Scheduler::ResumeFrame() { ResumeStage(WaitKind::NextFrame); }
void World::Scheduler::ResumeEndOfFrame() { ResumeStage(WaitKind::EndOfFrame); }

// Closes the gaps in order, so sequences keep resuming in the order they started. With the middle
// of three finished, the third moves to slot 1 and two are kept.
void World::Scheduler::Compact() {
    if (depth_ > 0) return;
    // Finished entries are kept for the next sequences to start, in place of new ones.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<Routine>& r = routines_[i];
        if (!r->finished) {
            if (kept != i) routines_[kept] = std::move(r);
            ++kept;
            continue;
        }
        if (r->h) r->h.destroy();
        r->h = {};
        r->owner = nullptr;
        spareRoutines_.push_back(std::move(r));
    }
    routines_.resize(kept);
}

void World::Scheduler::Stop(std::uint64_t id) {
    for (auto& r : routines_)
        if (r->id == id && !r->finished) Finish(*r);
    Compact();
}

// Compares the stored address, so it does not depend on the owner's Ptr still resolving.
void World::Scheduler::StopAll(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->ownerRaw == &owner && !r->finished) Finish(*r);
    Compact();
}

void World::Scheduler::StopAllOnObject(const GameObject& go) {
    for (auto& r : routines_)
        if (r->ownerObject == &go && !r->finished) Finish(*r);
    Compact();
}

// Ids are not reused, so one whose entry was recycled is simply not found and reads as not
// running.
bool World::Scheduler::IsRunning(std::uint64_t id) const {
    for (auto& r : routines_)
        if (r->id == id) return !r->finished;
    return false;
}

std::size_t World::Scheduler::runningCount() const {
    std::size_t n = 0;
    for (auto& r : routines_)
        if (!r->finished) ++n;
    return n;
}

// A negative delay counts as zero. With an empty fn the method is looked up by name when the call
// fires. A period of 0 repeats on each pass.
std::uint64_t World::Scheduler::Invoke(Behaviour& owner, std::string method, std::function<void()> fn,
                                       float delay, float period) {
    Call c;
    c.id = ++nextId_;
    c.owner = Ptr<Behaviour>(&owner);
    c.ownerRaw = &owner;
    c.method = std::move(method);
    c.fn = std::move(fn);
    // Counted from the step's time when asked for inside a physics step.
    c.due = Time::timeAsDouble() + std::max(delay, 0.0f);
    c.period = period;
    calls_.push_back(std::move(c));
    return calls_.back().id;
}

// Only marks the calls, since a callee may cancel while RunDueInvokes is walking the list; no
// method given means all of the owner's calls.
void World::Scheduler::CancelInvoke(const Behaviour& owner, std::optional<std::string> method) {
    for (auto& c : calls_)
        if (c.ownerRaw == &owner && (!method || c.method == *method)) c.cancelled = true;
}

// A one-shot call is marked before it runs, so cancelling it from its own callee returns false.
bool World::Scheduler::CancelInvokeId(std::uint64_t id) {
    for (auto& c : calls_)
        if (c.id == id && !c.cancelled) {
            c.cancelled = true;
            return true;
        }
    return false;
}

bool World::Scheduler::IsInvoking(const Behaviour& owner, std::optional<std::string> method) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.ownerRaw == &owner && (!method || c.method == *method)) return true;
    return false;
}

void World::Scheduler::RunDueInvokes() {
    double now = World::Current().clock().time;
    std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !TimeReached(now, calls_[i].due)) continue;
        Behaviour* owner = calls_[i].owner.get();
        if (!owner) {
            calls_[i].cancelled = true;
            continue;
        }
        // Copy what the call needs: the callee may add calls and move the vector.
        std::string method = calls_[i].method;
        std::function<void()> fn = calls_[i].fn;
        if (calls_[i].period >= 0) {
            // Steps from the due moment, not from now, so lateness does not add up: due at 10,
            // fired at 10.01, next at 10.5 for a period of 0.5.
            calls_[i].due += std::max(calls_[i].period, 0.0f);
            // At most once per pass: a period shorter than the frame fires once a frame.
            if (TimeReached(now, calls_[i].due)) calls_[i].due = now + kTimeTolerance * 2;
        } else {
            calls_[i].cancelled = true;
        }
        try {
            if (fn) {
                fn();
            } else {
                const MethodTable* t = owner->Methods();
                const MethodTable::Fn* f = t ? t->Find(method) : nullptr;
                if (f)
                    (*f)(*owner, {});
                else
                    Debug::LogWarning("Invoke: {0} has no method named '{1}'", owner->TypeName(), method);
            }
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    // Erased only after the loop, as its indices must stay valid throughout.
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void World::Scheduler::DropOwner(const Behaviour& owner) {
    StopAll(owner);
    for (auto& c : calls_)
        if (c.ownerRaw == &owner) c.cancelled = true;
}

}  // namespace engine
