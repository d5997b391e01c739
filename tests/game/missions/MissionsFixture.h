#pragma once
// A small world for the missions: the game's content registered, a preference store of its own,
// and a scene with the pools, the hub (with the real point templates), the timer, the message
// log, the dialogs, the completion panel, the mark list, the player values and a walker: a
// kinematic body carrying the player's sensor and marker colliders, moved by placement. Quest
// lists are registered as text assets, so the hub reads them as it reads the shipped one.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Quests.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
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
#include "game/player/CharacterSensor.h"
#include "game/core/MarkForMiniMap.h"
#include "support/GameTest.h"
#include "support/Yard.h"

namespace missions_test {

namespace Q = Game::GlobalComponent::Qwest;
using Game::Missions::GameEventManager;
using engine::GameObject;
using engine::Vector3;

class MissionsTest : public skyline_test::GameTest {
protected:
    static constexpr const char* ListPath = "Test/QuestList";

    void SetUp() override {
        GameTest::SetUp();
        Game::GameManager::ShowDebugs = false;
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::Resources::ClearRegistered();
    }

    // Loads the yard with `listText` as the quest list (none: the path is left empty) and
    // `extra` built before the hub; then waits for the deferred read.
    void LoadYard(const std::optional<std::string>& listText, std::function<void(GameEventManager&)> extra = {},
                  bool waitForRead = true) {
        if (listText) engine::Resources::RegisterText(ListPath, *listText);
        const bool hasList = listText.has_value();
        skyline_test::LoadTestScene("QuestYardTest", 92, [hasList, extra] {
            GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
            auto* values = GameObject::Create("PlayerInfoManager")->AddComponent<Game::Economy::PlayerInfoManager>();
            (void)values;
            GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
            GameObject::Create("FactionsManager")->AddComponent<Game::Factions::FactionsManager>();
            auto* timerText = GameObject::Create("TimerText")->AddComponent<engine::Text>();
            timerText->gameObject()->SetActive(false);
            GameObject::Create("QwestTimer")->AddComponent<Q::QwestTimerManager>()->TimerText = timerText;
            GameObject::Create("InGameLog")->AddComponent<Game::InGameLogManager>();
            GameObject::Create("PointSounds")->AddComponent<Game::PointSoundManager>()->AudioClips.push_back(
                {"QwestFailed", nullptr, nullptr, 1, Game::TypeOfSound::None});
            GameObject::Create("DialogManager")->AddComponent<Game::Missions::DialogManager>();
            GameObject::Create("QwestCompletePanel")->AddComponent<Q::QwestCompletePanel>();
            auto* marks = GameObject::Create("Marks");
            for (int i = 0; i < 3; ++i) GameObject::Create("Mark", marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
            auto* arrow = GameObject::Create("Arrow")->AddComponent<Q::DirectionArrow>();
            auto* hub = GameObject::Create("GameEventManager")->AddComponent<GameEventManager>();
            hub->SerializedQwests = hasList ? ListPath : "";
            hub->MapMarksListTransform = marks->transform();
            hub->QwestArrow = arrow;
            hub->MMMark = GameObject::Create("TargetMark")->AddComponent<Game::UI::MarkForMiniMap>();
            hub->QwestStartPrefab = engine::Templates::Find(content::Quests::StartTemplate);
            hub->QwestPointPrefab = engine::Templates::Find(content::Quests::PointTemplate);
            hub->QwestVehiclePointPrefab = engine::Templates::Find(content::Quests::VehiclePointTemplate);
            if (extra) extra(*hub);
            // The walker: a kinematic body far from everything, with the player's two colliders.
            auto* walker = GameObject::Create("Walker");
            walker->transform()->SetPosition({0, -500, 0});
            walker->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            for (const char* part : {"Sensor", "Source"}) {
                auto* child = GameObject::Create(part, walker->transform());
                child->SetLayer(content::Layers::CollisionSensor);
                auto* sphere = child->AddComponent<engine::SphereCollider>();
                sphere->SetRadius(0.5f);
                sphere->SetIsTrigger(true);
                if (std::string(part) == "Sensor") child->AddComponent<Game::Players::CharacterSensor>();
                else child->AddComponent<Game::Players::CharacterSource>();
            }
        });
        if (waitForRead) WaitForRead();
    }
    // The deferred read runs 5 s of game time after the start.
    void WaitForRead() { Frames(251); }

    GameEventManager* hub() { return GameEventManager::Instance(); }
    Q::QwestTimerManager* timer() { return Q::QwestTimerManager::Instance(); }
    Game::InGameLogManager* messages() { return Game::InGameLogManager::Instance(); }
    Q::Qwest* qwest(const std::string& name) { return hub()->FindQwest(name); }
    GameObject* walker() { return GameObject::Find("Walker"); }

    // A showing dialog stops game time until it is closed: the player closes every one that
    // opened (tests that look at the dialogs themselves tap through them).
    static void CloseDialogs() {
        auto* dialogs = Game::Missions::DialogManager::Instance();
        for (int i = 0; i < 16 && dialogs->Showing(); ++i) dialogs->ExitFromDialog();
    }
    // The walker placed at p for a physics step or two; the dialogs that open on the way closed.
    void WalkTo(const Vector3& p) {
        CloseDialogs();
        walker()->transform()->SetPosition(p);
        Frames(2);
        CloseDialogs();
    }
    void WalkAway() { WalkTo({0, -500, 0}); }

    // The message log's texts, in order.
    std::vector<std::string> LogTexts() {
        std::vector<std::string> out;
        for (const auto& m : messages()->Queue) out.push_back(Game::InGameLogManager::Shown(m));
        return out;
    }
    bool Logged(const std::string& text) {
        for (const auto& t : LogTexts())
            if (t == text) return true;
        return false;
    }
};

// Builds lists in code and writes them in the list's form.
struct ListBuilder {
    std::vector<std::shared_ptr<Q::Qwest>> list;

    std::shared_ptr<Q::Qwest> Add(const std::string& name, std::vector<std::shared_ptr<Q::BaseTask>> tasks,
                                  const Vector3& start = {0, 0, 0}) {
        auto q = std::make_shared<Q::Qwest>();
        q->Name = name;
        q->QwestTitle = name + " title";
        q->StartPosition = start;
        q->TasksList = std::move(tasks);
        for (std::size_t i = 0; i < q->TasksList.size(); ++i) {
            if (i + 1 < q->TasksList.size()) q->TasksList[i]->NextTask = q->TasksList[i + 1];
            if (i > 0) q->TasksList[i]->PrevTask = q->TasksList[i - 1];
        }
        list.push_back(q);
        return q;
    }
    std::string Text() const { return engine::PrintJson(engine::ToJson(list)); }
};

template <class T>
std::shared_ptr<T> MakeTask(const std::string& text = "task") {
    auto t = std::make_shared<T>();
    t->TaskText = text;
    return t;
}

inline std::shared_ptr<Q::ReachPointTask> Point(const Vector3& p, const std::string& text = "go") {
    auto t = MakeTask<Q::ReachPointTask>(text);
    t->PointPosition = p;
    return t;
}

}  // namespace missions_test
