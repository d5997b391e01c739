// The screen gallery: `skyline_screens FOLDER` opens the game's window at each of the layout's
// window sizes, opens every screen of the catalogue in it as the game does (content/
// ScreenCatalogue.h), writes each as FOLDER/<size>/<screen>.png, and an index.html that shows
// them side by side, a row per screen. It is for people to look at: it checks only that the game
// starts and each screen opens. scripts/screens runs it under Xvfb on a profile of its own.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/ScreenCatalogue.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneAll.h"
#include "engine/window/Window.h"
#include "engine/window/WindowedPlay.h"
#include "game/core/BaseProfile.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "game/core/SystemSettingsList.h"
#include "game/missions/DailyBonusesManager.h"

namespace {

namespace fs = std::filesystem;

std::string FileName(const std::string& screen) {
    std::string out;
    for (char c : screen) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

std::string SizeName(const content::ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// A returning player's profile: the first-run benchmark run, the consent given, today's bonus
// taken and the tutorial off, so each screen opens as asked and nothing else covers it.
void ReturningPlayer() {
    using Game::BaseProfile;
    BaseProfile::StoreValue(true, std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected)));
    BaseProfile::StoreValue(true, std::string("PPConfirmed"));
    const std::int64_t farFuture = engine::WallClock::UtcToFileTime(engine::WallClock::Ticks(3000, 1, 1));
    BaseProfile::StoreValue(farFuture, Game::Missions::DailyBonusesManager::BonusReceivingKey);
    BaseProfile::SetSkipTraining(true);
}

void Frames(engine::World& world, engine::Window& window, int n) {
    for (int i = 0; i < n; ++i) {
        window.PumpEvents();
        world.Step(1.0f / 60.0f);
        window.Present();
    }
}

void WriteIndex(const fs::path& folder) {
    std::ofstream html(folder / "index.html");
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Skyline screens</title>\n"
            "<style>body{font-family:sans-serif;background:#222;color:#eee}td{vertical-align:top;padding:4px}"
            "img{width:360px;border:1px solid #555}</style>\n<table>\n<tr><th>screen</th>";
    for (const content::ScreenSize& s : content::ScreenSizes) html << "<th>" << SizeName(s) << "</th>";
    html << "</tr>\n";
    for (const content::ScreenEntry& screen : content::Screens()) {
        html << "<tr><td>" << screen.name << "</td>";
        for (const content::ScreenSize& s : content::ScreenSizes) {
            const std::string file = SizeName(s) + "/" + FileName(screen.name) + ".png";
            html << "<td><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\"" << screen.name << "\"></a></td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: skyline_screens FOLDER [LANGUAGE]\n";
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    content::RegisterAll();
    ReturningPlayer();
    if (argc == 3) Game::LocalizationManager::GetInstance().setLang(argv[2]);
    auto& world = engine::World::Current();
    int written = 0;
    for (const content::ScreenSize& size : content::ScreenSizes) {
        engine::WindowOptions options;
        options.width = size.width;
        options.height = size.height;
        options.resizable = false;
        auto window = engine::Window::Open(options);
        if (!window) {
            std::cerr << "skyline_screens: no window could be opened at " << SizeName(size) << "\n";
            return 1;
        }
        engine::AttachWindow(*window);
        fs::create_directories(folder / SizeName(size));
        for (const content::ScreenEntry& screen : content::Screens()) {
            engine::AppInfo::SetDevelopmentBuild(screen.development);
            Game::MApplication::SetCurrentLevel(screen.level);
            engine::SceneManager::LoadScene(screen.scene);
            Frames(world, *window, 20);
            screen.open();
            Frames(world, *window, 40);
            const fs::path file = folder / SizeName(size) / (FileName(screen.name) + ".png");
            engine::ScreenCapture::CaptureScreenshot(file.string());
            Frames(world, *window, 2);
            if (!fs::exists(file)) {
                std::cerr << "skyline_screens: " << screen.name << " at " << SizeName(size) << " wrote no picture\n";
                return 1;
            }
            ++written;
        }
        engine::DetachWindow();
        window.reset();
    }
    WriteIndex(folder);
    std::cout << "skyline_screens: " << written << " pictures and index.html in " << folder.string() << "\n";
    world.Quit();
    engine::World::Reset();
    return 0;
}
