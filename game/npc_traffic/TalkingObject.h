#pragma once
// The NPC's voice: phrases of a few kinds, each a set of clips with a chance to be heard.
//
// Built so far: the kinds and the phrase list the body forwards to. Picking and playing a clip,
// and the pause between phrases, come with the walker and pedestrian controllers.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Enemy {

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };
    struct Phrase {
        PhraseType Type = PhraseType::Greeting;
        std::vector<engine::AudioClipPtr> Clips;
        float ChanceToProc = 1;
    };

    std::vector<Phrase> Phrases;

    // Says a phrase of the kind; here it says nothing.
    void TalkPhraseOfType(PhraseType) {}
};

constexpr auto EnumTableOf(TalkingObject::PhraseType) {
    using T = TalkingObject::PhraseType;
    return engine::MakeEnumTable<T>("Game.Enemy.TalkingObject+PhraseType", {
        {"Greeting", T::Greeting},
        {"Alarm", T::Alarm},
        {"RunOut", T::RunOut},
        {"Attack", T::Attack},
    });
}

}  // namespace Enemy
}  // namespace Game
