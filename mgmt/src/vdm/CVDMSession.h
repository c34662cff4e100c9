// What a handle of the C interface stands for: the current device's readers,
// the device finder, the communities and the credential object.
#pragma once
#include <cstdint>

#include "pelmgmt/pelmgmt.h"
#include "util/CVDMPluginUSM.h"
#include "vdm/CVDMDeviceFinder.h"
#include "vdm/CVDMGenericInputTrayReader.h"
#include "vdm/CVDMGenericOption.h"

class CVDMSession {
 public:
  // Null when memory runs out.
  static CVDMSession* create();
  virtual ~CVDMSession();
  CVDMSession(const CVDMSession&) = delete;
  CVDMSession& operator=(const CVDMSession&) = delete;

  int32_t command_string(const char* command, const char* value);
  int32_t search_devices(const char* address, int32_t protocol_code, int32_t version, const VDMUSMData& credentials,
                         int* count, uint32_t timeout, uint32_t retries, int32_t selector);
  int32_t setup_device(IPmcNetworkAddress::EProtocol protocol, const char* address, int32_t version,
                       const VDMUSMData& credentials, uint32_t timeout, uint32_t retries);

  CVDMGenericOption* option_reader() const { return option_reader_; }
  CVDMDeviceFinder* finder() const { return finder_; }
  CVDMGenericInputTrayReader* tray_reader() const { return tray_reader_; }

  // Interface protocol code -> EProtocol; false for an unknown code.
  static bool map_protocol(int32_t code, IPmcNetworkAddress::EProtocol* out);

 private:
  CVDMSession() = default;

  CVDMGenericOption* option_reader_ = nullptr;
  CVDMDeviceFinder* finder_ = nullptr;
  char find_community_[256] = {};
  char option_community_[256] = {};
  char write_community_[256] = {};
  CVDMGenericInputTrayReader* tray_reader_ = nullptr;
  CVDMPluginUSM* usm_ = nullptr;
};
