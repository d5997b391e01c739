/*
 * Builds the menu's extra panels, the entry scene of each level and the contents of the pause
 * panel. RegisterMenuContent stores builder functions under template and scene names, and the
 * panel builders later look the templates up, so registration comes first. BuildMenuPanels finds
 * the canvas, then passes its panel manager and the panels' animators down to the helpers, which
 * wire buttons and sliders to game components. Object names are the link between the steps:
 * BuildPauseMenuContent creates "Achievements" and "Restart", and LayOutPausePanel finds them
 * again by name, so it has to run afterwards.
 */
#include "content/MenuContent.h"

#include <string>

#include "content/Audio.h"
#include "content/Hud.h"
#include "content/UiBuild.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CoversBelow.h"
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

// Shared by the earned stars and the achievement progress bar, so a change here recolours both.
constexpr Color StarColor{1, 0.85f, 0.2f, 1};

engine::Toggle* MakeToggle(RectTransform* rt) { return CheckBox(rt); }

// A null parent and a path that isn't found both give null, so a lookup can be fed straight into
// the next one and tested once at the end. The path may go through several levels, as in
// "SoundSettings/MusicSlider".
GameObject* Child(GameObject* parent, std::string_view path) {
    Transform* t = parent ? parent->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// The handler holds engine::Ptr handles and tests both at press time, so a null manager or panel
// makes the press do nothing. The button itself is used at once and must exist.
void Opens(engine::Button* button, Game::MenuPanelManager* menu, engine::Animator* panel) {
    engine::Ptr<Game::MenuPanelManager> manager(menu);
    engine::Ptr<engine::Animator> view(panel);
    button->onClick.Add([manager, view] {
        if (manager && view) manager->OpenPanel(view.get());
    });
}

// ---------------------------------------------------------------- templates

void LevelButtonBody(GameObject& root) {
    // The RectTransform is added before anything else because the background, the number and the
    // star row are all hung on it.
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetSizeDelta({220, 200});
    auto* button = root.AddComponent<engine::Button>();
    button->SetTargetGraphic(Fill(rt, AccentColor));
    auto* controller = root.AddComponent<Game::LevelButtonController>();
    controller->Button = button;
    controller->LevelText = Label(At("Number", rt, TopCentre, {0, -20}, {200, 100}), "", 64);
    // Three star places in a row, each showing its star once earned.
    RectTransform* row = At("Stars", rt, {0.5f, 0}, {0, 16}, {3 * 56 + 2 * 8, 56});
    auto* group = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // The gap is part of the row's width: three cells of 56 and two gaps of 8 make 184, which fits
    // the 220-wide button. Cell size, gap and count have to change together with that sum.
    group->spacing = 8;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) {
        RectTransform* place = Cell("StarSlot" + std::to_string(i + 1), row, {56, 56});
        // The slot keeps its own dim image, and the earned star is a separate object over it, so
        // hiding the star still leaves its place visible.
        Fill(place, {1, 1, 1, 0.45f}, false)->SetSprite(StarSprite(false));
        RectTransform* star = Span("Star" + std::to_string(i + 1), place);
        Fill(star, StarColor, false)->SetSprite(StarSprite(true));
        // Added from left to right, so Stars[0] is "Star1".
        controller->Stars.emplace_back(star->gameObject());
    }
}

// BuildCredits hands this template to the CreditsManager as its text sample. Anchors and pivot are
// all at the centre, so a line's anchored position is measured from the middle of its parent, and
// the width of 860 stays inside the 900-wide "Lines" area.
void CreditsLineBody(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetAnchors(Centre, Centre);
    rt->SetPivot(Centre);
    rt->SetSizeDelta({860, 40});
    Label(rt, "", 28);
}

void AchievementItemBody(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    // The width is that of the list in BuildPauseMenuContent, 400, less its padding of 5 at each
    // side.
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
    // Here the slider is a progress bar: it gets a fill rect but no handle, unlike the volume
    // sliders, which are given one by AddHandle.
    item->StatusSlider = status->gameObject()->AddComponent<engine::Slider>();
    item->StatusSlider->SetFillRect(fill);
    item->StatusText = Label(At("StatusText", rt, {1, 1}, {-40, -2}, {90, 26}), "", 16);
    // "Done" and "NotDone" share one place and size, so they are alternatives. The template builds
    // both and hands them to the item.
    item->DoneContrainer = At("Done", rt, {1, 0.5f}, {-6, 0}, {26, 26})->gameObject();
    Fill(static_cast<RectTransform*>(item->DoneContrainer->transform()), {0.3f, 0.85f, 0.35f, 1}, false);
    item->NotDoneContainer = At("NotDone", rt, {1, 0.5f}, {-6, 0}, {26, 26})->gameObject();
    Fill(static_cast<RectTransform*>(item->NotDoneContainer->transform()), {0.4f, 0.4f, 0.45f, 1}, false);
}

// ---------------------------------------------------------------- the entry scenes

// Starts the scene's loader on its first frame.
class LoadOnStart : public engine::Behaviour {
public:
    // BuildLevelEntry assigns this after AddComponent has returned, so it is read no earlier than
    // Start. If it is null, Start does nothing.
    engine::Ptr<Game::LoadSceneController> Controller;

protected:
    void Start() override {
        if (Controller) Controller->Load();
    }
};

// The level is set while the entry scene is being built, and the load begins only in LoadOnStart's
// Start, so the choice is already in place when the Game scene comes up. Both entry scenes load
// that same scene; the level number is what tells them apart.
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
    // Two template buttons of 220 and this gap take 480 of the list's 760 units. Three would take
    // 740 and still fit, four would not.
    row->spacing = 40;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    auto* select = list->gameObject()->AddComponent<Game::LevelSelectManager>();
    select->MenuPanelManager = menu;
    select->LoadingPanel = loading;
    // Looked up once, while the menu is being built, so RegisterMenuContent must have run by then.
    select->LevelButton = engine::Templates::Find(Menu::LevelButtonTemplate);
    select->LevelsCount = Menu::LevelsCount;

    // The alternative buttons: a lock until unlocked, and a rewarded video unlocks the next one.
    Label(At("Caption", levels->transform(), Centre, {0, -130}, {700, 40}), "Unlock and play", 26);
    RectTransform* buttons = At("LevelButtons", levels->transform(), Centre, {0, -210}, {420, 100});
    for (int level = 1; level <= Menu::LevelsCount; ++level) {
        // Level 1 sits at x = -110 and level 2 at 110, which leaves 40 units between the 180-wide
        // buttons. The formula centres exactly two: a third would land at 330, outside the
        // 420-wide row, so a larger LevelsCount needs a new layout here.
        RectTransform* rt = At("LevelBtn" + std::to_string(level), buttons, {0.5f, 0.5f},
                               {-110.0f + 220.0f * static_cast<float>(level - 1), 0}, {180, 90});
        rt->SetPivot(Centre);
        rt->gameObject()->AddComponent<engine::Button>()->SetTargetGraphic(Fill(rt, ButtonColor));
        Label(At("Num", rt, TopCentre, {0, -4}, {180, 48}), "", 40);
        // The lock dims the whole button; its line sits below the number.
        RectTransform* lock = Span("Lock", rt);
        lock->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a lock over a level's button until it is unlocked";
        Fill(lock, {0, 0, 0, 0.7f}, false);
        Label(At("Text", lock, {0.5f, 0}, {0, 6}, {180, 34}), "Locked", 24);
        // Despite its name the field takes the loop's number, counted from 1, the same number that
        // names the entry scenes.
        rt->gameObject()->AddComponent<Game::LevelSelectBtn>()->levelName = level;
    }
}

// The volume sliders aren't made here but taken out of the canvas's sound strip, so the strip must
// be built before this runs. When a slider is missing, its row still gets the toggle, but no
// label, value or ValueSlider.
void BuildSoundRows(GameObject* canvas, GameObject* settings) {
    // Inside this function the local type hides the ui_build::Row function, which is why the calls
    // below spell out the namespace.
    struct Row {
        const char* name;
        const char* slider;
        Game::SoundManager::SoundType type;
    };
    // GameSound shares the sound volume, so the sound row sets both.
    for (const Row& r : {Row{"SoundRow", "SoundSettings/SoundSlider", Game::SoundManager::SoundType::Sound},
                         Row{"MusicRow", "SoundSettings/MusicSlider", Game::SoundManager::SoundType::Music}}) {
        RectTransform* row = ui_build::Row(r.name, settings->transform());
        engine::Toggle* toggle = MakeToggle(Cell("Toggle", row, {48, 48}));
        auto* sound = toggle->gameObject()->AddComponent<Game::SoundButtonToggle>();
        sound->Type = r.type;
        // The volume slider of the menu's sound strip moves into the row, its label before it.
        if (GameObject* sliderObject = Child(canvas, r.slider)) {
            auto* rt = static_cast<RectTransform*>(sliderObject->transform());
            if (GameObject* label = Child(sliderObject, "Label")) {
                auto* labelRt = static_cast<RectTransform*>(label->transform());
                // The label starts as a child of the slider. It is taken out and added to the row
                // first, so the row's child order becomes toggle, label, slider; moving the slider
                // first would put the label after it.
                labelRt->SetParent(row, false);
                labelRt->SetSizeDelta({136, RowHeight});
                if (auto* text = label->GetComponent<engine::Text>()) {
                    text->alignment = engine::TextAnchor::MiddleLeft;
                    text->SetFontSize(24);
                }
            }
            rt->SetParent(row, false);
            rt->SetSizeDelta({360, 30});
            if (auto* track = sliderObject->GetComponent<engine::Image>()) track->SetColor(TrackColor);
            auto* slider = sliderObject->GetComponent<engine::Slider>();
            AddHandle(slider);
            RowValue(row, slider, "%", 100);
            sliderObject->AddComponent<Game::SoundSliderController>()->SoundType = r.type;
            sound->ValueSlider = slider;
        }
    }

    // The whole row is the switch: its box, then its label; a press anywhere on it switches.
    RectTransform* tutorial = ui_build::Row("TrainingToggle", settings->transform());
    // Fully transparent, yet it gives the whole row a graphic that can catch a press, including
    // the space between the box and the label.
    Fill(tutorial, {0, 0, 0, 0});
    RectTransform* box = Cell("Box", tutorial, {48, 48});
    engine::Image* boxImage = Fill(box, SwitchBoxColor, false);
    // The toggle sits on the row, so the row is what gets pressed, while its target graphic is the
    // box, so the visible response stays on the box.
    auto* toggle = tutorial->gameObject()->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(boxImage);
    toggle->SetGraphic(Fill(At("Checkmark", box, Centre, {0, 0}, {32, 32}), SwitchMarkColor, false));
    auto* switcher = tutorial->gameObject()->AddComponent<Game::Missions::TrainingToggle>();
    switcher->toggle = toggle;
    engine::Ptr<Game::Missions::TrainingToggle> on(switcher);
    toggle->onValueChanged.Add([on](bool checked) {
        if (on) on->ToggleAction(checked);
    });
    RowLabel(tutorial, "Tutorial");
}

// The traffic density: a labelled slider over the quality settings' counts (whole numbers).
void BuildTrafficRow(GameObject* settings) {
    // Used by both the menu's settings and the pause's settings, so a change here shows in both
    // places.
    RectTransform* row = ui_build::Row("TrafficRow", settings->transform());
    RowLabel(row, "Traffic");
    engine::Slider* slider = RowSlider("Slider", row);
    RowValue(row, slider);
    // The limits are the pedestrian counts of QualityManager, so the slider follows them when they
    // change. Range and whole-number steps are set before the handler below is attached, so a
    // value clamped by this setup can't reach ChangeValue.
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
    // "Start" and "End" are zero-sized markers at the bottom and top edges of the area, 500 units
    // apart. They follow the area if it is resized.
    RectTransform* start = At("Start", area, {0.5f, 0}, {0, 0}, {0, 0});
    RectTransform* end = At("End", area, TopCentre, {0, 0}, {0, 0});
    // The radio's stations are the game's; the menu keeps only their list, switched off.
    GameObject* radioObject = GameObject::Create("RadioStations", credits);
    // Switched off before the RadioManager is added, so the component joins an object that is
    // already inactive: the credits can read the station list without a radio running in the menu.
    radioObject->SetActive(false);
    auto* radio = radioObject->AddComponent<Game::RadioManager>();
    radio->RadioStations = RadioStations();

    auto* manager = credits->gameObject()->AddComponent<Game::CreditsManager>();
    // Entries of a single space are the blank lines between the groups.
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

// Only stores the builders: a template body runs when the template is made, and an entry scene is
// built when it is loaded.
void RegisterMenuContent() {
    engine::Templates::Register(std::string(Menu::LevelButtonTemplate), LevelButtonBody);
    engine::Templates::Register(std::string(Menu::CreditsLineTemplate), CreditsLineBody);
    engine::Templates::Register(std::string(Menu::AchievementItemTemplate), AchievementItemBody);
    // Scene "1" gets build index 60 and scene "2" gets 61, so the indices from
    // FirstLevelSceneIndex up must stay free for LevelsCount scenes. The lambda copies the level
    // because it runs long after the loop variable is gone.
    for (int level = 1; level <= Menu::LevelsCount; ++level)
        engine::SceneManager::Register(std::to_string(level), Menu::FirstLevelSceneIndex + level - 1,
                                       [level](engine::Scene&) { BuildLevelEntry(level); });
}

// The order of the steps matters: the loading panel is made before BuildLevels, which needs its
// animator, and the credits panel before the button that opens it.
void BuildMenuPanels() {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    GameObject* main = Child(canvas, "MainPanel");
    GameObject* levels = Child(canvas, "LevelsPanel");
    // Child accepts a null parent, so one test after the lookups covers a missing canvas as well
    // as a missing panel. Nothing has been created yet at this point.
    if (!canvas || !main || !levels) return;
    auto* menu = canvas->GetComponent<Game::MenuPanelManager>();
    engine::Animator* mainView = main->GetComponent<engine::Animator>();

    RectTransform* loading = MenuPanel("LoadingPanel", canvas->transform(), "Loading...");
    BuildLevels(levels, menu, loading->GetComponent<engine::Animator>());
    // The settings panel is optional: without it the levels and the credits are still built.
    if (GameObject* settings = Child(canvas, "SettingsPanel")) {
        BuildSoundRows(canvas, settings);
        BuildTrafficRow(settings);
    }
    BuildCredits(canvas, menu, mainView);

    // What only the main panel shows goes with it: the music switch's state line in its free
    // bottom-left corner and the logo beside the title. The save converter's toast takes the
    // top-left corner, clear of every panel's title.
    for (const char* name : {"SoundSettings/MusicOn", "SoundSettings/MusicOff", "LogoImage"})
        if (GameObject* go = Child(canvas, name)) static_cast<RectTransform*>(go->transform())->SetParent(main->transform(), false);
    if (GameObject* sync = Child(canvas, "SyncPanel")) {
        auto* rt = static_cast<RectTransform*>(sync->transform());
        // With anchors and pivot all in the top-left corner, the position {24, -24} is a plain
        // inset, 24 to the right and 24 down, since y points up.
        rt->SetAnchors(TopLeft, TopLeft);
        rt->SetPivot(TopLeft);
        rt->SetAnchoredPosition({24, -24});
        rt->SetSizeDelta({440, 80});
        if (GameObject* text = Child(sync, "SyncText")) static_cast<RectTransform*>(text->transform())->SetSizeDelta({420, 72});
    }

    engine::Button* credits = MakeButton("Credits", main->transform(), Centre, {0, -220}, {320, 90}, "Credits");
    // BuildCredits has just made this panel, so the lookup is used without a test. The line has to
    // stay after that call.
    Opens(credits, menu, Child(canvas, "CreditsPanel")->GetComponent<engine::Animator>());
    RectTransform* follow = At("FollowUs", main->transform(), Centre, {0, -300}, {700, 50});
    follow->gameObject()->AddComponent<Game::FollowUs>()->bonusText = Label(follow, "", 26);
    follow->gameObject()->AddComponent<Game::LocalizationText>();
    // Runs last and over the whole UI tree, so the labels made above are already there for it to
    // reach.
    if (GameObject* ui = GameObject::Find("UI")) Localize(ui);
}

// Does nothing when the canvas has no "Pause" object. The names given here, "Achievements" and
// "Restart", are the ones LayOutPausePanel searches for.
void BuildPauseMenuContent() {
    GameObject* pause = Child(GameObject::Find("UI/Canvas"), "Pause");
    if (!pause) return;
    RectTransform* list = At("Achievements", pause->transform(), {1, 0.5f}, {-20, 0}, {400, 600});
    Fill(list, {0, 0, 0, 0.35f}, false);
    auto* column = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // With items of 48, gaps of 4 and padding of 5, the 600-unit list has room for 11 items: they
    // take 568 of the 590 units inside, and a twelfth would need 620.
    column->spacing = 4;
    column->padding = engine::RectOffset(5, 5, 5, 5);
    column->childAlignment = engine::TextAnchor::UpperCenter;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    auto* panel = list->gameObject()->AddComponent<Game::AchievmentPanel>();
    // The holder is the object that carries the column, so items placed in it are stacked by the
    // layout group above.
    panel->achievHolder = list;
    panel->AchievPanelItem = engine::Templates::Find(Menu::AchievementItemTemplate);

    // This position and size last only until LayOutPausePanel, which resizes the button to 320 by
    // 64 and puts it in the column.
    engine::Button* restart = MakeButton("Restart", pause->transform(), Centre, {-400, 40}, {240, 80}, "Restart");
    restart->gameObject()->AddComponent<Game::LevelReset>();
    // The pause's settings take the density at once, below the view distance.
    if (GameObject* settings = Child(GameObject::Find("UI/Canvas"), "SettingsPanel")) BuildTrafficRow(settings);
    Localize(pause);
}

// The layout group is added to the pause object itself and so would arrange its children, among
// them the title and the achievement list. Those two are therefore marked with NoLayout before the
// group is added, and keep their own places.
void LayOutPausePanel() {
    GameObject* pause = Child(GameObject::Find("UI/Canvas"), "Pause");
    if (!pause) return;
    auto* rt = static_cast<RectTransform*>(pause->transform());
    // The title high, the achievements along the right edge; the buttons and switches in a
    // column in the rest, below the title.
    if (GameObject* title = Child(pause, "Title")) {
        static_cast<RectTransform*>(title->transform())->SetAnchoredPosition({0, -24});
        NoLayout(title->transform());
    }
    NoLayout(rt->Find("Achievements"));
    auto* column = pause->AddComponent<engine::VerticalLayoutGroup>();
    // The right padding of 440 keeps the column clear of the achievement list, which takes 400
    // plus its inset of 20, with 20 to spare. The top padding of 130 leaves room for the title.
    column->padding = engine::RectOffset(0, 440, 130, 0);
    column->spacing = 8;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    // Counts only the objects that are found and runs on through both loops, so the switches
    // follow the buttons without a hole. If "Quests" is missing, "Settings" moves up to index 1.
    int index = 0;
    // The order of the names is the order on screen, from top to bottom.
    for (const char* name : {"Resume", "Quests", "Settings", "Restart", "Exit"}) {
        Transform* t = rt->Find(name);
        if (!t) continue;
        static_cast<RectTransform*>(t)->SetSizeDelta({320, 64});
        t->SetSiblingIndex(index++);
    }
    // A switch's label to its right, beside it.
    for (const char* name : {"TrainingToggle", "AutoAimToggle"}) {
        Transform* t = rt->Find(name);
        if (!t) continue;
        // Only the 48-unit box counts in the column. The label is a child of the switch, so the
        // column centres the box alone and the text reaches out beside it.
        static_cast<RectTransform*>(t)->SetSizeDelta({48, 48});
        if (Transform* label = t->Find("Label")) {
            auto* l = static_cast<RectTransform*>(label);
            // With the pivot at the middle of its left edge, the label grows to the right, and the
            // 12 below is the gap before the text.
            l->SetPivot({0, 0.5f});
            l->SetAnchoredPosition({12, 0});
            l->SetSizeDelta({200, 48});
            if (auto* text = l->GetComponent<engine::Text>()) text->SetFontSize(26);
        }
        if (Transform* mark = t->Find("Checkmark")) static_cast<RectTransform*>(mark)->SetSizeDelta({34, 34});
        t->SetSiblingIndex(index++);
    }
}

}  // namespace content
