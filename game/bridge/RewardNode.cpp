/*
 * Checks the host's late messages and passes them on. The two success messages go to Constant,
 * which runs the pending callback, while a payment to record goes straight to the preference store
 * and runs no callback. A message that fails its check stops there with a warning.
 */
#include "game/bridge/RewardNode.h"

#include <algorithm>
#include <string>
#include <variant>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/bridge/Constant.h"

namespace Game {

namespace {

bool HasNoArgument(const char* message, const engine::MessageArg& arg) {
    if (std::holds_alternative<std::monostate>(arg)) return true;
    engine::Debug::LogWarning(std::string("RewardNode: ") + message + " takes no argument; ignored");
    return false;
}

}  // namespace

// The empty test is needed because all_of is true for an empty range.
bool RewardNode::IsOrderNumber(const std::string& text) {
    return !text.empty() && text.size() <= MaxOrderLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void RewardNode::Start() { engine::DontDestroyOnLoad(gameObject()); }

void RewardNode::RewardSuccess(const engine::MessageArg& arg) {
    if (!HasNoArgument("RewardSuccess", arg)) return;
    engine::Debug::Log("RewardSuccess");
    Constant::RewardSuccess();
}

void RewardNode::buySuccess(const engine::MessageArg& arg) {
    if (!HasNoArgument("buySuccess", arg)) return;
    engine::Debug::Log("buySuccess");
    Constant::BuySuccess();
}

void RewardNode::budan(const engine::MessageArg& arg) {
    const std::string* order = std::get_if<std::string>(&arg);
    if (!order) {
        engine::Debug::LogWarning("RewardNode: budan without an order number; ignored");
        return;
    }
    if (!IsOrderNumber(*order)) {
        // Not echoed: the text comes from outside.
        engine::Debug::LogWarning("RewardNode: budan order number is not 1 to 64 ASCII digits; ignored");
        return;
    }
    engine::Debug::Log("budan" + *order);
    // Order "42" is stored as "budan42", so a repeated message rewrites the same entry. A failing
    // store is logged here and does not break the message delivery.
    try {
        engine::Prefs::SetInt("budan" + *order, 1);
        engine::Prefs::Save();  // a payment record is not left to the next pause
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace Game
