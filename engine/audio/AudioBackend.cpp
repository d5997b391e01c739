#include "engine/audio/AudioBackend.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"

namespace engine {

// OpenALBackend.cpp; null with the reason when no device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& why);

namespace {

// The application's choice; kept across worlds like other settings the app makes once.
AudioBackendKind g_preferred = AudioBackendKind::Null;

class NullBackend final : public AudioBackend {
public:
    AudioBackendKind kind() const override { return AudioBackendKind::Null; }
    void Submit(const AudioListenerFrame&, const std::vector<AudioVoiceFrame>&) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> AudioBackend::Make() {
    if (g_preferred == AudioBackendKind::OpenAL) {
        std::string why;
        if (auto b = MakeOpenALBackend(why)) return b;
        // Once per run: every world made afterwards falls back the same way.
        static bool told = false;
        if (!told) Debug::LogWarning("No audio output device could be opened ({0}); sounds run on the null backend",
                                     why);
        told = true;
    }
    return std::make_unique<NullBackend>();
}

std::unique_ptr<AudioBackend> AudioBackend::MakeNull() { return std::make_unique<NullBackend>(); }

AudioBackendKind AudioBackend::Select(AudioBackendKind kind) {
    g_preferred = kind;
    // A subsystem made now opens the preferred backend itself; an existing one switches.
    bool existed = World::Current().Find<AudioSystem>() != nullptr;
    AudioSystem& sys = World::Current().Get<AudioSystem>();
    if (existed && sys.backend().kind() != kind) sys.UseBackend(Make());
    return sys.backend().kind();
}

AudioBackendKind AudioBackend::Active() { return World::Current().Get<AudioSystem>().backend().kind(); }

}  // namespace engine
