#pragma once
// Dialogs: a sequence of lines, each spoken by a named actor. Missions and tasks hold them as the
// JSON text of a Dialog.
//
// Built so far: the dialog's form and the manager's entry that missions and tasks start their
// dialogs through, which reads the text and notes the dialog as shown. The dialog panel, the
// typing of the lines and the queue come with the dialogs.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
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
    // Throws "DialogController is not initialized" when none was created.
    static DialogManager* Instance() { return instance.Get(); }

    // Reads the text as a Dialog (a text that is not one throws engine::JsonError) and starts it.
    void StartDialog(const std::string& jsonFileText);
    // A dialog without lines is refused.
    void StartDialog(const Dialog& dialog);

    // Every dialog started so far, in order (for the tests and the debug tools).
    const std::vector<Dialog>& Shown() const { return shown; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<DialogManager> instance{{.missingText = "DialogController is not initialized"}};
    std::vector<Dialog> shown;
};

}  // namespace Missions
}  // namespace Game
