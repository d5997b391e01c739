/*
 * Runs every registration of the content once per process, in a fixed order: the default
 * subsystems, the game's own registrations and the tables, then the templates, and the scenes at
 * the end. Builders elsewhere look templates up by name, so this has to run before a scene is
 * built. A new content module joins in by adding its register call to the list.
 */
#include "content/Content.h"

#include "content/AchievementsContent.h"
#include "content/Actors.h"
#include "content/Audio.h"
#include "content/CameraRig.h"
#include "content/Death.h"
#include "content/EffectsContent.h"
#include "content/RobotBody.h"
#include "content/Explosions.h"
#include "content/Vehicles.h"
#include "content/Economy.h"
#include "content/Hud.h"
#include "content/HudWidgets.h"
#include "content/MenuContent.h"
#include "content/PlayerBody.h"
#include "content/Npcs.h"
#include "content/ZoneContent.h"
#include "content/PickUpsContent.h"
#include "content/QuestScreens.h"
#include "content/SeatDriversContent.h"
#include "content/Quests.h"
#include "content/Scenes.h"
#include "content/StartupContent.h"
#include "content/Subsystems.h"
#include "content/Tables.h"
#include "content/TrafficContent.h"
#include "content/Weapons.h"
#include "content/Yard.h"
#include "engine/scene/SceneAll.h"
#include "game/Registration.h"

namespace content {

void RegisterAll() {
    // The flag is set before the work starts, so a call made from inside one of the registrations
    // returns at once instead of running the list again.
    static bool done = false;
    if (done) return;
    done = true;
    InstallDefaultSubsystems();
    Game::RegisterAll();
    RegisterTables();
    RegisterCameraShaders();
    RegisterVehicleTemplates();
    RegisterTrafficTemplates();
    RegisterActors();
    RegisterYardTemplates();
    RegisterEffectTemplates();
    RegisterWeaponTemplates();
    RegisterPlayerContent();
    RegisterNpcTemplates();
    RegisterZoneTemplates();
    RegisterSeatDriverTemplates();
    RegisterDeathTemplates();
    RegisterRobotTemplates();
    RegisterExplosionTemplates();
    RegisterEconomyTemplates();
    RegisterHud();
    RegisterHudWidgets();
    RegisterQuestTemplates();
    RegisterQuestScreenTemplates();
    RegisterPickUpTemplates();
    RegisterAchievementTemplates();
    RegisterAudioTemplates();
    RegisterMenuContent();
    RegisterStartupContent();
    RegisterScenes();
}

// The scene of build index 0, as a device build opens first; the start-up hook, when armed,
// moves on to the notice scene at once.
std::string FirstScene() { return "Menu"; }

}  // namespace content
