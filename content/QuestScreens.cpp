#include "content/QuestScreens.h"

#include <string>
#include <vector>

#include "content/Hud.h"
#include "engine/animation/AnimatorController.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/core/PoolManager.h"
#include "game/missions/Cutscene.h"
#include "game/missions/Dialog.h"
#include "game/ui/MenuPanelManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Color PanelColor{0.06f, 0.07f, 0.1f, 0.88f};
constexpr Color ButtonColor{0.12f, 0.14f, 0.18f, 0.85f};

RectTransform* At(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

RectTransform* Span(const std::string& name, Transform* parent) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

engine::Image* Fill(RectTransform* rt, Color color, bool raycast = true) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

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
    frame.Time = 12;
    frame.EndMainAction = true;  // at the point the fade and the camera end with the walk
    manager->Scenes.push_back(frame);
    return manager;
}

}  // namespace

std::pair<engine::Component*, engine::Component*> BuildMetroCutscenes(GameObject& station) {
    // Down the stairs into black; up out of it.
    // Toward the entrance, which stands a few metres ahead of the station; out away from it.
    return {StationCutscene(station, "EntryCutscene", {0, 0, 0, 0}, {0, 0, 0, 1}, 2),
            StationCutscene(station, "ExitCutscene", {0, 0, 0, 1}, {0, 0, 0, 0}, -3)};
}

void RegisterQuestScreenTemplates() {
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
    // The two stations' cutscenes, for the metro to play.
    if (GameObject* stations = GameObject::Find("Anchors/MetroStations"))
        for (int i = 0; i < 2 && i < stations->transform()->childCount(); ++i)
            BuildMetroCutscenes(*stations->transform()->GetChild(i)->gameObject());
}

}  // namespace content
