#pragma once
// Assets by path, without extension and case-sensitive ("My/lang", "My/Textrues/3"), from the
// data root: "content/data" next to the executable (or next to its folder, where the test and
// benchmark programs live), or the folder given to SetRoot. Content code may register assets
// made in code; they win over files. A missing asset gives nullopt and a logged warning; so does
// a file that is there but is not the asset asked for (a sprite that is no PNG image).
//
// Sound clips: "Sounds/Footstep1" finds Sounds/Footstep1.wav, else Sounds/Footstep1.ogg (Ogg
// Vorbis), under the root. The clip is named after the file ("Footstep1"), decoded at load or,
// for long files, streamed while it plays; one file gives one shared clip while anyone holds it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

struct SpriteAsset {
    std::string path;  // the image file
    int width = 0;
    int height = 0;
};

class Resources {
public:
    // Tries path + ".txt", ".json", ".bytes", then the bare path.
    static std::optional<std::string> LoadText(std::string_view path);
    // path + ".png"; the size is read from the image header.
    static std::optional<SpriteAsset> LoadSprite(std::string_view path);

    // Null when neither file is there or it is not sound the loader reads.
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view path);

    static void RegisterText(std::string path, std::string text);
    static void RegisterSprite(std::string path, SpriteAsset sprite);
    static void RegisterAudioClip(std::string path, std::shared_ptr<AudioClip> clip);
    static void ClearRegistered();

    // Empty = back to the default root.
    static void SetRoot(std::string dir);
    static std::string Root();
};

}  // namespace engine
