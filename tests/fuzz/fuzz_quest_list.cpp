// The quest list as the event hub reads it in a small scene with the real point templates: read
// whole or not at all, then every mission checked; what is offered is then started, resolved and
// failed while frames run, as a player would.
//
// Holds: only the platform's errors escape the reader; a list that does not read leaves the hub
// with no missions and the store untouched, with one error; a list that reads gives the hub the
// missions it offers, and playing them never crashes or hangs.

#include <memory>
#include <string>

#include "content/Quests.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameManager.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/factions/FactionsManager.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTasks.h"
#include "game/missions/QwestTimerManager.h"
#include "game/ui/MarkForMiniMap.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace Q = Game::GlobalComponent::Qwest;
using engine::GameObject;
using Game::Missions::GameEventManager;

constexpr const char* ListPath = "Fuzz/QuestList";

void BuildYard(engine::Scene&) {
    GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    GameObject::Create("PlayerInfoManager")->AddComponent<Game::Economy::PlayerInfoManager>();
    GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
    GameObject::Create("FactionsManager")->AddComponent<Game::Factions::FactionsManager>();
    auto* timerText = GameObject::Create("TimerText")->AddComponent<engine::Text>();
    GameObject::Create("QwestTimer")->AddComponent<Q::QwestTimerManager>()->TimerText = timerText;
    GameObject::Create("InGameLog")->AddComponent<Game::InGameLogManager>();
    GameObject::Create("PointSounds")->AddComponent<Game::PointSoundManager>();
    GameObject::Create("DialogManager")->AddComponent<Game::Missions::DialogManager>();
    GameObject::Create("QwestCompletePanel")->AddComponent<Q::QwestCompletePanel>();
    auto* marks = GameObject::Create("Marks");
    for (int i = 0; i < 3; ++i) GameObject::Create("Mark", marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
    auto* hub = GameObject::Create("GameEventManager")->AddComponent<GameEventManager>();
    // Read by hand below, never by the deferred read.
    hub->SerializedQwests = "";
    hub->MapMarksListTransform = marks->transform();
    hub->QwestArrow = GameObject::Create("Arrow")->AddComponent<Q::DirectionArrow>();
    hub->MMMark = GameObject::Create("TargetMark")->AddComponent<Game::UI::MarkForMiniMap>();
    hub->QwestStartPrefab = engine::Templates::Find(content::Quests::StartTemplate);
    hub->QwestPointPrefab = engine::Templates::Find(content::Quests::PointTemplate);
    hub->QwestVehiclePointPrefab = engine::Templates::Find(content::Quests::VehiclePointTemplate);
}

void LoadYard() {
    static const bool registered = (engine::SceneManager::Register("FuzzQuestYard", 93, BuildYard), true);
    (void)registered;
    engine::SceneManager::LoadScene("FuzzQuestYard");
    engine::World::Current().StepFrames(2, 0.02f);
    // Reading the quest status stores its default when there is none, list or no list.
    (void)Q::QwestProfile::QwestStatus();
}

bool yardDirty = true;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    Game::GameManager::ShowDebugs = false;
    if (yardDirty) {
        engine::PreferenceStore::Default().DeleteAll();
        LoadYard();
        yardDirty = false;
    }
    engine::Resources::RegisterText(ListPath, std::string(fuzz::Text(data, size)));
    GameEventManager* hub = GameEventManager::Instance();
    hub->SerializedQwests = ListPath;
    const std::vector<std::string> keysBefore = engine::PreferenceStore::Default().Keys();

    engine::LogCapture log;
    hub->DefferedQuestInit();
    hub->SerializedQwests = "";
    bool unread = false;
    for (const std::string& e : log.Texts(engine::LogLevel::Error))
        unread = unread || e.rfind("GameEventManager: the quest list 'Fuzz/QuestList' cannot be read: ", 0) == 0;
    if (unread) {
        fuzz::Require(log.Count(engine::LogLevel::Error) == 1, "a list that does not read logs one error");
        fuzz::Require(hub->allQwests.empty() && hub->availableQwests.empty() && hub->ActiveQwests.empty(),
                      "a list that does not read left missions");
        fuzz::Require(engine::PreferenceStore::Default().Keys() == keysBefore, "a list that does not read changed the store");
        return 0;
    }
    if (hub->allQwests.empty()) return 0;
    yardDirty = true;
    for (const auto& q : hub->availableQwests) fuzz::Require(q && q->LoadProblem().empty(), "an unplayable mission was offered");

    // Play: start what is offered, let it run, resolve the first active, fail the next.
    const std::vector<GameEventManager::QwestPtr> offered = hub->availableQwests;
    for (const auto& q : offered) hub->StartQwest(q.get());
    engine::World::Current().StepFrames(5, 0.05f);
    int turn = 0;
    while (!hub->ActiveQwests.empty() && turn < 16) {
        GameEventManager::QwestPtr q = hub->ActiveQwests.front();
        if (turn++ % 2 == 0) hub->QwestResolved(q.get());
        else hub->QwestFailed(q.get());
        engine::World::Current().StepFrames(2, 0.05f);
    }
    hub->Event->PointReachedEvent(engine::Vector3(0), nullptr);
    engine::World::Current().StepFrames(3, 0.05f);
    return 0;
}
