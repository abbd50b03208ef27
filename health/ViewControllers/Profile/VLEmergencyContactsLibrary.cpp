/*
 * Opens the emergency-contacts library and hands out its three objects by reference. Each accessor
 * looks up its factory by name, calls it once and keeps the result in a function-local static, as
 * the library handle is kept. Failures end the process, so callers never have to check for a
 * missing object.
 */
#include "ViewControllers/Profile/VLEmergencyContactsLibrary.h"

#include <dlfcn.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::filesystem::path& pathOverride() {
    static std::filesystem::path path;
    return path;
}

[[noreturn]] void stop(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    // Ends the process without running exit handlers or static destructors, hence the explicit
    // flush before it.
    std::_Exit(EXIT_FAILURE);
}

// The path is read once, at the first lookup. An override set after that has no effect on the
// library already open.
void* library() {
    static void* handle = [] {
        void* opened =
            dlopen(VLEmergencyContactsLibrary::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!opened)
            stop(dlerror());
        return opened;
    }();
    return handle;
}

// The factory's untyped pointer is cast by the caller, so class name, factory name and cast must
// be changed together.
void* lookUp(const char* className, const char* factoryName) {
    auto factory = reinterpret_cast<SOSFactory>(dlsym(library(), factoryName));
    if (!factory)
        stop(std::string("Unable to find class ") + className);
    return factory();
}

}  // namespace

std::filesystem::path VLEmergencyContactsLibrary::libraryPath() {
    if (!pathOverride().empty())
        return pathOverride();
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path() / kSOSLibraryFileName;
}

void VLEmergencyContactsLibrary::setLibraryPath(std::filesystem::path path) {
    pathOverride() = std::move(path);
}

sos::SOSContactsManager& VLEmergencyContactsLibrary::contactsManager() {
    static auto* manager = static_cast<sos::SOSContactsManager*>(
        lookUp("SOSContactsManager", kSOSContactsManagerFactory));
    return *manager;
}

sos::SOSUtilities& VLEmergencyContactsLibrary::utilities() {
    static auto* utilities =
        static_cast<sos::SOSUtilities*>(lookUp("SOSUtilities", kSOSUtilitiesFactory));
    return *utilities;
}

sos::SOSManager& VLEmergencyContactsLibrary::manager() {
    static auto* manager = static_cast<sos::SOSManager*>(lookUp("SOSManager", kSOSManagerFactory));
    return *manager;
}
