// The screen gallery: `skyline_screens FOLDER [LANGUAGE [SCREEN...]]` opens the game's window at each of the layout's
// window sizes, opens every screen of the catalogue in it as the game does (content/
// ScreenCatalogue.h), writes each as FOLDER/<size>/<screen>.png, and an index.html that shows
// them side by side, a row per screen (only the screens named, when some are). It is for people to look at: it checks only that the game
// starts and each screen opens. scripts/screens runs it under Xvfb on a profile of its own.
// Each screen starts as each case of the layout check does: a fresh world on a fresh copy of the
// returning player's profile, so what one screen bought, set or left open does not reach the next.
// SKYLINE_SCREEN_SIZES ("1280x720,2400x1080") draws only those of the window sizes.

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ScreenCatalogue.h"
#include "engine/input/DevFeeder.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneAll.h"
#include "engine/window/Window.h"
#include "engine/window/WindowedPlay.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"

namespace {

namespace fs = std::filesystem;

std::string FileName(const std::string& screen) {
    std::string out;
    for (char c : screen) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

std::string SizeName(const content::ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

void Frames(engine::World& world, engine::Window& window, int n) {
    for (int i = 0; i < n; ++i) {
        window.PumpEvents();
        world.Step(1.0f / 60.0f);
        window.Present();
    }
}

// A fresh world with the game's content, on a store of its own holding the returning player's
// profile, drawn in the window.
engine::World& FreshStart(engine::Window& window, const fs::path& store) {
    engine::DetachWindow();
    engine::World::Reset();
    fs::remove(store);
    engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(store.string()));
    content::RegisterAll();
    engine::AttachWindow(window);
    content::ReturningPlayer();
    return engine::World::Current();
}

// The window sizes asked for in SKYLINE_SCREEN_SIZES (all when it is not set); empty when it names
// a size the layout is not made for.
std::vector<content::ScreenSize> Sizes() {
    std::vector<content::ScreenSize> sizes(std::begin(content::ScreenSizes), std::end(content::ScreenSizes));
    const char* asked = std::getenv("SKYLINE_SCREEN_SIZES");
    if (!asked || !*asked) return sizes;
    std::vector<content::ScreenSize> chosen;
    std::string list = asked;
    for (char& c : list)
        if (c == ',') c = ' ';
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        const auto size = std::find_if(sizes.begin(), sizes.end(), [&](const content::ScreenSize& s) { return SizeName(s) == word; });
        if (size == sizes.end()) {
            std::cerr << "skyline_screens: SKYLINE_SCREEN_SIZES names " << word << ", not one of the layout's sizes\n";
            return {};
        }
        chosen.push_back(*size);
    }
    return chosen;
}

template <class Wanted>
void WriteIndex(const fs::path& folder, const std::vector<content::ScreenSize>& sizes, const Wanted& wanted) {
    std::ofstream html(folder / "index.html");
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Skyline screens</title>\n"
            "<style>body{font-family:sans-serif;background:#222;color:#eee}td{vertical-align:top;padding:4px}"
            "img{width:360px;border:1px solid #555}</style>\n<table>\n<tr><th>screen</th>";
    for (const content::ScreenSize& s : sizes) html << "<th>" << SizeName(s) << "</th>";
    html << "</tr>\n";
    for (const content::ScreenEntry& screen : content::Screens()) {
        if (!wanted(screen)) continue;
        html << "<tr><td>" << screen.name << "</td>";
        for (const content::ScreenSize& s : sizes) {
            const std::string file = SizeName(s) + "/" + FileName(screen.name) + ".png";
            html << "<td><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\"" << screen.name << "\"></a></td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: skyline_screens FOLDER [LANGUAGE [SCREEN...]]\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const std::vector<content::ScreenSize> sizes = Sizes();
    if (sizes.empty()) return 2;
    fs::create_directories(folder);
    content::RegisterAll();
    const std::string language = argc >= 3 ? argv[2] : "";
    // Only the screens named, when some are.
    const std::vector<std::string> only(argv + std::min(argc, 3), argv + argc);
    const auto wanted = [&only](const content::ScreenEntry& screen) {
        return only.empty() || std::find(only.begin(), only.end(), screen.name) != only.end();
    };
    if (!language.empty()) Game::LocalizationManager::GetInstance().setLang(language);
    // The screens' own stores, beside the profile the gallery runs on.
    const fs::path stores = fs::path(engine::PreferenceStore::DefaultPath()).parent_path() / "screens";
    fs::create_directories(stores);
    int written = 0;
    for (const content::ScreenSize& size : sizes) {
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
            if (!wanted(screen)) continue;
            engine::World& world = FreshStart(*window, stores / (SizeName(size) + "-" + FileName(screen.name) + ".db"));
            if (!language.empty()) Game::LocalizationManager::GetInstance().setLang(language);
            engine::AppInfo::SetDevelopmentBuild(screen.development);
            Game::MApplication::SetCurrentLevel(screen.level);
            // At the desk the touch controls stand hidden; elsewhere they show, as on the device.
            engine::DevFeeder::SetEnabled(screen.desktop);
            screen.prepare();
            engine::SceneManager::LoadScene(screen.scene);
            Frames(world, *window, 20);
            // The start-up notice writes its channel's language.
            if (!language.empty()) Game::LocalizationManager::GetInstance().setLang(language);
            const std::string missed = content::OpenScreen(screen, [&] { Frames(world, *window, 1); });
            if (!missed.empty()) std::cerr << "skyline_screens: " << missed << "\n";
            Frames(world, *window, 40);
            const fs::path file = folder / SizeName(size) / (FileName(screen.name) + ".png");
            engine::ScreenCapture::CaptureScreenshot(file.string());
            Frames(world, *window, 2);
            screen.close();
            if (!fs::exists(file)) {
                std::cerr << "skyline_screens: " << screen.name << " at " << SizeName(size) << " wrote no picture\n";
                return 1;
            }
            ++written;
        }
        engine::DetachWindow();
        window.reset();
    }
    WriteIndex(folder, sizes, wanted);
    std::cout << "skyline_screens: " << written << " pictures and index.html in " << folder.string() << "\n";
    engine::World::Current().Quit();
    engine::World::Reset();
    return 0;
}
