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
};

int Run(const RunOptions& opt);

}  // namespace skyline
