#pragma once
// Text formatting in the invariant culture ('.' as the decimal point).
// Format() takes composite format strings "{0}", "{1:F2}", "{0,-6}", "{{" and "}}" as the game's
// messages are written, with numeric specifiers: "F<n>", "N<n>", "D<n>", "E<n>", "P<n>",
// custom patterns ("0", "0.", "0.00", "00", "#", "#.##") and time patterns for float seconds
// ("mm:ss", "mm:ss.f", floor of each field).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

using FormatArg = std::variant<std::int64_t, std::uint64_t, double, float, bool, std::string, Vector3, Vector2>;

namespace format_detail {
inline FormatArg ToFormatArg(int v) { return static_cast<std::int64_t>(v); }
inline FormatArg ToFormatArg(long v) { return static_cast<std::int64_t>(v); }
inline FormatArg ToFormatArg(long long v) { return static_cast<std::int64_t>(v); }
inline FormatArg ToFormatArg(unsigned v) { return static_cast<std::uint64_t>(v); }
inline FormatArg ToFormatArg(unsigned long v) { return static_cast<std::uint64_t>(v); }
inline FormatArg ToFormatArg(unsigned long long v) { return static_cast<std::uint64_t>(v); }
inline FormatArg ToFormatArg(float v) { return v; }
inline FormatArg ToFormatArg(double v) { return v; }
inline FormatArg ToFormatArg(bool v) { return v; }
inline FormatArg ToFormatArg(const char* v) { return std::string(v); }
inline FormatArg ToFormatArg(std::string_view v) { return std::string(v); }
inline FormatArg ToFormatArg(const std::string& v) { return v; }
inline FormatArg ToFormatArg(const Vector3& v) { return v; }
inline FormatArg ToFormatArg(const Vector2& v) { return v; }
}  // namespace format_detail

// Throws engine::Exception("Format error: ...") when an index has no argument or a brace is
// unbalanced.
std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatArgs(format, std::vector<FormatArg>{format_detail::ToFormatArg(args)...});
}

// One value with a specifier ("F2", "0.00", "#", "mm:ss", ...); empty specifier = default text.
std::string FormatValue(const FormatArg& value, std::string_view pattern);

// Default texts: floats as the shortest text of at most 7 significant digits ("12.5", "100",
// "1E+07"), doubles with at most 15, bools as "True"/"False".
std::string ToString(float v);
std::string ToString(double v);
std::string ToString(int v);
std::string ToString(std::int64_t v);
std::string ToString(bool v);

}  // namespace engine
