// Installing a WSD device as Windows' PnP-X does: the port "WSD-UUID" of
// the "WSD Port" monitor for the device's address, and a printer on it
// when a model of a staged driver package lists the device's hardware id
// ("WSDPRINT\" + manufacturer + model, blanks as "_").
#pragma once
#include <cstdint>
#include <string>

#include "wsd/wsd_client.h"

namespace wsd {

enum class Installed { kNotFound, kNoAddress, kPortFailed, kPortOnly, kPrinter, kHadPrinter, kFailed };

// Finds the device within `waitMs`, then makes its port and printer.
// `note` says what was done or why not. Success: kPortOnly, kPrinter and
// kHadPrinter.
Installed InstallDevice(const std::string& endpoint, uint32_t waitMs, std::string* note);
// The same for a device already found (its metadata read).
Installed InstallFoundDevice(const FoundDevice& device, std::string* note);
inline bool Succeeded(Installed r) {
  return r == Installed::kPortOnly || r == Installed::kPrinter || r == Installed::kHadPrinter;
}

}  // namespace wsd
