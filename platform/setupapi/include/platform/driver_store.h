// The driver store: staged packages under <root>/spool/driverstore/, one
// folder a package ("NAME.inf_HASH", the INF's bytes deciding the hash), and
// their INF copies <root>/inf/oemN.inf.
#pragma once
#include <string>

#include "platform/driver_package.h"
#include "platform/wintypes.h"

namespace pel::setup {

std::string driver_store_folder();  // <root>/spool/driverstore
std::string oem_inf_folder();       // <root>/inf

// Copies the INF and every file the printer install sections of both
// environments take from the package into the store, through a staging
// folder renamed into place; *stored_inf is the store's INF, *oem_inf the
// oemN.inf path (the same package again keeps its N). With no_overwrite a
// package already there fails with ERROR_FILE_EXISTS (*oem_inf still set).
DWORD stage_package(const std::string& inf, bool no_overwrite, std::string* stored_inf, std::string* oem_inf,
                    std::string* why = nullptr);

// Removes a staged package, its store folder and its oemN.inf copy, named by
// that copy (in oem_inf_folder()); ERROR_FILE_NOT_FOUND for another path.
DWORD unstage_package(const std::string& oem_inf);

// Removes the store's staging folders whose process is gone.
void remove_dead_staging();

// The store's INF of the package whose oemN.inf copy (in oem_inf_folder())
// this is; empty for another path or a copy no package answers.
std::string stored_inf_of_oem(const std::string& oem_inf);

// The store's INF of the most recently staged package that offers `model`
// for the environment; empty when none does.
std::string find_staged_driver(const std::string& model, const DriverEnvironment& env);

// The most recently staged package with a model for the device's hardware
// id (such as "USBPRINT\\MAKERMODEL"): its store INF, and the model in
// *model; empty when none has one.
std::string find_staged_driver_for_device(const std::string& hardware_id, const DriverEnvironment& env,
                                          std::string* model);

}  // namespace pel::setup
