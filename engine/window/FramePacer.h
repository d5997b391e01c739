#pragma once
// How often windowed play draws. A screen where nothing moves (the game paused, the menu at
// rest, a panel over a paused game) would otherwise cost a software rasteriser's full frame 60
// times a second for the same picture; once it has been still for a moment it is drawn at a
// low rate, and any input (a key, the mouse moving, a pad) brings the full rate back at once.
//
// Still means: no input arrived, and either game time stands (time scale 0) or no camera showed
// the world (no renderer drawn, no particles alive): a screen of UI alone. What moves there
// anyway (a pulsing button, a counter, a spinner) shows at the low rate. The low rate keeps a
// still frame's CPU (the whole process: the main thread and the rasteriser's threads) near a
// quarter of a core: 10 frames a second for the menu, fewer for a paused city behind its panel.

#include <chrono>
#include <cstdint>

namespace engine {

class Window;

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // After a frame's swap: notes the frame (the window's input, the current world's time scale and
    // drawing) and waits until the next frame is due, `activePeriod` seconds after `frameStart`
    // or the still period; a still screen's wait ends at the first event.
    void Pace(Window& window, Clock::time_point frameStart, double activePeriod);
    // Notes the frame just drawn, at `now` seconds of the loop's clock, as Pace does: the
    // window's input since the last note, the current world's time scale and drawing.
    void Note(Window& window, double now);

    // Seconds of stillness before the rate drops; the still frames' share of a core, and the
    // bounds of their period.
    static constexpr double StillAfter = 0.5;
    static constexpr double StillBudget = 0.25;
    static constexpr double StillPeriod = 0.1;
    static constexpr double LongestStillPeriod = 0.5;

    // After each frame: the loop's clock (seconds), whether input arrived for it, the world's
    // time scale, and whether the frame showed the world (renderers drawn or particles alive).
    void Frame(double now, bool input, float timeScale, bool showedWorld) {
        if (input || (timeScale != 0.0f && showedWorld)) lastActive_ = now;
    }
    // Whether the screen has been still long enough to draw at the low rate.
    bool still(double now) const { return now - lastActive_ >= StillAfter; }
    // The time from one frame's start to the next one's: `active`, or on a still screen the
    // period that keeps frames of `frameCpu` CPU seconds within the budget (never shorter than
    // `active`).
    double Period(double now, double active, double frameCpu) const {
        if (!still(now)) return active;
        double p = frameCpu / StillBudget;
        p = p < StillPeriod ? StillPeriod : p > LongestStillPeriod ? LongestStillPeriod : p;
        return p > active ? p : active;
    }

private:
    double lastActive_ = 0;
    std::uint64_t inputSeen_ = 0;
    double cpuSeen_ = -1, frameCpu_ = 0;
    Clock::time_point begun_ = Clock::now();
};

}  // namespace engine
