#pragma once
// Stand-in for the Android-side host activity that the game's publisher bridge talks to.
// Calls go to the current host by method name with int or text arguments and expect nothing,
// a bool, an int or a text back. The host answers later through messages by method name (at
// most one text argument) to the active scene object "RewardNode".
//
// Here no Android side exists: the current host is a DesktopHost unless a test installs a
// ScriptedHost; only a host whose IsDevice() says so stands for the device. Messages may be
// posted from any thread; they are delivered on the main thread by DeliverPending(), which the
// world loop calls once per frame in the input stage.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using HostArg = std::variant<int, std::string>;
using HostResult = std::variant<std::monostate, bool, int, std::string>;
enum class HostReturn { Void, Bool, Int, String };

class Host {
public:
    virtual ~Host() = default;

    // One call; `want` is the result type the caller reads.
    virtual HostResult Invoke(const std::string& method, const std::vector<HostArg>& args, HostReturn want) = 0;
    // True for a host that stands for the device itself.
    virtual bool IsDevice() const { return false; }
    // The distribution channel this stand-in keeps for the bridge off the device; none when it
    // keeps none (the bridge then keeps its own).
    virtual std::optional<std::string> StoredChannel() const { return std::nullopt; }

    // Typed calls. A result of another type than asked for logs an error and gives the
    // type's default (false, 0, "").
    void Call(const std::string& method, const std::vector<HostArg>& args = {});
    bool CallBool(const std::string& method, const std::vector<HostArg>& args = {});
    int CallInt(const std::string& method, const std::vector<HostArg>& args = {});
    std::string CallString(const std::string& method, const std::vector<HostArg>& args = {});

    // The host in use; callers look it up afresh at every call. Null restores the desktop host.
    static std::shared_ptr<Host> Current();
    static void SetCurrent(std::shared_ptr<Host> host);

    // ---- messages from the host side ----

    static constexpr const char* ReceiverName = "RewardNode";

    // Queues a message; it is delivered by the (afterFrames + 1)-th DeliverPending() from now,
    // so afterFrames = 0 means "in the next frame's input stage".
    static void PostMessage(std::string method, std::optional<std::string> arg = std::nullopt, int afterFrames = 0);
    // Delivers the due messages in posting order; messages posted meanwhile wait a frame.
    // A message without a receiving object is dropped with a warning.
    static void DeliverPending();
    static std::size_t PendingCount();
    static void ClearPending();

    // Delivers one message to the named object; false when no such active object exists.
    // The default finds the object over all loaded scenes and sends it the message by name; a
    // message that no component of the object takes is logged as a warning (once per name).
    using Receiver = std::function<bool(const std::string& object, const std::string& method,
                                        const std::optional<std::string>& arg)>;
    static void SetReceiver(Receiver receiver);  // null restores the default

    // Runs for the host's "exit" (default: the application's quit request).
    static void SetQuitHandler(std::function<void()> handler);  // null restores the default
};

// Off the device: answers with the values the game's bridge starts with ("getChannel" ->
// "Velmor" or the stored channel, "getAge" -> 8, "getReward" and "getAdProj" -> true, "getOrder"
// -> false, the other getters 0 or ""), turns "showTip" into a log line and "exit" into a quit
// request, and does nothing for the other calls.
//
// The channel is chosen on the desktop (the game's --channel) and kept in the file "channel" of
// the data folder, so later starts keep it; a profile's "Clear saves" does not touch it.
class DesktopHost : public Host {
public:
    HostResult Invoke(const std::string& method, const std::vector<HostArg>& args, HostReturn want) override;
    std::optional<std::string> StoredChannel() const override;

    // Writes the channel for this and later starts; false, with the error logged, when the file
    // cannot be written.
    static bool StoreChannel(const std::string& name);
    // The data folder's "channel" file.
    static std::string ChannelFile();
};

// For tests: records every call, answers from a script, and posts messages on demand.
class ScriptedHost : public Host {
public:
    struct CallRecord {
        std::string method;
        std::vector<HostArg> args;
    };
    using Handler = std::function<HostResult(const std::vector<HostArg>& args)>;

    HostResult Invoke(const std::string& method, const std::vector<HostArg>& args, HostReturn want) override;
    bool IsDevice() const override { return device_; }
    void SetDevice(bool on) { device_ = on; }

    // A fixed answer for a method; a handler runs instead when one is set (it may post messages).
    // Unscripted calls answer the asked type's default.
    void SetAnswer(const std::string& method, HostResult answer) { answers_[method] = std::move(answer); }
    void OnCall(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }

    void Post(std::string method, std::optional<std::string> arg = std::nullopt, int afterFrames = 0) {
        Host::PostMessage(std::move(method), std::move(arg), afterFrames);
    }

    const std::vector<CallRecord>& Calls() const { return calls_; }
    int CallCount(std::string_view method) const;
    void ClearCalls() { calls_.clear(); }

private:
    bool device_ = true;
    std::vector<CallRecord> calls_;
    std::map<std::string, HostResult, std::less<>> answers_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine
