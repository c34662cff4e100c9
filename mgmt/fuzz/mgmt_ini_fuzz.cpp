// Arbitrary "pelmgmt.ini" files, read as the SNMP settings and as the log
// settings from a private folder of the run, then applied to a log manager.
#include <cstdint>
#include <string>

#include "log/CPmcLogManager.h"
#include "log/CPmcLogSettings.h"
#include "pel_fuzz_folder.h"
#include "util/CPmcSnmpSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = pel_fuzz::folder() + "/pelmgmt.ini";
  pel_fuzz::put(path, data, size);
  CPmcSnmpSettings snmp;
  std::string reason;
  snmp.read(path, &reason);
  CPmcLogSettings log;
  if (log.read(path, &reason) == 0) {
    // Log output goes to the run's folder whatever the file names.
    log.file = pel_fuzz::folder() + "/log.txt";
    CPmcLogManager manager;
    log.apply(&manager);
  }
  return 0;
}
