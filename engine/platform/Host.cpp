/*
 * Carries the game's calls out to the current host and brings the host's messages back in.
 * Outgoing calls go through Invoke with the result type the caller wants, and the typed wrappers
 * check what comes back. Incoming messages wait in a queue until DeliverPending hands them to the
 * receiver or, without one, to a scene object. DesktopHost answers from a fixed table and a stored
 * channel name, while ScriptedHost records calls and replies with prepared answers. One
 * non-recursive mutex guards the current host, queue, receiver and quit handler, and it is
 * released before the receiver or quit handler runs.
 */
#include "engine/platform/Host.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

struct PendingMessage {
    std::string method;
    // Without a value the message is sent with no argument, which differs from sending an empty
    // string.
    std::optional<std::string> arg;
    // DeliverPending passes still to sit out; at 0 the message goes out on the next pass.
    int framesLeft;
};

struct HostState {
    std::mutex mutex;
    std::shared_ptr<Host> current;
    std::vector<PendingMessage> pending;
    Host::Receiver receiver;
    std::function<void()> quit;
};

HostState& State() {
    static HostState s;
    return s;
}

// False means only that the object was not found; true does not tell whether a component handled
// the method.
bool SceneReceiver(const std::string& object, const std::string& method, const std::optional<std::string>& arg) {
    GameObject* go = GameObject::Find(object);
    if (!go) return false;
    go->SendMessage(method, arg ? MessageArg(*arg) : MessageArg(), SendMessageOptions::RequireReceiver);
    return true;
}

const char* ReturnName(HostReturn r) {
    switch (r) {
        case HostReturn::Void: return "nothing";
        case HostReturn::Bool: return "bool";
        case HostReturn::Int: return "int";
        case HostReturn::String: return "string";
    }
    return "?";
}

// A result of another type is logged and replaced by T's zero value instead of throwing:
// CallBool("getAge") on the desktop host finds the int 8 and returns false.
template <class T>
T Expect(const HostResult& r, const std::string& method, HostReturn want) {
    if (const T* v = std::get_if<T>(&r)) return *v;
    Debug::LogError("Host call {0}: expected a {1} result", method, ReturnName(want));
    return T{};
}

// Holds the very type that was asked for, so a method the host does not know passes Expect without
// an error.
HostResult DefaultResult(HostReturn want) {
    switch (want) {
        case HostReturn::Void: return std::monostate{};
        case HostReturn::Bool: return false;
        case HostReturn::Int: return 0;
        case HostReturn::String: return std::string();
    }
    return std::monostate{};
}

}  // namespace

void Host::Call(const std::string& method, const std::vector<HostArg>& args) { Invoke(method, args, HostReturn::Void); }

bool Host::CallBool(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<bool>(Invoke(method, args, HostReturn::Bool), method, HostReturn::Bool);
}

int Host::CallInt(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<int>(Invoke(method, args, HostReturn::Int), method, HostReturn::Int);
}

std::string Host::CallString(const std::string& method, const std::vector<HostArg>& args) {
    return Expect<std::string>(Invoke(method, args, HostReturn::String), method, HostReturn::String);
}

std::shared_ptr<Host> Host::Current() {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    // Created on demand, so after SetCurrent(nullptr) the next call installs a new DesktopHost.
    if (!s.current) s.current = std::make_shared<DesktopHost>();
    return s.current;
}

void Host::SetCurrent(std::shared_ptr<Host> host) {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    s.current = std::move(host);
}

void Host::PostMessage(std::string method, std::optional<std::string> arg, int afterFrames) {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    // A negative delay is raised to 0 because DeliverPending tests for exactly 0 and would count a
    // negative one further down.
    s.pending.push_back({std::move(method), std::move(arg), afterFrames < 0 ? 0 : afterFrames});
}

// Each call counts as one frame. A message posted with afterFrames 2 goes to 1, then 0, and is
// delivered on the third call. Due messages keep their posting order.
void Host::DeliverPending() {
    HostState& s = State();
    std::vector<PendingMessage> due;
    Receiver receiver;
    {
        std::lock_guard lock(s.mutex);
        std::vector<PendingMessage> waiting;
        for (PendingMessage& m : s.pending) {
            if (m.framesLeft == 0) {
                due.push_back(std::move(m));
            } else {
                --m.framesLeft;
                waiting.push_back(std::move(m));
            }
        }
        s.pending = std::move(waiting);
        receiver = s.receiver;
    }
    // Runs on local copies with the lock released, so a receiver may post or clear messages
    // without deadlock; what it posts waits for a later pass.
    for (const PendingMessage& m : due) {
        bool delivered = receiver ? receiver(ReceiverName, m.method, m.arg) : SceneReceiver(ReceiverName, m.method, m.arg);
        if (!delivered)
            Debug::LogWarning("Host message {0} dropped: no active object named {1}", m.method, ReceiverName);
    }
}

std::size_t Host::PendingCount() {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pending.size();
}

// Messages that a running DeliverPending has already taken out of the queue are still delivered.
void Host::ClearPending() {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    s.pending.clear();
}

void Host::SetReceiver(Receiver receiver) {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    s.receiver = std::move(receiver);
}

void Host::SetQuitHandler(std::function<void()> handler) {
    HostState& s = State();
    std::lock_guard lock(s.mutex);
    s.quit = std::move(handler);
}

HostResult DesktopHost::Invoke(const std::string& method, const std::vector<HostArg>& args, HostReturn want) {
    // The values the game's bridge holds before any answer from a device.
    static const std::map<std::string, HostResult, std::less<>> answers = {
        {"getReward", true},        {"getOrder", false}, {"getChannel", std::string("Velmor")},
        {"getAge", 8},              {"getStatus", 0},    {"getAdProj", true},
        {"getPlan", 0},             {"getRuanZhu", std::string()},
    };
    // Has to come before the table lookup, which also holds getChannel and would hide the stored
    // name.
    if (method == "getChannel")
        if (auto channel = StoredChannel()) return *channel;
    // Table answers keep their own type whatever the caller wanted; Expect catches a mismatch.
    if (auto it = answers.find(method); it != answers.end()) return it->second;
    if (method == "showTip") {
        const std::string* text = args.empty() ? nullptr : std::get_if<std::string>(&args.front());
        Debug::Log("Toast: {0}", (text ? *text : std::string()));
    } else if (method == "exit") {
        std::function<void()> quit;
        {
            // Copies the handler out so that it runs unlocked and may itself call Host functions
            // that take the mutex.
            std::lock_guard lock(State().mutex);
            quit = State().quit;
        }
        if (quit) quit();
        else Application::Quit();
    }
    return DefaultResult(want);
}

std::string DesktopHost::ChannelFile() { return AppInfo::PersistentDataPath() + "/channel"; }

std::optional<std::string> DesktopHost::StoredChannel() const {
    std::ifstream in(ChannelFile());
    std::string name;
    if (!in || !std::getline(in, name)) return std::nullopt;
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    // A blank first line counts as no stored channel, so Invoke falls back to the table's answer.
    if (name.empty()) return std::nullopt;
    return name;
}

bool DesktopHost::StoreChannel(const std::string& name) {
    const std::string path = ChannelFile();
    std::error_code ec;
    // With an error code the call reports failure without throwing; if the folder is missing,
    // opening the file fails and the check below reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << name << '\n';
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream test.
    out.close();
    if (!out) {
        Debug::LogError("The channel could not be stored in {0}", path);
        return false;
    }
    return true;
}

HostResult ScriptedHost::Invoke(const std::string& method, const std::vector<HostArg>& args, HostReturn want) {
    // Recorded before any answer is looked up, so calls without a prepared answer count too.
    calls_.push_back({method, args});
    // A handler wins over a fixed answer for the same method, and its result is returned without
    // regard to the wanted type.
    if (auto h = handlers_.find(method); h != handlers_.end()) return h->second(args);
    if (auto a = answers_.find(method); a != answers_.end()) return a->second;
    return DefaultResult(want);
}

int ScriptedHost::CallCount(std::string_view method) const {
    int n = 0;
    for (const CallRecord& c : calls_)
        if (c.method == method) ++n;
    return n;
}

}  // namespace engine
