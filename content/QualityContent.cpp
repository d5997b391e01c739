/*
 * Builds the quality settings for the menu and for the game, and the scene that measures the
 * device. Both settings screens come from one shared panel builder; a flag tells its controls
 * whether a choice applies at once. The buttons and sliders pass input to game components through
 * listeners, and panel managers do the switching between screens. The menu and game builders look
 * up an existing "UI/Canvas", so the UI must stand before they run, while the benchmark scene
 * creates its own camera, canvas and tests.
 */
#include "content/QualityContent.h"

#include <string>

#include "content/Explosions.h"
#include "content/Hud.h"
#include "content/Npcs.h"
#include "content/UiBuild.h"
#include "content/world/City.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/DebugTools.h"
#include "game/core/LoadSceneController.h"
#include "game/core/PerformanceDetecting.h"
#include "game/core/QualityManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/PerformanceDetectingManager.h"
#include "game/ui/UIGame.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Game::Constants;

namespace {

using namespace ui_build;

// The fill spans its area, which spans the bar, and the slider is given the fill to size by its
// value. There is no handle, which suits a bar that only displays progress.
engine::Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 offset) {
    RectTransform* rt = At(name, parent, Centre, offset, {520, 36});
    Fill(rt, {0, 0, 0, 0.5f});
    RectTransform* area = Span("Fill Area", rt);
    RectTransform* fill = Span("Fill", area);
    Fill(fill, AccentColor, false);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    return slider;
}

// The four preset buttons and the view-distance row, the first rows of the panel's column (the
// menu and the pause add theirs below); returns the panel.
RectTransform* SettingsPanel(Transform* canvas, bool applyNow) {
    RectTransform* panel = MenuPanel("SettingsPanel", canvas, "Settings");
    // The title keeps its own place; without this the column would lay it out as another row.
    NoLayout(panel->Find("Title"));
    RowsColumn(panel, 190);
    // The row is 80 for the buttons plus 14 for the bar that hangs below the current one.
    RectTransform* presets = Row("Presets", panel, 80 + 14, 16);
    // Aligning to the top leaves those spare 14 units under the buttons, where the bar needs them.
    presets->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment = engine::TextAnchor::UpperCenter;
    const char* names[4] = {"Low", "Mid", "High", "Ultra"};
    for (int i = 0; i < 4; ++i) {
        engine::Button* b = MakeButton(std::string("Quality") + names[i], presets, TopLeft, {0, 0}, {176, 80}, names[i]);
        // The current preset's button shows a bar below it.
        RectTransform* on = At("On", b->transform(), {0.5f, 0}, {0, -12}, {160, 8});
        Fill(on, AccentColor, false);
        auto* quality = b->gameObject()->AddComponent<Game::QualityButton>();
        // The index is cast straight to the level, so the order of the names must match the enum:
        // "Low" is 0 and "Ultra" is 3.
        quality->QualityLvl = static_cast<Game::QualityLvls>(i);
        quality->ApplyNow = applyNow;
        quality->OnStateObject = on->gameObject();
        // The listener keeps an engine::Ptr and tests it before use, so a click after the
        // component is gone does nothing. The other listeners here follow the same pattern.
        engine::Ptr<Game::QualityButton> target(quality);
        b->onClick.Add([target] {
            if (target) target->SetQualityLvl();
        });
    }
    RectTransform* row = Row("ViewDistance", panel);
    RowLabel(row, "View distance");
    engine::Slider* slider = RowSlider("Slider", row);
    RowValue(row, slider, " m");
    auto* view = row->gameObject()->AddComponent<Game::QualitySlider>();
    view->ApplyNow = applyNow;
    engine::Ptr<Game::QualitySlider> viewTarget(view);
    // The slider passes each new value on to the component, which decides with ApplyNow what to do
    // with it.
    slider->onValueChanged.Add([viewTarget](float v) {
        if (viewTarget) viewTarget->ChangeValue(v);
    });
    return panel;
}

// The panel managers open a panel by its Animator, so that is what the listeners hold. The result
// is null if the object has none.
engine::Animator* ViewOf(RectTransform* rt) { return rt->GetComponent<engine::Animator>(); }

// A child of the canvas, shown or not.
GameObject* Child(GameObject* canvas, std::string_view name) {
    // A null canvas gives null, so callers can look up a child first and check both results
    // together.
    engine::Transform* t = canvas ? canvas->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

// Needs the canvas and its main panel. If either is missing it returns before creating anything,
// so no half-built settings remain.
void BuildMenuSettings() {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    GameObject* main = Child(canvas, "MainPanel");
    if (!canvas || !main) return;
    auto* menu = canvas->GetComponent<Game::MenuPanelManager>();

    // The first run goes to the benchmark before the menu opens.
    GameObject* check = GameObject::Create("PerformanceDetectingManager");
    // The loader goes on the same object as the manager and is aimed at the benchmark scene before
    // the manager is added.
    auto* loader = check->AddComponent<Game::LoadSceneController>();
    loader->SceneToLoad = Constants::Scenes::PerformanceDetecting;
    check->AddComponent<Game::PerformanceDetectingManager>()->MenuPanelManager = menu;

    // In the menu a choice is not applied at once, unlike in the game.
    RectTransform* settings = SettingsPanel(canvas->transform(), false);
    // The button that clears the saves exists only in development builds.
    if (engine::AppInfo::IsDevelopmentBuild()) {
        engine::Button* clear = MakeButton("ClearPrefs", settings, BottomRight, {-24, 24}, {240, 70}, "Clear saves");
        NoLayout(clear->transform());
        auto* button = clear->gameObject()->AddComponent<Game::ClearPrefsButton>();
        engine::Ptr<Game::ClearPrefsButton> target(button);
        clear->onClick.Add([target] {
            if (target) target->Click();
        });
    }
    engine::Button* back = MakeButton("Back", settings, BottomLeft, {24, 24}, {200, 70}, "Back");
    // Like the title, the button must leave the rows' column to stay in its corner.
    NoLayout(back->transform());
    back->gameObject()->AddComponent<Game::BackButton>();
    engine::Button* open = MakeButton("Settings", main->transform(), Centre, {0, -110}, {320, 90}, "Settings");
    // The handles are taken now and captured by the listeners; a missing manager makes the buttons
    // do nothing.
    engine::Ptr<Game::MenuPanelManager> manager(menu);
    engine::Ptr<engine::Animator> settingsView(ViewOf(settings));
    engine::Ptr<engine::Animator> mainView(main->GetComponent<engine::Animator>());
    open->onClick.Add([manager, settingsView] {
        if (manager) manager->OpenPanel(settingsView.get());
    });
    back->onClick.Add([manager, mainView] {
        if (manager) manager->OpenPanel(mainView.get());
    });
}

// Works in stages, each needing more than the last: the quality manager needs nothing, the waiting
// panel needs a canvas, and the settings need the pause panel and the UIGame component. A scene
// lacking a later part still gets the earlier ones.
void BuildGameQuality() {
    GameObject::Create("QualityManager")->AddComponent<Game::QualityManager>();
    GameObject* canvas = GameObject::Find("UI/Canvas");
    if (!canvas) return;
    // The controller sits on the canvas, not on the panel it is given, because that panel starts
    // inactive.
    auto* waiting = canvas->AddComponent<Game::WaitingPanelController>();
    RectTransform* panel = Span("PanelWaiting", canvas->transform());
    CoverHud(*panel->gameObject());
    // It shows the wait; it takes no taps, so the game under it stays playable meanwhile.
    Fill(panel, {0, 0, 0, 0.85f}, false);
    Label(At("Text", panel, Centre, {0, 0}, {600, 80}), "Please wait...", 40);
    panel->gameObject()->SetActive(false);
    waiting->PanelWaiting = panel->gameObject();

    GameObject* pause = Child(canvas, "Pause");
    auto* hud = canvas->GetComponent<Game::UIGame>();
    if (!pause || !hud) return;
    // During play a choice applies at once.
    RectTransform* settings = SettingsPanel(canvas->transform(), true);
    engine::Button* back = MakeButton("Back", settings, BottomLeft, {24, 24}, {200, 70}, "Back");
    NoLayout(back->transform());
    back->gameObject()->AddComponent<Game::BackButton>();
    engine::Button* open = MakeButton("Settings", pause->transform(), Centre, {0, -180}, {320, 80}, "Settings");
    engine::Ptr<Game::UIGame> target(hud);
    engine::Ptr<engine::Animator> settingsView(ViewOf(settings));
    // PanelManager is read at the click, not captured here, so it may be set after this builder
    // has run.
    open->onClick.Add([target, settingsView] {
        if (target && target->PanelManager) target->PanelManager->OpenPanel(settingsView.get());
    });
    // Back returns to the pause panel, which is also looked up only at the click.
    back->onClick.Add([target] {
        if (target && target->PanelManager) target->PanelManager->OpenPanel(target->PausePanel.get());
    });
}

// ---------------------------------------------------------------- the benchmark scene

namespace {

// Makes a separate object with a loader aimed at one scene. It only prepares the jump; whoever
// holds the loader starts it.
Game::LoadSceneController* Loader(const char* name, Constants::Scenes target) {
    auto* c = GameObject::Create(name)->AddComponent<Game::LoadSceneController>();
    c->SceneToLoad = target;
    return c;
}

}  // namespace

// Sets up a run that needs no player: the city, a fixed view with lights and smoke as load, the
// tests, and a screen for progress. The PerformanceDetecting component is made last because it
// takes references to the tests, the loaders and the UI.
void BuildPerformanceDetectingScene(engine::Scene& scene) {
    AddBridge();
    const auto& layout = city::DefaultLayout();
    city::BuildCity(layout, &scene, false);
    const auto* start = layout.FindAnchor("", "PlayerStart");
    // A layout without the "PlayerStart" anchor puts the whole setup around the world's origin.
    const engine::Vector3 at = start ? start->position : engine::Vector3(0);

    // A fixed camera over the start, looking down the street, with the streets lit and smoking.
    GameObject* cameraObject = GameObject::Create("BenchmarkCamera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->farClipPlane = 650;
    const engine::Vector3 eye = at + engine::Vector3(0, 25, -40);
    // The eye is 25 up and 40 behind the start and looks at a point 60 ahead, so it tilts down 25
    // over 100, about 14 degrees.
    cameraObject->transform()->SetPositionAndRotation(eye, engine::Quat::LookRotation(at + engine::Vector3(0, 0, 60) - eye));
    GameObject* sun = GameObject::Create("Sun");
    auto* sunLight = sun->AddComponent<engine::Light>();
    sunLight->type = engine::LightType::Directional;
    sunLight->shadows = engine::LightShadows::Soft;
    sun->transform()->SetRotation(engine::Quat::Euler(50, -30, 0));
    std::vector<engine::Ptr<engine::Transform>> points;
    for (int i = 0; i < 8; ++i) {
        GameObject* lamp = GameObject::Create("Lamp" + std::to_string(i));
        // Lamps alternate between x -6 and 6 and stand 10 apart, from z 0 to 70, so all lie ahead
        // of the camera.
        lamp->transform()->SetPosition(at + engine::Vector3(i % 2 ? 6.0f : -6.0f, 4, 10.0f * static_cast<float>(i)));
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->range = 14;
        light->color = {1, 0.85f, 0.6f, 1};
        auto* smoke = lamp->AddComponent<engine::ParticleSystem>();
        smoke->main.startSpeed = 1.5f;
        smoke->main.startLifetime = 2;
        // At 20 a second and a life of 2 s, each lamp keeps about 40 particles alive, roughly 320
        // over the eight.
        smoke->emission.rateOverTime = 20;
        lamp->AddComponent<engine::ParticleSystemRenderer>();
        GameObject* point = GameObject::Create("SpawnPoint" + std::to_string(i));
        // The spawn points run closer to the middle, x -3 or 3, from z 4 to 60, so that new
        // objects appear between the lamps and in view.
        point->transform()->SetPosition(at + engine::Vector3(i % 2 ? 3.0f : -3.0f, 0.5f, 8.0f * static_cast<float>(i) + 4));
        points.emplace_back(point->transform());
    }

    // The run: the city alone, then the city while NPCs and props are made.
    GameObject* tests = GameObject::Create("Tests");
    auto* cityFps = GameObject::Create("FpsTest", tests->transform())->AddComponent<Game::FpsTest>();
    cityFps->DetectingTime = 5;
    auto* spawnFps = GameObject::Create("FpsWhileInstantiating", tests->transform())->AddComponent<Game::FpsTest>();
    spawnFps->DetectingTime = 5;
    auto* spawn = GameObject::Create("InstantiateTest", tests->transform())->AddComponent<Game::InstantiateTest>();
    // One less than the frame rate test beside it, so that test goes on measuring for a while
    // after the spawning time is over.
    spawn->DetectingTime = 4;
    spawn->InstantiateObjectsCount = 40;
    spawn->MaxObjectOnScene = 20;
    spawn->IsNotReturnResults = true;  // the frame rate beside it is the measure
    // These are template names, so the templates must be registered by the time the test makes its
    // objects.
    spawn->InstantiateObjects = {std::string(Npcs::Civilian), std::string(Npcs::GangMember),
                                 std::string(Blasts::Barrel), std::string(Blasts::Crate)};
    spawn->InstantiatePoints = points;

    // The progress bar, its percentage, the memory size and the result panel.
    RectTransform* canvas = Span("Canvas", GameObject::Create("UI")->transform());
    canvas->gameObject()->AddComponent<engine::Canvas>();
    auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Scaling from the HUD's reference size keeps the offsets below in the same units as the other
    // screens.
    scaler->SetReferenceResolution({HudReferenceWidth, HudReferenceHeight});
    canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    // The event system sits beside the canvas under "UI"; the result panel's buttons need one to
    // receive clicks.
    GameObject::Create("EventSystem", canvas->transform()->parent())->AddComponent<engine::EventSystem>();
    engine::Slider* bar = MakeSlider("ProgressBar", canvas, {0, -300});
    // The bar reports progress only, so dragging it is turned off.
    bar->SetInteractable(false);
    engine::Text* percent = Label(At("ProgressText", canvas, Centre, {0, -250}, {300, 50}), "0%", 34);
    engine::Text* memory = Label(At("Test", canvas, TopLeft, {20, -20}, {400, 40}), "", 24);
    RectTransform* result = Span("ResultPanel", canvas);
    Fill(result, DimColor);
    Label(At("Title", result, TopCentre, {0, -120}, {900, 80}), "This device may be too slow", 44);
    engine::Button* anyway = MakeButton("PlayAnyway", result, Centre, {-180, 0}, {320, 90}, "Play anyway", AccentColor);
    engine::Button* bonus = MakeButton("PlayBonusGame", result, Centre, {180, 0}, {320, 90}, "Bonus game");
    // The run decides alone: the panel only shows when asked for.
    result->gameObject()->SetActive(false);

    auto* detecting = GameObject::Create("PerformanceDetecting")->AddComponent<Game::PerformanceDetecting>();
    // Tests in one group belong together: the first group measures the city alone, the second
    // pairs the spawning with the frame rate test that judges it.
    detecting->TestGroups = {{"FpsTest", {engine::Ptr<Game::PerformanceTest>(cityFps)}},
                             {"InstantiateTest", {engine::Ptr<Game::PerformanceTest>(spawn), engine::Ptr<Game::PerformanceTest>(spawnFps)}}};
    detecting->ResultPanel = result->gameObject();
    // The two loaders give the run its ways out, one to the menu and one to the game scene.
    detecting->MainMenuLoader = Loader("BackToMenu", Constants::Scenes::Menu);
    detecting->BonusGameLoader = Loader("BonusGame", Constants::Scenes::Game);
    detecting->ProgressBar = bar;
    detecting->ProgressText = percent;
    detecting->Test = memory;
    detecting->IsDebug = engine::AppInfo::IsDevelopmentBuild();
    engine::Ptr<Game::PerformanceDetecting> target(detecting);
    // The panel's buttons only forward to the component, which keeps the choice of the next scene
    // in one place.
    anyway->onClick.Add([target] {
        if (target) target->PlayAnyway();
    });
    bonus->onClick.Add([target] {
        if (target) target->PlayBonusGame();
    });
}

}  // namespace content
