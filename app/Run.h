#pragma once
#include <string>

namespace skyline {

struct RunOptions {
    bool headless = false;
    bool fullScreen = false;
    int frames = -1;       // -1: until quit
    double seconds = -1;   // -1: until quit
    std::string scene;     // empty: the content's first scene
    std::string screenshot;  // a PNG of the last frame of a --frames run
    std::string channel;     // empty: the one stored by an earlier start, else the bridge's own
};

// The game's log, in the data folder.
inline constexpr const char* LogFileName = "skyline.log";

int Run(const RunOptions& opt);

}  // namespace skyline
