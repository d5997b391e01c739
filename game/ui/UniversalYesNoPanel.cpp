#include "game/ui/UniversalYesNoPanel.h"

#include "game/core/GameplayUtils.h"

namespace Game {

void UniversalYesNoPanel::DisplayOffer(const std::string& header, const std::string& message,
                                       std::function<void()> onYesAction, std::function<void()> onNoAction,
                                       bool disableYesBitton) {
    if (Content) Content->SetActive(true);
    const bool hasHeader = !header.empty();
    if (HeaderContent) HeaderContent->SetActive(hasHeader);
    if (hasHeader && HeaderText) HeaderText->SetText(header);
    if (MessageText) MessageText->SetText(message);
    yesAction = std::move(onYesAction);
    noAction = std::move(onNoAction);
    if (YesButton) YesButton->SetInteractable(!disableYesBitton);
    // Paused by someone else: not ours to resume. A second offer while this panel still holds its
    // own pause keeps it, so the pause is released once, on hide.
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFrozen_ = true;
    }
}

void UniversalYesNoPanel::DisplayOffer(const std::string& message, std::function<void()> onYesAction) {
    DisplayOffer("", message, std::move(onYesAction), nullptr, false);
}

void UniversalYesNoPanel::YesClick() { Answer(yesAction); }

void UniversalYesNoPanel::NoClick() { Answer(noAction); }

void UniversalYesNoPanel::Answer(std::function<void()> action) {
    engine::Ptr<UniversalYesNoPanel> self(this);
    if (action) action();
    // The action may have left the scene (the exit question loads the menu).
    if (self) HidePanel();
}

void UniversalYesNoPanel::HidePanel() {
    if (timeWasFrozen_) GameplayUtils::ResumeGame();
    timeWasFrozen_ = false;
    if (Content) Content->SetActive(false);
    yesAction = nullptr;
    noAction = nullptr;
}

}  // namespace Game
