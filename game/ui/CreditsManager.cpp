/*
 * Builds the credits list once, then keeps a short list of live text objects that move and fade on
 * the physics step. Awake appends the music titles and works out how long a line lives; enabling
 * starts the roll at the first line, and disabling destroys the live lines. FixedUpdate first
 * decides whether the next line may enter, then moves, fades and removes the live ones. The index
 * of the next line, the pause timer and the last line made tie these steps together.
 */
#include "game/ui/CreditsManager.h"

#include <algorithm>
#include <limits>

#include "engine/time/Time.h"
#include "game/core/BackgroundMusic.h"

namespace Game {

void CreditsManager::AddMusicNames() {
    CreditsLines.emplace_back(" ");
    CreditsLines.emplace_back("Used music:");
    std::string current;
    BackgroundMusic* music = BackgroundMusic::Instance();
    if (engine::AudioSource* source = music ? music->GetAudioSource() : nullptr)
        if (const auto& clip = source->clip()) {
            // Kept so that the clip playing now, credited first, is left out when it turns up
            // again in the playlist or a station. Other repeats are not filtered.
            current = clip->name();
            CreditsLines.push_back(current);
        }
    const auto add = [&](const engine::AudioClipPtr& clip) {
        if (clip && clip->name() != current) CreditsLines.push_back(clip->name());
    };
    if (music)
        for (const auto& clip : music->Clips) add(clip);
    if (RadioManager* radio = Radio.get())
        for (const auto& station : radio->RadioStations)
            for (const auto& clip : station.AudioClips) add(clip);
    CreditsLines.emplace_back(" ");
}

void CreditsManager::Awake() {
    // Appends to CreditsLines, so it belongs here and not in OnEnable, where each enabling would
    // add the titles again.
    AddMusicNames();
    // Units per step divided by seconds per step gives units per second: a speed of 1 with a 0.02
    // s step is 50, so a path of 500 units gives a life of 10 s.
    const float perSecond = ScrollSpeed / engine::Time::fixedDeltaTime();
    const float distance = StartTextPosition && EndTextPosition
                               ? engine::Vec3::Distance(StartTextPosition->position(), EndTextPosition->position())
                               : 0;
    // A list that does not move never fades (a zero speed would divide by zero).
    textLifeTime = perSecond > 0 ? distance / perSecond : std::numeric_limits<float>::infinity();
}

void CreditsManager::OnEnable() {
    currentLineIndex = 0;
    waitTimer = 0;
    CreateLine(0);
    currentLineIndex = 1;
}

void CreditsManager::OnDisable() {
    for (const Line& line : lines)
        if (engine::Text* text = line.text.get()) engine::Destroy(text->gameObject());
    lines.clear();
    lastLine = nullptr;
}

float CreditsManager::LineHeight(const engine::Text& text) const {
    return text.rectTransform()->worldRect().height;
}

void CreditsManager::CreateLine(int index) {
    // An index outside the list makes no line; FixedUpdate still advances its index afterwards.
    if (!TextSample || !StartTextPosition || index < 0 || index >= static_cast<int>(CreditsLines.size())) return;
    engine::Transform* parent = CreditsPanel ? CreditsPanel.get() : transform();
    engine::GameObject* copy = engine::Instantiate(*TextSample, parent);
    // The search includes inactive children, as the copy is switched on only once it is placed and
    // filled.
    auto* text = copy ? copy->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (!text) {
        if (copy) engine::Destroy(copy);
        return;
    }
    copy->transform()->SetLocalScale({1, 1, 1});
    copy->transform()->SetPosition(StartTextPosition->position());
    text->SetText(CreditsLines[static_cast<std::size_t>(index)]);
    copy->SetActive(true);
    // The birth time uses the fixed clock, the same one FixedUpdate reads for the line's age.
    lines.push_back({text, engine::Time::fixedTime()});
    lastLine = text;
}

void CreditsManager::FixedUpdate() {
    // The pause holds back only new lines; those already on screen go on climbing below.
    if (waitTimer > 0) {
        waitTimer -= engine::Time::fixedDeltaTime();
    } else if (StartTextPosition) {
        // A last line already faded out (a path shorter than a line's climb) lets the next one in.
        engine::Text* last = lastLine.get();
        if (!last || engine::Vec3::Distance(last->transform()->position(), StartTextPosition->position()) > LineHeight(*last)) {
            CreateLine(currentLineIndex);
            if (++currentLineIndex >= static_cast<int>(CreditsLines.size())) {
                currentLineIndex = 0;
                waitTimer = WaitAfterLastLine;
            }
        }
    }
    const float now = engine::Time::fixedTime();
    bool removed = false;
    for (auto it = lines.begin(); it != lines.end();) {
        engine::Text* text = it->text.get();
        // The text was destroyed elsewhere, so only its entry is dropped.
        if (!text) {
            it = lines.erase(it);
            continue;
        }
        engine::Transform* t = text->transform();
        t->SetPosition(t->position() + engine::Vector3(0, ScrollSpeed, 0));
        // No path to climb: the line is gone at once (0 / 0 would make it NaN).
        const float alpha = textLifeTime > 0 ? 1 - (now - it->createdAt) / textLifeTime : 0;
        engine::Color c = text->color();
        c.a = alpha;
        text->SetColor(c);
        // At most one line goes per step; another faint one waits for the next. With a life of 10
        // s the alpha falls under 0.1 just after 9 s, about nine tenths of the way up.
        if (!removed && alpha < MinAlpha) {
            removed = true;
            // Forgetting the removed line lets the next one in without a distance test.
            if (lastLine.get() == text) lastLine = nullptr;
            engine::Destroy(text->gameObject());
            it = lines.erase(it);
            continue;
        }
        ++it;
    }
}

}  // namespace Game
