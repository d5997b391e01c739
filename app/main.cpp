// The game's executable. `skyline` opens a window (`--fullscreen` fills the screen);
// `skyline --headless --frames N` (or `--seconds S`) runs the same loop without one, for tests,
// benchmarks and smoke runs. `--screenshot FILE` writes the last frame of a --frames run as a PNG.
// `--development` turns on the development tools (cheat panel, frame-rate label, inspector) in a
// release build; debug builds have them anyway. `--channel NAME` sets the distribution channel the
// desktop stands in with ("overseas" plays in English), kept for later starts.
//
// The game's log goes to skyline.log in the data folder; the terminal shows only its warnings and
// errors.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "app/Run.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "game/bridge/Constant.h"

int main(int argc, char** argv) {
    skyline::RunOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "skyline: " << a << " needs " << what << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames") {
            opt.frames = std::atoi(next("a frame count").c_str());
        } else if (a == "--seconds") {
            opt.seconds = std::atof(next("a number of seconds").c_str());
        } else if (a == "--scene") {
            opt.scene = next("a scene name");
        } else if (a == "--fullscreen") {
            opt.fullScreen = true;
        } else if (a == "--screenshot") {
            opt.screenshot = next("a file name");
        } else if (a == "--channel") {
            opt.channel = next("a channel name");
            if (!Game::Constant::IsChannel(opt.channel)) {
                std::cerr << "skyline: unknown channel '" << opt.channel << "'; one of:";
                for (const char* c : Game::Constant::Channels) std::cerr << ' ' << c;
                std::cerr << "\n";
                return 2;
            }
        } else if (a == "--development") {
            engine::AppInfo::SetDevelopmentBuild(true);
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: skyline [--headless | --fullscreen] [--frames N | --seconds S] [--scene NAME] "
                         "[--screenshot FILE] [--development] [--channel NAME]\n";
            return 0;
        } else {
            std::cerr << "skyline: unknown option " << a << "\n";
            return 2;
        }
    }
    return skyline::Run(opt);
}
