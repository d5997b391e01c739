/*
 * Keeps one process-wide counter function, asked anew on each call, with Time::frameCount standing
 * in while the slot is empty.
 */
#include "engine/input/Frame.h"

#include "engine/time/Time.h"

namespace engine::input {

namespace {
std::function<int()>& Source() {
    static std::function<int()> source;
    return source;
}
}  // namespace

int CurrentFrame() {
    auto& source = Source();
    return source ? source() : Time::frameCount();
}

void SetFrameSource(std::function<int()> source) { Source() = std::move(source); }

}  // namespace engine::input
