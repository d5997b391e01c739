/*
 * Builds the game's effects, music, ambiences and voices from arithmetic and stores them as mono
 * 16-bit WAV files. WriteAll walks Names; for each name Synthesize has Make pick a recipe and then
 * evens out the peak, and EncodeWav turns the floats into file bytes. Most recipes hand Render a
 * lambda that it calls once per sample, while noise, filters and running phases live in the
 * recipe's own locals, so no state passes from one clip to the next. Noise seeds are fixed, which
 * makes the output repeatable. A sound is written only if Names lists it, and has samples only if
 * Make knows it.
 */
#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

namespace content::sounds {

namespace {

constexpr float Pi = 3.14159265f;

// A small deterministic noise source.
class Noise {
public:
    // Zero is the one state the shifts and xors can't leave, so a zero seed becomes 1; from a
    // nonzero state they never reach zero.
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
    float operator()() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // Keeps the low 24 bits: 0 gives -1 and 0xFFFFFF gives 16777215 / 8388607.5 - 1 = 1, so
        // both ends of the range are included.
        return static_cast<float>(s_ & 0xFFFFFF) / 8388607.5f - 1.0f;
    }

private:
    std::uint32_t s_;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    // The step per sample follows from the cutoff and SampleRate, so the filter must be fed once
    // per sample for the cutoff to hold.
    explicit LowPass(float cutoff) : a_(1 - std::exp(-2 * Pi * cutoff / SampleRate)) {}
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_, y_ = 0;
};

// Calls f in rising sample order, exactly once per index. Callers rely on that, since their
// lambdas advance noise, filters and phase as they go. The length is cut down to whole samples,
// and zero seconds gives an empty clip without calling f.
std::vector<float> Render(float seconds, const std::function<float(float t, int i)>& f) {
    const int n = static_cast<int>(seconds * SampleRate);
    std::vector<float> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = f(static_cast<float>(i) / SampleRate, i);
    return out;
}

// The rate is per second: at rate 4 the level is down to 1/e, about 0.37, after 0.25 s. A negative
// t would grow instead of fade, so callers start it at zero.
float Decay(float t, float rate) { return std::exp(-t * rate); }
// Linear ramp from 0 at t = 0, so a clip or note starts without a click; time must be above zero.
float Attack(float t, float time) { return std::min(1.0f, t / time); }
// Phase counts cycles, not radians, here and in Square: frequency times seconds goes straight in.
float Sine(float phase) { return std::sin(2 * Pi * phase); }
// Expects a phase of zero or more, because fmod keeps the sign and a negative phase would stay at
// +1.
float Square(float phase) { return std::fmod(phase, 1.0f) < 0.5f ? 1.0f : -1.0f; }

// A hit: a noise burst through a low-pass, with a falling thump under it.
std::vector<float> Impact(float seconds, float cutoff, float thump, float decay, std::uint32_t seed) {
    Noise n(seed);
    LowPass lp(cutoff);
    return Render(seconds, [&](float t, int) {
        // The pitch is the slope of the phase, thump * (1 - 0.6t): a 100 Hz thump is at 70 Hz
        // after half a second. Its slower decay lets it ring on under the noise.
        const float body = Sine(thump * t * (1 - 0.3f * t)) * Decay(t, decay * 0.7f);
        return 0.8f * (0.6f * lp(n()) * Decay(t, decay) * 2 + 0.5f * body);
    });
}

// Filtered noise for loops and swishes; the level wobbles slowly.
std::vector<float> Wash(float seconds, float cutoff, float level, float wobble, std::uint32_t seed) {
    Noise n(seed);
    // Two equal filters in series cut the highs more steeply than one; the factor 3 below makes up
    // for level lost in them.
    LowPass lp(cutoff), lp2(cutoff);
    return Render(seconds, [&](float t, int) { return level * lp2(lp(n())) * 3 * (0.8f + 0.2f * Sine(wobble * t)); });
}

// Notes in semitones from A4 (-100 = rest), each `beat` seconds, with a plucked envelope.
std::vector<float> Melody(const std::vector<int>& notes, float beat, float level, bool square, int bassEvery = 0) {
    // A bassEvery of 0 leaves the bass out and also keeps the division by it from running. With no
    // notes the length is zero, so the lambda, which indexes the list, never runs.
    return Render(beat * static_cast<float>(notes.size()), [&](float t, int) {
        // Rounding in t / beat could push the last samples one past the end, hence the clamp to
        // the last note.
        const int k = std::min(static_cast<int>(t / beat), static_cast<int>(notes.size()) - 1);
        const float local = t - beat * static_cast<float>(k);
        float v = 0;
        if (notes[static_cast<std::size_t>(k)] > -100) {
            // Twelve semitones double the frequency: note 3 gives 440 * 2^(3/12), about 523 Hz.
            const float f = 440 * std::pow(2.0f, static_cast<float>(notes[static_cast<std::size_t>(k)]) / 12);
            // Phase runs from the note's own start, so each note begins at zero phase under its
            // short attack.
            const float ph = f * local;
            v = (square ? 0.5f * Square(ph) : Sine(ph) + 0.3f * Sine(2 * ph)) * Decay(local, 4) * Attack(local, 0.01f);
        }
        if (bassEvery > 0) {
            const int bar = k / bassEvery;
            // The bass root repeats over four bars, as semitones above 110 Hz: 0, 7, 0, 5, or
            // about 110, 165, 110 and 147 Hz. A bar is bassEvery notes long.
            const float bf = 110 * std::pow(2.0f, static_cast<float>((bar % 4) == 3 ? 5 : (bar % 2) * 7 - 0) / 12);
            // Uses the clip's time, not the note's, so the bass sounds on through rests and is
            // plucked anew every two beats.
            v += 0.5f * Sine(bf * t) * (0.6f + 0.4f * Decay(std::fmod(t, beat * 2), 3));
        }
        return level * v;
    });
}

// Copies the finished samples, so phase and envelopes start over at each seam; times must not be
// negative.
std::vector<float> Repeat(const std::vector<float>& part, int times) {
    std::vector<float> out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<float> Engine(float rpmHz, float seconds) {
    Noise n(7);
    LowPass lp(600);
    return Render(seconds, [&](float t, int) {
        // Partials sit at the base frequency, its double and its half: 28 Hz gives 28, 56 and 14
        // Hz. With a whole number of Hz over one second both sines end on a full cycle.
        const float ph = rpmHz * t;
        return 0.45f * (Sine(ph) * 0.6f + Sine(2 * ph) * 0.3f + Square(ph * 0.5f) * 0.15f) + 0.15f * lp(n());
    });
}

// A zap: a tone sliding from `from` to `to` Hz over the clip, with a buzz in it.
std::vector<float> Zap(float seconds, float from, float to, float buzz) {
    float phase = 0;
    return Render(seconds, [&](float t, int) {
        const float f = from + (to - from) * t / seconds;
        // The phase is summed sample by sample because the frequency moves. Using f * t would
        // slide twice as far: 1800 to 300 Hz would head for 1800 - 2 * 1500 = -1200 Hz.
        phase += f / SampleRate;
        // `buzz` blends from pure sine at 0 to pure square at 1. Dividing the decay by the length
        // brings any clip to e^-6, about 0.0025, at its end.
        return (Sine(phase) * (1 - buzz) + Square(phase) * buzz) * Decay(t, 6 / seconds) * Attack(t, 0.004f);
    });
}

// A reload: the magazine out, a pause, the magazine in and the bolt.
std::vector<float> Reload() {
    Noise n(90);
    LowPass lp(4000);
    return Render(0.6f, [&](float t, int) {
        float v = 0;
        // Each click is skipped until its time comes, as Decay of a negative time would be huge.
        // At rate 60 a click has all but died before the next one starts.
        for (float at : {0.02f, 0.32f, 0.45f})
            if (t >= at) v += Decay(t - at, 60) * (0.7f * lp(n()) + 0.3f * Sine(900 * (t - at)));
        return v;
    });
}

// A voice: syllables of a buzzing glottal source through two vowel formants, the pitch gliding
// over each; `shout` raises pitch and strength.
struct Syllable {
    float f1, f2;  // formants (Hz)
    float length;  // seconds
    float pitchFrom, pitchTo;
};

// Syllables are rendered one after another, each with its phase back at zero, while the breath
// noise runs on through all of them. A length must be above zero, since the glide divides by it.
std::vector<float> Voice(std::initializer_list<Syllable> syllables, float shout, std::uint32_t seed) {
    std::vector<float> out;
    Noise breath(seed);
    for (const Syllable& s : syllables) {
        float phase = 0;
        const int n = static_cast<int>(s.length * SampleRate);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / SampleRate;
            // Only the pitch is scaled by `shout`; the formants stay put, so the vowel is kept. At
            // 1.6 a glide from 260 to 300 Hz runs from 416 to 480 Hz.
            const float f0 = (s.pitchFrom + (s.pitchTo - s.pitchFrom) * t / s.length) * shout;
            phase += f0 / SampleRate;
            float v = 0;
            // Harmonics weighted by their closeness to the formants.
            for (int h = 1; h <= 24; ++h) {
                // With f0 at 140 Hz and f1 at 800, harmonic 6 lies at 840 Hz and weighs
                // exp(-(40/150)^2), about 0.93, while harmonic 1 weighs almost nothing.
                // Twenty-four harmonics reach past the highest formant used, 2300 Hz, even at the
                // lowest pitch, 120 Hz (2880 Hz).
                const float f = f0 * static_cast<float>(h);
                const float w = std::exp(-std::pow((f - s.f1) / 150.0f, 2.0f)) + 0.6f * std::exp(-std::pow((f - s.f2) / 250.0f, 2.0f));
                v += w * Sine(phase * static_cast<float>(h)) * 4 / static_cast<float>(h);
            }
            // Fades in over 20 ms and out over the last 40 ms, so the syllable meets the silence
            // after it without a click.
            const float envelope = Attack(t, 0.02f) * std::min(1.0f, (s.length - t) / 0.04f);
            out.push_back((v + 0.05f * breath()) * envelope);
        }
        // A 40 ms gap follows every syllable, the last one included: two of 0.16 s and 0.22 s make
        // a clip of about 0.46 s.
        out.insert(out.end(), static_cast<std::size_t>(SampleRate / 25), 0.0f);
    }
    return out;
}

// The NPCs' phrases: a greeting, an alarm, a cry while fleeing and an attack shout.
std::vector<float> Phrase(std::string_view name) {
    // Vowels: a (800, 1200), e (500, 1800), i (300, 2300), o (500, 900), u (320, 800).
    if (name == "PhraseGreeting1") return Voice({{800, 1200, 0.16f, 140, 170}, {500, 1800, 0.22f, 170, 130}}, 1.0f, 91);
    if (name == "PhraseGreeting2") return Voice({{300, 2300, 0.14f, 150, 160}, {500, 900, 0.25f, 160, 120}}, 1.0f, 92);
    if (name == "PhraseAlarm1") return Voice({{500, 900, 0.12f, 180, 220}, {800, 1200, 0.3f, 230, 200}}, 1.3f, 93);
    if (name == "PhraseAlarm2") return Voice({{500, 1800, 0.15f, 200, 240}, {300, 2300, 0.2f, 240, 210}}, 1.3f, 94);
    if (name == "PhraseRunOut1")
        return Voice({{800, 1200, 0.12f, 260, 300}, {800, 1200, 0.12f, 300, 280}, {320, 800, 0.3f, 280, 220}}, 1.6f, 95);
    if (name == "PhraseAttack1") return Voice({{500, 900, 0.1f, 160, 140}, {800, 1200, 0.25f, 150, 110}}, 1.4f, 96);
    if (name == "PhraseAttack2") return Voice({{300, 2300, 0.12f, 170, 150}, {500, 1800, 0.2f, 150, 120}}, 1.4f, 97);
    return {};
}

// Names are matched exactly, except for the Footstep, SwimSplash and Phrase families, which go by
// prefix. An unknown name gives an empty clip, not an error.
std::vector<float> Make(std::string_view name) {
    if (name == "Explosion") return Impact(2.0f, 500, 45, 2.2f, 11);
    if (name == "hit") return Impact(0.25f, 2500, 160, 18, 12);
    if (name == "CarHit") return Impact(0.6f, 1800, 90, 7, 13);
    if (name == "CarHitHuman") return Impact(0.4f, 1200, 120, 10, 14);
    if (name == "CarHitCar") return Impact(0.9f, 2200, 70, 5, 15);
    if (name == "StrongCarHit") return Impact(1.2f, 1500, 55, 3.5f, 16);
    if (name == "KickHumen") return Impact(0.3f, 1500, 140, 14, 17);
    if (name == "KickCar") return Impact(0.5f, 2600, 100, 9, 18);
    if (name == "KickObj") return Impact(0.35f, 3000, 180, 12, 19);
    if (name == "NormalLanding") return Impact(0.25f, 900, 80, 16, 20);
    if (name == "HardLanding") return Impact(0.6f, 700, 55, 6, 21);
    if (name == "Klaxon")
        return Render(0.6f, [](float t, int) { return 0.5f * (Square(415 * t) + Square(523 * t)) * 0.5f * Attack(t, 0.01f) * (t < 0.55f ? 1.0f : 0.0f); });
    if (name == "RopeShoot") {
        Noise n(22);
        // The phase (1200 - 2400t) * t falls at twice the written slope: the tone starts at 1200
        // Hz and reaches zero at 0.25 s.
        return Render(0.35f, [&](float t, int) { return 0.5f * (Sine((1200 - 2400 * t) * t) + 0.3f * n()) * Decay(t, 9); });
    }
    if (name == "Mech")
        return Render(0.7f, [](float t, int) { return 0.6f * Square(60 * t + 8 * Sine(3 * t)) * Decay(t, 4) * (0.7f + 0.3f * Sine(25 * t)); });
    if (name == "TransformationMain")
        return Render(1.6f, [](float t, int) { return 0.4f * (Square((200 + 300 * t) * t) * 0.5f + Sine((400 + 500 * t) * t)) * Attack(t, 0.05f) * Decay(t, 1.2f); });
    if (name == "GetAchievment") return Melody({3, 7, 10, 15, 15}, 0.12f, 0.6f, false);
    if (name == "GetCollectionItem") return Melody({10, 15, 19}, 0.09f, 0.6f, false);
    if (name == "PickupMoney") return Melody({12, 19}, 0.07f, 0.5f, false);
    if (name == "PickupBullets") return Impact(0.2f, 2500, 300, 20, 23);
    if (name == "PickupHealth") return Melody({7, 12, 16}, 0.08f, 0.5f, false);
    if (name == "PickupQuestItem") return Melody({5, 9, 12}, 0.1f, 0.5f, true);
    if (name == "PickupWeapon") return Impact(0.3f, 1500, 200, 10, 24);
    if (name == "QwestFailed") return Melody({3, 2, 1, -2, -2}, 0.22f, 0.55f, true);
    if (name == "QwestTimerLoop")
        return Render(1.0f, [](float t, int) {
            // Restarts the tick every half second, the first at 1200 Hz and the second at 900 Hz.
            const float local = std::fmod(t, 0.5f);
            return 0.5f * Sine((t < 0.5f ? 1200.0f : 900.0f) * local) * Decay(local, 40);
        });
    if (name == "MenuMusic1") return Melody({0, 4, 7, 12, 7, 4, 0, -100, 2, 5, 9, 14, 9, 5, 2, -100, 0, 4, 7, 11, 12, 7, 4, 0}, 0.3f, 0.35f, false, 4);
    if (name == "MenuMusic2") return Melody({-5, -1, 2, 7, 2, -1, -5, -100, -3, 0, 4, 9, 4, 0, -3, -100}, 0.35f, 0.35f, false, 4);
    // Radio tracks are long enough to be streamed, so stations start them mid-way from disk.
    if (name == "RadioStation1") return Repeat(Melody({0, 0, 7, 7, 9, 9, 7, -100, 5, 5, 4, 4, 2, 2, 0, -100}, 0.25f, 0.35f, true, 2), 8);
    if (name == "RadioStation1b") return Repeat(Melody({4, 4, 5, 7, 7, 5, 4, 2, 0, 0, 2, 4, 4, -100, 2, 2}, 0.25f, 0.35f, true, 2), 6);
    if (name == "RadioStation2") return Repeat(Melody({12, 10, 7, 5, 7, 10, 12, 15, 12, 10, 7, 3, 5, 7, -100, -100}, 0.18f, 0.35f, true, 4), 10);
    if (name == "RadioStation2b") return Repeat(Melody({7, 12, 15, 12, 7, 3, 7, 10, 14, 10, 7, 2, -100, 7, 5, 3}, 0.18f, 0.35f, true, 4), 7);
    if (name == "RadioStation3") return Repeat(Melody({-12, -100, -5, -100, -12, -7, -5, -100, -10, -100, -3, -100, -10, -5, -3, -100}, 0.2f, 0.4f, false, 2), 9);
    if (name == "RadioStation3b") return Repeat(Melody({-7, -100, -3, 0, -7, -100, -5, -2, -9, -100, -5, -2, -7, -3, 0, -100}, 0.2f, 0.4f, false, 2), 6);
    if (name == "AmbientCity") return Wash(6, 400, 0.25f, 0.2f, 31);
    if (name == "AmbientPark") {
        auto base = Wash(6, 1500, 0.08f, 0.3f, 32);
        // Birds: short chirps now and then.
        for (float start : {0.7f, 2.1f, 2.3f, 4.0f, 5.2f})
            for (int i = 0; i < static_cast<int>(0.12f * SampleRate); ++i) {
                // Chirps are added onto the wash in place with no bounds check, so start + 0.12 s
                // must stay inside its 6 seconds; the last ends at 5.32 s. Each rises from 3000 to
                // about 5160 Hz.
                const float t = static_cast<float>(i) / SampleRate;
                base[static_cast<std::size_t>(start * SampleRate) + static_cast<std::size_t>(i)] +=
                    0.25f * Sine((3000 + 9000 * t) * t) * Decay(t, 25);
            }
        return base;
    }
    if (name == "AmbientSea") return Wash(6, 250, 0.35f, 0.9f, 33);
    if (name == "EngineIdle") return Engine(28, 1.0f);
    if (name == "EngineLow") return Engine(55, 1.0f);
    if (name == "EngineHigh") return Engine(110, 1.0f);
    if (name == "Brake") {
        Noise n(41);
        LowPass lp(5000);
        // The inner sine bends the squeal by up to 30 * 7 * 2 * Pi, about 1320 Hz, either side of
        // 2600 Hz, seven times a second.
        return Render(0.8f, [&](float t, int) { return 0.4f * (Sine(2600 * t + 30 * Sine(7 * t)) * 0.5f + lp(n()) * 0.5f) * Attack(t, 0.05f) * Decay(t, 2); });
    }
    if (name == "GearShift") return Impact(0.2f, 2000, 300, 20, 42);
    if (name == "Siren")
        return Render(2.0f, [](float t, int) {
            // Up and down twice; the phase is the integral of the frequency.
            const float ph = 700 * t + 150 * (1 - std::cos(2 * Pi * t)) / (2 * Pi) * 2;
            return 0.45f * Square(ph) * 0.6f;
        });
    // The last character must be a digit: it sets the cutoff, 1100 Hz for Footstep1 up to 1700 for
    // Footstep4, and its character code varies the seed, so the steps differ.
    if (name.rfind("Footstep", 0) == 0) return Impact(0.15f, 900 + 200 * static_cast<float>(name.back() - '0'), 90, 28, 50u + static_cast<std::uint32_t>(name.back()));
    if (name.rfind("SwimSplash", 0) == 0) return Wash(0.5f, 3000, 0.5f, 2, 60u + static_cast<std::uint32_t>(name.back()));
    if (name == "FlyLoop") return Wash(2.0f, 800, 0.4f, 1.5f, 70);
    if (name == "Breathing") {
        // Laboured breathing, two breaths a loop: a short gasp in, a longer breath out, as air.
        Noise n(71);
        LowPass lp(1400), lp2(1400);
        return Render(2.0f, [&](float t, int) {
            // Each one-second breath is a half-sine in until 0.3 s and a half-sine out from 0.4 to
            // 0.95 s. The level is zero between them and at the end, which leaves no jump where
            // the clip repeats.
            const float local = std::fmod(t, 1.0f);
            const float in = local < 0.3f ? std::sin(Pi * local / 0.3f) : 0.0f;
            const float out = local >= 0.4f && local < 0.95f ? std::sin(Pi * (local - 0.4f) / 0.55f) : 0.0f;
            return lp2(lp(n())) * 3 * (0.5f * in + 0.7f * out);
        });
    }
    if (name.rfind("Phrase", 0) == 0) return Phrase(name);
    if (name == "PistolShot") return Impact(0.3f, 5000, 150, 22, 80);
    if (name == "ShotgunShot") return Impact(0.6f, 2500, 80, 8, 81);
    if (name == "RifleShot") return Impact(0.25f, 6000, 180, 26, 82);
    if (name == "MinigunShot") return Impact(0.12f, 5000, 200, 45, 83);
    if (name == "LaserShot") return Zap(0.25f, 1800, 300, 0.2f);
    if (name == "PlasmaShot") return Zap(0.4f, 900, 120, 0.5f);
    if (name == "GunReload") return Reload();
    if (name == "BulletHit") return Impact(0.12f, 3500, 250, 35, 84);
    return {};
}

// Low byte first, as WAV needs, whatever the machine's own byte order; Put32 sends its low half
// first for the same reason.
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Each entry is both the key Make compares and the file name WriteAll uses, so a spelling must
// change in both places together. The views point at literals and stay valid for the whole run.
const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = {
        "Explosion", "hit", "CarHit", "CarHitHuman", "CarHitCar", "Klaxon", "StrongCarHit", "KickHumen", "KickCar", "KickObj",
        "NormalLanding", "HardLanding", "RopeShoot", "Mech", "TransformationMain", "GetAchievment", "GetCollectionItem",
        "QwestFailed", "QwestTimerLoop", "MenuMusic1", "MenuMusic2", "RadioStation1", "RadioStation1b", "RadioStation2", "RadioStation2b", "RadioStation3", "RadioStation3b",
        "AmbientCity", "AmbientPark", "AmbientSea", "EngineIdle", "EngineLow", "EngineHigh", "Brake", "GearShift", "Siren",
        "Footstep1", "Footstep2", "Footstep3", "Footstep4", "SwimSplash1", "SwimSplash2", "FlyLoop", "Breathing", "PistolShot",
        "ShotgunShot", "RifleShot", "MinigunShot", "LaserShot", "PlasmaShot", "GunReload", "BulletHit", "PhraseGreeting1", "PhraseGreeting2", "PhraseAlarm1",
        "PhraseAlarm2", "PhraseRunOut1", "PhraseAttack1", "PhraseAttack2",
        "PickupMoney", "PickupBullets", "PickupHealth", "PickupQuestItem", "PickupWeapon"};
    return names;
}

std::vector<float> Synthesize(std::string_view name) {
    auto s = Make(name);
    // Normalise to a common peak so every clip plays at a comparable level.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Silent and empty clips skip the scaling, which would divide by zero. A peak of 1.6 halves
    // every sample. A recipe's overall level cancels out here; only the balance inside a clip
    // counts, as between the park's wash and its chirps.
    if (peak > 0)
        for (float& v : s) v *= 0.8f / peak;
    return s;
}

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    std::string s;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    s += "RIFF";
    // The size counts what follows this field: 36 more header bytes plus the samples. The header
    // is 44 bytes in all, and an empty clip still gets one.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // mono 16-bit and must change together with the sample format.
    Put32(s, static_cast<std::uint32_t>(sampleRate * 2));
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (float v : samples) {
        const float c = std::clamp(v, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends symmetric, -32767 to 32767. The clamp before it matters
        // because a larger value would wrap in the 16-bit cast.
        Put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767))));
    }
    return s;
}

// Stops at the first failure with `error` set, leaving the files already written in place; on
// success `error` is not touched. Existing files of the same names are overwritten.
bool WriteAll(const std::string& dataFolder, std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(dataFolder) / "Sounds";
    std::error_code ec;
    // A folder that already exists is no error; the error_code overload reports failure through ec
    // instead of throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    for (auto name : Names()) {
        const auto path = dir / (std::string(name) + ".wav");
        std::ofstream out(path, std::ios::binary);
        const std::string bytes = EncodeWav(Synthesize(name));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open also shows up here: the stream is already in a failed state and the write
        // does nothing.
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace content::sounds
