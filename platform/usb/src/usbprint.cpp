/*
 * Finds USB printers by walking sysfs and opens their device files. Enumeration reads the lpN
 * entries of the usbmisc class, keeps those whose driver link ends in usblp, and takes the bus
 * location from the name of the linked interface. The device id is looked up the other way round,
 * from a device file's base name back to its sysfs entry. Both roots come from the environment on
 * each call, and nothing is cached, so each result shows the system as it is at that moment.
 */
#include "platform/usbprint.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace pel::usb {

namespace {

// The largest device id the usblp ioctl hands out.
constexpr size_t kMaxDeviceId = 65536;

// A variable that is set but empty counts as unset.
std::string Root(const char* variable, const char* fallback) {
  const char* v = getenv(variable);
  return v && *v ? v : fallback;
}

std::string LinkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  // readlink does not terminate its result, so one byte of the buffer is kept back for the NUL.
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
  // A missing link gives an empty string, which the callers treat as no match.
  if (n <= 0) return {};
  buffer[n] = 0;
  return buffer;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "lp12" -> 12; -1 for anything else.
long LpNumber(const std::string& name) {
  // At most six digits pass, so n stays within 999999 and neither the sum here nor the port number
  // made from it can overflow.
  if (name.size() < 3 || name.compare(0, 2, "lp") != 0 || name.size() > 8) return -1;
  long n = 0;
  for (size_t i = 2; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool ReadSmallFile(const std::string& path, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    // Checked before appending, so *out never grows past the limit; on failure it may still hold
    // the part read so far.
    if (out->size() + static_cast<size_t>(n) > kMaxDeviceId) {
      close(fd);
      return false;
    }
    out->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  // read ends the loop with 0 at the end of the file and -1 on an error; only the first is
  // success, and an empty file counts.
  return n == 0;
}

}  // namespace

std::vector<PrinterDevice> EnumeratePrinters() {
  const std::string sysfs = Root("PEL_SYSFS_ROOT", "/sys");
  const std::string dev = Root("PEL_DEV_ROOT", "");
  const std::string classDir = sysfs + "/class/usbmisc";
  std::vector<std::pair<long, PrinterDevice>> found;
  DIR* dir = opendir(classDir.c_str());
  if (!dir) return {};
  while (dirent* e = readdir(dir)) {
    const long n = LpNumber(e->d_name);
    if (n < 0) continue;
    const std::string entry = classDir + "/" + e->d_name;
    // Only interfaces the usblp driver serves are printer-class devices here.
    if (BaseName(LinkTarget(entry + "/device/driver")) != "usblp") continue;
    // The interface "BUS-PATH:CONFIG.INTERFACE" tells the device's place.
    const std::string interface = BaseName(LinkTarget(entry + "/device"));
    // An interface "1-2:1.0" gives the location "usb-1-2"; names without a colon or with nothing
    // before it are skipped.
    const size_t colon = interface.find(':');
    if (interface.empty() || colon == 0 || colon == std::string::npos) continue;
    PrinterDevice d;
    d.location = "usb-" + interface.substr(0, colon);
    d.devicePath = dev + "/dev/usb/" + e->d_name;
    d.port = static_cast<uint32_t>(n) + 1;
    found.emplace_back(n, d);
  }
  closedir(dir);
  // readdir gives no useful order. Sorting by number rather than by name puts lp2 before lp10.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PrinterDevice> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

bool ReadDeviceId(const std::string& devicePath, std::string* id) {
  if (!id) return false;
  const std::string name = BaseName(devicePath);
  // Refuses a name that is not lpN before a sysfs path is built from it. The directory part of
  // devicePath plays no role in the lookup.
  if (LpNumber(name) < 0) return false;
  const std::string path = Root("PEL_SYSFS_ROOT", "/sys") + "/class/usbmisc/" + name + "/device/ieee1284_id";
  if (!ReadSmallFile(path, id)) return false;
  // sysfs ends the attribute with a line feed.
  while (!id->empty() && (id->back() == '\n' || id->back() == '\0')) id->pop_back();
  return true;
}

int OpenDevice(const std::string& devicePath, bool overlapped) {
  return open(devicePath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | (overlapped ? O_NONBLOCK : 0));
}

}  // namespace pel::usb
