#pragma once
// The emergency-contacts library, opened from the executable's folder on
// first use with immediate binding. Each class's factory is looked up once
// and kept for the life of the process. A library that cannot be opened
// stops the app with the loader's message; a missing class with "Unable to
// find class <name>". Main thread.

#include <filesystem>

#include "sos/SOSInterfaces.h"

class VLEmergencyContactsLibrary {
  public:
    VLEmergencyContactsLibrary() = delete;

    static sos::SOSContactsManager& contactsManager();
    static sos::SOSUtilities& utilities();
    static sos::SOSManager& manager();

    // <executable's folder>/libsos.so unless set (tests).
    static std::filesystem::path libraryPath();
    static void setLibraryPath(std::filesystem::path path);
};
