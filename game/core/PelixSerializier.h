#pragma once
// The game's one door to the JSON reader and writer. Values are written as stored values: the
// value declared as a general object, so the top level always names its run-time type in
// "$type" (engine/platform/StoredValue.h). Types register their stored forms from their
// subsystem's registration function (game/Registration.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/platform/StoredValue.h"

namespace Game {

class PelixSerializier {
public:
    // The stored-value text of `value`, printed compactly; "null" for null.
    template <class T>
    static std::string JSONSerialize(const T& value) {
        return engine::StoredValue::TextOf(value);
    }
    static std::string JSONSerialize(std::nullptr_t) { return engine::StoredValue::NullText(); }
    static std::string JSONSerialize(const char* text) {
        return text ? engine::StoredValue::TextOf(std::string(text)) : engine::StoredValue::NullText();
    }

    // Parses `text` (a failure, "No input" for empty text, throws engine::JsonError), then rebuilds
    // a T from it. A failure while rebuilding is swallowed: the result is what was built before
    // it, a default T when nothing was.
    template <class T>
    static T JSONDeserialize(std::string_view text) {
        return engine::StoredValue::Parse(text).Rebuild<T>();
    }

    // Parses `text` and rebuilds a T from it in full: any failure, in the text or while
    // rebuilding, throws engine::JsonError with the reason, so no part-built value is ever used.
    // For outside input that must be read whole or not at all (the quest list, its dialogs); a
    // reference that would make an object own itself is such a failure too.
    template <class T>
    static T JSONDeserializeWhole(std::string_view text) {
        return engine::DeserializeAcyclic<T>(text);
    }

    // As a general object, for callers that decide the type afterwards (the profile store
    // converts or casts it). Parse failures throw as above.
    static engine::StoredValue JSONDeserialize(std::string_view text) { return engine::StoredValue::Parse(text); }
};

}  // namespace Game
