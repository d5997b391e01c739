/*
 * Plays radio stations through the audio source borrowed from the background music. EnableRadio
 * takes that source and tunes in a random station; Update then turns releases of the axis into
 * station changes, and FixedUpdate starts another clip once the current one has ended. On a
 * change, LeaveStation saves the old station's time and play position, from which EnableStation
 * later works out where that station would be by now.
 */
#include "game/core/RadioManager.h"

#include "engine/base/Random.h"
#include "engine/input/VirtualInput.h"
#include "engine/time/Time.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/InGameLogManager.h"

namespace Game {

const RadioManager::RadioStation* RadioManager::CurrentStation() const {
    if (currentRadioIndex < 0 || currentRadioIndex >= static_cast<int>(RadioStations.size())) return nullptr;
    return &RadioStations[static_cast<std::size_t>(currentRadioIndex)];
}

void RadioManager::EnableRadio() {
    if (BlockRadio) return;
    if (auto* panel = RadioPanel.get()) panel->SetActive(true);
    isPlay = true;
    if (auto* music = BackgroundMusic::Instance()) audioSource = music->GetAudioSource();
    // A value left from the last time the radio was on would look like a release on the first
    // Update and change station at once.
    prevRadioInput = 0;
    if (RadioStations.empty()) {
        if (auto* s = audioSource.get()) s->Stop();
        return;
    }
    currentRadioIndex = engine::Random::Range(0, static_cast<int>(RadioStations.size()));
    EnableStation(currentRadioIndex);
}

void RadioManager::DisableRadio() {
    if (!isPlay) return;
    if (auto* panel = RadioPanel.get()) panel->SetActive(false);
    isPlay = false;
    if (auto* s = audioSource.get()) s->Stop();
}

void RadioManager::NextStation() {
    if (RadioStations.empty()) return;
    // Must come before the index moves and the source gets another clip, because it reads the play
    // position of the station being left.
    LeaveStation();
    currentRadioIndex = (currentRadioIndex + 1) % static_cast<int>(RadioStations.size());
    EnableStation(currentRadioIndex);
}

void RadioManager::PrevStation() {
    if (RadioStations.empty()) return;
    LeaveStation();
    const int n = static_cast<int>(RadioStations.size());
    // Adding n keeps the left side of % from going negative: with 4 stations, index 0 gives (0 - 1
    // + 4) % 4 = 3.
    currentRadioIndex = (currentRadioIndex - 1 + n) % n;
    EnableStation(currentRadioIndex);
}

void RadioManager::LeaveStation() {
    if (currentRadioIndex < 0 || currentRadioIndex >= static_cast<int>(RadioStations.size())) return;
    auto& station = RadioStations[static_cast<std::size_t>(currentRadioIndex)];
    station.LastTime = engine::Time::time();
    station.LastClipTime = audioSource ? audioSource->time() : 0.0f;
}

void RadioManager::EnableStation(int index) {
    if (index < 0 || index >= static_cast<int>(RadioStations.size())) return;
    auto& station = RadioStations[static_cast<std::size_t>(index)];
    if (auto* logo = RadioLogoImage.get()) logo->SetSprite(station.LogoSprite);
    if (auto* name = RadioNameText.get()) name->SetText(station.Name);
    if (auto* log = InGameLogManager::Registered()) log->RegisterNewMessage(MessageType::RadioName, station.Name);
    auto* source = audioSource.get();
    // Without the stop, the previous station's clip would play on under the new name.
    if (station.AudioClips.empty()) {
        if (source) source->Stop();
        station.StationEnabled = true;
        return;
    }
    if (station.CurrentClipIndex < 0 || station.CurrentClipIndex >= static_cast<int>(station.AudioClips.size()))
        station.CurrentClipIndex = 0;
    const auto& current = station.AudioClips[static_cast<std::size_t>(station.CurrentClipIndex)];
    const float t = engine::Time::time();
    const float length = current ? current->length() : 0.0f;
    float offset = 0;
    // True while the clip left behind would still have more than ClipOffset seconds to run. A 180
    // s clip left at 60 s and found again 30 s later passes (31.5 < 120) and resumes at 90 s;
    // after 120 s it fails (121.5 < 120), so offset stays 0 and another clip is drawn.
    if (t - station.LastTime + ClipOffset < length - station.LastClipTime) {
        offset = t - station.LastTime + station.LastClipTime;
        if (station.StationEnabled) {
            StartClipAtOffset(station, offset);
            station.StationEnabled = true;
            return;
        }
    }
    station.CurrentClipIndex = RandomOtherClip(station);
    StartClipAtOffset(station, offset);
    station.StationEnabled = true;
}

void RadioManager::StartClipAtOffset(RadioStation& station, float offset) {
    auto* source = audioSource.get();
    if (!source) return;
    const auto& clip = station.AudioClips[static_cast<std::size_t>(station.CurrentClipIndex)];
    if (!clip) {
        source->Stop();
        return;
    }
    const float last = std::max(0.0f, clip->length() - ClipOffset);
    // Offset 0 stands for no known position and gives a random one. The start stays ClipOffset
    // seconds clear of the end; a shorter clip starts at 0.
    const float start = offset == 0 ? engine::Random::Range(0.0f, last) : std::clamp(offset, 0.0f, last);
    source->SetClip(clip);
    source->SetLoop(false);
    source->SetTime(start);
    if (!source->isPlaying()) source->Play();
}

int RadioManager::RandomOtherClip(const RadioStation& station) {
    const int count = static_cast<int>(station.AudioClips.size());
    if (count <= 1) return 0;
    // Draws from one value fewer and steps over the current clip: with 4 clips and current 1,
    // draws 0, 1, 2 become 0, 2, 3.
    int r = engine::Random::Range(0, count - 1);
    if (r >= station.CurrentClipIndex) ++r;
    return r;
}

void RadioManager::FixedUpdate() {
    if (!isPlay) return;
    auto* source = audioSource.get();
    auto* station = CurrentStation();
    // Clips are set not to loop, so the end of one shows here as a source that no longer plays.
    if (!source || !station || station->AudioClips.empty() || source->isPlaying()) return;
    auto& s = RadioStations[static_cast<std::size_t>(currentRadioIndex)];
    s.CurrentClipIndex = RandomOtherClip(s);
    const auto& clip = s.AudioClips[static_cast<std::size_t>(s.CurrentClipIndex)];
    if (!clip) return;
    source->SetClip(clip);
    source->SetLoop(false);
    source->SetTime(0);
    source->Play();
}

void RadioManager::Update() {
    if (!isPlay) return;
    const float input = engine::VirtualInput::GetAxis("Radio");
    if (input == 0 && prevRadioInput > 0) NextStation();
    else if (input == 0 && prevRadioInput < 0) PrevStation();
    prevRadioInput = input;
}

}  // namespace Game
