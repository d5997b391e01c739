#include "game/missions/Dialog.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/platform/Json.h"
#include "engine/time/Time.h"
#include "game/core/HudNotices.h"
#include "game/core/PelixSerializier.h"

namespace Game {
namespace Missions {

namespace {

// One typed character is a whole UTF-8 sequence, so no frame shows half of one.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    return std::min(n, text.size() - at);
}

void SetText(const engine::Ptr<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

}  // namespace

void DialogManager::Awake() {
    instance.Register(this);
    // Leaving the pause panel opens the game view and lets time run; a dialog that showed under
    // the pause takes its panel and the stopped time back, or it could never be tapped on.
    HudNotices::Get().PausePanelLeft.AddBound(this, [this] {
        if (!Showing()) return;
        engine::Time::SetTimeScale(0);
        OpenPanel(DialogPanel.get());
    });
}

void DialogManager::StartDialog(const std::string& jsonFileText) {
    StartDialog(PelixSerializier::JSONDeserializeWhole<Dialog>(jsonFileText));
}

void DialogManager::StartDialog(int dialogIndexInList) {
    if (dialogIndexInList < 0 || dialogIndexInList >= static_cast<int>(Dialogs.size()))
        throw std::out_of_range("Dialog index " + std::to_string(dialogIndexInList) + " is outside the list");
    StartDialog(Dialogs[static_cast<std::size_t>(dialogIndexInList)]);
}

void DialogManager::StartDialog(const Dialog& dialog) {
    // The typing reads the first line at once: a dialog without one is refused.
    if (dialog.Replics.empty()) {
        engine::Debug::LogWarning("Dialog {0} has no lines", dialog.DialogName);
        return;
    }
    if (dialogsStash.empty()) {
        dialogsStash.push_back(dialog);
        shown.push_back(dialog);
        StartTyping(dialog);
        return;
    }
    const bool queued = std::any_of(dialogsStash.begin(), dialogsStash.end(),
                                    [&](const Dialog& d) { return d.DialogName == dialog.DialogName; });
    if (queued) return;
    dialogsStash.push_back(dialog);
    shown.push_back(dialog);
}

void DialogManager::StartTyping(const Dialog& dialog) {
    // The sequence cannot start on an inactive object; the dialog still holds the game until
    // it is ended.
    typing = StartCoroutine(Typing(dialog));
}

void DialogManager::OpenPanel(engine::Animator* panel) {
    if (panel) HudNotices::Get().PanelOpenRequested.Invoke(MenuManager, panel);
}

engine::Coroutine DialogManager::Typing(Dialog dialog) {
    engine::Time::SetTimeScale(0);
    panelBeforeDialog = HudNotices::CurrentPanel(MenuManager);
    OpenPanel(DialogPanel.get());
    SetText(DialogText, "");
    currentDialog = dialog;
    std::string typed;
    for (;;) {
        const Dialog::DialogReplica& line = dialog.Replics[static_cast<std::size_t>(indexLeprica)];
        if (!replicaFinished) {
            SetText(ActorText, line.Actor);
            for (std::size_t at = 0; at < line.Replica.size();) {
                at += CharacterLength(line.Replica, at);
                typed = line.Replica.substr(0, at);
                SetText(DialogText, typed);
                replicaFinished = typed.size() == line.Replica.size();
                if (finishTyping) {
                    SetText(DialogText, line.Replica);
                    replicaFinished = true;
                    finishTyping = false;
                    break;
                }
                co_await engine::WaitForEndOfFrame{};
            }
            // An empty line is shown at once.
            if (line.Replica.empty()) replicaFinished = true;
        }
        if (nextLeprica) {
            replicaFinished = false;
            SetText(DialogText, "");
            nextLeprica = false;
            if (indexLeprica + 1 >= static_cast<int>(dialog.Replics.size())) {
                // May start the next queued dialog's sequence: this one ends right here.
                Finish(true);
                co_return;
            }
            ++indexLeprica;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void DialogManager::Continue() {
    if (!Showing()) return;
    if (replicaFinished)
        nextLeprica = true;
    else
        finishTyping = true;
}

void DialogManager::ExitFromDialog() { Finish(false); }

void DialogManager::Finish(bool fromSequence) {
    if (!Showing()) return;
    OpenPanel(panelBeforeDialog.get());
    indexLeprica = 0;
    replicaFinished = false;
    finishTyping = false;
    nextLeprica = false;
    engine::Time::SetTimeScale(1);
    // Inside the sequence the sequence ends itself on return.
    if (!fromSequence && typing.valid()) StopCoroutine(typing);
    typing = {};
    auto it = std::find_if(dialogsStash.begin(), dialogsStash.end(),
                           [&](const Dialog& d) { return d.DialogName == currentDialog.DialogName; });
    if (it != dialogsStash.end())
        dialogsStash.erase(it);
    else
        dialogsStash.erase(dialogsStash.begin());
    if (!dialogsStash.empty()) StartTyping(dialogsStash.front());
}

void DialogManager::ExportDialog() {
    if (ExportedDialog.empty()) return;
    Dialog dialog = PelixSerializier::JSONDeserializeWhole<Dialog>(ExportedDialog);
    const bool exists =
        std::any_of(Dialogs.begin(), Dialogs.end(), [&](const Dialog& d) { return d.DialogName == dialog.DialogName; });
    if (exists) {
        engine::Debug::Log("Dialog " + dialog.DialogName + " already exists in list.");
    } else {
        Dialogs.push_back(dialog);
        engine::Debug::Log(dialog.DialogName + " added in list.");
    }
    ExportedDialog.clear();
}

void DialogManager::SaveCheckedDialogsAsJson() {
    std::erase_if(Dialogs, [](Dialog& d) { return d.SaveDialog; });
}

}  // namespace Missions
}  // namespace Game
