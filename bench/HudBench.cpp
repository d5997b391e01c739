// Cost of a HUD frame: the mini-map following its target with 300 marks on it (each placing its
// icon, or its arrow at the circle's edge, every frame) and the value displays taking a change of
// the money every frame. Items per second count marks per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/MarkForMiniMap.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/MiniMap.h"
#include "game/ui/PlayerInfoDisplay.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Economy::PlayerInfoType;

// Builds a small HUD world in code and times whole engine steps over it. BuildHud resets the
// global world, installs a fresh default preference store, creates the map, marks and displays,
// and returns the two objects the timed loop drives. Both pointers refer to objects in the current
// world, so they are of no use after the next World::Reset. The benchmark ends by clearing the
// world and the store, leaving neither to a later benchmark.
struct HudScene {
    GameObject* hero = nullptr;
    Game::Economy::PlayerInfoManager* values = nullptr;
};

HudScene BuildHud(int marks) {
    engine::World::Reset();
    content::RegisterAll();
    const std::string path = (std::filesystem::temp_directory_path() / "skyline-bench-hud.db").string();
    // "-wal" and "-shm" are the side files SQLite keeps beside a database. They go with it so that
    // no values from an earlier run are picked up; a missing file is no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(path));
    HudScene s;
    auto* space = GameObject::Create("WorldSpace");
    space->transform()->SetPosition({0, -1000, 0});
    auto* mapObject = GameObject::Create("MiniMap");
    // Kept inactive until the camera and world space are assigned, so the map is first active with
    // its links in place. Marks and displays below follow the same order.
    mapObject->SetActive(false);
    auto* cameraObject = GameObject::Create("Camera", mapObject->transform());
    cameraObject->transform()->SetLocalPosition({0, -900, 0});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    auto* map = mapObject->AddComponent<Game::UI::MiniMap>();
    map->MiniMapCamera = camera;
    map->WorldSpace = space->transform();
    mapObject->SetActive(true);
    s.hero = GameObject::Create("Hero");
    map->SetTarget(s.hero);

    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
    for (int i = 0; i < marks; ++i) {
        auto* go = GameObject::Create("Marked");
        // Spread over the city: some inside the corner's circle, most outside (arrows).
        go->transform()->SetPosition({static_cast<float>((i * 37) % 1000 - 500), 0, static_cast<float>((i * 91) % 1000 - 500)});
        go->SetActive(false);
        auto* mark = go->AddComponent<Game::UI::MarkForMiniMap>();
        mark->IconImage = sprite;
        mark->ArrowImage = sprite;
        go->SetActive(true);
    }

    s.values = GameObject::Create("Values")->AddComponent<Game::Economy::PlayerInfoManager>();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    for (PlayerInfoType type : {PlayerInfoType::Money, PlayerInfoType::Gems, PlayerInfoType::LvL, PlayerInfoType::UpgradePoints}) {
        auto* go = GameObject::Create("Value", canvas->transform());
        go->AddComponent<engine::RectTransform>();
        go->SetActive(false);
        auto* display = go->AddComponent<Game::UI::PlayerIntInfoDisplay>();
        display->InfoType = type;
        display->TextLink = go->AddComponent<engine::Text>();
        go->SetActive(true);
    }
    // Runs the first frame here, outside the timed loop.
    engine::World::Current().Step(0.02f);
    return s;
}

void BM_HudFrameWithMapMarks(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    HudScene s = BuildHud(marks);
    auto& w = engine::World::Current();
    float x = 0;
    for (auto _ : state) {
        x += 0.5f;
        // The hero starts at x = -249.5 and gains 0.5 per iteration, passing the origin at the
        // 500th; x is never wrapped, so long runs carry it further out.
        s.hero->transform()->SetPosition({x - 250, 0, 0});
        s.values->ChangeInfoValue(PlayerInfoType::Money, 1, false);
        w.Step(0.02f);
    }
    // With 0 marks this is zero, so only the time is meaningful for that run.
    state.SetItemsProcessed(state.iterations() * marks);
    // The world goes before the store, so the store is still installed during teardown.
    engine::World::Reset();
    engine::PreferenceStore::SetDefault(nullptr);
}
// The 0 run is the baseline: the difference between the two times, divided by 300, approximates
// the cost per mark.
BENCHMARK(BM_HudFrameWithMapMarks)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
