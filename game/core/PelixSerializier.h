#pragma once
// The game's one door to the JSON reader and writer. Values are written as stored values: the
// value declared as a general object, so the top level always names its run-time type in
// "$type" (see engine/platform/Json.h for the form). Types register their full names with
// engine::JsonType where they are defined.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/platform/Json.h"

namespace Game {

class PelixSerializier {
public:
    // The stored-value text of `value`, printed compactly; "null" for null.
    template <class T>
    static std::string JSONSerialize(const T& value) {
        return engine::Serialize(value);
    }
    static std::string JSONSerialize(std::nullptr_t) { return "null"; }
    static std::string JSONSerialize(const char* text) {
        return text ? engine::Serialize(std::string(text)) : std::string("null");
    }

    // Parses `text` (a failure, "No input" for empty text, throws engine::JsonError), then rebuilds
    // a T from it. A failure while rebuilding is swallowed: the result is what was built before
    // it, a default T when nothing was.
    template <class T>
    static T JSONDeserialize(std::string_view text) {
        engine::Json parsed = engine::ParseJson(text);
        T out{};
        try {
            engine::FromJson(parsed, out);
        } catch (const engine::JsonError&) {
        }
        return out;
    }

    // As a general object: the parsed tree with its "$type" tags, for callers that decide the
    // type afterwards (the profile store converts or casts it). Parse failures throw as above.
    static engine::Json JSONDeserialize(std::string_view text) { return engine::ParseJson(text); }
};

}  // namespace Game
