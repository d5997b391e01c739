/*
 * Measures each finished frame and does the waiting. The frame is noted before its period is
 * chosen, so input that has just arrived already shortens the wait that follows.
 */
#include "engine/window/FramePacer.h"

#include <time.h>

#include <thread>

#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "engine/window/Window.h"

namespace engine {

void FramePacer::Note(Window& window, double now) {
    const bool input = window.inputEvents() != inputSeen_;
    inputSeen_ = window.inputEvents();
    const RenderSystem& rs = RenderSystem::Get();
    Frame(now, input, Time::timeScale(), rs.frameStats.visibleRenderers > 0 || rs.liveParticles > 0);
}

void FramePacer::Pace(Window& window, Clock::time_point frameStart, double activePeriod) {
    const double now = std::chrono::duration<double>(Clock::now() - begun_).count();
    Note(window, now);
    // The last frame's CPU over all threads (the wait before it costs next to nothing).
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    const double cpu = static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    // The first call has no earlier reading (-1), so start-up CPU isn't charged to a frame. Later,
    // 0.05 CPU seconds over the 0.25 budget gives a still period of 0.2 seconds.
    if (cpuSeen_ >= 0) frameCpu_ = cpu - cpuSeen_;
    cpuSeen_ = cpu;
    const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(Period(now, activePeriod, frameCpu_)));
    if (!still(now)) {
        std::this_thread::sleep_until(next);
        return;
    }
    const double left = std::chrono::duration<double>(next - Clock::now()).count();
    // Skipped when the frame has already used up its period, as the remainder is then zero or
    // negative.
    if (left > 0) window.WaitForEvent(left);
}

}  // namespace engine
