// The state files of the services below <root>/services/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pel::svc {

struct Service {
  std::string name;  // as its file is named
  std::string displayName;
  DWORD state = 1;  // SERVICE_STOPPED ...
  std::vector<std::string> dependOn;
  int64_t stopTime = 0, startTime = 0, waitHint = -1;
  int64_t failStarts = 0;
  int64_t until = 0;  // when a pending change is done (platform clock, ms since 1970)
  DWORD exitCode = 0;
};

// Answers ERROR_SUCCESS or the error to report.
class ServiceStore {
 public:
  // Holds the store's lock for its lifetime.
  ServiceStore();
  ~ServiceStore();
  ServiceStore(const ServiceStore&) = delete;
  ServiceStore& operator=(const ServiceStore&) = delete;

  // The named service (any case) with its pending change brought up to date.
  DWORD load(const std::string& name, Service& out);
  DWORD save(const Service& s);
  // Every service, by name.
  DWORD all(std::vector<Service>& out);
  // Appends "<clock ms> <change> <name>" to the folder's ".log", the record
  // a service manager's event log keeps of accepted stops and starts.
  void record(const Service& s, const char* change);

 private:
  int lockFd_ = -1;
};

// A name a file may carry: no separator, no leading '.', at most 256 bytes.
bool valid_name(const std::string& name);
// The folder of the state files.
std::string services_folder();
// Brings a pending change up to date; true when it changed.
bool settle(Service& s, int64_t now);

}  // namespace pel::svc
