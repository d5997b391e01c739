#pragma once
// The game's sound clips, made by code: tones, filtered noise and short note sequences, written
// as 16-bit mono WAV files under "Sounds/" in a data folder, where the audio loader finds them
// by name ("Sounds/Footstep1"). The build runs this through the skyline_assets tool, so no sound
// file is kept in the repository.

#include <string>
#include <string_view>
#include <vector>

namespace content::sounds {

inline constexpr int SampleRate = 22050;

// Every clip's name: one per positional sound kind ("Explosion", "hit", "CarHit", ...), the
// failed-quest sting, the menu playlist, the timed-quest loop, radio stations, ambient loops,
// engine, brake, gear shift, siren, footsteps, swim splashes, the flight loop, the out-of-breath
// loop, and the guns' shots, reload and bullet hit.
const std::vector<std::string_view>& Names();

// The samples of a clip in -1..1 (the same every time); empty for an unknown name.
std::vector<float> Synthesize(std::string_view name);

// A RIFF/WAVE file: PCM, 16 bits, one channel.
std::string EncodeWav(const std::vector<float>& samples, int sampleRate = SampleRate);

// Writes every clip to <dataFolder>/Sounds/<name>.wav; false (with the reason in `error`) when
// a file cannot be written.
bool WriteAll(const std::string& dataFolder, std::string& error);

}  // namespace content::sounds
