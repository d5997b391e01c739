/*
 * Sets up a survival match fought inside a shrinking circle: the bot templates, their spawn spots,
 * the zone with its manager, the lines and arrow that show it in the world, the HUD bars and the
 * result card. RegisterZoneTemplates has to run before BuildZoneMatch, because the spots look the
 * bots up by name. The match also finds the spawn anchors, HUD, death panel, drop ship and die
 * manager in the scene, so these must be built earlier; a part whose object is absent is left out.
 * One zone object is shared by the manager, the displays and the HUD. The menu's rivals slider is
 * built separately.
 */
#include "content/ZoneContent.h"

#include <algorithm>
#include <string>

#include "content/Assets.h"
#include "content/Combat.h"
#include "content/Death.h"
#include "content/Npcs.h"
#include "content/UiBuild.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/UIAll.h"
#include "game/core/MApplication.h"
#include "game/factions/Faction.h"
#include "game/missions/Zone.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/player/PlayerDieManager.h"

namespace content {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The index is the bot's level. Keep the names in step with Zone::BotLevels: a larger count
// without new names still compiles but leaves null entries at the end.
constexpr const char* BotNames[Zone::BotLevels] = {"ZoneBot0", "ZoneBot1", "ZoneBot2", "ZoneBot3", "ZoneBot4",  "ZoneBot5",
                                                  "ZoneBot6", "ZoneBot7", "ZoneBot8", "ZoneBot9", "ZoneBot10", "ZoneBot11"};

// Fists first, rifles last: three levels to each set.
std::string_view WeaponsOf(int level) {
    // The tests rise, so each needs only its upper bound: level 4 fails the first and passes the
    // second. A level below 0 would count as the first set, and everything from 9 up gets the
    // rifle.
    if (level < 3) return Combat::FistsOnly;
    if (level < 6) return Combat::FistsAndBat;
    if (level < 9) return Combat::PistolAndFists;
    return Combat::Rifle;
}

using ui_build::At;

engine::Text* TextAt(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size, int fontSize) {
    auto* text = At(name, parent, anchor, offset, size)->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetColor(engine::Color(1, 1, 1, 1));
    // Labels take no part in raycasts, so they don't catch touches meant for controls beneath
    // them.
    text->SetRaycastTarget(false);
    return text;
}

// A slider used as a progress bar: the object's own image is the dark track, the child "Fill" is
// the coloured part, and input is switched off so that only code moves it.
engine::Slider* SliderAt(const std::string& name, Transform* parent, Vector2 offset, Vector2 size, const engine::Color& color) {
    RectTransform* rt = At(name, parent, {0.5f, 0.5f}, offset, size);
    rt->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0.4f));
    auto* fill = GameObject::Create("Fill", rt)->AddComponent<RectTransform>();
    // Both anchors lie on the left edge, from bottom to top, and the size delta is zero, so the
    // fill starts with no width and the track's full height. The slider then stretches it
    // according to its value.
    fill->SetAnchors({0, 0}, {0, 1});
    fill->SetSizeDelta({0, 0});
    fill->gameObject()->AddComponent<engine::Image>()->SetColor(color);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    slider->SetInteractable(false);
    return slider;
}

engine::LineRenderer* Line(GameObject& parent, const std::string& name, const engine::Color& color, float width) {
    auto* go = GameObject::Create(name, parent.transform());
    auto* line = go->AddComponent<engine::LineRenderer>();
    // Every line gets a material of its own, so recolouring one leaves the others alone. The
    // transparent shader is needed for the colours with alpha below 1.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent"));
    material->name = name;
    material->SetColor(color);
    line->SetSharedMaterial(material);
    line->startColor = line->endColor = color;
    line->startWidth = line->endWidth = width;
    return line;
}

// Places bot respawners at some of the pedestrian spawn anchors. They copy an anchor's position
// and rotation but live under a folder of their own; a scene without the anchors gets no spots.
void BuildSpots(GameObject& folder) {
    GameObject* anchors = GameObject::Find("Anchors/PedestrianSpawns");
    if (!anchors) return;
    auto* spots = GameObject::Create(std::string(Zone::Spots));
    // The step must be above zero or the loop won't end. A step of 3, for example, would use
    // anchors 0, 3 and 6, and the spot's name keeps the anchor's index, as in "BotSpot6".
    for (int i = 0; i < anchors->transform()->childCount(); i += Zone::EveryNthAnchor) {
        Transform* anchor = anchors->transform()->GetChild(i);
        auto* go = GameObject::Create("BotSpot" + std::to_string(i), spots->transform());
        go->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
        auto* spot = go->AddComponent<Game::ManualRespawnerBot>();
        spot->TimeOut = true;
        spot->CoolDownTime = Zone::SpotCoolDown;
        spot->BotsFolder = &folder;
        // Each registered level is entered with the same chance of 1. A name with no template is
        // passed over silently, so registering too late leaves a spot with an empty list.
        for (const char* name : BotNames)
            if (const engine::Template* t = engine::Templates::Find(name)) spot->Distribution.Chances.push_back({t, 1});
    }
}

// Fills the manager's PlayerStat and builds the three bars that compare the circles with the
// player. Without the playing panel it returns early and PlayerStat stays as it was.
void BuildHud(Game::Missions::ZoneManager& manager, Game::Missions::Zone& zone) {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    if (!game) return;
    // Clear of the player's values and the police bars along the top.
    manager.PlayerStat = TextAt(std::string(Zone::PlayerStat), game->transform(), {0.5f, 1}, {0, -128}, {420, 36}, 24);
    // The circles' strip below that line: clear of the police bars under the player's values and
    // of the weapon button beside them on the narrowest canvas, above the middle of the view on
    // the widest.
    RectTransform* strip = At(std::string(Zone::Sliders), game->transform(), {0.5f, 1}, {0, -166}, {380, 48});
    auto* sliders = strip->gameObject()->AddComponent<Game::Missions::PositionsSlidersManager>();
    // Bars 10 high at offsets 16, 0 and -16 leave gaps of 6 and span 42 of the strip's 48, so a
    // fourth bar would need a taller strip.
    sliders->NextCircleSlider = SliderAt("NextCircle", strip, {0, 16}, {360, 10}, engine::Color(0.88f, 0.92f, 0.96f, 0.85f));
    sliders->CurrentCircleSlider = SliderAt("CurrentCircle", strip, {0, 0}, {360, 10}, engine::Color(0.2f, 0.5f, 1, 0.9f));
    sliders->PlayerSlider = SliderAt("Player", strip, {0, -16}, {360, 10}, engine::Color(1, 0.8f, 0.1f, 1));
    sliders->zone = &zone;
    // The warning ("outside the circle") under the strip: at its usual place it would lie over
    // the kills line.
    if (auto* banner = dynamic_cast<RectTransform*>(game->transform()->Find("Danger"))) banner->SetAnchoredPosition({0, -222});
}

// Hangs the result card inside the death panel, so it can only be seen while that panel is active.
// If the canvas or the panel is missing, the manager's ResultPanel is left untouched.
void BuildResult(Game::Missions::ZoneManager& manager) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    Transform* deadPanel = canvas ? canvas->transform()->Find(std::string(Death::Panel)) : nullptr;
    if (!deadPanel) return;
    GameObject* dead = deadPanel->gameObject();
    RectTransform* panel = At(std::string(Zone::Result), dead->transform(), {0.5f, 0.5f}, {0, 0}, {700, 520});
    // Under the second fade, which covers everything at the end.
    if (Transform* last = dead->transform()->Find("BlackScreen2")) panel->SetSiblingIndex(last->GetSiblingIndex());
    // A card over the death screen's message, which it hides while the result shows.
    auto* card = panel->gameObject()->AddComponent<engine::Image>();
    card->SetColor({0.06f, 0.07f, 0.1f, 1});
    card->SetRaycastTarget(false);
    panel->gameObject()->AddComponent<engine::CoversBelow>()->reason = "the match's result over the death screen's message";
    auto* result = panel->gameObject()->AddComponent<Game::Missions::ResultPanel>();
    // The row helper captures y by reference and lowers it by 66 per call, so the order of the
    // calls is the order on screen. Seven rows are centred at 200, 134, 68, 2, -64, -130 and -196;
    // an eighth at -262 would fall past the card's lower edge at -260.
    float y = 200;
    auto row = [&](const char* name, int size) {
        engine::Text* t = TextAt(name, panel, {0.5f, 0.5f}, {0, y}, {680, 60}, size);
        y -= 66;
        return t;
    };
    result->TitleText = row("Title", 48);
    result->RankText = row("Rank", 34);
    result->KillText = row("Kill", 30);
    result->RewardText = row("Reward", 30);
    result->RankPointsText = row("RankPoints", 26);
    result->KillPointsText = row("KillPoints", 26);
    result->HitPointsText = row("HitPoints", 26);
    manager.ResultPanel = result;
}

}  // namespace

// Out-of-range levels are clamped to the nearest end, so -1 gives "ZoneBot0" and the index can't
// leave the array.
std::string_view Zone::BotTemplate(int level) { return BotNames[std::clamp(level, 0, BotLevels - 1)]; }

bool IsZoneLevel() { return Game::MApplication::CurrentLevel() == Zone::Level; }

void RegisterZoneTemplates() {
    for (int level = 0; level < Zone::BotLevels; ++level) {
        // Runs from 0 at the lowest level to 1 at the highest and needs more than one level to
        // avoid dividing by zero. It lowers the badge's green from 0.6 to 0.2, so the colour goes
        // from orange to red as the bots get stronger weapons.
        const float t = static_cast<float>(level) / (Zone::BotLevels - 1);
        const engine::Color badge(0.9f, 0.6f - 0.4f * t, 0.1f, 1);
        // Level and badge are captured by value, so each builder keeps its own pair after the loop
        // has moved on.
        engine::Templates::Register(BotNames[level], [level, badge](GameObject& root) {
            BuildBotBody(root, Game::Factions::Faction::Mafia, WeaponsOf(level), Zone::BotHealth(level), badge);
        });
    }
}

void BuildZoneMatch(const Vector3& playerStart) {
    auto* folder = GameObject::Create(std::string(Zone::BotsFolder));
    BuildSpots(*folder);

    auto* root = GameObject::Create(std::string(Zone::Root));
    auto* zone = root->AddComponent<Game::Missions::Zone>();
    // Only the height comes from the player's start; the first circle is centred on the world's
    // origin, wherever the player stands.
    zone->StartZoneCenter = Vector3(0, playerStart.y, 0);
    zone->StartZoneRadius = Zone::StartRadius;
    zone->DefaultPauseTime = Zone::PauseTime;
    zone->ZoneDamageValue = Zone::DamageValue;
    // Radius 1, drawn from inside too; no collider, so the camera's casts and shots pass it.
    auto* model = GameObject::Create(std::string(Zone::Model), root->transform());
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent"));
    material->name = "ZoneWall";
    material->SetColor(engine::Color(0.25f, 0.55f, 1, 0.18f));
    // The width of 2 is the wall's diameter. With a radius of 1, the model's x and z scale equals
    // the radius it shows: a scale of 50 makes a wall of radius 50.
    assets::AddVisual(*model, "Wall", assets::Shape::Cylinder, material, {0, 0.1f, 0}, {2, 0.4f, 2});
    model->SetActive(false);
    zone->ZoneModel = model;

    auto* manager = root->AddComponent<Game::Missions::ZoneManager>();
    root->AddComponent<Game::Missions::ZoneManagerHelper>();
    manager->Zone = zone;
    manager->PlayerRespawn = Game::Missions::ZoneManager::PlayerRespawnOptions::AirDrop;
    if (GameObject* ship = GameObject::Find("DropShip")) manager->DropShip = ship;
    // The match reuses the die manager's fade and resurrection points instead of making its own.
    // Without a die manager both keep their defaults.
    if (auto* deaths = engine::FindObjectOfType<Game::Players::PlayerDieManager>()) {
        manager->BlackScreenLevel = deaths->BlackScreenLevel;
        manager->RessurectPoints = deaths->RessurectPoints;
    }

    auto* displays = GameObject::Create("ZoneDisplays", root->transform());
    // Two components of the same type share this object, each with its own line: this one follows
    // the current circle, the one with ShowNextZone set follows the next.
    auto* current = displays->AddComponent<Game::Missions::CircleOfZone>();
    current->line = Line(*displays, "CurrentCircle", engine::Color(0.2f, 0.5f, 1, 0.9f), 1.5f);
    current->zone = zone;
    auto* next = displays->AddComponent<Game::Missions::CircleOfZone>();
    next->ShowNextZone = true;
    next->line = Line(*displays, "NextCircle", engine::Color(1, 1, 1, 0.9f), 1);
    next->zone = zone;
    auto* toCircle = displays->AddComponent<Game::Missions::LineToCircle>();
    toCircle->line = Line(*displays, "LineToCircle", engine::Color(1, 1, 1, 0.6f), 0.3f);
    toCircle->zone = zone;
    auto* arrow = GameObject::Create("ZoneArrow", root->transform());
    auto* arrowModel = GameObject::Create("Model", arrow->transform());
    // The head is 0.5 long and moved forward by 0.25, so its back end lies at the arrow's origin
    // and turning the arrow swings the tip around its tail.
    assets::AddVisual(*arrowModel, "Head", assets::Shape::Cube, assets::Material("ZoneArrow", {0.2f, 0.5f, 1, 1}), {0, 0, 0.25f},
                      {0.15f, 0.05f, 0.5f});
    // Only the model is hidden. The direction component sits on the parent, which stays active, so
    // it can still run and show the model.
    arrowModel->SetActive(false);
    auto* direction = arrow->AddComponent<Game::Missions::DirectionToZone>();
    direction->model = arrowModel;
    direction->zone = zone;

    BuildHud(*manager, *zone);
    BuildResult(*manager);
}

// Adds the row that sets the number of rivals to the settings panel, and does nothing in a scene
// without that panel.
void BuildZoneMenuSettings() {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    Transform* panel = canvas ? canvas->transform()->Find("SettingsPanel") : nullptr;
    if (!panel) return;
    GameObject* settings = panel->gameObject();
    RectTransform* row = ui_build::Row("RivalsRow", settings->transform());
    ui_build::RowLabel(row, "Survival rivals");
    engine::Slider* slider = ui_build::RowSlider(std::string(Zone::StartSlider), row, 360, engine::Color(0.9f, 0.6f, 0.1f, 1));
    ui_build::RowValue(row, slider);
    // The range comes from the manager's own limits, so the menu can't offer a count outside them.
    // It is set before the listener is added, so a value shifted by the new range isn't passed on
    // as the player's choice.
    slider->SetMinValue(static_cast<float>(Game::Missions::ZoneManager::MinStartQuantityPlayers));
    slider->SetMaxValue(static_cast<float>(Game::Missions::ZoneManager::MaxStartQuantityPlayers));
    slider->SetWholeNumbers(true);
    auto* quantity = slider->gameObject()->AddComponent<Game::Missions::StartQuantityEnemiesSlider>();
    // The listener holds this handle and tests it before the call, so a slider change with the
    // component gone does nothing.
    engine::Ptr<Game::Missions::StartQuantityEnemiesSlider> target(quantity);
    slider->onValueChanged.Add([target](float v) {
        if (target) target->ChangeQuantity(v);
    });
}

}  // namespace content
