#include "content/Scenes.h"
#include "content/ShopRoom.h"

#include <memory>

#include "content/AchievementsContent.h"
#include "content/Audio.h"
#include "content/CameraRig.h"
#include "content/CameraVolumes.h"
#include "content/KitDemoScenes.h"
#include "content/ComboContent.h"
#include "content/Death.h"
#include "content/DropShipContent.h"
#include "content/EffectsContent.h"
#include "content/Equipment.h"
#include "content/Economy.h"
#include "content/Explosions.h"
#include "content/Hud.h"
#include "content/HudWidgets.h"
#include "content/MiniMapContent.h"
#include "content/MenuContent.h"
#include "content/PlayerBody.h"
#include "content/PlayerClimbStates.h"
#include "content/PlayerKickContent.h"
#include "content/PlayerRopeStates.h"
#include "content/QuestScreens.h"
#include "content/Quests.h"
#include "content/Tables.h"
#include "content/Weapons.h"
#include "content/RobotBody.h"
#include "content/Yard.h"
#include "content/ZoneContent.h"
#include "content/Vehicles.h"
#include "content/world/City.h"
#include "content/world/Ring.h"
#include "engine/render/Camera.h"
#include "content/Npcs.h"
#include "content/PickUpsContent.h"
#include "content/DevToolsContent.h"
#include "content/QualityContent.h"
#include "content/SeatDriversContent.h"
#include "content/Spawns.h"
#include "content/RewardContent.h"
#include "content/StartupContent.h"
#include "content/TrafficLightsContent.h"
#include "content/TrafficContent.h"
#include "content/MetroContent.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "game/core/AsyncSceneLoader.h"
#include "game/core/GameManager.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MApplication.h"
#include "game/core/MainThreadExecuter.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"
#include "game/player/Player.h"

namespace content {

namespace {

using Game::Constants;

// The loading screen's atlas: back bar, progress bar and spinner side by side, 16 pixels each.
struct LoadingAtlas {
    std::shared_ptr<engine::Sprite> back, bar, spinner;
};

const LoadingAtlas& Atlas() {
    static const LoadingAtlas atlas = [] {
        auto texture = std::make_shared<engine::Texture2D>(48, 16);
        texture->name = "LoadingAtlas";
        const engine::Color colors[3] = {{0.2f, 0.2f, 0.2f, 1}, {0.1f, 0.7f, 0.2f, 1}, {1, 1, 1, 1}};
        for (int i = 0; i < 3; ++i)
            texture->SetPixels(i * 16, 0, 16, 16, std::vector<engine::Color>(16 * 16, colors[i]));
        texture->Apply();
        LoadingAtlas a;
        a.back = engine::Sprite::Create(texture, engine::Rect(0, 0, 16, 16));
        a.bar = engine::Sprite::Create(texture, engine::Rect(16, 0, 16, 16));
        a.spinner = engine::Sprite::Create(texture, engine::Rect(32, 0, 16, 16));
        a.back->name = "LoadingBack";
        a.bar->name = "LoadingBar";
        a.spinner->name = "LoadingSpinner";
        return a;
    }();
    return atlas;
}

Game::LoadSceneController* AddController(const char* name, Constants::Scenes target,
                                         Constants::MenuState menuState, float delay) {
    auto* c = engine::GameObject::Create(name)->AddComponent<Game::LoadSceneController>();
    c->SceneToLoad = target;
    c->MenuState = menuState;
    c->Delay = delay;
    return c;
}

// The menu: starting a level loads the game half a second later, behind the loading screen.
void BuildMenu(engine::Scene&) {
    AddBridge();
    AddPlayerValues();
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<Game::AsyncSceneLoader>();
    loader->Back = Atlas().back;
    loader->Bar = Atlas().bar;
    loader->Spinner = Atlas().spinner;
    auto* start = AddController("StartLevel", Constants::Scenes::Game, Constants::MenuState::None, 0.5f);
    start->Loader = loader;
    BuildMenuUi();
    BuildMenuSettings();
    BuildZoneMenuSettings();
    BuildMenuAudio();
    BuildMenuPanels();
    BuildMenuPublisher();
}

// The game: the city with its anchors and navigation, the sector grid over it, its settings
// object, the pools, the event hub with the missions, the main-thread queue, the player body with its crosshair and
// managers, the camera rig following it, the way back to the level list, the damage yard beside
// the player start, the weapons (ammunition, shot effects, their HUD, the shooting range and the
// start guns) and the economy.
void BuildGame(engine::Scene& scene) {
    AddBridge();
    const auto& layout = city::DefaultLayout();
    // The survival level opens the city onto the ring of land and sea the drop ship flies over.
    const bool ring = Game::MApplication::CurrentLevel() == 2;
    auto built = city::BuildCity(layout, &scene, true, ring);
    if (ring) city::BuildRing(built);
    // The sector grid is centred on the city (and covers the ring).
    auto* sectors = engine::GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
    if (ring) sectors->SectorLineCount = city::RingSectorLines;
    auto* stash = engine::GameObject::Create("StashManager")->AddComponent<Game::StashManager>();
    stash->RootCity = built.root;
    const auto* start = layout.FindAnchor("", "PlayerStart");
    const engine::Vector3 playerStart = start ? start->position : engine::Vector3(0);
    const float playerYaw = start ? start->yaw : 0;
    engine::GameObject::Create("GameManager")->AddComponent<Game::GameManager>();
    engine::GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    // The map before the quests: their marks look it up when they wake.
    BuildMiniMap(layout, ring);
    BuildQuests();
    engine::GameObject::Create("MainThreadExecuter")->AddComponent<Game::MainThreadExecuter>();
    // The body wakes after the pools (it prepares its wake-up pool); the rig follows it and the
    // player manager, which brings the body up, comes after both.
    Game::Players::Player* player = BuildPlayer(playerStart, playerYaw);
    BuildCameraRig(playerStart, player->transform());
    AddPlayerValues();
    AddController("ExitToMenu", Constants::Scenes::Menu, Constants::MenuState::Levels, 0);
    BuildYard(playerStart + Yard::FromPlayerStart);
    BuildVaultCourse(playerStart + Yard::FromPlayerStart);
    BuildCameraVolumes();
    BuildWeapons(playerStart, *player);
    BuildPlayerManagers(playerStart, playerYaw);
    BuildEconomy(*player);
    BuildGameVehicles(playerStart);
    BuildExplosions(playerStart);
    BuildDamageAreas(playerStart);
    // The survival level has its bots only: none of the city's people.
    if (IsZoneLevel())
        BuildFactions();
    else
        BuildNpcs(playerStart);
    BuildSeatDrivers();
    if (!IsZoneLevel()) BuildStreetRobot(playerStart + Yard::FromPlayerStart);
    BuildPickUps();
    if (!IsZoneLevel()) BuildSpawnPoints(playerStart);
    BuildTrafficLights(layout, built);
    // Nor its traffic: the match's bots are the only people on its streets.
    if (!IsZoneLevel()) BuildTraffic(layout);
    BuildGameHud();
    BuildGameRewards();
    BuildGameQuality();
    BuildGameDevTools(playerStart);
    BuildQuestScreens();
    BuildChooseWeaponPanel();
    BuildCombos();
    ConnectRopeControls(*player);
    ConnectVehicleButtons();
    BuildMetro();
    ConnectPowerButtons();
    BuildEquipment();
    ConnectKickControls();
    BuildDeathScreen();
    BuildAchievements();
    BuildPauseMenuContent();
    BuildAiming();
    LayOutPausePanel();
    BuildWeaponDisplay(*player);
    // The HUD's stat displays, value displays, banner and weapon slots; the map's corner and marks.
    BuildHudWidgets(*player);
    BuildMiniMapHud(*player->gameObject());
    BuildMapMarks();
    BuildGameAudio(playerStart);
    if (ring) BuildDropShipContent(*player);
    // After the ship: the match hands the player to it.
    if (IsZoneLevel()) BuildZoneMatch(playerStart);
    // The city's props switch with their sectors.
    for (auto* prop : built.root->GetComponentsInChildren<Game::PseudoDynamicObject>(true))
        stash->ObjectsToManage.emplace_back(prop->gameObject());
}

// The first-run benchmark returns to the menu when it is done.
void BuildPerformanceDetecting(engine::Scene& scene) { BuildPerformanceDetectingScene(scene); }

// The start-up notice moves on to the menu.
void BuildHealth(engine::Scene&) {
    AddBridge();
    BuildHealthScene();
}

// The shop's preview room, loaded on top of the game scene.
void BuildShopRoom(engine::Scene&) {
    AddBridge();
    BuildShopRoomScene();
}

}  // namespace

void RegisterScenes() {
    engine::SceneManager::Register("Menu", 0, BuildMenu);
    engine::SceneManager::Register("Game", 1, BuildGame);
    engine::SceneManager::Register("PerformanceDetecting", 2, BuildPerformanceDetecting);
    engine::SceneManager::Register("health", 3, BuildHealth);
    engine::SceneManager::Register("ShopRoom", 4, BuildShopRoom);
    RegisterKitDemoScenes();
}

}  // namespace content
