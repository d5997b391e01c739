#pragma once
// A log mirror: what goes to the engine log also lands, one line each, on an on-screen text
// when one is set (a device build shows its log without a console).

#include <string>
#include <string_view>

#include "engine/base/Format.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"

namespace Game::UITemplate {

class Debug {
public:
    // The on-screen text; none by default.
    static inline engine::Ptr<engine::Text> logText;

    static void InitLog() {}
    // The engine log, then "\n" + message appended to logText.
    static void Log(std::string_view message);
    // The message composed as the engine's Format does ("{0}", "{1:F2}", ...).
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        Log(engine::Format(format, args...));
    }
};

}  // namespace Game::UITemplate
