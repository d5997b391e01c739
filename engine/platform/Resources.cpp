/*
 * Resolves an asset path by looking first among the assets registered in code, then for a file
 * under the data root. One shared state behind one mutex holds the registered assets, the root
 * override and the clips loaded earlier. The loaders hold that mutex only around lookups in the
 * state, so file reading and decoding do not hold up other threads. Root() takes the same mutex,
 * which is not recursive, so a loader must have released its lock before it calls Root().
 */
#include "engine/platform/Resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/audio/AudioFile.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The mutex guards every other field here. The std::less<> maps can be searched with a string_view
// without building a string first.
struct ResourceState {
    std::mutex mutex;
    std::string root;  // empty: default
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, SpriteAsset, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Clips loaded from files, shared while held (keyed by the file).
    std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> loadedClips;
};

// Built on the first call, so it is ready even when another static initialiser uses it.
ResourceState& State() {
    static ResourceState s;
    return s;
}

// Follows the link to the running program: for /opt/game/bin/tool it tries
// /opt/game/bin/content/data, then /opt/game/content/data. If the link cannot be read, the result
// is relative to the working directory.
std::string DefaultRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "content/data";
    fs::path dir = exe.parent_path();
    // The game sits next to content/; test and benchmark programs one folder further down.
    for (const fs::path& candidate : {dir / "content" / "data", dir.parent_path() / "content" / "data"})
        if (fs::is_directory(candidate, ec)) return candidate.string();
    // Neither folder exists; the first choice is still returned, and later loads then report their
    // assets as missing.
    return (dir / "content" / "data").string();
}

// Asset paths stay inside the root.
bool SafePath(std::string_view path) {
    // Joining an absolute path with operator/ would discard the root, so a leading slash is
    // refused.
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // Compares whole segments: "a/../b" is refused, while "a..b" passes. After the last segment,
    // start becomes size + 1 and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code ec;
    // Also turns away folders, which matters when LoadText tries the bare path.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    // An empty file gives an empty string, not nullopt.
    s << in.rdbuf();
    return s.str();
}

// Widens each byte before shifting, so a high first byte cannot overflow a signed int. Bytes 0, 0,
// 1, 0 give 256.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) {
    {
        ResourceState& s = State();
        std::lock_guard lock(s.mutex);
        if (auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    }
    if (SafePath(path)) {
        fs::path base = fs::path(Root()) / std::string(path);
        // Extensions are appended, not replaced, so "v1.2" looks for "v1.2.txt".
        for (const char* ext : {".txt", ".json", ".bytes", ""})
            if (auto text = ReadFile(base.string() + ext)) return text;
    }
    Debug::LogWarning("Resources: no text asset \"{0}\"", path);
    return std::nullopt;
}

std::optional<SpriteAsset> Resources::LoadSprite(std::string_view path) {
    {
        ResourceState& s = State();
        std::lock_guard lock(s.mutex);
        if (auto it = s.sprites.find(path); it != s.sprites.end()) return it->second;
    }
    if (SafePath(path)) {
        std::string file = (fs::path(Root()) / (std::string(path) + ".png")).string();
        std::error_code ec;
        // Only regular files: opening a pipe or device of that name could block or never end.
        std::ifstream in;
        if (fs::is_regular_file(file, ec)) in.open(file, std::ios::binary);
        if (in.is_open()) {
            // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height.
            unsigned char head[24] = {};
            in.read(reinterpret_cast<char*>(head), sizeof head);
            static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
            // A file shorter than 24 bytes fails the count check before its header is trusted.
            if (in.gcount() == sizeof head && std::equal(signature, signature + 8, head) &&
                std::string_view(reinterpret_cast<const char*>(head + 12), 4) == "IHDR") {
                // Image sizes are 1 .. 2^31 - 1; anything else is a damaged header.
                std::uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
                if (w > 0 && h > 0 && w <= 0x7fffffffu && h <= 0x7fffffffu) {
                    SpriteAsset sprite;
                    sprite.path = file;
                    sprite.width = static_cast<int>(w);
                    sprite.height = static_cast<int>(h);
                    return sprite;
                }
            }
            Debug::LogWarning("Resources: \"{0}\" is not a PNG image", file);
            return std::nullopt;
        }
    }
    Debug::LogWarning("Resources: no sprite \"{0}\"", path);
    return std::nullopt;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view path) {
    ResourceState& s = State();
    {
        std::lock_guard lock(s.mutex);
        // A clip registered as null is returned as null too, without looking for a file.
        if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
    }
    if (SafePath(path)) {
        fs::path base = fs::path(Root()) / std::string(path);
        for (const char* ext : {".wav", ".ogg"}) {
            std::string file = base.string() + ext;
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) continue;
            {
                // The key includes the root, so the same asset path under another root is a
                // different entry. An expired entry falls through to a fresh load.
                std::lock_guard lock(s.mutex);
                if (auto it = s.loadedClips.find(file); it != s.loadedClips.end())
                    if (auto clip = it->second.lock()) return clip;
            }
            std::string error;
            auto clip = AudioFile::Load(file, base.filename().string(), &error);
            if (!clip) {
                Debug::LogWarning("Resources: \"{0}\" is not a sound file the game reads ({1})", file, error);
                // A .wav that fails to load ends the search; the .ogg is not tried.
                return nullptr;
            }
            std::lock_guard lock(s.mutex);
            // Stored as a weak pointer, so this entry does not keep the clip alive.
            s.loadedClips[file] = clip;
            return clip;
        }
    }
    Debug::LogWarning("Resources: no audio clip \"{0}\"", path);
    return nullptr;
}

void Resources::RegisterAudioClip(std::string path, std::shared_ptr<AudioClip> clip) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    // Held strongly, so the clip lives at least until it is replaced or ClearRegistered() runs.
    s.clips.insert_or_assign(std::move(path), std::move(clip));
}

void Resources::RegisterText(std::string path, std::string text) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    s.texts.insert_or_assign(std::move(path), std::move(text));
}

void Resources::RegisterSprite(std::string path, SpriteAsset sprite) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    s.sprites.insert_or_assign(std::move(path), std::move(sprite));
}

// Leaves the root and the clips loaded from files as they are.
void Resources::ClearRegistered() {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    s.texts.clear();
    s.sprites.clear();
    s.clips.clear();
}

void Resources::SetRoot(std::string dir) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    s.root = std::move(dir);
}

// Returns a copy, since SetRoot may change the stored string once the lock is released.
std::string Resources::Root() {
    ResourceState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.root.empty()) return s.root;
    }
    // Worked out once, when first needed, and kept for the rest of the run.
    static const std::string fallback = DefaultRoot();
    return fallback;
}

}  // namespace engine
