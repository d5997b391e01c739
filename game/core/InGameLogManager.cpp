/*
 * Carries each message from registration to removal through two lists of pooled text copies.
 * Registering fills a copy and parks it, inactive, at the end of the waiting list; Update moves
 * the front one to the shown list and starts its removal timer. A shown copy leaves when its timer
 * ends or when the screen limit pushes out the oldest, and both ways go through Remove, which
 * clears the bookkeeping before the pool gets the copy back.
 */
#include "game/core/InGameLogManager.h"

#include "engine/base/Strings.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "game/core/PoolManager.h"

namespace Game {

namespace {
struct Look {
    const char* format;
    engine::Color color;
};
Look LookOf(MessageType type) {
    switch (type) {
        case MessageType::Money: return {"{0}$", {0.8f, 1, 0.8f, 1}};
        case MessageType::HealthPack: return {"+{0}HP", {1, 0.8f, 0.8f, 1}};
        case MessageType::Item: return {"{0}", {0.7f, 0.4f, 0.7f, 1}};
        case MessageType::Bullets: return {"{0} ammo", {0.8f, 0.8f, 0.8f, 1}};
        case MessageType::QuestItem: return {"{0}", {0.8f, 0.8f, 1, 1}};
        case MessageType::QuestStart: return {"'{0}' starting.", {1, 1, 0.8f, 1}};
        case MessageType::QuestFinished: return {"'{0}' complete!", {1, 1, 0.8f, 1}};
        case MessageType::QuestFailed: return {"'{0}' failed!", {1, 0, 0, 1}};
        case MessageType::SitInCar: return {"{0}", {1, 0.8f, 0.1f, 1}};
        case MessageType::AddQuestTime: return {"+{0} seconds", {1, 0.5f, 0.5f, 1}};
        case MessageType::RadioName: return {"{0}", {0, 0.5f, 1, 1}};
        case MessageType::Energy: return {"+{0} stamina", {1, 0.5f, 1, 1}};
        case MessageType::Experience: return {"+{0} EXP", {0, 0.8f, 0, 1}};
        case MessageType::Gems: return {"+{0} Gems", {1, 1, 1, 1}};
        case MessageType::Collect: return {"+{0}", {1, 1, 1, 1}};
    }
    // Reached only by a value outside the enum: the bare text in white.
    return {"{0}", {1, 1, 1, 1}};
}
}  // namespace

const char* InGameLogManager::FormatOf(MessageType type) { return LookOf(type).format; }

std::string InGameLogManager::Shown(const Message& message) {
    // The registered text goes in as it is (braces in it are not format items).
    return engine::Replace(FormatOf(message.Type), "{0}", message.Text);
}

engine::Color InGameLogManager::ColorOf(MessageType type) { return LookOf(type).color; }

void InGameLogManager::RegisterNewMessage(MessageType messageType, const std::string& specificString) {
    Queue.push_back({messageType, specificString});
    // Trims only the record of registered messages; the copies waiting to be shown are in
    // messageStack and are not touched.
    if (Queue.size() > 32) Queue.pop_front();
    // Without a sample the message is still recorded above, but nothing will appear.
    if (!TextSample) return;
    engine::GameObject* message = PoolManager::Instance()->GetFromPool(*TextSample);
    if (!message) return;
    if (auto* panel = InGameLogPanel.get()) message->transform()->SetParent(panel->transform(), false);
    message->transform()->SetLocalScale(engine::Vector3(1));
    if (auto* text = message->GetComponent<engine::Text>()) {
        text->SetText(Shown({messageType, specificString}));
        text->SetColor(ColorOf(messageType));
    }
    // Stays hidden until Update gives it its turn.
    message->SetActive(false);
    messageStack.emplace_back(message);
}

// The initial time of -1e9 lets the first message through at once. After one shown at 10.0 with a
// gap of 0.5, the next must wait until the time is past 10.5.
bool InGameLogManager::LogFree() const { return engine::Time::timeAsDouble() > lastMessageShowedTime + StartedShowTime; }

void InGameLogManager::Update() {
    // Copies that went back to their pool behind our back are no longer ours.
    std::erase_if(messageStack, [](const engine::Ptr<engine::GameObject>& m) { return !m; });
    if (!messageStack.empty() && LogFree()) {
        // Copied, not referenced, because the erase below destroys the front element.
        engine::Ptr<engine::GameObject> message = messageStack.front();
        messageStack.erase(messageStack.begin());
        auto* rect = dynamic_cast<engine::RectTransform*>(message->transform());
        if (rect && StartTextPosition) rect->SetAnchoredPosition(StartTextPosition->anchoredPosition());
        message->SetActive(true);
        showedMessage.push_back(message);
        if (removals.contains(message)) {
            engine::Debug::LogWarning("InGameLogManager: Unexpected logic, skipping message: {0}",
                                      message->GetComponent<engine::Text>() ? message->GetComponent<engine::Text>()->text() : std::string());
        } else {
            removals.emplace(message, StartCoroutine(RemoveLater(message)));
            lastMessageShowedTime = engine::Time::timeAsDouble();
        }
    }
    // The limit is checked after showing: with 4, the fourth message pushes out the oldest and
    // three remain. The empty test matters when the limit is 0 or less.
    if (static_cast<int>(showedMessage.size()) >= MaxMessageCount && !showedMessage.empty()) {
        engine::GameObject* oldest = showedMessage.front().get();
        // The timer must stop before the copy returns to the pool. RemoveLater checks only that
        // the copy is on show, so an old timer could cut short a later message that reuses it.
        if (auto it = removals.find(showedMessage.front()); it != removals.end()) StopCoroutine(it->second);
        Remove(oldest);
        // Covers an entry whose object is already gone, should Remove, given null, not have
        // matched it; otherwise it would stay at the front.
        if (!showedMessage.empty() && showedMessage.front().get() == oldest) showedMessage.erase(showedMessage.begin());
    }
}

engine::Coroutine InGameLogManager::RemoveLater(engine::Ptr<engine::GameObject> message) {
    co_await engine::WaitForSeconds(MessageLifeTime);
    if (std::find(showedMessage.begin(), showedMessage.end(), message) != showedMessage.end()) Remove(message.get());
}

void InGameLogManager::Remove(engine::GameObject* message) {
    engine::Ptr<engine::GameObject> handle(message);
    std::erase(showedMessage, handle);
    removals.erase(handle);
    if (message) PoolManager::Instance()->ReturnToPool(message);
}

}  // namespace Game
