// Host messages as the receiver gets them: a method name and an optional argument, posted by the
// host and delivered to "RewardNode" in a scene with a bridge on the device.
//
// Input: the method, then (after a 0 byte) the argument; no 0 byte means no argument.
// Holds: nothing throws or crashes; the only store change is "budan" + the order number, set to 1
// and flushed, and only for a budan message with 1 to 64 ASCII digits.

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Host.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/bridge/Constant.h"
#include "game/bridge/RewardNode.h"
#include "tests/fuzz/FuzzBridge.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::shared_ptr<engine::ScriptedHost> host;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool started = (host = fuzz::StartBridge(), true);
    (void)started;
    const std::string_view text = fuzz::Text(data, size);
    const std::size_t cut = text.find('\0');
    std::string method(text.substr(0, cut));
    std::optional<std::string> arg;
    if (cut != std::string_view::npos) arg = std::string(text.substr(cut + 1));
    // A pending request, so a success has someone to pay.
    static int granted;
    granted = 0;
    Game::Constant::openVideo([] { ++granted; });
    engine::PreferenceStore::Default().DeleteAll();
    engine::PreferenceStore::Default().Flush();
    host->Post(method, arg);
    engine::World::Current().Step(0.02f);
    const std::vector<std::string> keys = engine::PreferenceStore::Default().Keys();
    const bool order = method == "budan" && arg && Game::RewardNode::IsOrderNumber(*arg);
    if (order) {
        fuzz::Require(keys == std::vector<std::string>{"budan" + *arg}, "an order was not recorded under its key");
        fuzz::Require(engine::Prefs::GetInt("budan" + *arg) == 1, "an order was recorded with another value");
        fuzz::Require(!engine::PreferenceStore::Default().HasUnflushedChanges(), "an order was not flushed");
    } else {
        fuzz::Require(keys.empty(), "a message other than an order changed the store");
    }
    fuzz::Require(granted <= 1, "a request was paid twice");
    if (method != "RewardSuccess" || arg) fuzz::Require(granted == 0, "a message paid a request it does not pay");
    return 0;
}
