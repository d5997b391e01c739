#pragma once
// The scrolling credits: lines made from a template at the start position climb by ScrollSpeed
// each physics step and fade out on their way to the end position; a new line starts once the
// last one has climbed a line's height. After the last line the list starts again from the top
// after a 3 s pause. The music heard in the game (the menu playlist and the radio stations) is
// credited at the end of the list.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIAll.h"
#include "game/core/RadioManager.h"

namespace Game {

class CreditsManager : public engine::Behaviour {
public:
    static constexpr float WaitAfterLastLine = 3;
    // A line fainter than this is removed.
    static constexpr float MinAlpha = 0.1f;

    std::vector<std::string> CreditsLines;
    float ScrollSpeed = 1;  // world units per physics step
    const engine::Template* TextSample = nullptr;  // a line: a text on a rect
    engine::Ptr<engine::Transform> StartTextPosition, EndTextPosition;
    engine::Ptr<engine::Transform> CreditsPanel;  // the lines' parent
    engine::Ptr<RadioManager> Radio;              // optional: its stations are credited

    struct Line {
        engine::Ptr<engine::Text> text;
        float createdAt = 0;
    };
    const std::vector<Line>& LiveLines() const { return lines; }
    float TextLifeTime() const { return textLifeTime; }
    int CurrentLineIndex() const { return currentLineIndex; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void AddMusicNames();
    void CreateLine(int index);
    float LineHeight(const engine::Text& text) const;

    float textLifeTime = 0;
    engine::Ptr<engine::Text> lastLine;
    int currentLineIndex = 0;
    float waitTimer = 0;
    std::vector<Line> lines;
};

}  // namespace Game
