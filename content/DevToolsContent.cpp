/*
 * Assembles the development helpers of the Game scene: one "DevTools" object that carries the tool
 * components, a damage dummy in the yard, and a cheat panel on the HUD. The tools and the dummy
 * are made first and need no HUD; without one the function stops before the panel, the cheats and
 * the test buttons. Cheat buttons send their own name as a message to the tools object, while the
 * two test buttons act through a ButtonHandler of that name.
 */
#include "content/DevToolsContent.h"

#include <string>

#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Hud.h"
#include "content/UiBuild.h"
#include "content/Yard.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/DebugTools.h"
#include "game/player/Human.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/DevTools.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Color ToolColor{0.15f, 0.35f, 0.2f, 0.75f};

using ui_build::At;

// The label covers the whole button but ignores raycasts, so a tap lands on the image that the
// button uses as its target graphic.
engine::Button* ToolButton(const std::string& name, Transform* parent, Vector2 offset, const std::string& text) {
    RectTransform* rt = At(name, parent, {0, 1}, offset, {130, 44});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(ToolColor);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    auto* labelRect = GameObject::Create("Text", rt)->AddComponent<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    auto* label = labelRect->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(18);
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor(Color::white());
    label->SetRaycastTarget(false);
    return button;
}

}  // namespace

void BuildGameDevTools(const engine::Vector3& playerStart) {
    GameObject* tools = GameObject::Create("DevTools");
    tools->AddComponent<Game::DebugController>();
    tools->AddComponent<Game::DevInspector>();
    tools->AddComponent<Game::Tools::TestsHelper>();
    tools->AddComponent<Game::TestItemSystem>();

    // The damage dummy in the yard, beside the body.
    const engine::Vector3 yard = playerStart + Yard::FromPlayerStart;
    GameObject* dummy = GameObject::Create("DPSMeter");
    // The box is 2 m high around its centre, so raising it by 1 m puts its underside level with
    // the yard point.
    dummy->transform()->SetPosition(yard + engine::Vector3(-4, 1, 3));
    auto* box = dummy->AddComponent<engine::BoxCollider>();
    box->SetSize({0.8f, 2, 0.8f});
    assets::AddVisual(*dummy, "Dummy", assets::Shape::Cube, assets::Material("DummyCloth", {0.8f, 0.7f, 0.3f, 1}),
                      {0, 0, 0}, {0.8f, 2, 0.8f});
    dummy->AddComponent<Game::DPSMeter>();

    GameObject* game = GameObject::Find("UI/Canvas/Game");
    if (!game) return;
    // The cheat panel: a toggle and the column of cheats it opens, shown in development builds.
    // Right of the offers' column, below the weapon display, so it covers neither.
    RectTransform* panel = At("CheatPanel", game->transform(), {0, 1}, {184, -210}, {140, 460});
    auto* cheats = tools->AddComponent<Game::CheatManager>();
    cheats->cheatPanel = panel->gameObject();
    // The panel and its buttons are built in every build; outside development builds the whole
    // panel is merely switched off.
    cheats->cheatPanel->SetActive(engine::AppInfo::IsDevelopmentBuild());
    // Set 140 units to the right, the panel's own width, so the opened list stands beside the
    // toggle and the test buttons instead of over them.
    RectTransform* list = At("List", panel, {0, 1}, {140, 0}, {140, 460});
    list->gameObject()->SetActive(false);
    engine::Button* toggle = ToolButton("Cheats", panel, {0, 0}, "Cheats");
    // The handler outlives this function, so it keeps a checked handle rather than a raw pointer
    // to the list.
    engine::Ptr<GameObject> listObject(list->gameObject());
    toggle->onClick.Add([listObject] {
        if (listObject) listObject->SetActive(!listObject->activeSelf());
    });
    const char* actions[] = {"AddExperience", "AddHealth", "ResetStamina", "AddMoney",
                             "AddGems",       "GetWeapon", "CompleteTask", "Teleport"};
    engine::Ptr<Game::CheatManager> target(cheats);
    // Rows are 52 apart and 44 high, which leaves a gap of 8. The eighth starts at -364 and ends
    // at -408, inside the list's 460. The count has to match the array above.
    for (int i = 0; i < 8; ++i) {
        const std::string action = actions[i];
        engine::Button* b = ToolButton(action, list, {0, -52.0f * static_cast<float>(i)}, action);
        // The action text is label, object name and message in one, so renaming an entry also
        // changes which method is called.
        b->onClick.Add([target, action] {
            if (target) target->gameObject()->SendMessage(action);
        });
    }
    // Under the toggle: the kill and respawn test buttons, virtual buttons of their names.
    for (const char* name : {"TestAction", "testrespawn"}) {
        // The rows continue the 52 unit step below the toggle: "TestAction" at -52, "testrespawn"
        // at -104.
        engine::Button* b = ToolButton(name, panel, {0, std::string(name) == "TestAction" ? -52.0f : -104.0f}, name);
        b->gameObject()->AddComponent<Game::ButtonHandler>()->Name = name;
    }
    auto* kill = tools->AddComponent<Game::TestAction>();
    // Without the yard's body the kill tool stays without a target.
    if (GameObject* body = GameObject::Find(std::string(Yard::Root) + "/" + std::string(Yard::Body)))
        kill->Target = body->GetComponent<Game::Humanoid::Human>();
    tools->AddComponent<Game::testrespawn>()->obj = std::string(Blasts::Barrel);
}

}  // namespace content
