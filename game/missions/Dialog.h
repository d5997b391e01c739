#pragma once
// Dialogs: a sequence of lines, each spoken by a named actor. Missions and tasks hold them as the
// JSON text of a Dialog; the manager shows one at a time on its panel, typing each line one
// character per rendered frame while game time stands still, and queues the others by name.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/Graphic.h"

namespace Game {
class MenuPanelManager;
namespace Missions {

class Dialog {
public:
    struct DialogReplica {
        std::string Actor;    // the speaker's name shown above the line
        std::string Replica;  // the line
    };

    std::string DialogName;
    bool SaveDialog = false;
    std::vector<DialogReplica> Replics;
};

class DialogManager : public engine::Behaviour {
public:
    // Dialogs authored on the manager, started by index.
    std::vector<Dialog> Dialogs;
    // Editing fields.
    std::string SaveCheckedDialogs;
    std::string ExportedDialog;
    std::string ExportDialogInList;

    engine::Ptr<engine::Text> DialogText;
    engine::Ptr<engine::Text> ActorText;
    engine::Ptr<engine::Animator> DialogPanel;
    engine::Ptr<MenuPanelManager> MenuManager;

    // Throws "DialogController is not initialized" when none was created.
    static DialogManager* Instance() { return instance.Get(); }

    // Reads the text as a Dialog (a text that is not one throws engine::JsonError) and starts it.
    void StartDialog(const std::string& jsonFileText);
    // Starts the dialog when none shows, else queues it unless one of its name is queued or
    // showing. A dialog without lines is refused.
    void StartDialog(const Dialog& dialog);
    // The dialog at this index of Dialogs (std::out_of_range outside it).
    void StartDialog(int dialogIndexInList);

    // The panel's tap: the whole line at once while typing, else the next line (the last closes).
    void Continue();
    // Ends the showing dialog and opens the next queued one; nothing while none shows.
    void ExitFromDialog();

    // Editing: adds ExportedDialog to Dialogs by name; drops the dialogs marked SaveDialog.
    void ExportDialog();
    void SaveCheckedDialogsAsJson();
    static void SaveDialog(const Dialog& dialog, const std::string& path) {}

    bool Showing() const { return !dialogsStash.empty(); }
    const std::vector<Dialog>& Stash() const { return dialogsStash; }
    int IndexLeprica() const { return indexLeprica; }
    bool ReplicaFinished() const { return replicaFinished; }
    // Every dialog started so far, queued ones included, in order (for the tests and the debug
    // tools).
    const std::vector<Dialog>& Shown() const { return shown; }

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    engine::Coroutine Typing(Dialog dialog);
    void StartTyping(const Dialog& dialog);
    void Finish(bool fromSequence);
    void OpenPanel(engine::Animator* panel);

    static inline engine::SceneSingleton<DialogManager> instance{{.missingText = "DialogController is not initialized"}};
    bool finishTyping = false;
    bool nextLeprica = false;
    bool replicaFinished = false;
    int indexLeprica = 0;
    engine::Ptr<engine::Animator> panelBeforeDialog;
    std::vector<Dialog> dialogsStash;
    Dialog currentDialog;
    engine::CoroutineHandle typing;
    std::vector<Dialog> shown;
};

}  // namespace Missions
}  // namespace Game
