#pragma once
// The platform classes that the app reaches at run time instead of linking:
// the device-configuration profile connection and the app-store product
// page with its item-identifier key. Each getter binds on its first call:
// it opens the library from the executable's folder (never a search path)
// with every symbol bound at once, looks the class or key up by name and
// keeps it for the life of the process; later calls answer the kept value.
// A library that will not load, or a missing key, stops the process with
// the loader's text; a missing class with "Unable to find class <name>".
// Main thread only.

#include <filesystem>
#include <string>

#include "appicons/AppIcons.h"
#include "deviceconfig/DCProfileConnection.h"
#include "sos/SOSInterfaces.h"
#include "storepage/SPLookupRequest.h"
#include "storepage/SPProductViewController.h"

const deviceconfig::DCProfileConnectionClass& VLProfileConnectionClass();
const storepage::SPProductViewControllerClass& VLProductViewControllerClass();
const std::string& VLProductParameterItemIdentifierKey();
// The store library's item lookup: its classes and keys.
const storepage::SPLookupRequestClass& VLLookupRequestClass();
const storepage::SPLookupItemClass& VLLookupItemClass();
const storepage::SPArtworkClass& VLArtworkClass();
const std::string& VLLookupItemIdentifiersParameterKey();
const std::string& VLLookupProtocolVersionParameterKey();
const std::string& VLLookupKeyProfileLockup();
const std::string& VLArtworkFormatPNG();
// The icon library's functions.
appicons::VariantForFormatFunction VLAppIconVariantForFormat();
appicons::OutputSizeFunction VLAppIconOutputSizeForVariant();
// The emergency-contacts library's shared objects.
const sos::SOSContactsManager& VLSOSContactsManager();
const sos::SOSUtilities& VLSOSUtilities();
const sos::SOSManager& VLSOSManager();

// For tests: the folder that libraries not yet opened load from; empty
// restores the executable's folder.
void VLSetRuntimeLibraryDirectory(std::filesystem::path directory);
