#include "content/MenuContent.h"

#include <string>

#include "content/Audio.h"
#include "content/Hud.h"
#include "content/UiBuild.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIAll.h"
#include "game/core/LoadSceneController.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "game/core/QualityManager.h"
#include "game/missions/Training.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/ui/AchievmentPanel.h"
#include "game/ui/BackButton.h"
#include "game/ui/CreditsManager.h"
#include "game/ui/FollowUs.h"
#include "game/ui/LevelSelectBtn.h"
#include "game/ui/LevelSelectManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/SoundSettings.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Game::Constants;

using namespace ui_build;

constexpr Color StarColor{1, 0.85f, 0.2f, 1};

// A check box: the toggle on a dark square with its mark.
engine::Toggle* MakeToggle(RectTransform* rt) {
    Fill(rt, {0.1f, 0.1f, 0.12f, 0.75f});
    auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
    engine::Image* check = Fill(At("Checkmark", rt, Centre, {0, 0}, {34, 34}), AccentColor, false);
    toggle->SetGraphic(check);
    return toggle;
}

GameObject* Child(GameObject* parent, std::string_view path) {
    Transform* t = parent ? parent->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

void Opens(engine::Button* button, Game::MenuPanelManager* menu, engine::Animator* panel) {
    engine::Ptr<Game::MenuPanelManager> manager(menu);
    engine::Ptr<engine::Animator> view(panel);
    button->onClick.Add([manager, view] {
        if (manager && view) manager->OpenPanel(view.get());
    });
}

// ---------------------------------------------------------------- templates

void LevelButtonBody(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetSizeDelta({220, 200});
    auto* button = root.AddComponent<engine::Button>();
    button->SetTargetGraphic(Fill(rt, AccentColor));
    auto* controller = root.AddComponent<Game::LevelButtonController>();
    controller->Button = button;
    controller->LevelText = Label(At("Number", rt, TopCentre, {0, -20}, {200, 100}), "", 64);
    for (int i = 0; i < 3; ++i) {
        RectTransform* star = At("Star" + std::to_string(i + 1), rt, {0.5f, 0}, {-60.0f + 60.0f * i, 20}, {48, 48});
        star->SetPivot({0.5f, 0});
        Fill(star, StarColor, false);
        controller->Stars.emplace_back(star->gameObject());
    }
}

void CreditsLineBody(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetAnchors(Centre, Centre);
    rt->SetPivot(Centre);
    rt->SetSizeDelta({860, 40});
    Label(rt, "", 28);
}

void AchievementItemBody(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetSizeDelta({390, 48});
    Fill(rt, {0.1f, 0.1f, 0.14f, 0.8f}, false);
    auto* item = root.AddComponent<Game::AchievementPanelItem>();
    item->AchievIcon = Fill(At("Icon", rt, {0, 0.5f}, {4, 0}, {40, 40}), Color::white(), false);
    item->AchievName = Label(At("Name", rt, {0, 1}, {50, -2}, {210, 24}), "", 18, engine::TextAnchor::MiddleLeft);
    item->AchievDescription = Label(At("Description", rt, {0, 0}, {50, 2}, {210, 20}), "", 13, engine::TextAnchor::MiddleLeft);
    RectTransform* status = At("Status", rt, {1, 0}, {-40, 6}, {90, 12});
    Fill(status, {0, 0, 0, 0.6f}, false);
    RectTransform* fill = Span("Fill", Span("Fill Area", status));
    Fill(fill, StarColor, false);
    item->StatusSlider = status->gameObject()->AddComponent<engine::Slider>();
    item->StatusSlider->SetFillRect(fill);
    item->StatusText = Label(At("StatusText", rt, {1, 1}, {-40, -2}, {90, 26}), "", 16);
    item->DoneContrainer = At("Done", rt, {1, 0.5f}, {-6, 0}, {26, 26})->gameObject();
    Fill(static_cast<RectTransform*>(item->DoneContrainer->transform()), {0.3f, 0.85f, 0.35f, 1}, false);
    item->NotDoneContainer = At("NotDone", rt, {1, 0.5f}, {-6, 0}, {26, 26})->gameObject();
    Fill(static_cast<RectTransform*>(item->NotDoneContainer->transform()), {0.4f, 0.4f, 0.45f, 1}, false);
}

// ---------------------------------------------------------------- the entry scenes

// Starts the scene's loader on its first frame.
class LoadOnStart : public engine::Behaviour {
public:
    engine::Ptr<Game::LoadSceneController> Controller;

protected:
    void Start() override {
        if (Controller) Controller->Load();
    }
};

void BuildLevelEntry(int level) {
    AddBridge();
    Game::MApplication::SetCurrentLevel(level);
    auto* loader = GameObject::Create("StartLevel")->AddComponent<Game::LoadSceneController>();
    loader->SceneToLoad = Constants::Scenes::Game;
    GameObject::Create("Start")->AddComponent<LoadOnStart>()->Controller = loader;
}

// ---------------------------------------------------------------- the menu's panels

void BuildLevels(GameObject* levels, Game::MenuPanelManager* menu, engine::Animator* loading) {
    RectTransform* list = At("Levels", levels->transform(), Centre, {0, 20}, {760, 220});
    auto* row = list->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    auto* select = list->gameObject()->AddComponent<Game::LevelSelectManager>();
    select->MenuPanelManager = menu;
    select->LoadingPanel = loading;
    select->LevelButton = engine::Templates::Find(Menu::LevelButtonTemplate);
    select->LevelsCount = Menu::LevelsCount;

    // The alternative buttons: a lock until unlocked, and a rewarded video unlocks the next one.
    Label(At("Caption", levels->transform(), Centre, {0, -130}, {700, 40}), "Unlock and play", 26);
    RectTransform* buttons = At("LevelButtons", levels->transform(), Centre, {0, -210}, {420, 100});
    for (int level = 1; level <= Menu::LevelsCount; ++level) {
        RectTransform* rt = At("LevelBtn" + std::to_string(level), buttons, {0.5f, 0.5f},
                               {-110.0f + 220.0f * static_cast<float>(level - 1), 0}, {180, 90});
        rt->SetPivot(Centre);
        rt->gameObject()->AddComponent<engine::Button>()->SetTargetGraphic(Fill(rt, ButtonColor));
        Label(Span("Num", rt), "", 40);
        RectTransform* lock = Span("Lock", rt);
        Fill(lock, {0, 0, 0, 0.7f}, false);
        Label(Span("Text", lock), "Locked", 24);
        rt->gameObject()->AddComponent<Game::LevelSelectBtn>()->levelName = level;
    }
}

void BuildSoundRows(GameObject* canvas, GameObject* settings) {
    struct Row {
        const char* name;
        const char* slider;
        Game::SoundManager::SoundType type;
        float y;
    };
    // GameSound shares the sound volume, so the sound row sets both.
    for (const Row& r : {Row{"SoundRow", "SoundSettings/SoundSlider", Game::SoundManager::SoundType::Sound, -90},
                         Row{"MusicRow", "SoundSettings/MusicSlider", Game::SoundManager::SoundType::Music, -150}}) {
        RectTransform* row = At(r.name, settings->transform(), Centre, {0, r.y}, {700, 50});
        engine::Toggle* toggle = MakeToggle(At("Toggle", row, {0, 0.5f}, {0, 0}, {50, 50}));
        auto* sound = toggle->gameObject()->AddComponent<Game::SoundButtonToggle>();
        sound->Type = r.type;
        // The volume slider of the menu's sound strip moves into the row.
        if (GameObject* sliderObject = Child(canvas, r.slider)) {
            auto* rt = static_cast<RectTransform*>(sliderObject->transform());
            rt->SetParent(row, false);
            rt->SetAnchors({1, 0.5f}, {1, 0.5f});
            rt->SetPivot({1, 0.5f});
            rt->SetAnchoredPosition({0, 0});
            sliderObject->AddComponent<Game::SoundSliderController>()->SoundType = r.type;
            sound->ValueSlider = sliderObject->GetComponent<engine::Slider>();
        }
    }

    RectTransform* tutorial = At("TrainingToggle", settings->transform(), Centre, {-325, -210}, {50, 50});
    engine::Toggle* toggle = MakeToggle(tutorial);
    auto* switcher = tutorial->gameObject()->AddComponent<Game::Missions::TrainingToggle>();
    switcher->toggle = toggle;
    engine::Ptr<Game::Missions::TrainingToggle> on(switcher);
    toggle->onValueChanged.Add([on](bool checked) {
        if (on) on->ToggleAction(checked);
    });
    Label(At("Label", tutorial, {1, 0.5f}, {200, 0}, {180, 50}), "Tutorial", 26, engine::TextAnchor::MiddleLeft);
}

// The traffic density: a labelled slider over the quality settings' counts (whole numbers).
void BuildTrafficRow(GameObject* settings, float y) {
    RectTransform* row = At("TrafficRow", settings->transform(), Centre, {0, y}, {700, 50});
    Label(At("Label", row, {0, 0.5f}, {90, 0}, {180, 50}), "Traffic", 26, engine::TextAnchor::MiddleLeft);
    RectTransform* rt = At("Slider", row, {1, 0.5f}, {-260, 0}, {520, 36});
    Fill(rt, {0, 0, 0, 0.5f});
    RectTransform* fill = Span("Fill", Span("Fill Area", rt));
    Fill(fill, AccentColor, false);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    slider->SetMinValue(static_cast<float>(Game::QualityManager::MinCountPedestrians));
    slider->SetMaxValue(static_cast<float>(Game::QualityManager::MaxCountPedestrians));
    slider->SetWholeNumbers(true);
    auto* density = row->gameObject()->AddComponent<Game::Traffic::TrafficSlider>();
    engine::Ptr<Game::Traffic::TrafficSlider> target(density);
    slider->onValueChanged.Add([target](float v) {
        if (target) target->ChangeValue(v);
    });
}

void BuildCredits(GameObject* canvas, Game::MenuPanelManager* menu, engine::Animator* mainView) {
    RectTransform* credits = MenuPanel("CreditsPanel", canvas->transform(), "Credits");
    RectTransform* area = At("Lines", credits, Centre, {0, -30}, {900, 500});
    RectTransform* start = At("Start", area, {0.5f, 0}, {0, 0}, {0, 0});
    RectTransform* end = At("End", area, TopCentre, {0, 0}, {0, 0});
    // The radio's stations are the game's; the menu keeps only their list, switched off.
    GameObject* radioObject = GameObject::Create("RadioStations", credits);
    radioObject->SetActive(false);
    auto* radio = radioObject->AddComponent<Game::RadioManager>();
    radio->RadioStations = RadioStations();

    auto* manager = credits->gameObject()->AddComponent<Game::CreditsManager>();
    manager->CreditsLines = {"Skyline",
                             " ",
                             "Game design and code",
                             "The Skyline team",
                             " ",
                             "Built with",
                             "Bullet physics",
                             "Recast & Detour navigation",
                             "SDL2, OpenGL and OpenAL",
                             "Dear ImGui, SQLite, nlohmann-json, glm",
                             " ",
                             "Thank you for playing!"};
    manager->ScrollSpeed = Menu::CreditsScrollSpeed;
    manager->TextSample = engine::Templates::Find(Menu::CreditsLineTemplate);
    manager->StartTextPosition = start;
    manager->EndTextPosition = end;
    manager->CreditsPanel = area;
    manager->Radio = radio;

    engine::Button* back = MakeButton("Back", credits, BottomLeft, {24, 24}, {200, 70}, "Back");
    back->gameObject()->AddComponent<Game::BackButton>();
    Opens(back, menu, mainView);
}

}  // namespace

void RegisterMenuContent() {
    engine::Templates::Register(std::string(Menu::LevelButtonTemplate), LevelButtonBody);
    engine::Templates::Register(std::string(Menu::CreditsLineTemplate), CreditsLineBody);
    engine::Templates::Register(std::string(Menu::AchievementItemTemplate), AchievementItemBody);
    for (int level = 1; level <= Menu::LevelsCount; ++level)
        engine::SceneManager::Register(std::to_string(level), Menu::FirstLevelSceneIndex + level - 1,
                                       [level](engine::Scene&) { BuildLevelEntry(level); });
}

void BuildMenuPanels() {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    GameObject* main = Child(canvas, "MainPanel");
    GameObject* levels = Child(canvas, "LevelsPanel");
    if (!canvas || !main || !levels) return;
    auto* menu = canvas->GetComponent<Game::MenuPanelManager>();
    engine::Animator* mainView = main->GetComponent<engine::Animator>();

    RectTransform* loading = MenuPanel("LoadingPanel", canvas->transform(), "Loading...");
    BuildLevels(levels, menu, loading->GetComponent<engine::Animator>());
    if (GameObject* settings = Child(canvas, "SettingsPanel")) {
        BuildSoundRows(canvas, settings);
        BuildTrafficRow(settings, -270);
    }
    BuildCredits(canvas, menu, mainView);

    engine::Button* credits = MakeButton("Credits", main->transform(), Centre, {0, -220}, {320, 90}, "Credits");
    Opens(credits, menu, Child(canvas, "CreditsPanel")->GetComponent<engine::Animator>());
    RectTransform* follow = At("FollowUs", main->transform(), Centre, {0, -300}, {700, 50});
    follow->gameObject()->AddComponent<Game::FollowUs>()->bonusText = Label(follow, "", 26);
    follow->gameObject()->AddComponent<Game::LocalizationText>();
    if (GameObject* ui = GameObject::Find("UI")) Localize(ui);
}

void BuildPauseMenuContent() {
    GameObject* pause = Child(GameObject::Find("UI/Canvas"), "Pause");
    if (!pause) return;
    RectTransform* list = At("Achievements", pause->transform(), {1, 0.5f}, {-20, 0}, {400, 600});
    Fill(list, {0, 0, 0, 0.35f}, false);
    auto* column = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 4;
    column->padding = engine::RectOffset(5, 5, 5, 5);
    column->childAlignment = engine::TextAnchor::UpperCenter;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    auto* panel = list->gameObject()->AddComponent<Game::AchievmentPanel>();
    panel->achievHolder = list;
    panel->AchievPanelItem = engine::Templates::Find(Menu::AchievementItemTemplate);

    engine::Button* restart = MakeButton("Restart", pause->transform(), Centre, {-400, 40}, {240, 80}, "Restart");
    restart->gameObject()->AddComponent<Game::LevelReset>();
    // The pause's settings take the density at once, below the view distance.
    if (GameObject* settings = Child(GameObject::Find("UI/Canvas"), "SettingsPanel")) BuildTrafficRow(settings, -100);
    Localize(pause);
}

}  // namespace content
