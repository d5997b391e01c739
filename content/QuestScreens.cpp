#include "content/QuestScreens.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/Hud.h"
#include "content/UiBuild.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PropertyClip.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/ui/DesktopControls.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/core/PoolManager.h"
#include "game/missions/Cutscene.h"
#include "game/missions/Dialog.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/Training.h"
#include "game/ui/BackButton.h"
#include "game/ui/MenuPanelManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

// The boxes of words are opaque: the HUD they lie over (the action grid's labels, the crosshair)
// would read through them among their own lines.
constexpr Color PanelColor{0.06f, 0.07f, 0.1f, 1};
constexpr Color ButtonColor{0.12f, 0.14f, 0.18f, 0.85f};

using ui_build::At;
using ui_build::Span;
using ui_build::Fill;
using ui_build::SwitchBoxColor;
using ui_build::SwitchMarkColor;

engine::Text* Label(RectTransform* rt, const std::string& text, int size, engine::TextAnchor alignment) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->alignment = alignment;
    label->SetColor({1, 1, 1, 1});
    label->SetRaycastTarget(false);
    return label;
}

engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                           const std::string& text) {
    RectTransform* rt = At(name, parent, anchor, offset, size);
    engine::Image* image = Fill(rt, ButtonColor);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    Label(Span("Text", rt), text, 24, engine::TextAnchor::MiddleCenter);
    return button;
}

void Shortcut(GameObject* button, engine::KeyCode key, engine::PadButton pad) {
    auto* shortcut = button->AddComponent<engine::KeyShortcut>();
    shortcut->Keys = {key};
    shortcut->PadButtons = {pad};
}

// A panel of the HUD's panel manager: filling the canvas, animated on unscaled time, off.
RectTransform* ManagedPanel(const std::string& name, Transform* canvas) {
    RectTransform* rt = Span(name, canvas);
    auto* animator = rt->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    rt->gameObject()->AddComponent<engine::NeedsPointer>();  // the desktop cursor is free while shown
    rt->gameObject()->SetActive(false);
    return rt;
}

void BuildDialogPanel(Transform* canvas, Game::MenuPanelManager* panels) {
    RectTransform* panel = ManagedPanel("Dialog", canvas);
    // A tap anywhere on the screen goes on: the whole panel is the button.
    engine::Image* tapArea = Fill(panel, {0, 0, 0, 0.25f});
    auto* tap = panel->gameObject()->AddComponent<engine::Button>();
    tap->SetTargetGraphic(tapArea);
    RectTransform* box = At("Box", panel, {0.5f, 0}, {0, 30}, {1100, 220});
    Fill(box, PanelColor, false);
    engine::Text* actor = Label(At("Actor", box, {0, 1}, {24, -14}, {600, 44}), "", 30, engine::TextAnchor::MiddleLeft);
    actor->SetColor({1, 0.85f, 0.3f, 1});
    actor->fontStyle = engine::FontStyle::Bold;
    engine::Text* line = Label(At("Line", box, {0, 1}, {24, -64}, {1050, 140}), "", 28, engine::TextAnchor::UpperLeft);
    Label(At("Hint", box, {1, 0}, {-24, 10}, {400, 30}), "Tap to continue", 18, engine::TextAnchor::MiddleRight)
        ->SetColor({1, 1, 1, 0.6f});
    engine::Button* skip = MakeButton("Skip", panel, {1, 0}, {-24, 270}, {160, 60}, "Skip");

    auto* manager = GameObject::Find("DialogManager")->GetComponent<Game::Missions::DialogManager>();
    manager->DialogText = line;
    manager->ActorText = actor;
    manager->DialogPanel = panel->GetComponent<engine::Animator>();
    manager->MenuManager = panels;
    engine::Ptr<Game::Missions::DialogManager> target(manager);
    tap->onClick.Add([target] {
        if (target) target->Continue();
    });
    skip->onClick.Add([target] {
        if (target) target->ExitFromDialog();
    });
    Shortcut(panel->gameObject(), engine::KeyCode::Return, engine::PadButton::A);
    Shortcut(skip->gameObject(), engine::KeyCode::Backspace, engine::PadButton::B);
}

void BuildCutscenePanel(Transform* canvas, Game::MenuPanelManager* panels) {
    RectTransform* panel = ManagedPanel("Cutscene", canvas);
    // The fades write this image; it also keeps taps off the world while the cutscene plays.
    Fill(panel, {0, 0, 0, 0});
    // On an object of its own that stays on, so it is there before the panel first opens.
    auto* cutscenes = GameObject::Create("CutscenePanel", canvas)->AddComponent<Game::Missions::CutscenePanel>();
    cutscenes->CutsceneAnimator = panel->GetComponent<engine::Animator>();
    cutscenes->mainAnimator = panels->FirstOpen;
    cutscenes->MenuManager = panels;
}

constexpr const char* CutsceneCameraTemplate = "CutsceneCamera";
constexpr const char* TextLineTemplate = "QwestCompleteTextLine";
constexpr const char* ImageLineTemplate = "QwestCompleteImageLine";
constexpr const char* RecordTemplate = "QwestUIRecord";

namespace Q = Game::GlobalComponent::Qwest;

// The completion panel's fade, keyed on its animator: the canvas group's opacity falls to 0 over
// a quarter second of real time (the game is paused) once "Shown" goes off; shown again, whole.
constexpr const char* CompleteController = "QwestCompletePanel";
constexpr const char* CompleteShownClip = "QwestCompleteShown";
constexpr const char* CompleteFadeClip = "QwestCompleteFadeOut";
constexpr float CompleteFadeSeconds = 0.25f;

class PanelFade : public engine::Behaviour {
public:
    void FadeOut() {
        auto* animator = GetComponent<engine::Animator>();
        if (animator && animator->isInitialized()) animator->SetBool("Shown", false);
    }

protected:
    void OnEnable() override {
        auto* animator = GetComponent<engine::Animator>();
        if (animator && animator->isInitialized()) animator->SetBool("Shown", true);
    }
};

engine::SpriteRef Flat(const std::string& name, Color colour) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    texture->name = name;
    texture->SetPixels(std::vector<Color>(16, colour));
    texture->Apply();
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, 4, 4);
    sprite->texture = texture;
    return sprite;
}


void BuildCompletePanel(Transform* canvas) {
    RectTransform* panel = Span("MissionComplete", canvas);
    CoverHud(*panel->gameObject());
    panel->gameObject()->AddComponent<engine::NeedsPointer>();
    auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
    Fill(panel, {0, 0, 0, 0.55f});
    RectTransform* box = At("Box", panel, {0.5f, 0.5f}, {0, 0}, {620, 480});
    Fill(box, PanelColor);
    engine::Text* header = Label(At("Header", box, {0.5f, 1}, {0, -20}, {580, 70}), "", 44, engine::TextAnchor::MiddleCenter);
    header->fontStyle = engine::FontStyle::Bold;
    header->SetColor({1, 0.85f, 0.3f, 1});
    RectTransform* content = At("Content", box, {0.5f, 1}, {0, -100}, {560, 280});
    auto* column = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 6;
    column->childForceExpandHeight = false;
    engine::Button* close = MakeButton("Close", box, {0.5f, 0}, {0, 24}, {220, 64}, "OK");
    Shortcut(close->gameObject(), engine::KeyCode::Return, engine::PadButton::A);
    auto* animator = panel->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(CompleteController));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    auto* fade = panel->gameObject()->AddComponent<PanelFade>();

    auto* completion = GameObject::Find("QwestCompletePanel")->GetComponent<Q::QwestCompletePanel>();
    completion->CanvasGroup = group;
    completion->MissionCompletePanel = panel->gameObject();
    completion->ContentContainer = content;
    completion->LineWithTextSample = engine::Templates::Find(TextLineTemplate);
    completion->LineWithImageSample = engine::Templates::Find(ImageLineTemplate);
    completion->HeaderText = header;
    engine::Ptr<Q::QwestCompletePanel> target(completion);
    engine::Ptr<PanelFade> fader(fade);
    close->onClick.Add([target, fader] {
        if (!target || !target->Showing()) return;
        if (fader) fader->FadeOut();
        target->HideQwestInfo();
    });
    panel->gameObject()->SetActive(false);
}

void BuildQuestList(Transform* canvas, Game::MenuPanelManager* panels) {
    RectTransform* screen = ManagedPanel("Quests", canvas);
    CoverHud(*screen->gameObject());
    Fill(screen, {0, 0, 0, 0.7f});
    Label(At("Title", screen, {0.5f, 1}, {0, -60}, {800, 70}), "Missions", 48, engine::TextAnchor::MiddleCenter);
    RectTransform* list = At("List", screen, {0.5f, 1}, {0, -150}, {900, 420});
    auto* column = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 8;
    column->childForceExpandHeight = false;
    auto* manager = screen->gameObject()->AddComponent<Q::QwestPanelManager>();
    manager->defaultSprite = Flat("QwestRecord", {0.14f, 0.16f, 0.2f, 1});
    manager->markSprite = Flat("QwestRecordMarked", {0.75f, 0.55f, 0.1f, 1});
    manager->RecordTemplate = engine::Templates::Find(RecordTemplate);
    // Record 0: the line shown when no mission is active.
    RectTransform* none = At("NoMissions", list, {0.5f, 1}, {0, 0}, {900, 64});
    Label(none, "No active missions", 30, engine::TextAnchor::MiddleCenter);
    manager->Records.emplace_back(none->gameObject()->AddComponent<Q::QwestUIRecord>());
    for (int i = 0; i < 3; ++i) {
        GameObject* record = engine::Instantiate(*manager->RecordTemplate, list);
        record->SetActive(false);
        manager->Records.emplace_back(record->GetComponent<Q::QwestUIRecord>());
    }

    // The arrow option.
    RectTransform* toggleRect = At("ArrowToggle", screen, {0.5f, 0}, {-200, 150}, {56, 56});
    Fill(toggleRect, SwitchBoxColor);
    auto* toggle = toggleRect->gameObject()->AddComponent<engine::Toggle>();
    engine::Image* check = Fill(At("Checkmark", toggleRect, {0.5f, 0.5f}, {0, 0}, {36, 36}), SwitchMarkColor, false);
    check->rectTransform()->SetPivot({0.5f, 0.5f});
    toggle->SetGraphic(check);
    auto* arrowToggle = toggleRect->gameObject()->AddComponent<Q::QwestArrowToggle>();
    engine::Ptr<Q::QwestArrowToggle> arrowTarget(arrowToggle);
    toggle->onValueChanged.Add([arrowTarget](bool on) {
        if (arrowTarget) arrowTarget->Toggle(on);
    });
    Label(At("Label", toggleRect, {1, 0.5f}, {300, 0}, {260, 50}), "Show the arrow", 28, engine::TextAnchor::MiddleLeft);
    Shortcut(toggleRect->gameObject(), engine::KeyCode::M, engine::PadButton::X);

    // Back to the pause panel; the pause panel's button opens the list.
    engine::Button* back = MakeButton("Back", screen, {0.5f, 0}, {200, 150}, {220, 64}, "Back");
    // Escape and the pad's B and Back as the back button; Backspace as the list's own key.
    back->gameObject()->AddComponent<Game::BackButton>();
    back->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::Backspace};
    Transform* pauseRect = canvas->Find("Pause");
    if (!pauseRect) return;
    GameObject* pauseObject = pauseRect->gameObject();
    engine::Ptr<Game::MenuPanelManager> manager_(panels);
    engine::Ptr<engine::Animator> pauseView = pauseObject->GetComponent<engine::Animator>();
    engine::Ptr<engine::Animator> questsView = screen->GetComponent<engine::Animator>();
    back->onClick.Add([manager_, pauseView] {
        if (manager_) manager_->OpenPanel(pauseView.get());
    });
    engine::Button* open = MakeButton("Quests", pauseObject->transform(), {0.5f, 0.5f}, {0, 150}, {320, 80}, "Quests");
    Shortcut(open->gameObject(), engine::KeyCode::L, engine::PadButton::Y);
    open->onClick.Add([manager_, questsView] {
        if (manager_) manager_->OpenPanel(questsView.get());
    });
}

// One frame: a fade, a walk from the station to `metres` ahead of it, a camera beside the way.
engine::Component* StationCutscene(GameObject& station, const std::string& name, Color from, Color to, float metres) {
    namespace M = Game::Missions;
    GameObject* root = GameObject::Create(name, station.transform());
    auto* manager = root->AddComponent<M::CutsceneManager>();
    GameObject* end = GameObject::Create("EndPosition", root->transform());
    end->transform()->SetLocalPosition({0, 0, metres});
    // On the walkers' mesh, so the walk can arrive (the entrance itself is an obstacle).
    engine::NavMeshHit hit;
    engine::NavMeshQueryFilter walkers;
    walkers.agentTypeID = engine::HumanoidAgentType;
    if (engine::NavMesh::SamplePosition(end->transform()->position(), hit, 3, walkers))
        end->transform()->SetPosition(hit.position);
    GameObject* cameraAt = GameObject::Create("CameraPosition", root->transform());
    cameraAt->transform()->SetLocalPosition({4, 3, metres * 0.5f});

    auto* fade = root->AddComponent<M::AnimatePanel>();
    fade->Name = "Fade";
    fade->StartColor = fade->CurrentColor = from;
    fade->EndColor = to;
    fade->TimeOut = 2;
    fade->Speed = 1.5f;
    auto* walk = root->AddComponent<M::CutscenePlayerMoveToPoint>();
    walk->Name = "Walk";
    walk->IsMainAction = true;
    walk->MoveSpeed = 1;
    walk->StartPosition = station.transform();
    walk->EndPosition = end->transform();
    auto* camera = root->AddComponent<M::CustscenCameraControl>();
    camera->Name = "Camera";
    camera->CameraMode = engine::Templates::Find(CutsceneCameraTemplate);
    camera->CameraPosition = cameraAt->transform();

    M::CutsceneManager::Frame frame;
    frame.Name = name;
    frame.Scenes = {fade, walk, camera};
    frame.Time = QuestScreens::StationCutsceneTime;
    frame.EndMainAction = true;  // at the point the fade and the camera end with the walk
    manager->Scenes.push_back(frame);
    return manager;
}

// ---------------------------------------------------------------- the tutorial

namespace T = Game::Missions;

// Frees the cursor only while its step is the one showing: the off-scene step's object is on
// from the start, to watch its element.
class CursorWhileShowing : public engine::Behaviour {
public:
    engine::Ptr<engine::NeedsPointer> Needs;
    engine::Ptr<T::TrainingBase> Step;

protected:
    void Update() override {
        auto* manager = T::TrainingManager::Instance();
        const bool showing = manager && Step && manager->CurrentTraining() == Step.get();
        if (Needs && Needs->enabled() != showing) Needs->SetEnabled(showing);
    }
};

// Keeps a step's message and the skip button clear of the frame the step shows: across the top of
// the view while the frame leaves it free, else across the bottom, else beside the frame on its
// wider side (at the top, else half way down), narrowed to the room there (the words wrap, a
// size smaller where they must).
class MessageClearOfFrame : public engine::Behaviour {
public:
    engine::Ptr<RectTransform> Frame, Box, Words, Continue, Skip;

protected:
    void LateUpdate() override {
        auto* space = dynamic_cast<RectTransform*>(transform());
        RectTransform *frame = Frame.get(), *box = Box.get(), *skip = Skip.get();
        if (!space || !frame || !box || !skip || !Words || !Continue) return;
        const engine::Rect world = space->worldRect();
        const engine::Rect local = space->rect();
        if (local.width <= 0 || world.width <= 0) return;
        const float scale = world.width / local.width;
        const engine::Rect f = frame->worldRect();
        const engine::Rect framed((f.x - world.x) / scale, (f.y - world.y) / scale, f.width / scale, f.height / scale);
        const float w = local.width, h = local.height;
        const auto clear = [&](const engine::Rect& r) {
            return r.x + r.width + Gap <= framed.x || framed.x + framed.width + Gap <= r.x || r.y + r.height + Gap <= framed.y ||
                   framed.y + framed.height + Gap <= r.y;
        };
        // The skip button under the box: centred, else at the end away from the frame.
        const auto skipUnder = [&](const engine::Rect& b) {
            const float y = b.y - 10 - SkipSize.y;
            for (const float x : {b.x + b.width / 2 - SkipSize.x / 2, b.x + b.width - SkipSize.x, b.x})
                if (clear(engine::Rect(x, y, SkipSize.x, SkipSize.y))) return engine::Rect(x, y, SkipSize.x, SkipSize.y);
            return engine::Rect(b.x + b.width / 2 - SkipSize.x / 2, y, SkipSize.x, SkipSize.y);
        };
        // Across the top; at the top beside the frame; across the bottom; beside the frame half
        // way down. A box narrowed by the frame is taller, for its words' wrapped lines.
        const float wide = std::min(Wide.x, w - 40);
        const float left = framed.x, right = w - framed.x - framed.width;
        const float room = std::min(Wide.x, std::max(left, right) - 40);
        const float besideX = left >= right ? left - 20 - room : framed.x + framed.width + 20;
        const float tall = room >= Wide.x * 0.75f ? Wide.y : Narrow;
        const engine::Rect places[] = {
            {w / 2 - wide / 2, h - 40 - Wide.y, wide, Wide.y},
            {besideX, h - 40 - tall, room, tall},
            {w / 2 - wide / 2, 40 + SkipSize.y + 10, wide, Wide.y},
            {besideX, (h - tall - SkipSize.y - 10) / 2 + SkipSize.y + 10, room, tall},
        };
        engine::Rect place = places[0];
        for (const engine::Rect& p : places)
            if (p.width >= SkipSize.x && clear(p) && clear(skipUnder(p))) {
                place = p;
                break;
            }
        Put(*box, place);
        Put(*skip, skipUnder(place));
        // The words above the continue line, inside the box.
        Put(*Words.get(), engine::Rect(20, 50, place.width - 40, place.height - 60));
        Put(*Continue.get(), engine::Rect(20, 8, place.width - 40, 40));
    }

private:
    static constexpr float Gap = 8, Narrow = 280;
    static constexpr engine::Vector2 Wide{900, 150}, SkipSize{260, 60};

    static void Put(RectTransform& rt, const engine::Rect& r) {
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({r.x, r.y});
        rt.SetSizeDelta({r.width, r.height});
    }
};

// At the desk the touch controls stand invisible: a step that frames one frames its key (and pad
// button) instead, written in the frame where the control would show, the frame drawn stronger.
class KeyInFrame : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> Key;
    engine::Ptr<engine::Image> Frame;
    std::map<std::string, std::string> Keys;  // framed element's name -> its key

protected:
    void Update() override {
        auto* manager = T::TrainingManager::Instance();
        T::TrainingBase* step = manager ? manager->CurrentTraining() : nullptr;
        engine::RectTransform* element = step ? step->ObjectForActive.get() : nullptr;
        auto* desk = element ? element->GetComponentInParent<Game::DesktopControls>() : nullptr;
        std::string text;
        if (desk && desk->hidden())
            if (auto it = Keys.find(element->gameObject()->name()); it != Keys.end()) text = it->second;
        if (Key && Key->text() != text) Key->SetText(text);
        if (Frame) Frame->SetColor({1, 0.85f, 0.1f, text.empty() ? 0.35f : 0.55f});
        if (Key) Key->SetColor(text.empty() ? engine::Color(1, 1, 1, 1) : engine::Color(0.08f, 0.08f, 0.1f, 1));
    }
};

template <class Step>
Step* AddStep(Transform* steps, const std::string& name, RectTransform* element, const std::string& description) {
    GameObject* go = GameObject::Create(name, steps);
    auto* step = go->AddComponent<Step>();
    step->TrainingName = name;
    step->ObjectForActive = element;
    step->ObjectDescription = description;
    step->AdditionalPointerScalling = 1.2f;
    return step;
}

T::TrainingInput::TestAxis Axis(const std::string& name, float hold, bool button = false) {
    T::TrainingInput::TestAxis axis;
    axis.AxisName = name;
    axis.HoldTime = hold;
    axis.CanBeNegative = !button;
    axis.IsButton = button;
    return axis;
}

void BuildTutorial(Transform* canvas) {
    Transform* onGround = canvas->Find("Game/Controls/Character/OnGroundControls");
    if (!onGround) return;
    auto element = [&](const char* name) { return static_cast<RectTransform*>(onGround->Find(name)); };

    // The blocker: darkens the screen and takes every pointer event, passing them on below.
    RectTransform* blocker = Span("Training", canvas);
    CoverHud(*blocker->gameObject());
    // Under the panels that cover the HUD (pause, dialogs, the death screen), so they open over a step.
    blocker->GetComponent<engine::Canvas>()->SetSortingOrder(CoveringSortingOrder - 1);
    engine::Image* dim = Fill(blocker, {0, 0, 0, 0.45f});
    // The pass-through first, so a tap reaches the element below before the step ends on it.
    auto* reverse = blocker->gameObject()->AddComponent<T::ClickableReverse>();
    (void)reverse;
    auto* tap = blocker->gameObject()->AddComponent<engine::Button>();
    tap->SetTargetGraphic(dim);
    tap->transition = engine::Selectable::Transition::None;
    RectTransform* pointer = At("Pointer", blocker, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Light enough that the element it frames shows through it.
    engine::Image* frame = Fill(pointer, {1, 0.85f, 0.1f, 0.35f}, false);
    auto* keyInFrame = pointer->gameObject()->AddComponent<KeyInFrame>();
    keyInFrame->Frame = frame;
    keyInFrame->Key = Label(Span("Key", pointer), "", 22, engine::TextAnchor::MiddleCenter);
    // The desktop feeder's bindings of the framed controls.
    keyInFrame->Keys = {{"MoveJoystick", "W A S D\nleft stick"}, {"LookPad", "Mouse\nright stick"},
                        {"Jump", "Space / A"}, {"Sprint", "Shift\nL-stick click"}, {"GetInButton", "T / X"}};
    RectTransform* box = At("Message", blocker, {0.5f, 1}, {0, -40}, {900, 150});
    Fill(box, PanelColor, false);
    engine::Text* message = Label(At("Text", box, {0.5f, 1}, {0, -10}, {860, 90}), "", 30, engine::TextAnchor::MiddleCenter);
    engine::Text* next = Label(At("Continue", box, {0.5f, 0}, {0, 8}, {860, 40}), "", 22, engine::TextAnchor::MiddleCenter);
    next->SetColor({1, 1, 1, 0.7f});
    // Beside a frame the box is narrower: the words take a smaller size where they must.
    for (engine::Text* words : {message, next}) {
        words->resizeTextForBestFit = true;
        words->resizeTextMinSize = 16;
        words->resizeTextMaxSize = words->fontSize();
    }
    // Return and the pad's A continue a tap step, as a tap on the blocker does.
    Shortcut(blocker->gameObject(), engine::KeyCode::Return, engine::PadButton::A);
    // Under the message (Escape still finds the pause button).
    engine::Button* skip = MakeButton("Skip", blocker, {0.5f, 1}, {0, -200}, {260, 60}, "Skip tutorial");
    skip->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::F2};
    // Opaque, as the message box is: beside a frame it lies over the HUD, which must not show through.
    skip->GetComponent<engine::Image>()->SetColor({ButtonColor.r, ButtonColor.g, ButtonColor.b, 1});
    // While a step has the cursor captured the button takes no click: its key is shown on it.
    Label(At("Key", skip->transform(), {1, 0.5f}, {-8, 0}, {40, 40}), "F2", 18, engine::TextAnchor::MiddleRight)->SetColor({1, 1, 1, 0.7f});
    auto* clearOfFrame = blocker->gameObject()->AddComponent<MessageClearOfFrame>();
    clearOfFrame->Frame = pointer;
    clearOfFrame->Box = box;
    clearOfFrame->Words = message->rectTransform();
    clearOfFrame->Continue = next->rectTransform();
    clearOfFrame->Skip = static_cast<RectTransform*>(skip->transform());
    RectTransform* helper = At("EmptyHelper", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});

    GameObject* steps = GameObject::Create("Trainings", canvas);
    auto* manager = steps->AddComponent<T::TrainingManager>();
    manager->TrainingPanel = blocker->gameObject();
    manager->MessageText = message;
    manager->ToContinueMessageText = next;
    manager->Pointers = {engine::Ptr<RectTransform>(pointer)};
    manager->EmptyHelper = helper;
    manager->RootCanvas = canvas->GetComponent<engine::Canvas>();
    manager->canvasScaler = canvas->GetComponent<engine::CanvasScaler>();
    manager->TimeToStartTrainings = 2;
    manager->TimeBetweenTrainings = 2;

    auto* move = AddStep<T::TrainingInput>(steps->transform(), "Move", element("MoveJoystick"),
                                           "Move with the stick on the left (W A S D)");
    move->TestableAxis = {Axis("Horizontal", 0.5f), Axis("Vertical", 0.5f)};
    auto* look = AddStep<T::TrainingInput>(steps->transform(), "Look", element("LookPad"),
                                           "Drag on the right to look around (the mouse)");
    look->TestableAxis = {Axis("Horizontal_R", 0.3f)};
    look->TestableAxis[0].AlsoNames = {"Mouse X"};  // mouse look on the desktop
    auto* jump = AddStep<T::TrainingBase>(steps->transform(), "Jump", element("Jump"), "This button jumps (Space)");
    auto* sprint = AddStep<T::TrainingBase>(steps->transform(), "Sprint", element("Sprint"),
                                            "Hold this button to sprint (left Shift)");
    // Near a car the get-in button shows: its step watches it from the start.
    auto* getIn = AddStep<T::TrainingOffSceneObject>(steps->transform(), "GetIn", element("GetInButton"),
                                       "Get into the car next to you (T)");
    // The desktop's keys and pad buttons for each framed button continue its step as a tap on it.
    jump->ContinueButtons = {"Jump"};
    sprint->ContinueButtons = {"Sprint"};
    getIn->ContinueButtons = {"Action"};
    // A tap step frees the desktop cursor for its tap while it shows; input steps keep mouse look.
    for (T::TrainingBase* step : std::initializer_list<T::TrainingBase*>{jump, sprint, getIn}) {
        auto* cursor = step->gameObject()->AddComponent<CursorWhileShowing>();
        cursor->Needs = step->gameObject()->AddComponent<engine::NeedsPointer>();
        cursor->Needs->SetEnabled(false);
        cursor->Step = step;
    }
    for (T::TrainingBase* step : std::initializer_list<T::TrainingBase*>{move, look, jump, sprint}) {
        step->gameObject()->SetActive(false);
        manager->StartTrainings.emplace_back(step);
    }

    engine::Ptr<T::TrainingManager> target(manager);
    tap->onClick.Add([target] {
        if (target) target->ClickOnBlockerPanel();
    });
    skip->onClick.Add([target] {
        if (target) target->SkipTraining();
    });
    blocker->gameObject()->SetActive(false);
    helper->gameObject()->SetActive(true);

    // The pause panel's settings: the tutorial switch beside the auto-aim one.
    if (Transform* pause = canvas->Find("Pause")) {
        RectTransform* toggleRect = At("TrainingToggle", pause, {0.5f, 0.5f}, {-110, -240}, {56, 56});
        Fill(toggleRect, SwitchBoxColor);
        auto* toggle = toggleRect->gameObject()->AddComponent<engine::Toggle>();
        engine::Image* check = Fill(At("Checkmark", toggleRect, {0.5f, 0.5f}, {0, 0}, {36, 36}), SwitchMarkColor, false);
        check->rectTransform()->SetPivot({0.5f, 0.5f});
        toggle->SetGraphic(check);
        auto* switcher = toggleRect->gameObject()->AddComponent<T::TrainingToggle>();
        switcher->toggle = toggle;
        engine::Ptr<T::TrainingToggle> on(switcher);
        toggle->onValueChanged.Add([on](bool checked) {
            if (on) on->ToggleAction(checked);
        });
        Label(At("Label", toggleRect, {1, 0.5f}, {110, 0}, {180, 50}), "Tutorial", 30, engine::TextAnchor::MiddleLeft);
        Shortcut(toggleRect->gameObject(), engine::KeyCode::N, engine::PadButton::DPadUp);
    }
}

}  // namespace

std::pair<engine::Component*, engine::Component*> BuildMetroCutscenes(GameObject& station) {
    // Down the stairs into black; up out of it.
    // Toward the entrance, which stands a few metres ahead of the station; out away from it.
    return {StationCutscene(station, "EntryCutscene", {0, 0, 0, 0}, {0, 0, 0, 1}, 2),
            StationCutscene(station, "ExitCutscene", {0, 0, 0, 1}, {0, 0, 0, 0}, -3)};
}

void RegisterQuestScreenTemplates() {
    engine::PropertyClip::Register(CompleteShownClip, [](engine::PropertyClip& c) {
        c.Key("", engine::AnimatedProperty::CanvasGroupAlpha, 0, 1);
    });
    engine::PropertyClip::Register(CompleteFadeClip, [](engine::PropertyClip& c) {
        c.Key("", engine::AnimatedProperty::CanvasGroupAlpha, 0, 1).Key("", engine::AnimatedProperty::CanvasGroupAlpha, 1, 0);
    });
    engine::AnimatorController::Register(CompleteController, [](engine::AnimatorController& c) {
        c.AddBool("Shown", true);
        engine::AnimatorLayer& base = c.AddLayer("Base Layer");
        base.AddState("Shown").Clip(CompleteShownClip, 1);
        base.AddState("Hidden").Clip(CompleteFadeClip, CompleteFadeSeconds);
        base.state("Shown").AddTransition("Hidden").IfNot("Shown").Duration(0);
        base.state("Hidden").AddTransition("Shown").If("Shown").Duration(0);
    });
    engine::Templates::Register(TextLineTemplate, [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta({560, 44});
        auto* line = root.AddComponent<Q::QwestCompleteLineContent>();
        line->TextSample = Label(Span("Text", rt), "", 32, engine::TextAnchor::MiddleCenter);
    });
    engine::Templates::Register(ImageLineTemplate, [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta({560, 72});
        auto* line = root.AddComponent<Q::QwestCompleteLineContent>();
        RectTransform* icon = At("Image", rt, {0.5f, 0.5f}, {0, 0}, {72, 72});
        line->ImageSample = Fill(icon, {1, 1, 1, 1}, false);
    });
    engine::Templates::Register(RecordTemplate, [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta({900, 64});
        engine::Image* image = Fill(rt, {1, 1, 1, 1});
        auto* button = root.AddComponent<engine::Button>();
        button->SetTargetGraphic(image);
        auto* record = root.AddComponent<Q::QwestUIRecord>();
        // The status text is the record's first text; the cancel button's label comes after it.
        Label(At("Status", rt, {0, 0.5f}, {20, 0}, {680, 56}), "", 26, engine::TextAnchor::MiddleLeft);
        engine::Button* cancel = MakeButton("Cancel", rt, {1, 0.5f}, {-10, 0}, {160, 52}, "Cancel");
        engine::Ptr<Q::QwestUIRecord> target(record);
        button->onClick.Add([target] {
            if (target) target->RecordClick();
        });
        cancel->onClick.Add([target] {
            if (target) target->CancelQwest();
        });
    });
    engine::Templates::Register(CutsceneCameraTemplate, [](GameObject& root) {
        root.AddComponent<Game::EmptyConfig>()->SetEnabled(false);
        root.AddComponent<Game::EmptyCameraMode>();
    });
}

void BuildQuestScreens() {
    GameObject* canvasObject = GameObject::Find("UI/Canvas");
    Transform* canvas = canvasObject->transform();
    auto* panels = canvasObject->GetComponent<Game::MenuPanelManager>();
    BuildDialogPanel(canvas, panels);
    BuildCutscenePanel(canvas, panels);
    BuildCompletePanel(canvas);
    BuildQuestList(canvas, panels);
    BuildTutorial(canvas);
}

}  // namespace content
