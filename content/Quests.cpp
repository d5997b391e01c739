/*
 * Turns the city's quest anchors into the shipped missions and builds the scene objects that run
 * them. Missions are first authored as a tree of nodes in a separate scene, which BuildQuestList
 * loads, lets the maker convert into a flat list, and unloads again; QuestListText and
 * WriteQuestList print that list as JSON. The Game scene goes the other way: BuildQuests gives its
 * hub only the list asset's name, along with the templates, marks and arrow.
 * RegisterQuestTemplates has to run before either path, since both look up by name what it
 * registers.
 */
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
#include "game/missions/QwestMaker.h"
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
    // The dialog travels as JSON text because the nodes' dialog fields are strings; the lines keep
    // the order they are given in, which is the order they are spoken.
    Game::Missions::Dialog dialog;
    dialog.DialogName = name;
    for (const auto& [actor, line] : lines) dialog.Replics.push_back({actor, line});
    return engine::PrintJson(engine::ToJson(dialog));
}

// Unit vector on the ground plane for a yaw in degrees: 0 gives +Z and 90 gives +X, so the yaw
// grows from +Z towards +X. The height is always 0, so offsets built from it keep the start's
// height.
Vector3 Forward(float yaw) {
    const float r = yaw * 3.14159265f / 180.0f;
    return {std::sin(r), 0, std::cos(r)};
}

// The anchor's position, or the origin when the city lacks it.
struct Spot {
    // These defaults double as the fallback for a missing anchor: the origin, facing +Z.
    Vector3 position{0};
    float yaw = 0;
};
Spot AnchorSpot(const city::Layout& layout, const std::string& name) {
    // A missing anchor is not an error here; the mission is still built, so a wrong anchor name
    // shows up as a mission standing at the origin.
    const auto* a = layout.FindAnchor("QuestStarts", name);
    return a ? Spot{a->position, a->yaw} : Spot{};
}

// Along the sidewalk from the start: back along the street, away from the junction ahead.
Vector3 Along(const Spot& s, float metres) { return s.position - Forward(s.yaw) * metres; }

// The junction nearest a point: on the road, where cars are driven to.
Vector3 NearestJunction(const city::Layout& layout, const Vector3& p) {
    // Starting from the point itself means a layout with no connected junction returns p unchanged
    // instead of failing.
    Vector3 best = p;
    float bestD = 1e30f;
    for (const auto& j : layout.junctions) {
        const float d = engine::Vec3::Distance(j.position, p);
        // The index comes from the element's address, so j must stay a reference into
        // layout.junctions; a copy would break the subtraction. Junctions of degree 0 have no
        // street attached and are skipped, as no car could be driven there. On equal distances the
        // earlier junction wins.
        if (d < bestD && layout.Degree(static_cast<int>(&j - &layout.junctions[0])) > 0) {
            bestD = d;
            best = j.position;
        }
    }
    return best;
}

// The start anchor nearest the player start: where the first mission begins.
std::string NearestStart(const city::Layout& layout) {
    // Without a PlayerStart anchor distances are measured from the origin, and without any
    // QuestStarts anchor the result is the name "QuestStart1", which AnchorSpot then resolves to
    // its fallback.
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

// ---------------------------------------------------------------- the node tree

namespace N = Game::GlobalComponent::Qwest;

// A task node under the mission node, at `at` (its point when it has one).
template <class Node>
Node* TaskAt(GameObject* mission, const std::string& name, const std::string& text, const Vector3& at) {
    // The object is parented to the mission first and positioned afterwards, so `at` is the
    // point's final place and not an offset from the mission's start.
    GameObject* go = GameObject::Create(name, mission->transform());
    go->transform()->SetPosition(at);
    auto* node = go->AddComponent<Node>();
    node->TaskText = text;
    return node;
}

// Links the task nodes in child order: each one's NextTask is the following node, its PrevTask
// the one before.
void Chain(const std::vector<N::TaskNode*>& nodes) {
    // The first node's PrevTask and the last node's NextTask are left as they were, which marks
    // the two ends of the mission. A single node gets no links at all.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + 1 < nodes.size()) nodes[i]->NextTask = nodes[i + 1];
        if (i > 0) nodes[i]->PrevTask = nodes[i - 1];
    }
}

// Sets up what the missions have in common; callers change the defaults afterwards. `mark` is the
// child index in `marks`, so the mark objects must exist before any mission is made, and the index
// has to stay below Quests::MarkCount.
N::QwestNode* MissionNode(engine::Transform* parent, const std::string& name, const std::string& title, const Spot& start,
                          engine::Transform* marks, int mark) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(start.position);
    auto* node = go->AddComponent<N::QwestNode>();
    node->QwestTitle = title;
    node->AdditionalPointRadius = 0.5f;
    node->MMMark = marks->GetChild(mark)->GetComponent<Game::UI::MarkForMiniMap>();
    node->ShowQwestCompletePanel = true;
    return node;
}

// The shipped missions as nodes under `container`, their marks the children of `marks`.
void BuildQuestNodes(const city::Layout& layout, engine::Transform* container, engine::Transform* marks) {
    // Starts in anchor order, the first mission at the one nearest the player start.
    std::vector<std::string> starts;
    // The nearest start is moved to the front and the rest keep anchor order. With anchors A, B, C
    // and B nearest, the list is B, A, C and is then padded with B to five: B, A, C, B, B. The
    // padding keeps starts[4] valid in a small city, at the price of missions sharing a start.
    const std::string first = NearestStart(layout);
    starts.push_back(first);
    for (const auto& a : layout.anchors)
        if (a.group == "QuestStarts" && a.name != first) starts.push_back(a.name);
    while (starts.size() < 5) starts.push_back(first);

    // A walk to two points; its sub-mission waits for it.
    const Spot s1 = AnchorSpot(layout, starts[0]);
    auto* firstSteps = MissionNode(container, "FirstSteps", "First steps", s1, marks, 0);
    firstSteps->StartDialog = DialogText("FirstStepsStart", {{"Dispatcher", "New in town? Walk the block and learn the streets."},
                                                             {"Hero", "On my way."}});
    firstSteps->EndDialog = DialogText("FirstStepsEnd", {{"Dispatcher", "Good. I may have real work for you."}});
    {
        GameObject* m = firstSteps->gameObject();
        // Positive metres lead back from the start and negative ones ahead of it. For a start at z
        // = 0 with yaw 0 this point lies at z = -25 and the next at z = 15, so the second leg is
        // 40 m and passes the start.
        auto* a = TaskAt<N::ReachPointTaskNode>(m, "Walk", "Walk down the street", Along(s1, 25));
        a->DialogData = DialogText("FirstStepsWalk", {{"Dispatcher", "Follow the arrow."}});
        auto* b = TaskAt<N::ReachPointTaskNode>(m, "Back", "Come back to the corner", Along(s1, -15));
        b->AdditionalPointRadius = 1;
        Chain({a, b});
    }
    firstSteps->Rewards.MoneyReward = 500;
    firstSteps->Rewards.ExperienceReward = 200;
    firstSteps->Rewards.ItemRewardID = 201;  // Rounds9mm
    firstSteps->Rewards.RelationRewards = {{Faction::Police, 10}, {Faction::Gang, -5}};

    // Steal a car, drive it to a junction, leave it at the next one.
    const Spot s2 = AnchorSpot(layout, starts[1]);
    // Parented to FirstSteps and not to the container: the nesting is what makes it a sub-mission.
    auto* courier = MissionNode(firstSteps->transform(), "Courier", "Courier", s2, marks, 1);
    courier->StartDialog = DialogText("CourierStart", {{"Dispatcher", "Take any car and bring it where I tell you."}});
    {
        GameObject* m = courier->gameObject();
        auto* steal = TaskAt<N::StealAVehicleTaskNode>(m, "Steal", "Get into a car", s2.position);
        steal->VehicleType = Game::VehicleType::Car;
        // The point 60 m back lies on the sidewalk, so it is snapped to a connected junction that
        // a car can reach.
        const Vector3 junction = NearestJunction(layout, Along(s2, 60));
        auto* drive = TaskAt<N::DriveToPointTaskNode>(m, "Drive", "Drive to the junction", junction);
        drive->PointRadius = 6;
        drive->VehicleType = Game::VehicleType::Car;
        drive->DialogData = DialogText("CourierDrive", {{"Dispatcher", "Keep it in one piece."}});
        // The drop is sought 100 m to the side of the first junction and snapped again. With yaw 0
        // the offset is Forward(90) * 100, that is 100 m along +X.
        auto* leave = TaskAt<N::LeaveACarAtPointTaskNode>(m, "Leave", "Leave the car at the drop",
                                                          NearestJunction(layout, junction + Forward(s2.yaw + 90) * 100.0f));
        leave->PointRadius = 6;
        leave->LeaveRange = 12;
        leave->VehicleType = Game::VehicleType::Car;
        leave->AtPointDialog = DialogText("CourierDrop", {{"Dispatcher", "That's the spot. Get out and walk away."}});
        Chain({steal, drive, leave});
    }
    courier->Rewards.MoneyReward = 20;
    // Makes the 20 above an amount of gems instead of money, hence the small number beside the
    // other missions' rewards.
    courier->Rewards.RewardInGems = true;
    courier->Rewards.ExperienceReward = 400;
    courier->Rewards.ItemRewardID = 102;  // Glock
    courier->Rewards.RelationRewards = {{Faction::Mafia, 5}, {Faction::Police, -2}};

    // Two points walked three times over.
    const Spot s3 = AnchorSpot(layout, starts[2]);
    auto* patrol = MissionNode(container, "Patrol", "Night patrol", s3, marks, 2);
    {
        GameObject* m = patrol->gameObject();
        auto* a = TaskAt<N::ReachPointTaskNode>(m, "Near", "Check the near corner", Along(s3, 20));
        auto* b = TaskAt<N::ReachPointTaskNode>(m, "Far", "Check the far corner", Along(s3, -20));
        // The counter closes the loop: reached after Near and Far, it sends the player back to
        // Near through ReturnTask until its three rounds are done. ReturnTask is separate from the
        // chain, so Near still has no PrevTask.
        auto* counter = TaskAt<N::CounterTaskNode>(m, "Rounds", "Patrol rounds", s3.position);
        counter->Counts = 3;
        counter->ReturnTask = a;
        counter->DialogData = DialogText("PatrolRound", {{"Sergeant", "Another round."}});
        Chain({a, b, counter});
    }
    patrol->Rewards.ExperienceReward = 300;
    patrol->Rewards.RelationRewards = {{Faction::Civilian, 3}, {Faction::Police, 5}};
    // Overrides the true that MissionNode sets, so it has to come after that call.
    patrol->ShowQwestCompletePanel = false;

    // A run against the clock; the second point adds time.
    const Spot s4 = AnchorSpot(layout, starts[3]);
    auto* rush = MissionNode(container, "Rush", "Rush hour", s4, marks, 3);
    rush->TimerValue = 45;
    rush->StartDialog = DialogText("RushStart", {{"Courier", "The package must arrive before the bell!"}});
    {
        GameObject* m = rush->gameObject();
        auto* a = TaskAt<N::ReachPointTaskNode>(m, "Kiosk", "Run to the kiosk", Along(s4, 40));
        auto* b = TaskAt<N::ReachPointTaskNode>(m, "Back", "Run back", Along(s4, -10));
        // Added to the mission's own 45, this gives the run 75 in all.
        b->AdditionalTimer = 30;
        Chain({a, b});
    }
    rush->Rewards.MoneyReward = 1000;
    rush->Rewards.ExperienceReward = 150;

    // Papers the gang carries: each gang member killed drops one, walked over to collect it.
    const Spot s5 = AnchorSpot(layout, starts[4]);
    auto* papers = MissionNode(container, "Papers", "Gang papers", s5, marks, 4);
    papers->StartDialog = DialogText("PapersStart", {{"Detective", "The gang carries our papers. Take them back."}});
    {
        // A lone task: the chain call below leaves both its links unset, so the mission is over
        // when the three items are collected.
        auto* a = TaskAt<N::CollectItemTaskNode>(papers->gameObject(), "Documents", "Collect the gang's documents", s5.position);
        a->ItemCount = 3;
        a->QwestPickupType = Q::QwestPickupType::Documents;
        a->TagetFaction = Faction::Gang;
        Chain({a});
    }
    papers->Rewards.MoneyReward = 800;
    papers->Rewards.RelationRewards = {{Faction::Police, 5}, {Faction::Gang, -10}};
}

// Hands the layout to BuildAuthoring, whose signature as a scene builder has no room for it. It
// does not own the layout and is set just for the duration of the load in BuildQuestList; when
// null, the builder falls back to the default city.
const city::Layout* authoredLayout = nullptr;

// The authoring scene: a hub with the mark list and the maker, its first child the missions.
void BuildAuthoring(engine::Scene&) {
    // The order matters: the marks are created before the missions, which pick them by child
    // index, and "Qwests" is made as the maker's first child, where the missions are expected.
    auto* hubObject = GameObject::Create("GameEventManager");
    hubObject->AddComponent<Game::Missions::GameEventManager>();
    auto* marks = GameObject::Create(std::string(Quests::MarksList), hubObject->transform());
    for (int i = 0; i < Quests::MarkCount; ++i)
        GameObject::Create("Mark" + std::to_string(i + 1), marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
    auto* maker = GameObject::Create("QwestMaker", hubObject->transform());
    maker->AddComponent<N::QwestMaker>();
    auto* container = GameObject::Create("Qwests", maker->transform());
    BuildQuestNodes(authoredLayout ? *authoredLayout : city::DefaultLayout(), container->transform(), marks->transform());
}

}  // namespace

// Runs the whole authoring round trip. The result is empty when the maker is not found or its
// Rebuild returns false, while an exception from Rebuild reaches the caller, so callers must
// handle both.
std::vector<QwestPtr> BuildQuestList(const city::Layout& layout) {
    // The pointer is cleared right after the load, so this relies on the scene's builder running
    // inside LoadScene; a deferred builder would find null and use the default city.
    authoredLayout = &layout;
    engine::SceneManager::LoadScene(Quests::AuthoringScene, engine::LoadSceneMode::Additive);
    authoredLayout = nullptr;
    engine::Scene* scene = engine::SceneManager::GetSceneByName(Quests::AuthoringScene);
    GameObject* makerObject = GameObject::Find("GameEventManager/QwestMaker");
    auto* maker = makerObject ? makerObject->GetComponent<N::QwestMaker>() : nullptr;
    std::vector<QwestPtr> list;
    // An exception is kept until the scene has been unloaded, so a failed rebuild does not leave
    // the authoring objects beside the other scenes.
    std::exception_ptr failed;
    try {
        if (maker && maker->Rebuild()) list = maker->Qwests;
    } catch (...) {
        failed = std::current_exception();
    }
    // The list holds shared pointers copied from the maker, so the missions outlive the maker that
    // goes away with the scene.
    if (scene) engine::SceneManager::UnloadSceneAsync(Quests::AuthoringScene);
    if (failed) std::rethrow_exception(failed);
    return list;
}

std::string QuestListText(const city::Layout& layout) { return engine::PrintJson(engine::ToJson(BuildQuestList(layout))); }

bool WriteQuestList(const std::string& dataFolder, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(dataFolder) / (std::string(Quests::ListAsset) + ".json");
    // The error code only keeps create_directories from throwing; a folder that could not be made
    // shows up as a failed open just below.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    std::vector<QwestPtr> list;
    // Link errors in the mission tree arrive as exceptions; here they become the message handed
    // back through `error`.
    try {
        list = BuildQuestList(city::DefaultLayout());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // A missing maker or a refused rebuild yields an empty list without an exception, so it needs
    // its own check to avoid shipping a list with no missions.
    if (list.empty()) {
        error = "the mission tree built no missions";
        return false;
    }
    // The engine's JSON writer: the list is a bare array (the profile form would wrap it).
    out << engine::PrintJson(engine::ToJson(list)) << '\n';
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- templates

namespace {

// Common body of the three point templates; Point is the component that gives the marker its
// behaviour. The sphere is a trigger, so it reports who enters without blocking them, and the
// ring's width of 2 matches the diameter of its radius 1. The column is centred at half its height
// so that it stands on the ground: the start's 80 m beam has its centre at 40.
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

// Only stores the builders under their names. It must precede BuildQuestList, which loads the
// authoring scene by name, and BuildQuests, which looks the templates up.
void RegisterQuestTemplates() {
    engine::SceneManager::Register(std::string(Quests::AuthoringScene), Quests::AuthoringSceneIndex, BuildAuthoring);
    engine::Templates::Register(std::string(Quests::StartTemplate), [](GameObject& root) {
        // A beam over the roofs (the tallest buildings stand 64 m), seen from streets away.
        BuildPoint<Q::QwestStart>(root, {0.2f, 0.9f, 0.3f, 0.6f}, 80, 1.2f);
    });
    engine::Templates::Register(std::string(Quests::PointTemplate), [](GameObject& root) {
        BuildPoint<Q::QwestPoint>(root, {1, 0.85f, 0.1f, 0.6f}, 3);
    });
    // Same size as the point on foot, told apart by its blue colour and its own component.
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
    // Anchors and pivot both sit at the top centre, so the -20 below hangs the text 20 units under
    // the screen's top edge at any resolution.
    timerRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    timerRect->SetPivot({0.5f, 1});
    timerRect->SetSizeDelta({200, 50});
    timerRect->SetAnchoredPosition({0, -20});
    auto* timerText = timerObject->AddComponent<engine::Text>();
    timerText->SetFontSize(36);
    timerText->fontStyle = engine::FontStyle::Bold;
    timerText->alignment = engine::TextAnchor::MiddleCenter;
    timerText->SetColor({1, 0.9f, 0.3f, 1});
    // Decoration only: without this the text's rectangle could catch taps meant for what lies
    // beneath it.
    timerText->SetRaycastTarget(false);
    // Hidden from the start, as no timed mission is running yet; the timer manager below holds the
    // text and can reach it while inactive.
    timerObject->SetActive(false);

    GameObject::Create("QwestTimer")->AddComponent<Q::QwestTimerManager>()->TimerText = timerText;
    auto* music = GameObject::Create("BackgroundMusic")->AddComponent<Game::BackgroundMusic>();
    music->TimeQuestClip = engine::Resources::LoadAudioClip("Sounds/QwestTimerLoop");
    GameObject::Create("DialogManager")->AddComponent<Game::Missions::DialogManager>();
    GameObject::Create("QwestCompletePanel")->AddComponent<Q::QwestCompletePanel>();

    // Mirrors the mark list of the authoring scene in root name, child names and count. Keep the
    // two loops in step, or a mission's mark there has no counterpart here.
    auto* marks = GameObject::Create(std::string(Quests::MarksList));
    for (int i = 0; i < Quests::MarkCount; ++i)
        GameObject::Create("Mark" + std::to_string(i + 1), marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
    // Kept outside the list above, so it is not one of the missions' own marks; it shares its
    // yellow with the quest points and the arrow.
    auto* targetMark = GameObject::Create("QuestTargetMark")->AddComponent<Game::UI::MarkForMiniMap>();
    targetMark->Color = {1, 0.85f, 0.1f, 1};

    // The pointer is a cube stretched and shifted along +Z, reaching from about -0.1 to 0.5, so
    // the object's forward axis is the direction it shows.
    auto* arrowObject = GameObject::Create("QwestArrow");
    assets::AddVisual(*arrowObject, "Pointer", assets::Shape::Cube, assets::Material("QuestArrow", {1, 0.85f, 0.1f, 1}),
                      {0, 0, 0.2f}, {0.15f, 0.15f, 0.6f});
    auto* arrow = arrowObject->AddComponent<Q::DirectionArrow>();

    // Created last because its fields point at the arrow, marks and templates made before it.
    // SerializedQwests receives the asset's name, not the JSON itself, so the Game scene uses the
    // list as last written and not a fresh build.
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
