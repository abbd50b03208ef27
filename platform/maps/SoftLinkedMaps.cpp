/*
 * Looks up the module's functions and keeps them in one mutex-guarded state. shared() remembers a
 * failed attempt as well as a good one, so a missing module is tried and reported once, until
 * setLibraryPathForTesting clears the attempt.
 */
#include "SoftLinkedMaps.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "base/FileSystem.h"

namespace maps {

namespace {

struct State {
    std::mutex mutex;
    bool attempted = false;
    // shared() hands out a pointer into this value, so it must be fetched again after
    // setLibraryPathForTesting.
    std::optional<SoftLinkedMaps> loaded;
    std::optional<std::filesystem::path> overridePath;
    void* handle = nullptr;
};

State& state() {
    static State s;
    return s;
}

template <class Function>
bool lookUp(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

std::optional<SoftLinkedMaps> load(const std::filesystem::path& path, void*& handle) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's names from resolving symbols of libraries loaded afterwards.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    SoftLinkedMaps maps;
    // One missing name rejects the whole module, so callers need not test the pointers one by one.
    if (lookUp(handle, kPlacemarkCreateSymbol, maps.placemarkCreate) &&
        lookUp(handle, kPlacemarkReleaseSymbol, maps.placemarkRelease) &&
        lookUp(handle, kMapItemCreateSymbol, maps.mapItemCreate) &&
        lookUp(handle, kMapItemReleaseSymbol, maps.mapItemRelease) &&
        lookUp(handle, kMapItemCopyURLSymbol, maps.mapItemCopyURL))
        return maps;
    dlclose(handle);
    handle = nullptr;
    return std::nullopt;
}

}  // namespace

std::filesystem::path SoftLinkedMaps::libraryPath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.overridePath ? *s.overridePath : base::executableDirectory() / kMapsLibraryFileName;
}

const SoftLinkedMaps* SoftLinkedMaps::shared() {
    // libraryPath() locks the same non-recursive mutex, so it has to finish before the lock below
    // is taken.
    std::filesystem::path path = libraryPath();
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.attempted) {
        s.attempted = true;
        s.loaded = load(path, s.handle);
        if (!s.loaded)
            std::fprintf(stderr, "### Failed to Soft Linked: %s\n", path.c_str());
    }
    return s.loaded ? &*s.loaded : nullptr;
}

void SoftLinkedMaps::setLibraryPathForTesting(std::optional<std::filesystem::path> path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.overridePath = std::move(path);
    s.attempted = false;
    s.loaded.reset();
    // The module stays mapped: pointers taken from it may still be held.
    s.handle = nullptr;
}

}  // namespace maps
