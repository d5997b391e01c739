#include "content/MetroContent.h"

#include <string>

#include "content/Hud.h"
#include "content/MiniMapContent.h"
#include "content/QuestScreens.h"
#include "content/Tables.h"
#include "content/world/City.h"
#include "content/world/CityLayout.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/HudNotices.h"
#include "game/core/MarkForMiniMap.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MetroPanel.h"
#include "game/ui/MiniMap.h"

namespace content {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::BoxCollider* Trigger(GameObject& go, const Vector3& center, const Vector3& size) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

RectTransform* At(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

engine::Text* Caption(RectTransform* parent, const std::string& text, int size) {
    auto* rt = GameObject::Create("Text", parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

void BuildMetro() {
    GameObject* anchors = GameObject::Find("Anchors/MetroStations");
    GameObject* canvas = GameObject::Find("UI/Canvas");
    if (!anchors || !canvas) return;
    GameObject::Create("MetroManager")->AddComponent<Game::Traffic::MetroManager>();

    // The station map: a full-screen panel of the HUD's panel manager, switched off until the
    // metro opens it.
    auto* panelRect = GameObject::Create("MetroPanel", canvas->transform())->AddComponent<RectTransform>();
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    GameObject* panelObject = panelRect->gameObject();
    CoverHud(*panelObject);
    panelObject->AddComponent<engine::NeedsPointer>();
    panelObject->AddComponent<engine::Image>()->SetColor({0.05f, 0.08f, 0.12f, 0.92f});
    auto* animator = panelObject->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    auto* title = At("Title", panelRect, {0.5f, 1}, {0, -40}, {800, 60});
    Caption(title, "Metro: tap a station, tap it again to ride", 34);
    // The full-screen map, its stations drawn as metro icons; a tap's ray picks the station.
    RectTransform* mapView = BuildFullMapView(*panelRect, {0, -30}, {-80, -100});
    auto* panel = panelObject->AddComponent<Game::UI::MetroPanel>();
    panel->MenuMapSprite = MetroMapSprite(false);
    panel->MetroMapSprite = MetroMapSprite(true);
    panel->NormalScale = MiniMapLayout::MetroIconScale;
    panel->MetroPaneleAnimator = animator;
    panel->MenuManager = canvas->GetComponent<Game::MenuPanelManager>();
    panelObject->SetActive(false);
    engine::Ptr<Game::UI::MetroPanel> target(panel);
    Game::HudNotices::Get().MetroPanelOpenRequested.AddBound(canvas, [target] {
        if (target) target->Open();
    });

    const auto& layout = city::DefaultLayout();
    for (int i = 0; i < anchors->transform()->childCount(); ++i) {
        engine::Transform* anchor = anchors->transform()->GetChild(i);
        // The stairwell the city cut beside the station.
        const city::Prop* well = nullptr;
        for (const city::Prop& p : layout.props)
            if (p.kind == city::PropKind::MetroEntrance &&
                (!well || engine::Vec3::Distance(p.position, anchor->position()) < engine::Vec3::Distance(well->position, anchor->position())))
                well = &p;
        if (!well) continue;
        const engine::Quaternion q = engine::Quat::Euler(0, well->yaw, 0);
        auto* stationObject = GameObject::Create("Metro", anchor);
        stationObject->transform()->SetLocalPosition(Vector3(0));
        stationObject->SetLayer(Layers::QwestPoints);
        engine::Transform* st = stationObject->transform();
        // The trigger on the landing at the foot of the stairs, more than 2 m below the station.
        const Vector3 landing = well->position + q * Vector3(0, 0.9f - city::StairwellDepth, (city::StairwellLength - city::StairwellLanding) / 2);
        Trigger(*stationObject, st->InverseTransformPoint(landing), {city::StairwellWidth - 0.2f, 1.6f, city::StairwellLanding});
        // Where the player's sensor meets the station at street level (the button shows there):
        // the stairs' top and the station's spot.
        auto* entrance = GameObject::Create("Entrance", st);
        entrance->SetLayer(Layers::QwestPoints);
        const Vector3 top = well->position + q * Vector3(0, 1.2f, -city::StairwellLength / 2);
        Trigger(*entrance, st->InverseTransformPoint((top + anchor->position() + Vector3(0, 1.2f, 0)) / 2.0f), {4, 2.4f, 5});
        // A rider comes up a few steps back from the stairs' top, facing away from them.
        auto* enterPoint = GameObject::Create("EnterPoint", st);
        enterPoint->transform()->SetLocalPosition({0, 0.05f, -2});
        enterPoint->transform()->SetLocalRotation(engine::Quat::Euler(0, 180, 0));
        auto* station = stationObject->AddComponent<Game::Traffic::Metro>();
        station->EnterPoint = enterPoint->transform();
        // The walk down into the dark and the walk up out of it.
        const auto [entry, exit] = BuildMetroCutscenes(*anchor->gameObject());
        station->MainEnterCutsceneManager = entry;
        station->MainExitCutsceneManager = exit;

        // Its mark on the map, which a tap on the full map reaches.
        station->MetroMark = AddMetroMark(*stationObject, *station);
    }
    if (auto* map = engine::FindObjectOfType<Game::UI::MiniMap>(true)) map->OtherFullMapViews.emplace_back(mapView);

    // The metro button in the on-foot controls, shown beside a station.
    GameObject* onFoot = GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls");
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    if (onFoot && hub) {
        auto* rt = At("MetroButton", onFoot->transform(), {1, 1}, {-466, -128}, {150, 64});
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        image->SetColor({0.1f, 0.3f, 0.8f, 0.9f});
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        button->SetTargetGraphic(image);
        Caption(rt, "Metro", 22);
        auto* shortcut = rt->gameObject()->AddComponent<engine::KeyShortcut>();
        // M is its key: shown beside a station in play, it leaves the cursor captured, as the
        // get-in button does; the station map it opens frees it.
        shortcut->Keys = {engine::KeyCode::M};
        button->onClick.Add([] {
            if (auto* manager = Game::Traffic::MetroManager::Registered()) manager->GetInMetro();
        });
        rt->gameObject()->SetActive(false);
        hub->GetInMetroButton = rt->gameObject();
    }
}

}  // namespace content
