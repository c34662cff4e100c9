/*
 * Reads the USB devices from sysfs and gives each one Windows-style ids. PresentUsbDevices walks
 * the device folders in name order, reads the vendor, product and serial attributes, then looks
 * through the interface folders for the setup class and the printer port. The 1284 id found beside
 * an lpN node becomes the hardware id by way of PrinterHardwareId. Nothing is kept between calls,
 * so each call shows the tree as it is then.
 */
#include "usb_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pel::pnp {

namespace {

// sysfs attributes are small; a 1284 id is capped where usblp caps it.
constexpr size_t kMaxAttribute = 65536;

// An empty variable counts as unset. It is read on each call, so a test can point to another tree
// while the process runs.
std::string SysfsRoot() {
  const char* v = getenv("PEL_SYSFS_ROOT");
  return v && *v ? v : "/sys";
}

bool ReadAttribute(const std::string& path, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[4096];
  ssize_t n;
  bool ok = true;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    // The check precedes the append, so the text never grows past the limit. With full reads,
    // sixteen blocks make exactly 65536 and pass; one more byte refuses the attribute.
    if (out->size() + static_cast<size_t>(n) > kMaxAttribute) {
      ok = false;
      break;
    }
    out->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (n < 0) ok = false;
  // A refused attribute leaves nothing of itself behind.
  if (!ok) out->clear();
  while (!out->empty() && (out->back() == '\n' || out->back() == ' ' || out->back() == '\t')) out->pop_back();
  return ok;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, so callers can ask for "usbmisc" without
  // checking that it exists.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order. Sorting by bytes makes the enumeration repeatable, though "1-10"
  // comes before "1-2".
  std::sort(names.begin(), names.end());
  return names;
}

bool IsHex4(const std::string& s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return isxdigit(static_cast<unsigned char>(c)); });
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// A serial number may hold what an instance id cannot.
std::string SafeSerial(const std::string& serial) {
  std::string out;
  for (unsigned char c : serial) out += (c > 0x20 && c < 0x7F && c != '\\' && c != '/') ? static_cast<char>(c) : '_';
  return out.substr(0, 128);
}

// The setup class of a USB interface class code.
std::string ClassOfInterface(const std::string& code) {
  // The code is hexadecimal text: "07" gives 7 and Printer, "ff" gives 255 and the default. Text
  // that is no number gives 0, also the default.
  const long n = strtol(code.c_str(), nullptr, 16);
  switch (n) {
    case 0x01: return "MEDIA";
    case 0x03: return "HIDClass";
    case 0x06: return "Image";
    case 0x07: return "Printer";
    case 0x08: return "DiskDrive";
    case 0x0E: return "Camera";
    default: return "USBDevice";
  }
}

// An FNV-1a hash of the sysfs name, so the same name gives the same number in every call without a
// stored table.
uint32_t NodeNumber(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h | 1u;  // 0 is the root
}

// Accepts "lp" and one to six digits, so "lp0" gives 0 and "lp12" gives 12, and the sum cannot
// overflow. Other names give -1.
long LpNumber(const std::string& name) {
  if (name.size() < 3 || name.size() > 8 || name.compare(0, 2, "lp") != 0) return -1;
  long n = 0;
  for (size_t i = 2; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// Finds the first "key:value" part with either key. Keys must be passed in upper case, as only the
// id's side is converted. The split is at the first colon, so a value may hold more of them, and
// its blanks are kept.
std::string FieldOf(const std::string& id, const char* shortKey, const char* longKey) {
  size_t at = 0;
  while (at < id.size()) {
    size_t end = id.find(';', at);
    if (end == std::string::npos) end = id.size();
    const std::string part = id.substr(at, end - at);
    const size_t colon = part.find(':');
    if (colon != std::string::npos) {
      std::string key = part.substr(0, colon);
      key.erase(0, key.find_first_not_of(' '));
      if (Upper(key) == shortKey || Upper(key) == longKey) return part.substr(colon + 1);
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string PrinterHardwareId(const std::string& id) {
  const std::string maker = FieldOf(id, "MFG", "MANUFACTURER");
  const std::string model = FieldOf(id, "MDL", "MODEL");
  // A missing maker is accepted, a missing model is not. "MFG:PEL;MDL:PEL Wide 7905;" gives
  // "USBPRINT\PELPEL_Wide_7905", the maker and model joined without a separator.
  if (model.empty()) return {};
  std::string out = "USBPRINT\\" + maker + model;
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

std::vector<UsbDevice> PresentUsbDevices() {
  std::vector<UsbDevice> out;
  const std::string bus = SysfsRoot() + "/bus/usb/devices";
  for (const std::string& name : Entries(bus)) {
    if (name.find(':') != std::string::npos) continue;  // an interface
    const std::string folder = bus + "/" + name;
    std::string vid, pid;
    if (!ReadAttribute(folder + "/idVendor", &vid) || !ReadAttribute(folder + "/idProduct", &pid) || !IsHex4(vid) ||
        !IsHex4(pid))
      continue;
    UsbDevice d;
    d.sysfsName = name;
    d.devInst = NodeNumber(name);
    std::string serial;
    // Without a serial number Windows makes the id from the device's place.
    if (!ReadAttribute(folder + "/serial", &serial) || SafeSerial(serial).empty()) serial = "&" + name;
    d.instanceId = "USB\\VID_" + Upper(vid) + "&PID_" + Upper(pid) + "\\" + SafeSerial(serial);
    // The result is ignored on purpose: a missing or refused product text leaves the description
    // empty and the device is still listed.
    ReadAttribute(folder + "/product", &d.description);
    for (const std::string& interface : Entries(folder)) {
      // A hub's folder also holds the devices plugged into it. For "1-1" the colon lets "1-1:1.0"
      // through and keeps out the child "1-1.4".
      if (interface.compare(0, name.size() + 1, name + ":") != 0) continue;
      const std::string path = folder + "/" + interface;
      struct stat st {};
      std::string code;
      // lstat asks only whether the driver link is there, not whether its target can be reached.
      // ClassOfInterface never returns empty text, so the first bound interface with a readable
      // class settles it.
      if (d.setupClass.empty() && lstat((path + "/driver").c_str(), &st) == 0 &&
          ReadAttribute(path + "/bInterfaceClass", &code))
        d.setupClass = ClassOfInterface(code);
      for (const std::string& lp : Entries(path + "/usbmisc")) {
        const long n = LpNumber(lp);
        std::string id;
        // The first lpN with a readable 1284 id wins. Later nodes are passed over, so the port and
        // the hardware id come from the same interface.
        if (n < 0 || d.printerPort != 0 || !ReadAttribute(path + "/ieee1284_id", &id)) continue;
        // usblp counts from 0 and the port names from 1: lp0 becomes 1, which is USB001. It also
        // keeps 0 free to mean no printer.
        d.printerPort = static_cast<int>(n + 1);
        d.hardwareId = PrinterHardwareId(id);
      }
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace pel::pnp
