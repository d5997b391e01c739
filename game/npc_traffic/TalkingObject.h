#pragma once
// The NPC's voice: phrases of a few kinds, each a set of clips with a chance to be heard. After a
// phrase the voice rests for the clip's length, twice that when the clip was heard.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace engine {
class AudioSource;
}

namespace Game {
namespace Enemy {

class BaseNPC;

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };
    struct Phrase {
        PhraseType Type = PhraseType::Greeting;
        std::vector<engine::AudioClipPtr> Clips;
        float ChanceToProc = 1;
    };

    std::vector<Phrase> Phrases;
    float nextAvaibleTalkTime = 0;
    engine::Ptr<engine::AudioSource> audioSource;
    engine::Ptr<BaseNPC> parentNPC;

    // While the owning NPC runs its Simple controller.
    bool IsGreetingAvaible();
    // Nothing before nextAvaibleTalkTime; else a random clip of the first phrase of the kind,
    // heard with its chance.
    void TalkPhraseOfType(PhraseType type);
    // Clips played so far (tests and the debug overlay).
    int SpokenCount() const { return spoken; }

protected:
    void Awake() override;

private:
    int spoken = 0;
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
