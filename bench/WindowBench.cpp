// Drawing cost in a real window (run it under xvfb-run on a machine without a display).
//
// BM_GameCityFrame: the Game scene (the generated city, its people and cars, the HUD) as the game
// loads it, seen from the game camera at 1280 x 720, a frame being the whole world step plus the
// swap. Arguments: the quality level, and 1 for the floor: the same frame's draw calls with the
// cheapest shading (meshes flat in one colour, no shadow pass, images copied without their
// effects' shaders), what the rasteriser needs at least. Counters, in ms a frame:
//   game     the step without the backend's frame (behaviours, physics, animation, UI layout, GUI)
//   list     the backend's own CPU work: reading the renderers, culling, batching, packing
//   submit   the rest of the backend's frame on the main thread: GL calls (Mesa's vertex work
//            and binning for software GL run on this thread too)
//   present  the swap: waits for the rasteriser's threads and copies the picture to the display
//   main_cpu the main thread's CPU time; raster_cpu the other threads' (Mesa's llvmpipe
//            rasterises on LP_NUM_THREADS threads, by default one per core)
//
// BM_GamePreset: the same Game scene at each quality preset (0 Low .. 3 Ultra), stored in the
// profile and applied by the scene's QualityManager as a start does (view distance, fog, shadows,
// lights, multisampling), from two fixed camera poses (0: the street at the player start, 1: over
// the roofs looking across the city). Counters as above, plus the draw calls with the shadow pass
// (drawCalls), the mesh instances drawn (instances), the point and spot lights lit (lights), the
// static shadow maps drawn and the moving casters drawn over them a frame (shadowRedraws,
// movingCasters) with the copies that restore the static map under them (shadowRestores), the
// full-screen passes over the cameras' images (imagePasses: resolves, image
// effects, copies), the process's resident memory at the end (rssMB) and once the scene is gone and
// the backend closed (leftMB: what the case leaves behind), and what the GL backend holds on the
// GPU side at the end (gpuMB, glObjects: its textures, buffers, framebuffers and render buffers).
//
// The preset cases also give the renderers the near blocks hide (hidden), the backend's own CPU
// work (list) and the main and rasteriser threads' CPU time a frame (main_cpu, raster_cpu).
// They also give the opaque triangles the cameras hand to the vertex stage (triangles), those of
// the moving shadow casters (casterTriangles) and the instances drawn as a coarser stand-in of
// their mesh (coarser).
// BM_GameDetailPairs: the play frame at Low and Mid from both poses with every mesh drawn whole on
// every other frame (the *_with counters).
// BM_GameOcclusion: the same at Low and Ultra with the occlusion culling off and on.
// BM_GameShadowCutPairs: High and Ultra with a shadow cut undone on every other frame, the two
// kinds of frame counted apart.
// BM_GameDrawList: headless, the CPU side of the Game city's draw list with the culling off and on.
// BM_GameLevelDrop: Ultra dropped to Low in the city, with and without the heap trimmed after it.
//
// BM_GameTiles: the same at Low and Ultra with the scenery cut into tiles of 50, 100 (the game's),
// 200 or 1000 m (one tile per material).
//
// BM_CityFrame: a city block of 5,000 boxes in 20 textured materials with a ground, 100 UI images
// and 20 texts at 1280 x 720, without shadows (quality level 6) and with soft shadows from a
// 2048 map (level 8).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/rel/bench/bench_WindowBench
// With SKYLINE_PERF_CTL (and SKYLINE_PERF_ACK) naming a waiting profiler's fifos, the Game
// scene's cases profile their timed frames only (see PerfControl).

#include <benchmark/benchmark.h>

#include <time.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/PerfControl.h"
#include "content/Content.h"
#include "content/world/City.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "engine/window/Window.h"
#include "engine/window/WindowedPlay.h"
#include "engine/platform/PreferenceStore.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/missions/DailyBonusesManager.h"
#include "engine/platform/WallClock.h"
#include "game/ui/UIGame.h"
#include "engine/window/FramePacer.h"
#include <thread>

namespace {

using namespace engine;

Window* OpenWindow() {
    static std::unique_ptr<Window> w = [] {
        WindowOptions o;
        o.title = "Skyline benchmark";
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        o.resizable = false;
        return Window::Open(o);
    }();
    return w.get();
}

using bench_support::PerfControl;

std::string StorePath() { return "/tmp/skyline-bench-prefs-" + std::to_string(::getpid()) + ".db"; }

// A fresh world on the benchmark's window, the content registered and a store of its own; null,
// with the case skipped, without a display.
Window* OpenGameStage(benchmark::State& state, const std::string& store) {
    Window* window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window (run under xvfb-run)");
        return nullptr;
    }
    World::Reset();
    AttachWindow(*window);
    AppInfo::SetScreen(window->width(), window->height(), 0);
    PreferenceStore::SetDefault(std::make_unique<PreferenceStore>(store));
    content::RegisterAll();
    return window;
}

void CloseGameStage(const std::string& store) {
    DetachWindow();
    World::Reset();
    PreferenceStore::SetDefault(nullptr);
    std::remove(store.c_str());
}

std::shared_ptr<Texture2D> Facade(int seed) {
    auto t = std::make_shared<Texture2D>(32, 32);
    std::vector<Color> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool window = (x % 8) > 1 && (y % 8) > 2;
            float k = 0.55f + 0.02f * (seed % 10);
            px[y * 32 + x] = window ? Color(0.2f, 0.25f, 0.35f, 1) : Color(k, k * 0.95f, k * 0.9f, 1);
        }
    t->SetPixels(px);
    t->Apply();
    return t;
}

void BuildScene() {
    auto* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->farClipPlane = 650;
    cam->transform()->SetPosition({0, 70, -60});
    cam->transform()->LookAt(Vector3(0, 0, 120));
    RenderSettings::Current().skybox = std::make_shared<Material>(Shader::Find("Skybox/6 Sided"));
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogMode = FogMode::Linear;
    RenderSettings::Current().fogStartDistance = 100;
    RenderSettings::Current().fogEndDistance = 450;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({45, 30, 0});

    auto& rs = RenderSystem::Get();
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 20; ++i) {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->SetColor(Color(0.7f + 0.015f * i, 0.7f, 0.75f - 0.01f * i, 1));
        m->SetMainTexture(Facade(i));
        materials.push_back(m);
    }
    auto cube = rs.BuiltinMesh(PrimitiveType::Cube);
    for (int i = 0; i < 5000; ++i) {
        auto* go = GameObject::Create("Box");
        int gx = i % 100, gz = i / 100;
        float h = 2.0f + static_cast<float>((i * 7919) % 23);
        go->transform()->SetPosition({gx * 4.0f - 200, h * 0.5f, gz * 4.0f});
        go->transform()->SetLocalScale({3, h, 3});
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 20]);
    }
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, 0, 100});
    ground->transform()->SetLocalScale({50, 1, 30});
    ground->AddComponent<MeshFilter>()->SetSharedMesh(rs.BuiltinMesh(PrimitiveType::Plane));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(rs.DefaultMaterial());

    auto* canvasGo = GameObject::Create("HUD");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    auto place = [&](const char* name, Rect r) {
        auto* rt = GameObject::Create(name, canvasGo->transform())->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        return rt->gameObject();
    };
    for (int i = 0; i < 100; ++i) {
        auto* img = place("Icon", Rect(10.0f + (i % 25) * 50, 10.0f + (i / 25) * 50, 44, 44))->AddComponent<Image>();
        img->SetColor(Color(0.1f + 0.008f * i, 0.6f, 0.9f - 0.008f * i, 0.8f));
        if (i % 4 == 1) {
            img->SetType(Image::Type::Filled);
            img->SetFillMethod(Image::FillMethod::Radial360);
            img->SetFillAmount(0.3f + 0.007f * i);
        }
    }
    for (int i = 0; i < 20; ++i) {
        auto* text = place("Text", Rect(20, 700.0f - i * 24 - 24, 600, 24))->AddComponent<Text>();
        text->SetText("Money " + std::to_string(1000 + i * 37) + "   XP " + std::to_string(i * 250) + "   <b>Level " +
                      std::to_string(i + 1) + "</b>");
        text->SetFontSize(18);
    }
}

void BM_CityFrame(benchmark::State& state) {
    Window* window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    World::Reset();
    AttachWindow(*window);
    AppInfo::SetScreen(window->width(), window->height(), 0);
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildScene();
    auto& world = World::Current();
    for (int i = 0; i < 5; ++i) {  // uploads and glyphs before measuring
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
    }
    double drawCalls = 0;
    for (auto _ : state) {
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
        drawCalls += RenderSystem::Get().frameStats.drawCalls;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = drawCalls / static_cast<double>(state.iterations());
    state.counters["instances"] = RenderSystem::Get().frameStats.instances;
    DetachWindow();
    World::Reset();
}
BENCHMARK(BM_CityFrame)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

double ThreadCpu(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
// Resident memory of the process, MB.
double ResidentMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}
double Wall() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_GameCityFrame(benchmark::State& state) {
    Window* window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    World::Reset();
    AttachWindow(*window);
    AppInfo::SetScreen(window->width(), window->height(), 0);
    content::RegisterAll();
    SceneManager::LoadScene("Game");
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    auto& backend = static_cast<GlRenderBackend&>(RenderSystem::Get().backend());
    backend.SetPlainShading(state.range(1) != 0);
    auto& world = World::Current();
    for (int i = 0; i < 30; ++i) {  // the scene's first frames: uploads, glyphs, settling bodies
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
    }
    // The scene's quality manager applies the stored preset in its first frames: the level asked
    // for is set again over it.
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 5; ++i) {
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
    }
    double game = 0, list = 0, submit = 0, present = 0, mainCpu = 0, allCpu = 0, drawCalls = 0;
    for (auto _ : state) {
        const double w0 = Wall(), c0 = ThreadCpu(CLOCK_THREAD_CPUTIME_ID), p0 = ThreadCpu(CLOCK_PROCESS_CPUTIME_ID);
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        const double w1 = Wall();
        window->Present();
        const double w2 = Wall();
        const RenderFrameStats& fs = RenderSystem::Get().frameStats;
        game += (w1 - w0) - fs.drawSeconds;
        list += fs.listSeconds;
        submit += fs.drawSeconds - fs.listSeconds;
        present += w2 - w1;
        mainCpu += ThreadCpu(CLOCK_THREAD_CPUTIME_ID) - c0;
        allCpu += ThreadCpu(CLOCK_PROCESS_CPUTIME_ID) - p0;
        drawCalls += fs.drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["game"] = 1e3 * game / n;
    state.counters["list"] = 1e3 * list / n;
    state.counters["submit"] = 1e3 * submit / n;
    state.counters["present"] = 1e3 * present / n;
    state.counters["main_cpu"] = 1e3 * mainCpu / n;
    state.counters["raster_cpu"] = 1e3 * (allCpu - mainCpu) / n;
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["instances"] = RenderSystem::Get().frameStats.instances;
    state.counters["level"] = QualitySettings::GetQualityLevel();
    backend.SetPlainShading(false);
    DetachWindow();
    World::Reset();
}
BENCHMARK(BM_GameCityFrame)
    ->ArgNames({"quality", "floor"})
    ->ArgsProduct({{6, 7, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The Game scene at a preset from a pose, with the city's scenery cut into tiles of `tile` metres.
// `strip` takes features away for BM_GameFeatureCost (the Strip bits).
enum Strip {
    kSoftShadows = 1, kShadows = 2, kMultisampling = 4, kImageEffects = 8, kScreenCanvases = 16, kShading = 32,
    kHalfShadowMap = 64, kHalfSamples = 128, kGeneralPrograms = 256, kEveryClear = 512,
    kUnbatchedOverlay = 1024, kAllCasters = 2048, kAllShadowReads = 4096, kWholeMeshes = 8192
};
// `alternate` (any of the bits but kMultisampling, kHalfShadowMap and kHalfSamples, whose images
// would be made anew each time) is switched on every other frame, its frames counted apart (the
// *_with counters): two ways compared frame by frame under the same load. Alternated, kShadows
// turns the sun's shadows off rather than the level's, which would free the maps.
// `returning`: the profile of a player past the tutorial who has taken today's login bonus, so the
// street is seen as in play; a fresh profile (false) has the bonus panel open over it.
void GameFrames(benchmark::State& state, int preset, int pose, float tile, bool occlusion = true, int strip = 0,
                int alternate = 0, bool returning = false) {
    const std::string store = StorePath();
    Window* window = OpenGameStage(state, store);
    if (!window) return;
    if (returning) {
        Game::BaseProfile::StoreValue(true, std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected)));
        Game::BaseProfile::StoreValue(WallClock::TodayFileTime(), Game::Missions::DailyBonusesManager::BonusReceivingKey);
        Game::BaseProfile::SetSkipTraining(true);
    }
    Game::QualityManager::ChangeQuality(static_cast<Game::QualityLvls>(preset), false);
    content::city::SetSceneryTileSize(tile);
    SetOcclusionCulling(occlusion);
    SceneManager::LoadScene("Game");
    auto& world = World::Current();
    for (int i = 0; i < 30; ++i) {  // the first frames: the preset applies, uploads, settling
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
    }
    // The camera held still where the pose puts it.
    Camera* cam = Camera::main();
    if (!cam) {
        state.SkipWithError("no main camera");
        return;
    }
    if (auto* rig = cam->GetComponent<Game::CameraManager>()) rig->SetEnabled(false);
    QualityLevel& q = QualitySettings::Current();
    const ShadowQuality shadows = q.shadows;
    if (strip & kMultisampling) q.antiAliasing = 0;
    if (strip & kHalfShadowMap) q.shadowResolution /= 2;
    if (strip & kHalfSamples) q.antiAliasing /= 2;
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : cam->GetComponents<ImageEffect>())
        if (e->enabled()) effects.push_back(e);
    std::vector<Canvas*> canvases;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay && c->enabled()) canvases.push_back(c);
    std::vector<std::pair<Light*, LightShadows>> suns;
    for (Light* l : FindObjectsOfType<Light>()) suns.emplace_back(l, l->shadows);
    auto& backend = static_cast<GlRenderBackend&>(RenderSystem::Get().backend());
    // The features of `s` taken away, the others given back.
    auto apply = [&](int s) {
        q.shadows = shadows;
        if (s & kSoftShadows && q.shadows == ShadowQuality::All) q.shadows = ShadowQuality::HardOnly;
        if (s & kShadows && !alternate) q.shadows = ShadowQuality::Disable;
        for (auto& [light, cast] : suns) light->shadows = s & kShadows && alternate ? LightShadows::None : cast;
        for (ImageEffect* e : effects) e->SetEnabled(!(s & kImageEffects));
        for (Canvas* c : canvases) c->SetEnabled(!(s & kScreenCanvases));
        backend.SetPlainShading(s & kShading);
        backend.SetFixedPrograms(!(s & kGeneralPrograms));
        backend.SetSkippedHiddenClears(!(s & kEveryClear));
        backend.SetBatchedOverlay(!(s & kUnbatchedOverlay));
        backend.SetShadowCasterCulling(!(s & kAllCasters));
        backend.SetShadowReadCulling(!(s & kAllShadowReads));
        SetMeshDetailLevels(!(s & kWholeMeshes));
    };
    apply(strip);
    const Vector3 start = cam->transform()->position();
    const Vector3 eye = pose == 0 ? start : start + Vector3(0, 60, -40);
    const Vector3 look = pose == 0 ? Vector3(0, 0, 1) : Vector3(0, -0.5f, 1);
    double drawCalls = 0, lights = 0, instances = 0, redraws = 0, moving = 0, restores = 0, culledCasters = 0, shadowless = 0, passes = 0, hidden = 0, list = 0;
    double mainCpu = 0, allCpu = 0, game = 0, submit = 0, present = 0, triangles = 0, coarser = 0, casterTriangles = 0;
    double split[2][3] = {};  // frames without and with `alternate`: wall, main and all CPU seconds
    int frameNo = 0;
    PerfControl("enable");
    for (auto _ : state) {
        const bool with = alternate != 0 && frameNo++ % 2 == 1;
        if (alternate) apply(strip | (with ? alternate : 0));
        const double w0 = Wall(), c0 = ThreadCpu(CLOCK_THREAD_CPUTIME_ID), p0 = ThreadCpu(CLOCK_PROCESS_CPUTIME_ID);
        cam->transform()->SetPositionAndRotation(eye, Quat::LookRotation(look));
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        const double w1 = Wall();
        window->Present();
        present += Wall() - w1;
        game += (w1 - w0) - RenderSystem::Get().frameStats.drawSeconds;
        submit += RenderSystem::Get().frameStats.drawSeconds - RenderSystem::Get().frameStats.listSeconds;
        mainCpu += ThreadCpu(CLOCK_THREAD_CPUTIME_ID) - c0;
        allCpu += ThreadCpu(CLOCK_PROCESS_CPUTIME_ID) - p0;
        split[with][0] += Wall() - w0;
        split[with][1] += ThreadCpu(CLOCK_THREAD_CPUTIME_ID) - c0;
        split[with][2] += ThreadCpu(CLOCK_PROCESS_CPUTIME_ID) - p0;
        hidden += RenderSystem::Get().frameStats.occludedRenderers;
        list += RenderSystem::Get().frameStats.listSeconds;
        drawCalls += RenderSystem::Get().frameStats.drawCalls;
        redraws += RenderSystem::Get().frameStats.shadowRedraws;
        moving += RenderSystem::Get().frameStats.movingCasters;
        restores += RenderSystem::Get().frameStats.shadowRestores;
        culledCasters += RenderSystem::Get().frameStats.culledCasters;
        shadowless += RenderSystem::Get().frameStats.shadowlessInstances;
        lights += RenderSystem::Get().frameStats.localLights;
        instances += RenderSystem::Get().frameStats.instances;
        passes += RenderSystem::Get().frameStats.imagePasses;
        triangles += RenderSystem::Get().frameStats.triangles;
        coarser += RenderSystem::Get().frameStats.coarserInstances;
        casterTriangles += RenderSystem::Get().frameStats.casterTriangles;
    }
    PerfControl("disable");
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["lights"] = lights / n;
    state.counters["instances"] = instances / n;
    state.counters["farClip"] = cam->farClipPlane;
    state.counters["level"] = QualitySettings::GetQualityLevel();
    state.counters["rssMB"] = ResidentMb();
#if defined(__GLIBC__)
    malloc_trim(0);  // what the heap would give back
    state.counters["trimmedMB"] = ResidentMb();
#endif
    state.counters["shadowRedraws"] = redraws / n;
    state.counters["movingCasters"] = moving / n;
    state.counters["shadowRestores"] = restores / n;
    state.counters["culledCasters"] = culledCasters / n;
    state.counters["shadowless"] = shadowless / n;
    state.counters["imagePasses"] = passes / n;
    state.counters["hidden"] = hidden / n;
    state.counters["triangles"] = triangles / n;
    state.counters["coarser"] = coarser / n;
    state.counters["casterTriangles"] = casterTriangles / n;
    state.counters["list"] = 1e3 * list / n;
    state.counters["game"] = 1e3 * game / n;
    state.counters["submit"] = 1e3 * submit / n;
    state.counters["present"] = 1e3 * present / n;
    state.counters["main_cpu"] = 1e3 * mainCpu / n;
    state.counters["raster_cpu"] = 1e3 * (allCpu - mainCpu) / n;
    if (alternate) {
        const double half[2] = {std::ceil(n / 2), std::floor(n / 2)};
        const char* names[2][3] = {{"frame_ms", "main_cpu", "raster_cpu"}, {"frame_ms_with", "main_cpu_with", "raster_cpu_with"}};
        for (int w = 0; w < 2; ++w) {
            state.counters[names[w][0]] = 1e3 * split[w][0] / half[w];
            state.counters[names[w][1]] = 1e3 * split[w][1] / half[w];
            state.counters[names[w][2]] = 1e3 * (split[w][2] - split[w][1]) / half[w];
        }
    }
    const GpuMemory gpu = GlRenderBackend::gpuMemory();
    state.counters["gpuMB"] = static_cast<double>(gpu.bytes) / (1024.0 * 1024.0);
    state.counters["glObjects"] = gpu.textures + gpu.buffers + gpu.framebuffers + gpu.renderbuffers + gpu.vertexArrays;
    apply(0);
    DetachWindow();
    World::Reset();
    state.counters["leftMB"] = ResidentMb();
    PreferenceStore::SetDefault(nullptr);
    std::remove(store.c_str());
    content::city::SetSceneryTileSize(content::city::DefaultSceneryTileSize);
    SetOcclusionCulling(true);
    SetMeshDetailLevels(true);
}

void BM_GamePreset(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize);
}
BENCHMARK(BM_GamePreset)
    ->ArgNames({"preset", "pose"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Where a preset's frame goes: the Game scene at a preset and pose with features taken away in
// turn (strip: 0 none, 1 soft shadows made hard, 2 no shadows, 4 no multisampling, 8 no image
// effects, 16 no screen canvases, 32 the flat floor's shading, 64 the shadow map half as wide,
// 128 half the samples; and what the backend's cheaper paths save: 256 the general fragment
// stages in place of those built for each case, 512 every clear, even those nothing shows, 1024
// the overlay drawn without joining graphics to earlier draw calls over ones that do not overlap,
// 2048 every moving shadow caster drawn, those whose shadow cannot reach the view too, 4096 every
// lit instance reading the shadow map, those out of its reach too).
// The rasteriser's CPU a frame (raster_cpu) is what a feature costs, less sensitive to the
// machine's load than the frame's wall time.
void BM_GameFeatureCost(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               true, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_GameFeatureCost)
    ->ArgNames({"preset", "pose", "strip"})
    ->ArgsProduct({{0, 1, 3}, {0, 1}, {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The street and the roofs as in play (a returning player's profile: the tutorial done, today's
// login bonus taken, so no panel over the HUD) at each preset, whole (strip 0), without multisampling (4), at the
// floor's shading (32) and with every feature that defines the picture taken away (63: shadows,
// multisampling, image effects, screen canvases, the lit shading).
void BM_GamePlayFrame(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               true, static_cast<int>(state.range(2)), 0, true);
}
BENCHMARK(BM_GamePlayFrame)
    ->ArgNames({"preset", "pose", "strip"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 4, 32, 63}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// What a feature costs in play, frame by frame: the play frame (as BM_GamePlayFrame) with the
// strip's features taken away on every other frame (the *_with counters; see GameFrames'
// `alternate`): 1 soft shadows made hard, 2 no shadows, 8 no image effects, 16 no screen
// canvases, 32 the floor's flat shading, 59 all of these at once.
void BM_GameFeaturePairs(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               true, 0, static_cast<int>(state.range(2)), true);
}
BENCHMARK(BM_GameFeaturePairs)
    ->ArgNames({"preset", "pose", "strip"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 2, 8, 16, 32, 59}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The meshes' coarser stand-ins against every mesh drawn whole (on the *_with frames), frame by
// frame (see GameFrames' `alternate`): the play frame at Low and Mid from both poses.
void BM_GameDetailPairs(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               true, 0, kWholeMeshes, true);
}
BENCHMARK(BM_GameDetailPairs)
    ->ArgNames({"preset", "pose"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

// The shadow cuts against the way before them, frame by frame (see GameFrames' `alternate`): at
// High and Ultra from both poses, every moving caster drawn (2048) or every lit instance reading
// the shadow map (4096) on the *_with frames.
void BM_GameShadowCutPairs(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               true, 0, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_GameShadowCutPairs)
    ->ArgNames({"preset", "pose", "old"})
    ->ArgsProduct({{2, 3}, {0, 1}, {2048, 4096, 6144}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

// The same with the cameras' occlusion culling off (0) and on (1), at Low and Ultra.
void BM_GameOcclusion(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), content::city::DefaultSceneryTileSize,
               state.range(2) != 0);
}
BENCHMARK(BM_GameOcclusion)
    ->ArgNames({"preset", "pose", "occlusion"})
    ->ArgsProduct({{0, 3}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The Game scene from the street at Ultra, then dropped to Low as the pause panel's settings do,
// with the heap trimmed after the drop (1) or not (0): the frame at Low and the process's resident
// memory before (ultraMB) and after the drop (rssMB).
void BM_GameLevelDrop(benchmark::State& state) {
    const std::string store = StorePath();
    Window* window = OpenGameStage(state, store);
    if (!window) return;
    auto& backend = static_cast<GlRenderBackend&>(RenderSystem::Get().backend());
    backend.SetTrimAfterDrops(state.range(0) != 0);
    Game::QualityManager::ChangeQuality(Game::QualityLvls::Ultra, false);
    SceneManager::LoadScene("Game");
    auto& world = World::Current();
    auto frame = [&] {
        window->PumpEvents();
        world.Step(1.0f / 60.0f);
        window->Present();
    };
    for (int i = 0; i < 60; ++i) frame();
    const double ultra = ResidentMb();
    Game::QualityManager::ChangeQuality(Game::QualityLvls::Low, true);
    for (int i = 0; i < 30; ++i) frame();
    double mainCpu = 0, allCpu = 0;
    for (auto _ : state) {
        const double c0 = ThreadCpu(CLOCK_THREAD_CPUTIME_ID), p0 = ThreadCpu(CLOCK_PROCESS_CPUTIME_ID);
        frame();
        mainCpu += ThreadCpu(CLOCK_THREAD_CPUTIME_ID) - c0;
        allCpu += ThreadCpu(CLOCK_PROCESS_CPUTIME_ID) - p0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["ultraMB"] = ultra;
    state.counters["rssMB"] = ResidentMb();
    state.counters["level"] = QualitySettings::GetQualityLevel();
    state.counters["main_cpu"] = 1e3 * mainCpu / n;
    state.counters["raster_cpu"] = 1e3 * (allCpu - mainCpu) / n;
    backend.SetTrimAfterDrops(true);
    CloseGameStage(store);
}
BENCHMARK(BM_GameLevelDrop)->ArgNames({"trim"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The scenery's tile size (metres; 1000 is the whole city in one tile per material) at the nearest
// and the farthest preset, from both poses.
void BM_GameTiles(benchmark::State& state) {
    GameFrames(state, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), static_cast<float>(state.range(0)));
}
BENCHMARK(BM_GameTiles)
    ->ArgNames({"tile", "preset", "pose"})
    ->ArgsProduct({{50, 100, 200, 1000}, {0, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// A screen where nothing moves, as windowed play paces it: the menu at rest (0) and the Game
// scene paused with its pause panel open (1), either at the fixed 60 frames a second (paced 0)
// or through FramePacer (1), which draws a still screen at its low rate. Counters: the cores the
// whole process used (its main thread and the rasteriser's threads) and the frames a second.
void BM_StillScreen(benchmark::State& state) {
    const std::string store = StorePath();
    Window* window = OpenGameStage(state, store);
    if (!window) return;
    const bool game = state.range(0) == 1;
    // A returning player's profile: on a fresh one the menu hands over to the first-run benchmark,
    // a scene of its own that draws the city at full rate for up to 10 s to time the frames.
    Game::BaseProfile::StoreValue(true, std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected)));
    SceneManager::LoadScene(game ? "Game" : "Menu");
    auto& world = World::Current();
    Application::SetUsesRealClock(true);
    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    auto frameAt = [&](Clock::time_point& last) {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        window->PumpEvents();
        world.Step(dt);
        window->Present();
        if (state.range(1) == 1) pacer.Pace(*window, last, 1.0 / 60);
        else std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
    };
    auto last = Clock::now();
    for (int i = 0; i < 120; ++i) frameAt(last);  // the scene settles (the menu's opening effects)
    if (game)
        if (auto* hud = Game::UIGame::Instance()) hud->Pause();
    for (auto t0 = Clock::now(); Clock::now() - t0 < std::chrono::seconds(1);) frameAt(last);
    double cores = 0, fps = 0;
    for (auto _ : state) {
        int frames = 0;
        const double w0 = Wall(), p0 = ThreadCpu(CLOCK_PROCESS_CPUTIME_ID);
        while (Wall() - w0 < 4.0) {
            frameAt(last);
            ++frames;
        }
        cores += (ThreadCpu(CLOCK_PROCESS_CPUTIME_ID) - p0) / (Wall() - w0);
        fps += frames / (Wall() - w0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cores"] = cores / n;
    state.counters["fps"] = fps / n;
    Application::SetUsesRealClock(false);
    Time::SetTimeScale(1);
    CloseGameStage(store);
}
BENCHMARK(BM_StillScreen)
    ->ArgNames({"game", "paced"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The CPU side alone, headless: preparing the frame's renderers and one camera's draw list
// (culling, batching, sorting) for the same city.
void BM_CityDrawList(benchmark::State& state) {
    World::Reset();
    BuildScene();
    auto& rs = RenderSystem::Get();
    Camera* cam = Camera::main();
    PreparedFrame frame;
    CameraDrawList list;
    for (auto _ : state) {
        PrepareFrame(rs, frame);
        BuildCameraDrawList(*cam, frame, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["visible"] = list.visibleRenderers;
    World::Reset();
}
BENCHMARK(BM_CityDrawList)->Unit(benchmark::kMillisecond);

// The same headless for the Game city from the street at the player start and over the roofs
// (pose 0, 1), with the farthest view (650 m) or Low's (50 m), the occlusion culling off (0) or on
// (1): what the culling costs the CPU and what it leaves out, and the opaque triangles handed to
// the vertex stage (triangles).
void BM_GameDrawList(benchmark::State& state) {
    World::Reset();
    content::RegisterAll();
    SceneManager::LoadScene("Game");
    World::Current().Step(1.0f / 60.0f);
    auto& rs = RenderSystem::Get();
    Camera* cam = Camera::main();
    if (!cam) {
        state.SkipWithError("no main camera");
        return;
    }
    if (auto* rig = cam->GetComponent<Game::CameraManager>()) rig->SetEnabled(false);
    cam->farClipPlane = static_cast<float>(state.range(2));
    cam->SetAspect(16.0f / 9.0f);
    const Vector3 start = cam->transform()->position();
    const bool roofs = state.range(0) == 1;
    cam->transform()->SetPositionAndRotation(roofs ? start + Vector3(0, 60, -40) : start,
                                             Quat::LookRotation(roofs ? Vector3(0, -0.5f, 1) : Vector3(0, 0, 1)));
    SetOcclusionCulling(state.range(1) != 0);
    PreparedFrame frame;
    CameraDrawList list;
    for (auto _ : state) {
        PrepareFrame(rs, frame);
        BuildCameraDrawList(*cam, frame, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    int instances = 0;
    double triangles = 0;
    for (const MeshBatch& b : list.opaque) {
        instances += static_cast<int>(b.instances.size());
        triangles += static_cast<double>(b.instances.size()) * static_cast<double>(b.mesh->triangles().size() / 3);
    }
    state.counters["triangles"] = triangles;
    state.counters["visible"] = list.visibleRenderers;
    state.counters["hidden"] = list.occludedRenderers;
    state.counters["batches"] = static_cast<double>(list.opaque.size());
    state.counters["instances"] = instances;
    state.counters["occluders"] = list.occlusion.occluders();
    SetOcclusionCulling(true);
    World::Reset();
}
BENCHMARK(BM_GameDrawList)
    ->ArgNames({"pose", "occlusion", "far"})
    ->ArgsProduct({{0, 1}, {0, 1}, {650, 50}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
