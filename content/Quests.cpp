#include "content/Quests.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "content/Assets.h"
#include "content/Tables.h"
#include "content/world/City.h"
#include "content/world/CityLayout.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BackgroundMusic.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTasks.h"
#include "game/missions/QwestTimerManager.h"
#include "game/core/MarkForMiniMap.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Factions::Faction;
namespace Q = Game::GlobalComponent::Qwest;
using QwestPtr = std::shared_ptr<Q::Qwest>;

// ---------------------------------------------------------------- the list

std::string DialogText(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> lines) {
    Game::Missions::Dialog dialog;
    dialog.DialogName = name;
    for (const auto& [actor, line] : lines) dialog.Replics.push_back({actor, line});
    return engine::PrintJson(engine::ToJson(dialog));
}

Vector3 Forward(float yaw) {
    const float r = yaw * 3.14159265f / 180.0f;
    return {std::sin(r), 0, std::cos(r)};
}

// The anchor's position, or the origin when the city lacks it.
struct Spot {
    Vector3 position{0};
    float yaw = 0;
};
Spot AnchorSpot(const city::Layout& layout, const std::string& name) {
    const auto* a = layout.FindAnchor("QuestStarts", name);
    return a ? Spot{a->position, a->yaw} : Spot{};
}

// Along the sidewalk from the start: back along the street, away from the junction ahead.
Vector3 Along(const Spot& s, float metres) { return s.position - Forward(s.yaw) * metres; }

// The junction nearest a point: on the road, where cars are driven to.
Vector3 NearestJunction(const city::Layout& layout, const Vector3& p) {
    Vector3 best = p;
    float bestD = 1e30f;
    for (const auto& j : layout.junctions) {
        const float d = engine::Vec3::Distance(j.position, p);
        if (d < bestD && layout.Degree(static_cast<int>(&j - &layout.junctions[0])) > 0) {
            bestD = d;
            best = j.position;
        }
    }
    return best;
}

template <class T>
std::shared_ptr<T> Task(const std::string& text) {
    auto task = std::make_shared<T>();
    task->TaskText = text;
    return task;
}

// Links the tasks in order: each one's NextTask is the following task, its PrevTask the one before.
void Chain(Q::Qwest& qwest) {
    for (std::size_t i = 0; i < qwest.TasksList.size(); ++i) {
        if (i + 1 < qwest.TasksList.size()) qwest.TasksList[i]->NextTask = qwest.TasksList[i + 1];
        if (i > 0) qwest.TasksList[i]->PrevTask = qwest.TasksList[i - 1];
    }
}

QwestPtr Mission(const std::string& name, const std::string& title, const Spot& start, int mark) {
    auto qwest = std::make_shared<Q::Qwest>();
    qwest->Name = name;
    qwest->QwestTitle = title;
    qwest->StartPosition = start.position;
    qwest->AdditionalStartPointRadius = 0.5f;
    qwest->MMMarkId = mark;
    qwest->ShowQwestCompletePanel = true;
    return qwest;
}

// The start anchor nearest the player start: where the first mission begins.
std::string NearestStart(const city::Layout& layout) {
    const auto* player = layout.FindAnchor("", "PlayerStart");
    const Vector3 from = player ? player->position : Vector3(0);
    std::string best = "QuestStart1";
    float bestD = 1e30f;
    for (const auto& a : layout.anchors) {
        if (a.group != "QuestStarts") continue;
        const float d = engine::Vec3::Distance(a.position, from);
        if (d < bestD) {
            bestD = d;
            best = a.name;
        }
    }
    return best;
}

}  // namespace

std::vector<QwestPtr> BuildQuestList(const city::Layout& layout) {
    // Starts in anchor order, the first mission at the one nearest the player start.
    std::vector<std::string> starts;
    const std::string first = NearestStart(layout);
    starts.push_back(first);
    for (const auto& a : layout.anchors)
        if (a.group == "QuestStarts" && a.name != first) starts.push_back(a.name);
    while (starts.size() < 5) starts.push_back(first);

    // A walk to two points; its sub-mission waits for it.
    const Spot s1 = AnchorSpot(layout, starts[0]);
    auto firstSteps = Mission("FirstSteps", "First steps", s1, 0);
    firstSteps->StartDialog = DialogText("FirstStepsStart", {{"Dispatcher", "New in town? Walk the block and learn the streets."},
                                                             {"Hero", "On my way."}});
    firstSteps->EndDialog = DialogText("FirstStepsEnd", {{"Dispatcher", "Good. I may have real work for you."}});
    {
        auto a = Task<Q::ReachPointTask>("Walk down the street");
        a->PointPosition = Along(s1, 25);
        a->DialogData = DialogText("FirstStepsWalk", {{"Dispatcher", "Follow the arrow."}});
        auto b = Task<Q::ReachPointTask>("Come back to the corner");
        b->PointPosition = Along(s1, -15);
        b->AdditionalPointRadius = 1;
        firstSteps->TasksList = {a, b};
        Chain(*firstSteps);
    }
    firstSteps->Rewards.MoneyReward = 500;
    firstSteps->Rewards.ExperienceReward = 200;
    firstSteps->Rewards.ItemRewardID = 201;  // Rounds9mm
    firstSteps->Rewards.RelationRewards = {{Faction::Police, 10}, {Faction::Gang, -5}};

    // Steal a car, drive it to a junction, leave it at the next one.
    const Spot s2 = AnchorSpot(layout, starts[1]);
    auto courier = Mission("Courier", "Courier", s2, 1);
    courier->StartDialog = DialogText("CourierStart", {{"Dispatcher", "Take any car and bring it where I tell you."}});
    {
        auto steal = Task<Q::StealAVehicleTask>("Get into a car");
        steal->VehicleType = Game::VehicleType::Car;
        auto drive = Task<Q::DriveToPointTask>("Drive to the junction");
        drive->PointPosition = NearestJunction(layout, Along(s2, 60));
        drive->PointRadius = 6;
        drive->VehicleType = Game::VehicleType::Car;
        drive->DialogData = DialogText("CourierDrive", {{"Dispatcher", "Keep it in one piece."}});
        auto leave = Task<Q::LeaveACarAtPointTask>("Leave the car at the drop");
        leave->PointPosition = NearestJunction(layout, drive->PointPosition + Forward(s2.yaw + 90) * 100.0f);
        leave->PointRadius = 6;
        leave->Range = 12;
        leave->VehicleType = Game::VehicleType::Car;
        leave->AtPointDialog = DialogText("CourierDrop", {{"Dispatcher", "That's the spot. Get out and walk away."}});
        courier->TasksList = {steal, drive, leave};
        Chain(*courier);
    }
    courier->Rewards.MoneyReward = 20;
    courier->Rewards.RewardInGems = true;
    courier->Rewards.ExperienceReward = 400;
    courier->Rewards.ItemRewardID = 102;  // Glock
    courier->Rewards.RelationRewards = {{Faction::Mafia, 5}, {Faction::Police, -2}};
    courier->ParentQwest = firstSteps;
    firstSteps->QwestTree = {courier};

    // Two points walked three times over.
    const Spot s3 = AnchorSpot(layout, starts[2]);
    auto patrol = Mission("Patrol", "Night patrol", s3, 2);
    {
        auto a = Task<Q::ReachPointTask>("Check the near corner");
        a->PointPosition = Along(s3, 20);
        auto b = Task<Q::ReachPointTask>("Check the far corner");
        b->PointPosition = Along(s3, -20);
        auto counter = Task<Q::CounterTask>("Patrol rounds");
        counter->TaskChecksCount = 3;
        counter->ReturnTask = a;
        counter->DialogData = DialogText("PatrolRound", {{"Sergeant", "Another round."}});
        patrol->TasksList = {a, b, counter};
        Chain(*patrol);
    }
    patrol->Rewards.ExperienceReward = 300;
    patrol->Rewards.RelationRewards = {{Faction::Civilian, 3}, {Faction::Police, 5}};
    patrol->ShowQwestCompletePanel = false;

    // A run against the clock; the second point adds time.
    const Spot s4 = AnchorSpot(layout, starts[3]);
    auto rush = Mission("Rush", "Rush hour", s4, 3);
    rush->TimerValue = 45;
    rush->StartDialog = DialogText("RushStart", {{"Courier", "The package must arrive before the bell!"}});
    {
        auto a = Task<Q::ReachPointTask>("Run to the kiosk");
        a->PointPosition = Along(s4, 40);
        auto b = Task<Q::ReachPointTask>("Run back");
        b->PointPosition = Along(s4, -10);
        b->AdditionalTimer = 30;
        rush->TasksList = {a, b};
        Chain(*rush);
    }
    rush->Rewards.MoneyReward = 1000;
    rush->Rewards.ExperienceReward = 150;

    // Papers the gang carries: each gang member killed drops one, walked over to collect it.
    const Spot s5 = AnchorSpot(layout, starts[4]);
    auto papers = Mission("Papers", "Gang papers", s5, 4);
    papers->StartDialog = DialogText("PapersStart", {{"Detective", "The gang carries our papers. Take them back."}});
    {
        auto a = Task<Q::CollectItemsTask>("Collect the gang's documents");
        a->InitialCountToCollect = 3;
        a->PickupType = Q::QwestPickupType::Documents;
        a->TargetFaction = Faction::Gang;
        papers->TasksList = {a};
        Chain(*papers);
    }
    papers->Rewards.MoneyReward = 800;
    papers->Rewards.RelationRewards = {{Faction::Police, 5}, {Faction::Gang, -10}};

    return {firstSteps, courier, patrol, rush, papers};
}

std::string QuestListText(const city::Layout& layout) { return engine::PrintJson(engine::ToJson(BuildQuestList(layout))); }

bool WriteQuestList(const std::string& dataFolder, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(dataFolder) / (std::string(Quests::ListAsset) + ".json");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    out << QuestListText(city::DefaultLayout()) << '\n';
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- templates

namespace {

template <class Point>
void BuildPoint(GameObject& root, const engine::Color& color, float columnHeight, float columnWidth = 0.3f) {
    root.SetLayer(Layers::QwestPoints);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(1);
    trigger->SetIsTrigger(true);
    root.AddComponent<Point>();
    const auto material = assets::Material(std::string("Quest") + std::string(root.name()), color);
    assets::AddVisual(root, "Ring", assets::Shape::Cylinder, material, {0, 0.02f, 0}, {2, 0.04f, 2});
    GameObject* column = assets::AddVisual(root, "Column", assets::Shape::Cylinder, material, {0, columnHeight / 2, 0},
                                           {columnWidth, columnHeight, columnWidth});
    // A marker of light, not a pillar: it throws no shadow over the streets.
    column->GetComponent<engine::MeshRenderer>()->shadowCastingMode = engine::ShadowCastingMode::Off;
}

}  // namespace

void RegisterQuestTemplates() {
    engine::Templates::Register(std::string(Quests::StartTemplate), [](GameObject& root) {
        // A beam over the roofs (the tallest buildings stand 64 m), seen from streets away.
        BuildPoint<Q::QwestStart>(root, {0.2f, 0.9f, 0.3f, 0.6f}, 80, 1.2f);
    });
    engine::Templates::Register(std::string(Quests::PointTemplate), [](GameObject& root) {
        BuildPoint<Q::QwestPoint>(root, {1, 0.85f, 0.1f, 0.6f}, 3);
    });
    engine::Templates::Register(std::string(Quests::VehiclePointTemplate), [](GameObject& root) {
        BuildPoint<Q::QwestVehiclePoint>(root, {0.2f, 0.6f, 1, 0.5f}, 3);
    });
}

// ---------------------------------------------------------------- the scene's part

void BuildQuests() {
    auto* canvasObject = GameObject::Create(std::string(Quests::Canvas));
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(12);
    auto* timerObject = GameObject::Create("TimerText", canvasObject->transform());
    auto* timerRect = timerObject->AddComponent<engine::RectTransform>();
    timerRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    timerRect->SetPivot({0.5f, 1});
    timerRect->SetSizeDelta({200, 50});
    timerRect->SetAnchoredPosition({0, -20});
    auto* timerText = timerObject->AddComponent<engine::Text>();
    timerText->SetFontSize(36);
    timerText->fontStyle = engine::FontStyle::Bold;
    timerText->alignment = engine::TextAnchor::MiddleCenter;
    timerText->SetColor({1, 0.9f, 0.3f, 1});
    timerText->SetRaycastTarget(false);
    timerObject->SetActive(false);

    GameObject::Create("QwestTimer")->AddComponent<Q::QwestTimerManager>()->TimerText = timerText;
    auto* music = GameObject::Create("BackgroundMusic")->AddComponent<Game::BackgroundMusic>();
    music->TimeQuestClip = engine::Resources::LoadAudioClip("Sounds/QwestTimerLoop");
    GameObject::Create("DialogManager")->AddComponent<Game::Missions::DialogManager>();
    GameObject::Create("QwestCompletePanel")->AddComponent<Q::QwestCompletePanel>();

    auto* marks = GameObject::Create(std::string(Quests::MarksList));
    for (int i = 0; i < Quests::MarkCount; ++i)
        GameObject::Create("Mark" + std::to_string(i + 1), marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
    auto* targetMark = GameObject::Create("QuestTargetMark")->AddComponent<Game::UI::MarkForMiniMap>();
    targetMark->Color = {1, 0.85f, 0.1f, 1};

    auto* arrowObject = GameObject::Create("QwestArrow");
    assets::AddVisual(*arrowObject, "Pointer", assets::Shape::Cube, assets::Material("QuestArrow", {1, 0.85f, 0.1f, 1}),
                      {0, 0, 0.2f}, {0.15f, 0.15f, 0.6f});
    auto* arrow = arrowObject->AddComponent<Q::DirectionArrow>();

    auto* hub = GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
    hub->QwestArrow = arrow;
    hub->SerializedQwests = std::string(Quests::ListAsset);
    hub->MMMark = targetMark;
    hub->MapMarksListTransform = marks->transform();
    hub->QwestStartPrefab = engine::Templates::Find(Quests::StartTemplate);
    hub->QwestPointPrefab = engine::Templates::Find(Quests::PointTemplate);
    hub->QwestVehiclePointPrefab = engine::Templates::Find(Quests::VehiclePointTemplate);
}

}  // namespace content
