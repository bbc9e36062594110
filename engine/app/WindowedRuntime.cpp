#include "engine/app/WindowedRuntime.h"

#include <dlfcn.h>

#include <cstdio>
#include <system_error>

namespace bistro {
namespace {

WindowedRuntime* Load() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path file =
        ec ? std::filesystem::path(kWindowedModuleFile) : exe.parent_path() / kWindowedModuleFile;
    auto fail = [&file](const char* why) -> WindowedRuntime* {
        std::fputs(("bistro: cannot load the windowed module " + file.string() + " (" + (why ? why : "unknown") +
                    "); running headless\n")
                       .c_str(),
                   stderr);
        return nullptr;
    };
    // Bound at once, so a module that does not match this executable fails here rather than mid-frame. It stays
    // loaded for the process: the devices and windows it makes have their code there.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        return fail(dlerror());
    }
    auto entry = reinterpret_cast<WindowedRuntimeEntry>(dlsym(module, kWindowedRuntimeEntry));
    if (!entry) {
        return fail(dlerror());
    }
    return entry();
}

} // namespace

WindowedRuntime* LoadWindowedRuntime() {
    static WindowedRuntime* const runtime = Load();
    return runtime;
}

} // namespace bistro
