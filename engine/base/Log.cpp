/*
 * Sends each log entry to an optional file, the terminal and any registered sinks, and takes the
 * stack traces that exceptions carry. The Debug functions build a text and pass it to Log::Write,
 * which does the delivery; LogCapture is itself a sink that sets console output for its lifetime.
 * All of them share one process-wide state with two mutexes, one for the file and its path, the
 * other for the sink list, console flag and debugger probe. The two are taken one after the other,
 * not nested.
 */
#include "engine/base/Log.h"

#include <execinfo.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/base/Strings.h"

namespace engine {
namespace {

// The token stands for the sink on removal, since two std::function objects cannot be compared.
struct SinkEntry {
    int token;
    Log::Sink sink;
};

struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextToken = 1;
    bool console = true;
    std::FILE* file = nullptr;  // written under fileMutex
    std::string filePath;
    std::mutex fileMutex;
    bool breakRequested = false;
    std::function<bool()> debuggerProbe;
};

// Built on first use, so code that logs during static initialization still finds a constructed
// state.
LogState& State() {
    static LogState s;
    return s;
}

const char* LevelTag(LogLevel l) {
    switch (l) {
        case LogLevel::Log: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        case LogLevel::Exception: return "[exception] ";
    }
    return "";
}

// Turns "binary(_ZN3foo3barEv+0x12) [0x...]" into "foo::bar()".
std::string FrameText(const char* symbol) {
    const char* open = std::strchr(symbol, '(');
    const char* plus = open ? std::strchr(open, '+') : nullptr;
    // A frame without a symbol name, such as "app(+0x12f) [0x...]", has the plus right after the
    // parenthesis; it is returned whole, as is any text of another shape.
    if (!open || !plus || plus == open + 1) return symbol;
    return Demangle(std::string(open + 1, plus).c_str());
}

}  // namespace

namespace {

std::vector<void*> Frames(int skipFrames) {
    void* frames[48];
    // At most 48 frames are taken, innermost first, so a deeper stack loses its outermost callers.
    // The min below keeps the range valid: with n = 3 and skipFrames = 5, from is 3 and the result
    // is empty.
    const int n = backtrace(frames, 48);
    // Skip this function itself and the caller-requested frames.
    const int from = std::min(n, 1 + skipFrames);
    return std::vector<void*>(frames + from, frames + n);
}

std::string Named(const std::vector<void*>& frames) {
    // Null when the names cannot be allocated; each frame then reads "?". The strings live in the
    // same block as the array, so the single free below releases everything.
    char** symbols = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
    std::string out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        out += symbols ? FrameText(symbols[i]) : std::string("?");
        out += '\n';
    }
    std::free(symbols);
    return out;
}

}  // namespace

// The extra 1 leaves StackTrace itself out of the trace.
std::string StackTrace(int skipFrames) { return Named(Frames(skipFrames + 1)); }

Exception::Exception(const std::string& message) : std::runtime_error(message), frames_(Frames(1)) {}

const std::string& Exception::stackTrace() const {
    if (!named_) {
        stack_ = Named(frames_);
        named_ = true;
    }
    return stack_;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::vector<Sink> sinks;
    bool console;
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        // Sinks are copied so that they run with no lock held: a sink may log, or add and remove
        // sinks, without deadlocking. One added meanwhile first sees the next entry.
        for (auto& e : s.sinks) sinks.push_back(e.sink);
        console = s.console;
    }
    LogEntry entry{level, std::string(text)};
    bool toFile = false;
    {
        std::lock_guard lock(s.fileMutex);
        if (s.file) {
            toFile = true;
            std::fprintf(s.file, "%s%s\n", LevelTag(level), entry.text.c_str());
            std::fflush(s.file);  // a crash keeps every line before it
        }
    }
    // With a log file the terminal keeps only what needs a reader's eye.
    if (console && !(toFile && level == LogLevel::Log)) {
        std::FILE* f = level == LogLevel::Log ? stdout : stderr;
        std::fprintf(f, "%s%s\n", LevelTag(level), entry.text.c_str());
        std::fflush(f);
    }
    for (auto& sink : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up and are not handed out again after removal, so removing a stale one does not
    // touch a newer sink.
    int t = s.nextToken++;
    s.sinks.push_back({t, std::move(sink)});
    return t;
}

void Log::RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->token == token) {
            s.sinks.erase(it);
            return;
        }
    }
}

void Log::SetConsoleEnabled(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

bool Log::ConsoleEnabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.console;
}

bool Log::OpenFile(const std::string& path) {
    // Opened before the current file is closed, so a failure leaves that file in use.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    auto& s = State();
    std::lock_guard lock(s.fileMutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    s.filePath = path;
    return true;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.fileMutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath.clear();
}

std::string Log::FilePath() {
    auto& s = State();
    std::lock_guard lock(s.fileMutex);
    return s.filePath;
}

// The old console setting is read in the initializer, before the body changes it.
LogCapture::LogCapture(bool echoToConsole) : prevConsole_(Log::ConsoleEnabled()) {
    Log::SetConsoleEnabled(echoToConsole);
    token_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

// Nested captures must end in reverse order. If an outer one saved true and an inner one saved
// false, ending the outer first would leave the console muted.
LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
    Log::SetConsoleEnabled(prevConsole_);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.text == text) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::ContainsPrefix(LogLevel level, std::string_view prefix) const {
    // substr stops at the end of the text, so a text shorter than the prefix simply doesn't match;
    // an empty prefix matches every entry of the level.
    for (auto& e : entries_)
        if (e.level == level && std::string_view(e.text).substr(0, prefix.size()) == prefix) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

namespace Debug {
void Log(std::string_view text) { engine::Log::Write(LogLevel::Log, text); }
void LogWarning(std::string_view text) { engine::Log::Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { engine::Log::Write(LogLevel::Error, text); }
void LogException(const std::exception& e) {
    std::string text = e.what();
    text += '\n';
    // Other exception types carry no frames, so their trace shows where they were logged, without
    // LogException itself.
    if (auto* ee = dynamic_cast<const engine::Exception*>(&e))
        text += ee->stackTrace();
    else
        text += StackTrace(1);
    engine::Log::Write(LogLevel::Exception, text);
}
void Break() {
    State().breakRequested = true;
    if (IsDebuggerAttached()) std::raise(SIGTRAP);
    else engine::Log::Write(LogLevel::Log, "Debug break requested");
}
bool IsDebuggerAttached() {
    std::function<bool()> probe;
    {
        std::lock_guard lock(State().mutex);
        // Copied so that the probe runs unlocked and may itself use the log.
        probe = State().debuggerProbe;
    }
    if (probe) return probe();
    std::ifstream status("/proc/self/status");
    std::string line;
    // "TracerPid:" is 10 characters long, so parsing starts right after it and strtol skips the
    // blank: a value of 0 gives false, 4321 gives true. If the file cannot be read, the answer is
    // false.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}
void SetDebuggerProbe(std::function<bool()> probe) {
    std::lock_guard lock(State().mutex);
    State().debuggerProbe = std::move(probe);
}
bool BreakRequested() { return State().breakRequested; }
void ClearBreak() { State().breakRequested = false; }
}  // namespace Debug

}  // namespace engine
