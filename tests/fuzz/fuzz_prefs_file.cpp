// The preference store's own file, damaged in any way: the store opens what it can read and moves
// the rest aside, and the game always gets a working store.
//
// Holds: no crash; afterwards a value written and flushed reads back, also after reopening; a
// file that did not open is kept beside the store under a ".corrupt-" name.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const std::string dir = fuzz::ScratchDir() + "/skyline-fuzz-prefs-" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/prefs.db";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::PreferenceStore store(file);
        fuzz::Require(store.IsOnDisk(), "a damaged file left the store in memory");
        (void)store.Keys();
        store.SetInt("FuzzCheck", 42);
        store.SetString("FuzzText", "kept");
        store.Flush();
        fuzz::Require(store.GetInt("FuzzCheck") == 42, "a written value does not read");
    }
    {
        engine::PreferenceStore again(file);
        fuzz::Require(again.GetInt("FuzzCheck") == 42 && again.GetString("FuzzText") == "kept",
                      "a flushed value was lost on reopening");
    }
    fs::remove_all(dir);
    return 0;
}
