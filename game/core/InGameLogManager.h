#pragma once
// The on-screen message log: money, experience, items, quests and others by message type.
//
// Built so far: the message types with their format texts and colours, and the queue callers
// fill; the panel that shows them comes with the message log.

#include <deque>
#include <string>

#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

enum class MessageType : int {
    Money = 0,
    HealthPack = 1,
    Item = 2,
    Bullets = 3,
    QuestItem = 4,
    QuestStart = 5,
    QuestFinished = 6,
    QuestFailed = 7,
    SitInCar = 8,
    AddQuestTime = 9,
    RadioName = 10,
    Energy = 11,
    Experience = 12,
    Gems = 13,
    Collect = 14,
};

constexpr auto EnumTableOf(MessageType) {
    using T = MessageType;
    return engine::MakeEnumTable<T>("Game.MessageType", {
        {"Money", T::Money}, {"HealthPack", T::HealthPack}, {"Item", T::Item}, {"Bullets", T::Bullets},
        {"QuestItem", T::QuestItem}, {"QuestStart", T::QuestStart}, {"QuestFinished", T::QuestFinished},
        {"QuestFailed", T::QuestFailed}, {"SitInCar", T::SitInCar}, {"AddQuestTime", T::AddQuestTime},
        {"RadioName", T::RadioName}, {"Energy", T::Energy}, {"Experience", T::Experience}, {"Gems", T::Gems},
        {"Collect", T::Collect},
    });
}

class InGameLogManager : public engine::Behaviour {
public:
    struct Message {
        MessageType Type = MessageType::Item;
        std::string Text;
    };
    std::deque<Message> Queue;

    // The kind's format ("'{0}' failed!", {0} standing for the registered text) and colour.
    static const char* FormatOf(MessageType type);
    static engine::Color ColorOf(MessageType type);
    // The message as shown: the kind's format with its text.
    static std::string Shown(const Message& message);

    // Throws "InGameLogManager is not initialized" when none was created.
    static InGameLogManager* Instance() { return instance.Get(); }
    static InGameLogManager* Registered() { return instance.Registered(); }

    void RegisterNewMessage(MessageType messageType, const std::string& specificString) {
        Queue.push_back({messageType, specificString});
    }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<InGameLogManager> instance;
};

}  // namespace Game
