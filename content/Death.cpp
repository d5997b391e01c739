/*
 * Registers two recoloured variants of existing player templates and fills in the death manager of
 * a scene. Each variant runs the base template's builder on its own root and then repaints the
 * result, so changes to the base carry over. BuildDeathScreen works in two stages: first the
 * values that need no UI, then the panel under the HUD's canvas. It leaves early when the manager
 * or the canvas is missing, so in a scene without a canvas the values are set and the links stay
 * empty.
 */
#include "content/Death.h"

#include <string>

#include "content/Assets.h"
#include "content/Hud.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/LoadSceneController.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/MenuPanelManager.h"

namespace content {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

namespace {

// Every visual of a copy in one material.
void Recolour(GameObject& root, std::string_view material, const engine::Color& colour) {
    // One material is shared by all the renderers; passing true includes those on inactive
    // children, so no part keeps its old colour when it is shown later.
    auto shared = assets::Material(material, colour);
    for (auto* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true)) renderer->SetSharedMaterial(shared);
}

// Anchors on the parent's corners and a zero size difference make the rectangle exactly as large
// as its parent, whatever the resolution.
RectTransform* Span(const std::string& name, Transform* parent) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

// Starts with alpha 0, so the fade is invisible until something raises it. It ignores raycasts, as
// the panel's blocker already takes the taps.
engine::Image* Black(const std::string& name, Transform* parent) {
    auto* image = Span(name, parent)->gameObject()->AddComponent<engine::Image>();
    image->SetColor(engine::Color(0, 0, 0, 0));
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

void RegisterDeathTemplates() {
    // The base template is looked up inside the builder, so it has to be registered by the time
    // the builder runs, not before this line.
    engine::Templates::Register(std::string(Death::CharredRagdoll), [](GameObject& root) {
        engine::Templates::Find(Npcs::PlayerRagdoll)->builder()(root);
        Recolour(root, "Charred", {0.12f, 0.1f, 0.09f, 1});
    });
    engine::Templates::Register(std::string(Death::SecondPlayer), [](GameObject& root) {
        engine::Templates::Find(PlayerContent::Template)->builder()(root);
        Recolour(root, "DisguiseSuit", {0.15f, 0.17f, 0.22f, 1});
        // The helper comes with the base player template; this code changes its flags and does not
        // add one.
        auto* helper = root.GetComponent<Game::Players::PlayerSetuperHelper>();
        helper->Rope = true;
        helper->SuperFly = true;
    });
}

void BuildDeathScreen() {
    auto* deaths = engine::FindObjectOfType<Game::Players::PlayerDieManager>();
    if (!deaths) return;
    deaths->DeadMessage = std::string(Death::Message);
    deaths->BlackScreenLevel = 1;
    deaths->RagdolChangers.push_back({Game::Damage::DamageType::Explosion, engine::Templates::Find(Death::CharredRagdoll)});
    // Each direct child of the anchor becomes one respawn point, in child order.
    if (GameObject* points = GameObject::Find("Anchors/RespawnPoints"))
        for (int i = 0; i < points->transform()->childCount(); ++i)
            deaths->RessurectPoints.emplace_back(points->transform()->GetChild(i)->gameObject());
    auto* reload = GameObject::Create(std::string(Death::Reload), deaths->transform())->AddComponent<Game::LoadSceneController>();
    reload->SceneToLoad = Game::Constants::Scenes::Game;
    deaths->LoadSceneController = reload;

    GameObject* canvas = GameObject::Find("UI/Canvas");
    if (!canvas) return;
    RectTransform* panel = Span(std::string(Death::Panel), canvas->transform());
    CoverHud(*panel->gameObject());
    // Clear, but it takes every tap while the death screen is up: nothing under it is pressed.
    Span("Blocker", panel)->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0));
    auto* animator = panel->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    // Unscaled time keeps the panel's animation running at normal speed even when the game's time
    // is slowed or stopped.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    panel->gameObject()->SetActive(false);
    deaths->Links.MenuManager = canvas->GetComponent<Game::MenuPanelManager>();
    deaths->Links.DeadPanel = animator;
    // Siblings are drawn in the order they are created, so this fade lies under the message and
    // "BlackScreen2", made last, covers both.
    deaths->Links.BlackScreen = Black("BlackScreen", panel);
    auto* text = Span("DeadMessage", panel)->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(72);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetColor(engine::Color(0.85f, 0.1f, 0.08f, 1));
    text->SetRaycastTarget(false);
    deaths->Links.DeadMessageText = text;
    deaths->Links.BlackScreen2 = Black("BlackScreen2", panel);
}

}  // namespace content
