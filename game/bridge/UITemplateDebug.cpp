/*
 * Logs first, then appends to the on-screen text, whose earlier lines are all kept.
 */
#include "game/bridge/UITemplateDebug.h"

#include "engine/base/Log.h"

namespace Game::UITemplate {

void Debug::Log(std::string_view message) {
    engine::Debug::Log(message);
    if (engine::Text* text = logText.get()) text->SetText(text->text() + "\n" + std::string(message));
}

}  // namespace Game::UITemplate
