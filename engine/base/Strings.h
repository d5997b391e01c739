#pragma once
// Text helpers, ASCII only (other bytes pass through untouched), and readable type names. The one
// place for them: nothing else keeps its own copy.

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
// Equal when they differ only in the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Every part between separators, empty parts included ("a,,b" gives "a", "", "b").
std::vector<std::string> Split(std::string_view s, char sep);
// Without leading and trailing blanks (space, tab, line breaks, vertical tab, form feed).
std::string Trim(std::string_view s);
std::string_view TrimView(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
// Every occurrence, left to right without overlaps; an empty `from` changes nothing.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

// "engine::Foo" for typeid(engine::Foo); the raw name when it cannot be read.
std::string DemangleTypeName(const std::type_info& t);
// The same for a mangled symbol or type name.
std::string Demangle(const char* mangled);

}  // namespace engine
