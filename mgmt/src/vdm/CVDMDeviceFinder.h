// Finds printers by one SNMP GET of sysObjectID sent to a broadcast or
// multicast address (or one host), keeps the supported ones that pass the
// caller's filters, and hands them out newest first.
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"
#include "util/CVDMPluginUSM.h"
#include "vdm/VDMConnection.h"

class CPmcFindDeviceSnmp;

class CVDMDeviceFinder {
 public:
  static constexpr int kFilters = 50;

  CVDMDeviceFinder() = default;
  virtual ~CVDMDeviceFinder();
  CVDMDeviceFinder(const CVDMDeviceFinder&) = delete;
  CVDMDeviceFinder& operator=(const CVDMDeviceFinder&) = delete;

  int32_t prepare(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm, uint32_t timeout,
                  uint32_t retries, uint32_t max_size);
  int32_t search(int* count);
  bool next_device(char* address, char* name, char* reserved, char* object_id);
  // 0, or -2 for a null or over-long prefix; a prefix beyond the 50th is dropped.
  int32_t add_include(const char* prefix);
  int32_t add_exclude(const char* prefix);
  void clear_include();
  void clear_exclude();
  void reset_position();
  // 0, or -2 for a community over 255 characters.
  int32_t set_community(const char* text);

 private:
  struct Entry {
    char object_id[64];
    char name[64];
    char address[64];
    Entry* next;
  };
  void release_results();
  bool admitted(const char* identifier) const;
  void read_device_name(const char* address, char* name, size_t size) const;

  VDMConnection connection_;
  CPmcFindDeviceSnmp* request_ = nullptr;
  bool have_results_ = false;
  int32_t count_ = 0;
  int32_t position_ = 0;
  Entry* first_ = nullptr;
  char include_[kFilters][64] = {};
  char exclude_[kFilters][64] = {};
  char community_[256] = {};
};
