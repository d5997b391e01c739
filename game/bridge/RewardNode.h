#pragma once
// The receiver of the host's late answers: the persistent object "RewardNode" takes them by
// method name and hands them to the bridge (Constant). What the host sends is outside input: a
// message with an argument where none belongs, an order number that is missing, empty, longer
// than 64 characters or not all ASCII digits, or a success nobody waits for, is logged and
// ignored. Messages no method takes are warned by the engine.

#include "engine/scene/SceneAll.h"

namespace Game {

class RewardNode : public engine::Behaviour {
public:
    ENGINE_MESSAGES(engine::Behaviour, {"RewardSuccess", &RewardNode::RewardSuccess},
                    {"buySuccess", &RewardNode::buySuccess}, {"budan", &RewardNode::budan})

    // A rewarded video was watched: the pending video request's callback runs once.
    void RewardSuccess(const engine::MessageArg& arg);
    // A payment succeeded: the pending payment request's callback runs once.
    void buySuccess(const engine::MessageArg& arg);
    // A payment to record: the preference int "budan" + order number is set to 1.
    void budan(const engine::MessageArg& arg);

    // The longest order number taken.
    static constexpr std::size_t MaxOrderLength = 64;
    // 1 to 64 ASCII digits.
    static bool IsOrderNumber(const std::string& text);

protected:
    // Survives scene loads from its first frame on.
    void Start() override;
};

}  // namespace Game
