/*
 * Loads FluidSynth at run time and names the build the loader would find. Load opens the library
 * and looks up each function it needs into one static table. Get keeps Load's result for the rest
 * of the run. Identity walks the same folders the dynamic linker would, without loading anything.
 */
#include "sound/FluidSynthLibrary.h"

#include "sound/RunTimeLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <gnu/libc-version.h>
#include <link.h>
#include <sstream>
#include <string_view>
#include <vector>
#include <sys/stat.h>

namespace {

const FluidSynthLibrary* Load()
{
    // RTLD_NOW resolves everything at once; RTLD_LOCAL keeps the library's symbols out of the
    // global namespace.
    void* library = dlopen(FluidSynthLibrary::Name, RTLD_NOW | RTLD_LOCAL);
    // Static, so the pointer handed out stays valid for the whole run.
    static FluidSynthLibrary fluid;
    // `&&` stops at the first name not found, leaving the later pointers null.
    const bool found = FindFunction(library, "new_fluid_settings", fluid.NewSettings)
        && FindFunction(library, "delete_fluid_settings", fluid.DeleteSettings)
        && FindFunction(library, "fluid_settings_setnum", fluid.SetNumber)
        && FindFunction(library, "fluid_settings_setint", fluid.SetInteger)
        && FindFunction(library, "new_fluid_synth", fluid.NewSynth)
        && FindFunction(library, "delete_fluid_synth", fluid.DeleteSynth)
        && FindFunction(library, "fluid_synth_sfload", fluid.LoadSoundFont)
        && FindFunction(library, "fluid_synth_system_reset", fluid.Reset)
        && FindFunction(library, "fluid_synth_write_s16", fluid.Write)
        && FindFunction(library, "new_fluid_player", fluid.NewPlayer)
        && FindFunction(library, "delete_fluid_player", fluid.DeletePlayer)
        && FindFunction(library, "fluid_player_add_mem", fluid.AddToPlayer)
        && FindFunction(library, "fluid_player_play", fluid.Play)
        && FindFunction(library, "fluid_player_get_total_ticks", fluid.TotalTicks)
        && FindFunction(library, "fluid_set_log_function", fluid.SetLogFunction);
    if (!found) {
        SayLibraryUnusable("the MIDI synthesiser", FluidSynthLibrary::Name, library);
        return nullptr;
    }
    // Kept for the rest of the run.
    return &fluid;
}

// The folders the dynamic linker looks in, in its order as far as it
// matters here: the user's, then the one the C library came from (Debian's
// multiarch folder), then the plain ones.
std::vector<std::filesystem::path> LibraryFolders()
{
    std::vector<std::filesystem::path> folders;
    if (const char* user = std::getenv("LD_LIBRARY_PATH")) {
        // Split at colons, with empty entries skipped: "a::b" gives a and b.
        std::stringstream list(user);
        for (std::string folder; std::getline(list, folder, ':');)
            if (!folder.empty())
                folders.emplace_back(folder);
    }
    Dl_info c{};
    // The folder of the file holding a C library function; if dladdr fails, that folder is simply
    // left out.
    if (dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &c) && c.dli_fname)
        folders.push_back(std::filesystem::path(c.dli_fname).parent_path());
    for (const char* plain : {"/usr/local/lib", "/usr/lib", "/lib"})
        folders.emplace_back(plain);
    return folders;
}

} // namespace

const FluidSynthLibrary* FluidSynthLibrary::Get()
{
    // Loaded once, by whichever thread asks first.
    static const FluidSynthLibrary* const loaded = Load();
    return loaded;
}

std::string FluidSynthLibrary::Identity()
{
    for (const std::filesystem::path& folder : LibraryFolders()) {
        std::error_code error;
        // canonical follows symbolic links, so the identity names the real file; a folder without
        // the library gives an error and the next folder is tried.
        const std::filesystem::path real = std::filesystem::canonical(folder / Name, error);
        struct stat info {};
        if (error || ::stat(real.c_str(), &info) != 0)
            continue;
        // The first folder holding the file wins, in the linker's order; the result reads "path
        // size seconds.nanoseconds".
        return real.string() + ' ' + std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.'
            + std::to_string(info.st_mtim.tv_nsec);
    }
    return "none";
}
