// pelpnp: plug and play from the command line, as pnputil is on Windows.
//   pelpnp add-driver INF      stage a driver package in the driver store
//   pelpnp enum-devices        the present devices: id, class, description
//   pelpnp remove-device ID    forget a device's record
//   pelpnp scan-devices        enumerate again; each device's outcome
// Exit 0 done, 1 failed, 2 bad arguments.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pnp.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

std::string narrow(const WCHAR* s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// The return value is the exit code for bad arguments, so a caller can end with `return usage()`;
// only the `--help` path drops it and exits 0.
int usage(FILE* out = stderr) {
  std::fprintf(out, "usage: pelpnp add-driver INF | enum-devices | remove-device ID | scan-devices\n");
  return 2;
}

int addDriver(const std::string& inf) {
  std::u16string path;
  // A path that cannot be converted counts as a bad argument, exit 2, and not as a failed staging,
  // exit 1.
  if (!pel::utf8_to_utf16(inf, path)) return usage();
  WCHAR stored[1024];
  // Counted in WCHARs, not bytes; the call takes it by address along with the buffer.
  ULONG room = 1024;
  const HRESULT hr = UploadPrinterDriverPackageW(nullptr, path.c_str(), u"Windows x64", 0, nullptr, stored, &room);
  // Only S_OK itself passes: another success code, such as S_FALSE, is reported as not staged.
  if (hr != S_OK) {
    std::fprintf(stderr, "pelpnp: the package %s was not staged (0x%08X)\n", inf.c_str(), static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("staged %s\n", narrow(stored).c_str());
  return 0;
}

// Each device of the set, until `visit` answers false.
template <class F>
bool eachDevice(F visit) {
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  if (set == INVALID_DEVINFO_HANDLE) return false;
  SP_DEVINFO_DATA data{};
  // SetupAPI checks this size to know the structure's layout, so it must be set before the first
  // enumeration call.
  data.cbSize = sizeof data;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
    WCHAR id[260] = {};
    // A device whose id cannot be read, or does not fit in 260 characters, is passed over without
    // ending the walk.
    if (!SetupDiGetDeviceInstanceIdW(set, &data, id, 260, nullptr)) continue;
    // Leaves the loop rather than the function, so that the set is still destroyed below.
    if (!visit(set, data, narrow(id))) break;
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

int enumDevices() {
  const bool ok = eachDevice([](HDEVINFO set, SP_DEVINFO_DATA& data, const std::string& id) {
    WCHAR text[512] = {};
    std::string setupClass = "-", description;
    // The size given is 2 bytes short, 1022 of 1024, so the last WCHAR stays zero and `narrow`
    // finds an end even if the property has no terminator.
    if (SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_CLASS, nullptr, reinterpret_cast<BYTE*>(text),
                                          sizeof text - 2, nullptr))
      setupClass = narrow(text);
    DEVPROPTYPE type = 0;
    // Clears the class name, whose tail could otherwise follow a shorter description.
    std::memset(text, 0, sizeof text);
    if (SetupDiGetDevicePropertyW(set, &data, &DEVPKEY_Device_BusReportedDeviceDesc, &type,
                                  reinterpret_cast<BYTE*>(text), sizeof text - 2, nullptr, 0))
      description = narrow(text);
    std::printf("%s\t%s\t%s\n", id.c_str(), setupClass.c_str(), description.c_str());
    return true;
  });
  return ok ? 0 : 1;
}

int removeDevice(const std::string& wanted) {
  bool found = false, removed = false;
  eachDevice([&](HDEVINFO set, SP_DEVINFO_DATA& data, const std::string& id) {
    // The match is exact, case included; true moves on to the next device.
    if (id != wanted) return true;
    found = true;
    removed = SetupDiRemoveDevice(set, &data) != FALSE;
    if (!removed) std::fprintf(stderr, "pelpnp: %s was not removed (error %u)\n", id.c_str(), GetLastError());
    return false;
  });
  if (!found) std::fprintf(stderr, "pelpnp: no device %s is present\n", wanted.c_str());
  // Both a missing device and a refused removal leave `removed` false and exit 1.
  return removed ? 0 : 1;
}

int scanDevices() {
  std::vector<std::string> notes;
  const CONFIGRET rc = pel::pnp::Reenumerate(CM_REENUMERATE_RETRY_INSTALLATION, &notes);
  // Printed before the result is checked, so the notes gathered show even when the scan fails.
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  if (rc != CR_SUCCESS) std::fprintf(stderr, "pelpnp: the scan failed (configuration manager code 0x%X)\n", rc);
  return rc == CR_SUCCESS ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  // The counts are exact: `add-driver` without an INF, or with two, falls through to the usage
  // text and exit 2.
  if (argc == 3 && std::strcmp(argv[1], "add-driver") == 0) return addDriver(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "enum-devices") == 0) return enumDevices();
  if (argc == 3 && std::strcmp(argv[1], "remove-device") == 0) return removeDevice(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "scan-devices") == 0) return scanDevices();
  return usage();
}
