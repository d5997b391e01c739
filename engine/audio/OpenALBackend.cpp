// The audible backend: one OpenAL source per voice, one buffer per clip. Gains arrive with the
// distance attenuation already applied, so OpenAL's own roll-off is off and positions only pan.
// Streamed clips are read from their file while they play: each such voice keeps a queue of a
// few short buffers and refills the ones OpenAL has finished, every frame (a second of sound is
// queued, so a slow frame does not starve it).

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/OpenALLoopback.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kStreamBuffers = 4;
constexpr float kStreamBufferSeconds = 0.25f;

ALshort ToPcm(float f) { return static_cast<ALshort>(std::lround(Mathf::Clamp(f, -1.0f, 1.0f) * 32767.0f)); }

// Interleaved floats to 16-bit PCM: mono and stereo as they are, more channels folded to mono.
ALenum Convert(const float* d, std::size_t frames, int ch, std::vector<ALshort>& pcm) {
    pcm.clear();
    if (ch == 2) {
        for (std::size_t i = 0; i < frames * 2; ++i) pcm.push_back(ToPcm(d[i]));
        return AL_FORMAT_STEREO16;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < ch; ++c) sum += d[f * ch + c];
        pcm.push_back(ToPcm(sum / ch));
    }
    return AL_FORMAT_MONO16;
}

// Our world is left-handed with +z forward; OpenAL's is right-handed with -z forward.
void ToAL(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenALBackend final : public AudioBackend {
public:
    // ownsDevice false: the device and context belong to a loopback that outlives the backend.
    OpenALBackend(ALCdevice* device, ALCcontext* context, bool ownsDevice = true)
        : device_(device), context_(context), ownsDevice_(ownsDevice) {}

    ~OpenALBackend() override {
        alcMakeContextCurrent(context_);
        for (auto& [id, s] : sources_) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
            if (s.stream) alDeleteBuffers(kStreamBuffers, s.stream->buffers);
        }
        for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        if (!ownsDevice_) return;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    AudioBackendKind kind() const override { return AudioBackendKind::OpenAL; }

    void Submit(const AudioListenerFrame& ear, const std::vector<AudioVoiceFrame>& voices) override {
        alcMakeContextCurrent(context_);
        ALfloat p[3], orient[6];
        ToAL(ear.position, p);
        alListenerfv(AL_POSITION, p);
        ToAL(Quat::Rotate(ear.rotation, Vec3::forward), orient);
        ToAL(Quat::Rotate(ear.rotation, Vec3::up), orient + 3);
        alListenerfv(AL_ORIENTATION, orient);
        alListenerf(AL_GAIN, 1.0f);

        std::unordered_set<std::uint64_t> seen;
        for (const AudioVoiceFrame& v : voices) {
            if (!v.clip) continue;
            seen.insert(v.id);
            auto it = sources_.find(v.id);
            if (it == sources_.end()) {
                ALuint src = 0;
                alGetError();
                alGenSources(1, &src);
                if (alGetError() != AL_NO_ERROR) continue;  // out of sources: this voice stays silent
                alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
                it = sources_.emplace(v.id, Source{src, v.generation - 1, 0}).first;
            }
            Source& s = it->second;
            if (s.generation != v.generation || s.clipId != v.clip->id()) {
                alSourceStop(s.source);
                alSourcei(s.source, AL_BUFFER, 0);
                s.stream.reset();
                if (v.clip->streamed()) {
                    StartStream(s, v);
                } else {
                    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip)));
                    alSourcef(s.source, AL_SEC_OFFSET, v.offset);
                    alSourcePlay(s.source);
                }
                s.generation = v.generation;
                s.clipId = v.clip->id();
            }
            if (s.stream) Refill(s, v.loop);
            // A streamed voice loops by reading its file again.
            alSourcei(s.source, AL_LOOPING, v.loop && !s.stream ? AL_TRUE : AL_FALSE);
            alSourcef(s.source, AL_GAIN, v.gain);
            alSourcef(s.source, AL_PITCH, std::max(v.pitch, 0.01f));
            if (v.spatial) {
                ToAL(v.position, p);
                alSourcei(s.source, AL_SOURCE_RELATIVE, AL_FALSE);
                alSourcefv(s.source, AL_POSITION, p);
            } else {
                alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(s.source, AL_POSITION, 0, 0, 0);
            }
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            bool hold = v.paused || v.pitch <= 0;
            if (hold && state == AL_PLAYING) alSourcePause(s.source);
            if (!hold && state == AL_PAUSED) alSourcePlay(s.source);
        }
        for (auto it = sources_.begin(); it != sources_.end();) {
            if (seen.count(it->first)) {
                ++it;
                continue;
            }
            alSourceStop(it->second.source);
            alSourcei(it->second.source, AL_BUFFER, 0);
            alDeleteSources(1, &it->second.source);
            if (it->second.stream) alDeleteBuffers(kStreamBuffers, it->second.stream->buffers);
            it = sources_.erase(it);
        }
        // Buffers of clips that are gone and no longer attached.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            bool used = false;
            for (auto& [id, s] : sources_) used = used || s.clipId == it->first;
            if (!used && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Stream {
        std::unique_ptr<AudioStreamReader> reader;
        ALuint buffers[kStreamBuffers] = {};
        std::vector<float> scratch;
        std::vector<ALshort> pcm;
        bool ended = false;  // the file is read to its end (and does not loop)
    };
    struct Source {
        ALuint source;
        std::uint32_t generation;
        std::uint64_t clipId;
        std::unique_ptr<Stream> stream;
    };

    // Reads the next piece into a buffer; false at the end of a clip that does not loop.
    bool FillBuffer(Stream& st, ALuint buffer, bool loop, int frequency) {
        AudioStreamReader& r = *st.reader;
        const int want = std::max(1, static_cast<int>(kStreamBufferSeconds * frequency));
        st.scratch.resize(static_cast<std::size_t>(want) * r.channels());
        int got = 0;
        for (int tries = 0; got < want && tries < 4; ++tries) {
            int n = r.Read(st.scratch.data() + static_cast<std::size_t>(got) * r.channels(), want - got);
            got += n;
            if (got < want) {
                if (!loop) break;
                r.Seek(0);
            }
        }
        if (got == 0) return false;
        ALenum format = Convert(st.scratch.data(), static_cast<std::size_t>(got), r.channels(), st.pcm);
        alBufferData(buffer, format, st.pcm.data(), static_cast<ALsizei>(st.pcm.size() * sizeof(ALshort)), frequency);
        return true;
    }

    void StartStream(Source& s, const AudioVoiceFrame& v) {
        auto st = std::make_unique<Stream>();
        st->reader = AudioStreamReader::Open(v.clip->streamFile());
        if (!st->reader) return;  // the file went away: this voice stays silent
        alGenBuffers(kStreamBuffers, st->buffers);
        st->reader->Seek(static_cast<std::int64_t>(v.offset * v.clip->frequency()));
        int queued = 0;
        for (ALuint b : st->buffers) {
            if (!FillBuffer(*st, b, v.loop, v.clip->frequency())) break;
            alSourceQueueBuffers(s.source, 1, &b);
            ++queued;
        }
        st->ended = queued < kStreamBuffers;
        if (queued > 0) alSourcePlay(s.source);
        s.stream = std::move(st);
    }

    void Refill(Source& s, bool loop) {
        Stream& st = *s.stream;
        ALint processed = 0;
        alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
        const int frequency = st.reader->frequency();
        while (processed-- > 0 && !st.ended) {
            ALuint b = 0;
            alSourceUnqueueBuffers(s.source, 1, &b);
            if (FillBuffer(st, b, loop, frequency)) alSourceQueueBuffers(s.source, 1, &b);
            else st.ended = true;
        }
        // A frame so slow that every queued piece played out: go on where the stream is.
        ALint state = 0, queued = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
        if (state == AL_STOPPED && queued > 0 && !st.ended) alSourcePlay(s.source);
    }
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer;
    };

    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = buffers_.find(clip->id());
        if (it != buffers_.end()) return it->second.buffer;
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        std::vector<ALshort> pcm;
        ALenum format = AL_FORMAT_MONO16;
        int freq = clip->frequency();
        if (clip->silent()) {
            // Silence needs no fidelity: a low rate keeps long silent clips small.
            freq = std::min(freq, 4000);
            pcm.assign(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(clip->length() * freq))), 0);
        } else {
            const auto& d = clip->data();
            format = Convert(d.data(), d.size() / clip->channels(), clip->channels(), pcm);
            if (pcm.empty()) pcm.push_back(0);
        }
        alBufferData(buf, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), freq);
        buffers_.emplace(clip->id(), Buffer{clip, buf});
        return buf;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool ownsDevice_ = true;
    std::unordered_map<std::uint64_t, Source> sources_;
    std::unordered_map<std::uint64_t, Buffer> buffers_;
};

}  // namespace

namespace {

// ALSA's own complaints while OpenAL probes it (no card, no default device) go to the log file.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Debug::Log(std::string("ALSA: ") + (function ? function : "") + ": " + text +
               (err ? std::string(" (") + std::strerror(err < 0 ? -err : err) + ")" : std::string()));
    (void)file, (void)line;
}

// OpenAL Soft and the ALSA library under it write their device probing straight to stderr; the
// game says once itself when no device opens. OpenAL's level is read on its first call, so it
// is set before that (a level the user set stays); ALSA's handler is set on the library OpenAL
// loads (the same one, kept loaded).
void QuietDeviceProbing() {
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaToLog);
        }
    });
}

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& why) {
    if (const char* drv = std::getenv("SDL_AUDIODRIVER"); drv && std::strcmp(drv, "dummy") == 0) {
        why = "SDL_AUDIODRIVER is dummy";
        return nullptr;
    }
    QuietDeviceProbing();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "OpenAL found no device";
        return nullptr;
    }
    // OpenAL Soft's own stand-in when nothing can play: treat it as no device.
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER); name && std::strcmp(name, "No Output") == 0) {
        alcCloseDevice(device);
        why = "OpenAL has only its silent output";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "OpenAL could not create a context";
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(device, context);
}

// ---------------------------------------------------------------- loopback (tests)

std::unique_ptr<AudioLoopback> AudioLoopback::Open(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, frequency, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<AudioLoopback> l(new AudioLoopback());
    l->device_ = device;
    l->context_ = context;
    l->render_ = reinterpret_cast<void*>(render);
    return l;
}

AudioLoopback::~AudioLoopback() {
    // A backend still attached goes first: it deletes its sources in this context.
    if (attached_)
        if (auto* sys = World::Current().Find<AudioSystem>())
            if (sys->backend().kind() == AudioBackendKind::OpenAL) sys->UseBackend(nullptr);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioLoopback::Attach() {
    World::Current().Get<AudioSystem>().UseBackend(
        std::make_unique<OpenALBackend>(static_cast<ALCdevice*>(device_), static_cast<ALCcontext*>(context_), false));
    attached_ = true;
}

std::vector<float> AudioLoopback::Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    if (frames > 0) reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(static_cast<ALCdevice*>(device_), out.data(), frames);
    return out;
}

}  // namespace engine
