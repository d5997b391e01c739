/*
 * Text helpers that work byte by byte. Case folding changes ASCII letters only, whatever the
 * locale, so multi-byte UTF-8 characters pass through intact; trimming does follow the C locale's
 * idea of space. Results are new strings, except that TrimView returns a view into its argument.
 */
#include "engine/base/Strings.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace engine {

std::string ToLower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string ToUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Folds each pair of bytes as it goes, so comparing allocates nothing.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty input gives one empty string.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs one step past the last character so that the final piece is added too.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string_view TrimView(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);  // nothing to look for
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // Searching resumes after the match in the source, so inserted text is never matched
        // again: replacing "aa" with "a" in "aaa" gives "aa".
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that can't be demangled comes back as it was.
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string DemangleTypeName(const std::type_info& t) { return Demangle(t.name()); }

}  // namespace engine
