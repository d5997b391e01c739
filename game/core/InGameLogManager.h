#pragma once
// The on-screen message log: money, experience, items, quests and others by message type.
//
// Parts register a message with a type and a text; the manager formats and colours it by type,
// queues it, and shows the queue one message at a time, at least StartedShowTime apart, keeping
// fewer than MaxMessageCount on screen. Nothing drops a queued message.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/RectTransform.h"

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
    const engine::Template* TextSample = nullptr;          // one message (a UI text), pooled
    engine::Ptr<engine::GameObject> InGameLogPanel;         // parent of the messages
    engine::Ptr<engine::RectTransform> StartTextPosition;  // where a message appears
    int MaxMessageCount = 4;
    float StartedShowTime = 0.5f;  // seconds between two messages appearing
    float MessageLifeTime = 3;     // seconds a message stays

    // Throws "InGameLogManager is not initialized" when none was created.
    static InGameLogManager* Instance() { return instance.Get(); }
    static InGameLogManager* Registered() { return instance.Registered(); }

    // Every message registered, in order (the last 32), so a scene can be checked.
    struct Message {
        MessageType Type = MessageType::Item;
        std::string Text;
    };
    std::deque<Message> Queue;

    // The type's format ("'{0}' failed!", {0} standing for the registered text) and colour.
    static const char* FormatOf(MessageType type);
    static engine::Color ColorOf(MessageType type);
    // The message as shown: the type's format with its text in place of {0}.
    static std::string Shown(const Message& message);

    // Queues a message; it appears when its turn comes.
    void RegisterNewMessage(MessageType messageType, const std::string& specificString);
    // Game time is later than the last appearance + StartedShowTime.
    bool LogFree() const;

    // Queued, not yet shown; shown, oldest first.
    const std::vector<engine::Ptr<engine::GameObject>>& Queued() const { return messageStack; }
    const std::vector<engine::Ptr<engine::GameObject>>& Shown() const { return showedMessage; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void Update() override;

private:
    engine::Coroutine RemoveLater(engine::Ptr<engine::GameObject> message);
    void Remove(engine::GameObject* message);

    double lastMessageShowedTime = -1e9;
    std::vector<engine::Ptr<engine::GameObject>> messageStack;
    std::vector<engine::Ptr<engine::GameObject>> showedMessage;
    std::unordered_map<engine::Ptr<engine::GameObject>, engine::CoroutineHandle> removals;
    static inline engine::SceneSingleton<InGameLogManager> instance;
};

}  // namespace Game
