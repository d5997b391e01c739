/*
 * Hands a behaviour's coroutines and deferred calls to the current world's scheduler and keeps no
 * state of its own. Calls made by name and by callable meet in the same scheduler entry, with the
 * behaviour passed along as owner, so stopping or cancelling everything reaches just this owner's
 * work.
 */
#include "engine/scene/World.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Scheduler.h"

namespace engine {

CoroutineHandle Behaviour::StartCoroutine(Coroutine&& routine) {
    return World::Current().scheduler().Start(*this, std::move(routine));
}
void Behaviour::StopCoroutine(const CoroutineHandle& h) {
    if (h.valid()) World::Current().scheduler().Stop(h.id());
}
void Behaviour::StopAllCoroutines() { World::Current().scheduler().StopAll(*this); }

void Behaviour::Invoke(std::string_view method, float delay) {
    // A period of -1 marks a call that runs once. The name is copied because the caller's view may
    // be gone before the delay ends.
    World::Current().scheduler().Invoke(*this, std::string(method), nullptr, delay, -1);
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float period) {
    World::Current().scheduler().Invoke(*this, std::string(method), nullptr, delay, period);
}
std::uint64_t Behaviour::Invoke(std::function<void()> fn, float delay) {
    return World::Current().scheduler().Invoke(*this, "", std::move(fn), delay, -1);
}
std::uint64_t Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float period) {
    return World::Current().scheduler().Invoke(*this, "", std::move(fn), delay, period);
}
// With nullopt no name narrows the request, so it covers all of this behaviour's deferred calls.
void Behaviour::CancelInvoke() { World::Current().scheduler().CancelInvoke(*this, std::nullopt); }
void Behaviour::CancelInvoke(std::string_view method) {
    World::Current().scheduler().CancelInvoke(*this, std::string(method));
}
// The id alone picks the call; the behaviour is not passed.
bool Behaviour::CancelInvoke(std::uint64_t id) { return World::Current().scheduler().CancelInvokeId(id); }
bool Behaviour::IsInvoking() const { return World::Current().scheduler().IsInvoking(*this, std::nullopt); }
bool Behaviour::IsInvoking(std::string_view method) const {
    return World::Current().scheduler().IsInvoking(*this, std::string(method));
}

}  // namespace engine
