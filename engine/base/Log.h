#pragma once
// The engine log. Game code logs through Debug::Log and its kin; tests capture entries with
// LogCapture and assert on their exact texts.

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/Format.h"

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The current stack of the calling thread as text, one frame per line.
std::string StackTrace(int skipFrames = 0);

// Exceptions the engine and the game raise carry the stack of where they were made, so that an
// error logged as an exception reads "message", a line break, then the stack trace.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    // Named on first use: the frames are taken when the exception is made, and turning them into
    // names costs far more than the throw (readers of bad input throw often and never ask).
    const std::string& stackTrace() const;

private:
    std::vector<void*> frames_;
    mutable std::string stack_;
    mutable bool named_ = false;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;
    static void Write(LogLevel level, std::string_view text);
    // Adds a sink; returns a token for RemoveSink. The console sink is always present
    // unless muted (tests mute it for captured blocks).
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    static void SetConsoleEnabled(bool on);
    static bool ConsoleEnabled();
    // Every entry also goes to this file (created afresh, each line written through), and the
    // console then shows only warnings and errors (on stderr). False, with nothing changed, when
    // the file cannot be opened. Closing hands the plain lines back to stdout.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static std::string FilePath();  // empty when no file is open
};

// Records every entry written while it lives.
class LogCapture {
public:
    explicit LogCapture(bool echoToConsole = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;                  // any level, exact text
    bool Contains(LogLevel level, std::string_view text) const;  // exact text
    bool ContainsPrefix(LogLevel level, std::string_view prefix) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }
private:
    std::vector<LogEntry> entries_;
    int token_;
    bool prevConsole_;
};

// One way to build a log text: a fixed text as it stands, or a composite format with its values,
// formatted as the game's texts are ("{0}", "{1:F2}"; see engine/base/Format.h):
//   Debug::LogError("No scene has build index {0}", buildIndex);
// A text with no values is written as it stands, braces included.
namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
template <class A0, class... A>
void Log(std::string_view format, const A0& a0, const A&... args) {
    Log(std::string_view(Format(format, a0, args...)));
}
template <class A0, class... A>
void LogWarning(std::string_view format, const A0& a0, const A&... args) {
    LogWarning(std::string_view(Format(format, a0, args...)));
}
template <class A0, class... A>
void LogError(std::string_view format, const A0& a0, const A&... args) {
    LogError(std::string_view(Format(format, a0, args...)));
}
// Writes the message, a line break and the stack trace where the exception was made.
void LogException(const std::exception& e);
// A request to stop in the debugger (development builds ask for it; the caller decides). With a
// debugger attached the process stops there (SIGTRAP); without one the request is a log line,
// "Debug break requested", and a flag. Either way BreakRequested() reads true until cleared.
void Break();
bool BreakRequested();
void ClearBreak();
// Whether a debugger traces this process (Linux: TracerPid of /proc/self/status).
bool IsDebuggerAttached();
// Replaces the debugger probe (tests); empty restores the /proc check.
void SetDebuggerProbe(std::function<bool()> probe);
}  // namespace Debug

}  // namespace engine
