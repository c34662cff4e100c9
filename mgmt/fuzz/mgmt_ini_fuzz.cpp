// Arbitrary "pelmgmt.ini" files, read as the SNMP settings and as the log
// settings from a private folder of the run, then applied to a log manager.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "log/CPmcLogManager.h"
#include "log/CPmcLogSettings.h"
#include "util/CPmcSnmpSettings.h"

namespace {

std::string g_dir;

void remove_dir() { std::filesystem::remove_all(g_dir); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/pel-mgmtini-fuzz-XXXXXX";
  if (!mkdtemp(g_dir.data())) std::abort();
  std::atexit(remove_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = g_dir + "/pelmgmt.ini";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
  CPmcSnmpSettings snmp;
  std::string reason;
  snmp.read(path, &reason);
  CPmcLogSettings log;
  if (log.read(path, &reason) == 0) {
    // Log output goes to the run's folder whatever the file names.
    log.file = g_dir + "/log.txt";
    CPmcLogManager manager;
    log.apply(&manager);
  }
  return 0;
}
