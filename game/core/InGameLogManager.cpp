#include "game/core/InGameLogManager.h"

#include "engine/base/Format.h"

namespace Game {

namespace {

struct Kind {
    const char* format;
    engine::Color color;
};

const Kind& KindOf(MessageType type) {
    static const Kind kinds[] = {
        {"{0}$", {0.8f, 1, 0.8f, 1}},          {"+{0}HP", {1, 0.8f, 0.8f, 1}},
        {"{0}", {0.7f, 0.4f, 0.7f, 1}},        {"{0} ammo", {0.8f, 0.8f, 0.8f, 1}},
        {"{0}", {0.8f, 0.8f, 1, 1}},           {"'{0}' starting.", {1, 1, 0.8f, 1}},
        {"'{0}' complete!", {1, 1, 0.8f, 1}},  {"'{0}' failed!", {1, 0, 0, 1}},
        {"{0}", {1, 0.8f, 0.1f, 1}},           {"+{0} seconds", {1, 0.5f, 0.5f, 1}},
        {"{0}", {0, 0.5f, 1, 1}},              {"+{0} stamina", {1, 0.5f, 1, 1}},
        {"+{0} EXP", {0, 0.8f, 0, 1}},         {"+{0} Gems", {1, 1, 1, 1}},
        {"+{0}", {1, 1, 1, 1}},
    };
    const int i = static_cast<int>(type);
    return kinds[i >= 0 && i < static_cast<int>(std::size(kinds)) ? i : 2];
}

}  // namespace

const char* InGameLogManager::FormatOf(MessageType type) { return KindOf(type).format; }

engine::Color InGameLogManager::ColorOf(MessageType type) { return KindOf(type).color; }

std::string InGameLogManager::Shown(const Message& message) { return engine::Format(FormatOf(message.Type), message.Text); }

}  // namespace Game
