/*
 * Lists the game's screens as entries that can be opened and brought to a settled state by code
 * alone. Build makes the list and Screens keeps it; an entry names its scene and holds an opening
 * action, a function giving its top objects, and steps. OpenScreen runs the opening action, then
 * draws frames until a step's condition holds and runs that step's action, which often brings
 * about the next condition. Entries look objects up by name or type when used, since the list
 * outlives the scenes. OpenScreen does not touch prepare, level, channel or the other settings:
 * they are its caller's to apply.
 */
#include "content/ScreenCatalogue.h"

#include <chrono>
#include <memory>

#include "content/Economy.h"
#include "content/QuestScreens.h"
#include "content/VehiclesHeavy.h"
#include "content/world/City.h"
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/core/InGameLogManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/missions/Dialog.h"
#include "game/missions/DropShip.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/Training.h"
#include "game/missions/Zone.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/ButtonScaleEff.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MetroPanel.h"
#include "game/ui/ParachuteControlPanel.h"
#include "game/ui/UIGame.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/WeaponManager.h"

namespace content {

namespace {

using engine::GameObject;
using Tops = std::vector<const GameObject*>;

// Paths are relative to "UI/Canvas", which the menu and the game both use. The result is null when
// the canvas or the element is missing, and the helpers below accept that.
GameObject* Find(const std::string& path) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// The economy's screens hang under a canvas of their own, so Find does not reach them.
GameObject* Economy(const std::string& name) { return GameObject::Find(std::string(Economy::Canvas) + "/" + name); }

// The menu's panel by name, opened by its panel manager.
void OpenMenuPanel(const std::string& name) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    auto* menu = canvas ? canvas->GetComponent<Game::MenuPanelManager>() : nullptr;
    GameObject* panel = Find(name);
    // With the manager or the panel missing nothing opens and nothing is reported here.
    if (menu && panel) menu->OpenPanel(panel->GetComponent<engine::Animator>());
}

// The Game's HUD panel by name, as its buttons open them: the pause stops the game first.
void OpenHudPanel(const std::string& name, bool pause) {
    Game::UIGame* hud = Game::UIGame::Instance();
    GameObject* panel = Find(name);
    // Checked before the pause, so that a missing panel does not leave the game stopped with
    // nothing open.
    if (!hud || !hud->PanelManager || !panel) return;
    if (pause) hud->Pause();
    hud->PanelManager->OpenPanel(panel->GetComponent<engine::Animator>());
}

// Calls the button directly, whatever lies over it on the screen. Click is the one that takes
// covering elements into account.
void Press(GameObject* go) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->Press();
}

// The search is put off until the returned function is called, because the panel does not exist
// yet when the list is built. The path is captured by value for the same reason. A panel not found
// gives a list holding one null.
std::function<Tops()> Panel(const std::string& path) {
    return [path] { return Tops{Find(path)}; };
}

// Active in the hierarchy, so an element that is switched on under a hidden parent does not count
// as shown.
bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

// A click at the element's centre through the event system: what lies on top there takes it, as
// under a player's finger.
void Click(GameObject* go) {
    auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    engine::EventSystem* events = engine::UISystem::Get().currentEventSystem();
    if (!rect || !events) return;
    // Where the screen lays it out now (a panel shown this frame is laid out before the next).
    engine::Canvas::ForceUpdateCanvases();
    engine::UISystem::Get().RebuildLayouts();
    // Read after the layouts are rebuilt, or the centre could be that of an older layout. A rect
    // at x 100 that is 60 wide is clicked at x 130.
    const engine::Rect r = rect->worldRect();
    engine::PointerEventData data;
    data.position = {r.x + r.width / 2, r.y + r.height / 2};
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(data, hits);
    // With nothing under the point the click is dropped, and the step waiting for its effect then
    // runs out of frames.
    if (hits.empty() || !hits.front().gameObject) return;
    data.pointerPress = hits.front().gameObject;
    // The hit may be a label or an icon inside a button, so the click goes up the hierarchy to an
    // object that handles it.
    engine::ExecuteEvents::ExecuteHierarchy(hits.front().gameObject.get(), data, engine::ExecuteEvents::pointerClickHandler);
}

// Holds once it has been asked `frames` times (a wait of so many frames), then starts afresh for
// the screen's next opening.
std::function<bool()> After(int frames) {
    // The count lives behind a shared pointer because std::function copies its target: copies of a
    // step go on counting together.
    auto asked = std::make_shared<int>(0);
    return [asked, frames] {
        // OpenScreen asks once before its first frame and once after each. After(3) says no three
        // times and yes on the fourth question, after exactly 3 frames, so a limit of 3 is just
        // enough.
        if (++*asked <= frames) return false;
        *asked = 0;
        return true;
    };
}

// The zero is the wall-clock minimum, so the frame limit alone decides. The arguments are ordered
// for reading at the call and are put into the struct's own order here.
ScreenStep Wait(std::string what, std::function<bool()> until, int frames, std::function<void()> then = [] {}) {
    return {std::move(until), frames, 0, std::move(then), std::move(what)};
}
// Chosen when the fourth argument is a number instead of an action. The wait then goes on until
// both the frames and the seconds are used up.
ScreenStep Wait(std::string what, std::function<bool()> until, int frames, float seconds) {
    ScreenStep step = Wait(std::move(what), std::move(until), frames);
    step.seconds = seconds;
    return step;
}
// The tutorial starts a step only seconds of the wall clock after the last one (or its element's
// showing), with a margin.
constexpr float TutorialSpacing = 6;

// The publisher buttons' pulse held at its largest: the animator's clip peaks at the bounds' end,
// the game-time steps of 0.01 may pass it by two before they turn.
void HoldPulsesAtTheirLargest() {
    for (auto* pulse : engine::FindObjectsOfType<Game::ButtonScaleEff>()) {
        // Two steps of 0.01 past the end value: a pulse that ends at 1.1 is held at 1.12.
        const float largest = pulse->scaleEndValue + 0.02f;
        // Both drivers of the scale are switched off before it is set, or the next frame would
        // overwrite it.
        pulse->SetEnabled(false);
        if (auto* animator = pulse->GetComponent<engine::Animator>()) animator->SetEnabled(false);
        pulse->transform()->SetLocalScale({largest, largest, 1});
    }
}

Game::Players::PlayerInteractionsManager* Hub() { return Game::Players::PlayerInteractionsManager::Instance(); }
Game::Players::Player* Hero() { return Game::Players::Player::Current(); }

// The hero set down at p, at rest, as the game's teleports do (the tunnelling guard starts there).
void Teleport(const engine::Vector3& p) {
    Game::Players::Player* hero = Hero();
    if (!hero) return;
    hero->transform()->SetPosition(p);
    if (auto* body = hero->GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vector3(0));
    // Without this the guard would still hold the place before the jump and could take the
    // teleport for a very fast move through everything between.
    if (auto* guard = hero->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(p + guard->offset);
}

// The origin for the vehicle offsets below and for the landing spot of the survival screens.
engine::Vector3 PlayerStart() { return city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }

// The vehicle of the kind nearest `at`.
template <class T>
T* Nearest(const engine::Vector3& at) {
    // Stays null when the scene has none of this kind; on equal distances the first one found is
    // kept.
    T* best = nullptr;
    for (auto* v : engine::FindObjectsOfType<T>())
        if (!best || engine::Vec3::Distance(v->transform()->position(), at) < engine::Vec3::Distance(best->transform()->position(), at))
            best = v;
    return best;
}

// Beside the vehicle: the get-in button shows, is pressed, and the hero walks in and sits.
template <class T>
std::vector<ScreenStep> GetIn(engine::Vector3 near, engine::Vector3 side) {
    // Searched anew at each use instead of being kept, as the vehicle does not exist when the
    // steps are written. The point decides between vehicles of one type, such as the two mechs.
    auto vehicle = [near] { return Nearest<T>(PlayerStart() + near); };
    return {Wait("the vehicle and the hero", [vehicle] { return vehicle() && Hero() && Hub(); }, 50,
                 [vehicle, side] {
                     engine::Transform* t = vehicle()->transform();
                     // The side offset follows the vehicle's own right and forward axes, while its
                     // height is straight up in the world. The car's {1.65, 0, -0.5} is 1.65 to
                     // its right and half a unit behind its origin.
                     Teleport(t->position() + t->right() * side.x + t->forward() * side.z + engine::Vector3(0, side.y, 0));
                 }),
            Wait("the get-in button", [] { return Shown(Hub()->GetInVehicleButton.get()); }, 150,
                 [] { Click(Hub()->GetInVehicleButton.get()); }),
            Wait("the hero in the vehicle", [] { return Hub()->inVehicle; }, 500)};
}

// The hero's first mission, once the quest list has been read.
std::shared_ptr<Game::GlobalComponent::Qwest::Qwest> FirstMission() {
    auto* events = Game::Missions::GameEventManager::Instance();
    if (!events) return nullptr;
    // Skips empty entries. Null means that the manager or the list is not there yet, which the
    // quest steps use as their sign to go on waiting.
    for (const auto& q : events->availableQwests)
        if (q) return q;
    return nullptr;
}

// The shop opened on a tab, its tile tapped.
std::vector<ScreenStep> ShopTile(const std::string& category, const std::string& tile) {
    // Works from a shop that is already opening: the first step waits for the tabs and clicks one,
    // the second waits for that tab's tile and clicks it. The names are parts of the object paths,
    // so they must match the shop's objects exactly.
    return {Wait("the shop", [] { return Shown(Economy("Shop/Categories")); }, 60,
                 [category] { Click(Economy("Shop/Categories/" + category)); }),
            Wait("the tab's tiles", [category, tile] { return Shown(Economy("Shop/Elements/" + category + "/Viewport/Content/" + tile)); }, 30,
                 [category, tile] { Click(Economy("Shop/Elements/" + category + "/Viewport/Content/" + tile)); })};
}

std::function<Tops()> ShopTop() {
    return [] { return Tops{Economy("Shop")}; };
}

std::vector<ScreenEntry> Build() {
    std::vector<ScreenEntry> s;
    // The returned pointer is good until the next entry is added, because the vector may then move
    // its storage. Set the extra fields at once, as the calls below do.
    auto add = [&](std::string name, std::string scene, std::function<void()> open, std::function<Tops()> top) {
        ScreenEntry e;
        e.name = std::move(name);
        e.scene = std::move(scene);
        e.open = std::move(open);
        e.top = std::move(top);
        s.push_back(std::move(e));
        return &s.back();
    };
    // An empty list, for the entries that name no particular object as their top.
    const auto all = [] { return Tops{}; };
    add("menu", "Menu", [] {}, all);
    add("menu settings", "Menu", [] { OpenMenuPanel("SettingsPanel"); }, all);
    add("level list", "Menu", [] { OpenMenuPanel("LevelsPanel"); }, all);
    add("credits", "Menu", [] { OpenMenuPanel("CreditsPanel"); }, all);
    add("loading", "Menu", [] { OpenMenuPanel("LoadingPanel"); }, all);
    add("hud", "Game", [] {}, all);
    add("pause", "Game", [] { OpenHudPanel("Pause", true); }, Panel("Pause"));
    add("pause settings", "Game", [] { OpenHudPanel("SettingsPanel", true); }, Panel("SettingsPanel"));
    add("shop", "Game", [] { Press(Economy("ShopButton")); }, [] { return Tops{Economy("Shop")}; });
    // Asks the bonus manager directly, since ReturningPlayer stores a far-off time for the daily
    // bonus.
    add("daily bonus", "Game", [] {
        if (auto* bonuses = Game::Missions::DailyBonusesManager::Instance()) bonuses->ShowBonusesPanel();
    }, [] {
        auto* bonuses = Game::Missions::DailyBonusesManager::Instance();
        return Tops{bonuses ? bonuses->BonusPanel() : nullptr};
    });
    add("weapon panel", "Game", [] { Press(Find("Game/ChooseWeaponButton")); }, [] {
        auto* manager = engine::FindObjectOfType<Game::Weapons::WeaponManager>(true);
        return Tops{manager ? manager->chooseWeaponPanel.get() : nullptr};
    });
    add("quests", "Game", [] {
        // The quest list is reached through the pause panel, so that is opened first and its
        // button pressed next.
        OpenHudPanel("Pause", true);
        Press(Find("Pause/Quests"));
    }, Panel("Quests"));
    add("exit question", "Game", [] {
        OpenHudPanel("Pause", true);
        Press(Find("Pause/Exit"));
    }, Panel("YesNoPanel"));
    add("full map", "Game", [] { Press(Find("Game/MiniMap")); }, Panel("Game/FullMap"));
    add("hud (development)", "Game", [] {}, all)->development = true;
    add("hud (survival)", "Game", [] {}, all)->level = 2;

    // ---- the start and the menu's publisher parts
    add("start-up notice", "health", [] {}, all)->channel = "Velmor";
    // Undoes the consent that ReturningPlayer stores, so it has to run after that and before the
    // menu is built.
    add("privacy", "Menu", [] {}, Panel("PrivacyPanel"))->prepare = [] { Game::BaseProfile::ClearValue("PPConfirmed"); };
    for (const char* channel : {"Dunelo", "Kemra"}) {
        ScreenEntry* e = add(std::string("menu (") + channel + ")", "Menu", HoldPulsesAtTheirLargest, all);
        e->channel = channel;
        e->offers = true;
    }

    // ---- the tutorial's frames: an input step (the first) and a tap step
    add("tutorial (input step)", "Game", [] {}, all)->steps = {
        // Needs both 600 frames and 6 s to fail. Frames drawn faster than real time could use up
        // the 600 before the tutorial's wall-clock pause is over.
        Wait("the first step", [] {
            auto* t = Game::Missions::TrainingManager::Instance();
            return t && t->CurrentTraining();
        }, 600, TutorialSpacing)};
    // Lifts the skip that ReturningPlayer sets and forgets the finished steps, so that the
    // tutorial begins with its first one.
    s.back().prepare = [] {
        Game::BaseProfile::SetSkipTraining(false);
        Game::Missions::TrainingManager::ClearCompletedTrainingsInfo();
    };
    // The later steps as the game comes to them: the tutorial starts at the first step not yet done.
    const auto laterStep = [&](std::string name, std::string step, std::vector<std::string> done) {
        // Compares the running step's name, so a tutorial that has stopped at another step does
        // not pass for this one.
        add(std::move(name), "Game", [] {}, all)->steps = {Wait("the " + step + " step", [step] {
            auto* t = Game::Missions::TrainingManager::Instance();
            return t && t->CurrentTraining() && t->CurrentTraining()->TrainingName == step;
        }, 900, TutorialSpacing)};
        // The steps before the wanted one are stored as done: with "Move" and "Look" in the list,
        // the tutorial opens at "Jump".
        s.back().prepare = [done] {
            Game::BaseProfile::SetSkipTraining(false);
            Game::BaseProfile::StoreArray(done, Game::Missions::TrainingManager::CompletedTrainingsArray);
        };
    };
    // The third argument must hold the steps that come before the named one, or the tutorial would
    // start earlier and the wait would run out.
    laterStep("tutorial (tap step)", "Jump", {"Move", "Look"});
    laterStep("tutorial (look step)", "Look", {"Move"});
    laterStep("tutorial (sprint step)", "Sprint", {"Move", "Look", "Jump"});

    // ---- the HUD per vehicle
    namespace H = HeavyVehicles;
    using namespace Game::Vehicles;
    // Shared by the car, motorcycle and bicycle, which are told apart by their type.
    const engine::Vector3 nearStart{0, 0, -20};
    add("hud (car)", "Game", [] {}, all)->steps = GetIn<DrivableCar>(nearStart, {1.65f, 0, -0.5f});
    add("hud (motorcycle)", "Game", [] {}, all)->steps = GetIn<DrivableMotorcycle>(nearStart, {-0.9f, 0, 0});
    add("hud (bicycle)", "Game", [] {}, all)->steps = GetIn<DrivableBike>(nearStart, {-0.9f, 0, 0});
    add("hud (helicopter)", "Game", [] {}, all)->steps = GetIn<DrivableHelicopter>(H::HelicopterFromPlayerStart, {-1.6f, 0, 0});
    add("hud (tank)", "Game", [] {}, all)->steps = GetIn<DrivableTank>(H::TankFromPlayerStart, {2.0f, 0, 0});
    add("hud (mech)", "Game", [] {}, all)->steps = GetIn<DrivableMech>(H::MechFromPlayerStart, {1.8f, 0, 0});
    // The hero is set 1.05 below the origin of this mech, not level with it as for the others.
    add("hud (spider mech)", "Game", [] {}, all)->steps = GetIn<DrivableMech>(H::SpiderFromPlayerStart, {2.6f, -1.05f, 0});
    // The same at the desk, with the view cleared.
    const std::size_t vehicles = s.size() - 7;
    add("hud (desktop)", "Game", [] {}, all)->desktop = true;
    add("hud (survival, desktop)", "Game", [] {}, all)->desktop = true;
    s.back().level = 2;
    // Covers the seven vehicle entries added above, from the index taken before the two desktop
    // ones. A vehicle added to that group changes the 7 in both places.
    for (std::size_t i = vehicles; i < vehicles + 7; ++i) {
        // Copied before the push, which may move the vector's storage. The steps come along, so
        // the desktop entry gets into the vehicle the same way.
        ScreenEntry e = s[i];
        // Inserts before the closing bracket: "hud (car)" becomes "hud (car, desktop)".
        e.name.insert(e.name.size() - 1, ", desktop");
        e.desktop = true;
        s.push_back(std::move(e));
    }
    // The message log's rising messages, bottom left at the desk, over the street.
    ScreenEntry* log = add("hud (message log, desktop)", "Game", [] {}, all);
    log->desktop = true;
    const auto messages = [] { return engine::FindObjectOfType<Game::InGameLogManager>(); };
    // The messages are sent once the log exists, and the screen is ready when all three are
    // showing together.
    log->steps = {Wait("the log", [messages] { return messages() != nullptr; }, 60, [messages] {
                      messages()->RegisterNewMessage(Game::MessageType::QuestFinished, "First steps");
                      messages()->RegisterNewMessage(Game::MessageType::Money, "500");
                      messages()->RegisterNewMessage(Game::MessageType::Experience, "100");
                  }),
                  Wait("three messages shown", [messages] { return messages()->Shown().size() >= 3; }, 200)};
    const auto jumpButton = [] {
        auto* panel = engine::FindObjectOfType<Game::DropShipControlPanel>(true);
        return panel ? panel->GetOutButton.get() : nullptr;
    };
    ScreenEntry* ship = add("hud (drop ship)", "Game", [] {}, all);
    ship->level = 2;
    ship->steps = {Wait("the jump-out button", [jumpButton] { return Shown(jumpButton()); }, 200)};
    // The common start of the survival screens below. Each takes its own copy, so changing the
    // last step's action in one leaves the others as they are.
    const std::vector<ScreenStep> jumped = {
        Wait("the jump-out button", [jumpButton] { return Shown(jumpButton()); }, 200, [jumpButton] { Click(jumpButton()); }),
        Wait("the parachute", [] {
            auto* ship = engine::FindObjectOfType<Game::Missions::DropShip>(true);
            return ship && ship->Parachute && ship->Parachute->activeSelf();
        }, 200)};
    ScreenEntry* parachute = add("hud (parachute)", "Game", [] {}, all);
    parachute->level = 2;
    parachute->steps = jumped;
    // Two seconds into the fall: the view settled under the canopy, not midway from the ship's.
    parachute->steps.push_back(Wait("the view under the canopy", [] {
        auto* ship = engine::FindObjectOfType<Game::Missions::DropShip>(true);
        // The timer counts down from ReturnTime, so being 2 below it means two seconds have
        // passed.
        return ship && ship->ReturnTimer() < Game::Missions::DropShip::ReturnTime - 2;
    }, 300));
    // Landed in the city and the circle come (the match's wait after landing cut short), a bot
    // sent in: the match's HUD with its circle strip and the warning when outside.
    ScreenEntry* landed = add("hud (survival, landed)", "Game", [] {}, all);
    landed->level = 2;
    landed->steps = jumped;
    // Hangs the teleport on the parachute step, which is still the last one here. It must be set
    // before more steps are added, or back() would be another step.
    landed->steps.back().then = [] { Teleport(PlayerStart() + engine::Vector3(0, 0.5f, 0)); };
    landed->steps.push_back(Wait("the landing", [] {
        auto* ship = engine::FindObjectOfType<Game::Missions::DropShip>(true);
        return ship && ship->Landed;
    }, 200, [] {
        // Shortens the match's wait to almost nothing, so that the circle step can get by with 60
        // frames.
        if (auto* zone = Game::Missions::ZoneManager::Instance()) zone->SessionTime = 0.01f;
    }));
    landed->steps.push_back(Wait("the circle", [] {
        auto* zone = Game::Missions::ZoneManager::Instance();
        return zone && zone->Zone && zone->Zone->IsActive;
    }, 60, [] {
        if (auto* zone = Game::Missions::ZoneManager::Instance()) zone->SpawnEnemy();
    }));
    // A plain pause: the condition holds after exactly the 30 frames it is allowed.
    landed->steps.push_back(Wait("the bot's first steps", After(30), 30));
    // The same, gone outside the circle: the warning comes.
    ScreenEntry outside = *landed;
    // Has all the landed screen's steps and changes the action of the last one. The two share that
    // step's frame counter, which is back at 0 once the wait has been completed.
    outside.name = "hud (survival, outside the circle)";
    outside.steps.back().then = [] {
        auto* zone = Game::Missions::ZoneManager::Instance();
        if (!zone || !zone->Zone) return;
        const engine::Vector3 centre = zone->Zone->CurrentZoneCenter;
        // Stands 30 units beyond the rim along x: with the centre at x 10 and a radius of 100 the
        // hero is put at x 140.
        Teleport({centre.x + zone->Zone->CurrentZoneRadius + 30, PlayerStart().y + 0.5f, centre.z});
    };
    outside.steps.push_back(Wait("the warning", [] {
        GameObject* banner = Find("Game/Danger/Panel");
        return banner && banner->activeSelf();
    }, 120));
    s.push_back(std::move(outside));
    // One blow of a million points, meant to exceed whatever health the hero has. It serves as the
    // death screen's opening action and as the last jump step of the match result.
    const auto die = [] {
        if (auto* hero = Hero())
            hero->OnHit(Game::Damage::DamageType::Instant, nullptr, 1e6f, hero->transform()->position(), engine::Vector3(0, 1, 0), 0);
    };
    ScreenEntry* result = add("match result", "Game", [] {}, [] {
        auto* zone = Game::Missions::ZoneManager::Instance();
        return Tops{zone && zone->ResultPanel ? zone->ResultPanel->gameObject() : nullptr};
    });
    result->level = 2;
    result->steps = jumped;
    // The hero dies as soon as the parachute is open, which ends the match without waiting for a
    // landing.
    result->steps.back().then = die;
    result->steps.push_back(Wait("the result", [] {
        auto* zone = Game::Missions::ZoneManager::Instance();
        return zone && zone->ResultPanel && Shown(zone->ResultPanel->gameObject());
    }, 200));

    // ---- death, the metro, the missions' screens
    const auto deadPanel = [] {
        auto* dying = Game::Players::PlayerDieManager::Instance();
        return dying && dying->Links.DeadPanel ? dying->Links.DeadPanel->gameObject() : nullptr;
    };
    add("death screen", "Game", die, [deadPanel] { return Tops{deadPanel()}; })->steps = {
        Wait("the death screen", [deadPanel] { return Shown(deadPanel()); }, 200),
        // Its message typed out whole (a letter every few tenths of a second).
        Wait("the whole message", [] {
            auto* dying = Game::Players::PlayerDieManager::Instance();
            // The shown text is compared with the full message, so a half-typed one does not
            // count. Typing runs over several seconds, hence the 6 s besides the 600 frames.
            return dying && dying->Links.DeadMessageText && dying->Links.DeadMessageText->text() == dying->DeadMessage;
        }, 600, 6.0f)};
    add("metro map", "Game", [] {}, Panel("MetroPanel"))->steps = {
        Wait("a station", [] { return Game::Traffic::MetroManager::Instance() && !Game::Traffic::MetroManager::Instance()->Metros.empty(); }, 50,
             [] {
                 engine::Transform* station = Game::Traffic::MetroManager::Instance()->Metros.front()->transform();
                 // Set down a little above the station's origin; standing there is what brings up
                 // the metro button awaited next.
                 Teleport(station->position() + engine::Vector3(0, 0.1f, 0));
             }),
        Wait("the metro button", [] { return Hub()->GetInMetroButton && Hub()->GetInMetroButton->activeSelf(); }, 100,
             [] { Click(Hub()->GetInMetroButton.get()); }),
        Wait("the metro map", [] { return Shown(Find("MetroPanel")); }, static_cast<int>(QuestScreens::StationCutsceneTime * 60))};
    add("dialog", "Game", [] {}, Panel("Dialog"))->steps = {
        // The mission's dialog is not opened directly: the hero is put on its start point and the
        // game brings the dialog up itself.
        Wait("the quest list", [] { return FirstMission() != nullptr; }, 400,
             [] { Teleport(FirstMission()->StartPosition + engine::Vector3(0, 0.2f, 0)); }),
        Wait("the mission's dialog", [] {
            auto* dialogs = Game::Missions::DialogManager::Instance();
            return dialogs && dialogs->Showing();
        }, 200)};
    const auto completion = [] {
        auto* panel = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance();
        return panel ? panel->MissionCompletePanel.get() : nullptr;
    };
    add("mission complete", "Game", [] {}, [completion] { return Tops{completion()}; })->steps = {
        Wait("the quest list", [] { return FirstMission() != nullptr; }, 400, [] {
            // Shows the panel with the first mission's real rewards without playing the mission,
            // which is why the quest list must have been read.
            Game::GlobalComponent::Qwest::QwestCompletePanel::Instance()->ShowCompletedQwestInfo("Mission complete",
                                                                                                           FirstMission()->Rewards);
        })};
    add("achievement pop-up", "Game", [] { Game::GameEvents::Sink().PickUpCollectionEvent("Zirvane"); }, [completion] {
        // Two top objects, the pop-up and the completion panel, either of which may be null.
        return Tops{Find("AchievmentPopUp"), completion()};
    });

    // ---- the shop's tabs, its slot dialogs and preview, the upgrades
    for (const char* tab : {"Ammunition", "Clothes", "Accessories", "Superpowers", "Packs", "Bonuses", "PowerUps", "Vehicles"}) {
        // Opening presses the shop button and the single step picks the tab. The name is captured
        // as a pointer, which is fine for string literals, as they last for the whole run.
        add(std::string("shop ") + tab, "Game", [] { Press(Economy("ShopButton")); }, ShopTop())->steps = {
            Wait("the shop", [] { return Shown(Economy("Shop/Categories")); }, 60, [tab] { Click(Economy(std::string("Shop/Categories/") + tab)); })};
    }
    const auto rich = [] {
        // Set before the shop is opened, so that it comes up with the purchase already affordable.
        Game::Economy::PlayerInfoManager::SetMoney(100000);
        Game::Economy::PlayerInfoManager::SetGems(1000);
        Press(Economy("ShopButton"));
    };
    // A tile bought and its equip pressed with the shop open: the player picks the slot (an item
    // the purchase put on at once comes off with the first press and asks with the second).
    const auto buyAndEquip = [](std::string category, std::string tile, std::string dialog) {
        std::vector<ScreenStep> steps = ShopTile(category, tile);
        // The dialog's path is built from its name, so that the two callers below can wait for
        // different dialogs with the same steps.
        const std::string buy = "Shop/BuyPanel/BuyButton", equip = "Shop/EquipButton", box = "Shop/DialogPanelPlaceholder/" + dialog;
        // Bought unless it already was (a profile that kept it).
        steps.push_back(Wait("the tile's panel", After(3), 3, [buy] {
            if (Shown(Economy(buy))) Click(Economy(buy));
        }));
        steps.push_back(Wait("the equip button", [equip] { return Shown(Economy(equip)); }, 30, [equip] { Click(Economy(equip)); }));
        // Five frames for the first press to take effect. A second press follows just when the
        // dialog is still not there, since another press with it open could disturb it.
        steps.push_back(Wait("the press taken", After(5), 5, [equip, box] {
            if (!Shown(Economy(box))) Click(Economy(equip));
        }));
        steps.push_back(Wait("the slot dialog", [box] { return Shown(Economy(box)); }, 30));
        return steps;
    };
    add("shop weapon slots", "Game", rich, ShopTop())->steps = buyAndEquip("Weapons", "Lasergun", "WeaponDialog");
    add("shop superpower slots", "Game", rich, ShopTop())->steps = buyAndEquip("Superpowers", "SuperLanding", "SuperpowerDialog");
    // The gems dialog, from the button beside the gems.
    add("shop gems", "Game", [] { Press(Economy("ShopButton")); }, ShopTop())->steps = {
        Wait("the shop", [] { return Shown(Economy("Shop/GetGems")); }, 60, [] { Click(Economy("Shop/GetGems")); }),
        Wait("the gems dialog", [] { return Shown(Economy("Shop/DialogPanelPlaceholder/GemsDialog")); }, 30)};
    // Tapping the tile is enough here: nothing is bought or put on.
    add("shop preview", "Game", [] { Press(Economy("ShopButton")); }, ShopTop())->steps = ShopTile("Clothes", "HeroSuit");
    add("upgrades", "Game", [] { Press(Economy("UpgradesButton")); }, [] { return Tops{Economy("Upgrades")}; });

    // ---- the reward panel: from the start-up scene (which makes the rewards' host) to the gift
    const std::string lock = "Game/GameReward/RewardProps/Lock";
    const std::string giftPanel = "RewardController/RewardCanvas_Landscape/GiftPanel";
    // Starts in "health" because the host is made there and is kept across the scene loads that
    // follow. Starting in the game would leave no host to ask for the panel.
    ScreenEntry* reward = add("reward panel", "health", [] {}, [giftPanel] { return Tops{GameObject::Find(giftPanel)}; });
    reward->offers = true;
    reward->steps = {
        Wait("the menu", [] {
            // The notice moves on to the menu by itself; this waits for that and then loads the
            // game directly, without the menu's loading screen.
            engine::Scene* scene = engine::SceneManager::GetActiveScene();
            return scene && scene->name() == "Menu";
        }, 300, [] { engine::SceneManager::LoadScene("Game"); }),
        Wait("the city's first frames", After(10), 10),
        Wait("the gift's lock", [lock] { return Shown(Find(lock)); }, 60, [lock] {
            Click(Find(lock));  // the video, watched to its end
        }),
        Wait("the gift", [lock] { return !Shown(Find(lock)); }, 60, [] { Click(Find("Game/GameReward/RewardProps/Gift")); }),
        Wait("the reward panel", [giftPanel] { return Shown(GameObject::Find(giftPanel)); }, 60),
        // Its close button comes seconds later, growing to its size.
        Wait("the close button", [giftPanel] {
            GameObject* close = GameObject::Find(giftPanel + "/CloseBtn");
            // Being active is not enough, as the button appears small and grows: its scale has to
            // reach 1 as well.
            return Shown(close) && close->transform()->localScale().x >= 1;
        }, 600, 3.5f)};
    // The host outlives the scene, so its panel and the container behind it would still lie over
    // the next screen. Both are switched off by hand.
    reward->close = [giftPanel] {
        if (GameObject* panel = GameObject::Find(giftPanel)) panel->SetActive(false);
        if (GameObject* dim = GameObject::Find("RewardController/RewardCanvas_Landscape/RewardPanel")) dim->SetActive(false);
    };
    return s;
}

}  // namespace

// Stores the profile of someone who has played before, so that first-run screens do not cover the
// one wanted. Run it before an entry's prepare, since some of those undo a part of it.
void ReturningPlayer() {
    using Game::BaseProfile;
    BaseProfile::StoreValue(true, std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected)));
    BaseProfile::StoreValue(true, std::string("PPConfirmed"));
    // The year 3000 as a file time, so that the next daily bonus is never due during a run.
    const std::int64_t farFuture = engine::WallClock::UtcToFileTime(engine::WallClock::Ticks(3000, 1, 1));
    BaseProfile::StoreValue(farFuture, Game::Missions::DailyBonusesManager::BonusReceivingKey);
    BaseProfile::SetSkipTraining(true);
}

// Returns an empty text when all steps have come, or a message naming the screen and the step that
// did not. The entry's scene must be loaded already, and `frame` has to advance the game by one
// frame, or no condition would change.
std::string OpenScreen(const ScreenEntry& screen, const std::function<void()>& frame) {
    screen.open();
    for (const ScreenStep& step : screen.steps) {
        int n = 0;
        // Asked before any frame is drawn, so a condition that already holds costs no frame and
        // its action runs straight away.
        bool came = step.until();
        const auto start = std::chrono::steady_clock::now();
        const auto waited = [&] { return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(); };
        // Goes on while either limit is still open. With 600 frames and 6 s, a machine drawing
        // 1000 frames a second gets about 6000 tries; a slow one still gets its 600 frames.
        while (!came && (n < step.frames || waited() < step.seconds)) {
            frame();
            ++n;
            came = step.until();
        }
        // Stops at the first step that fails: its action and the later steps are not run, as they
        // rely on what it waited for.
        if (!came) return screen.name + ": " + step.what + " did not come within " + std::to_string(step.frames) + " frames";
        step.then();
    }
    return {};
}

// Built at the first call and kept for the rest of the run, so references to entries stay valid.
const std::vector<ScreenEntry>& Screens() {
    static const std::vector<ScreenEntry> screens = Build();
    return screens;
}

}  // namespace content
