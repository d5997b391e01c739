#pragma once
#include <string>

namespace skyline {

struct RunOptions {
    bool headless = false;
    int frames = -1;       // -1: until quit
    double seconds = -1;   // -1: until quit
    std::string scene;     // empty: the content's first scene
};

int Run(const RunOptions& opt);

}  // namespace skyline
