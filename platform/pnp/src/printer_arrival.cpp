/*
 * Turns a USB device that has a usblp port into a working printer, unless a printer already uses
 * that port. InstallArrivedPrinter makes the port name and hands over to
 * InstallPrinterForHardwareId, which lists the printers, finds the staged package, installs its
 * driver, adds the port and then adds the printer. The list read at the start serves both the port
 * check and the choice of a free name. A step that fails ends the run with its reason in `why`;
 * what earlier steps made stays in place.
 */
#include "printer_arrival.h"

#include <cstdio>
#include <vector>

#include "platform/driver_package.h"
#include "platform/driver_store.h"
#include "platform/pnp.h"
#include "platform/printadmin.h"
#include "platform/tcpxcv.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace pel::pnp {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::u16string Wide(const std::string& s) {
  std::u16string out;
  utf8_to_utf16(s, out);
  return out;
}

// A std::u16string cannot be built from a null pointer, so an unset field of a printer record
// reads as empty text.
const char16_t* Text(LPWSTR p) { return p ? reinterpret_cast<const char16_t*>(p) : u""; }

// `info` and the strings it leads to lie inside `buffer`, so they are valid only while this buffer
// lives and is not resized. With no printers `info` stays null and `count` is 0.
struct Printers {
  std::vector<BYTE> buffer;
  const PRINTER_INFO_2W* info = nullptr;
  DWORD count = 0;
};

bool ListPrinters(Printers* out) {
  DWORD needed = 0;
  // Without a buffer the call can succeed only when there is nothing to return. Otherwise it
  // reports the bytes needed, and the second call fetches the records.
  if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &out->count)) return true;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  out->buffer.resize(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, out->buffer.data(), needed, &needed, &out->count)) return false;
  out->info = reinterpret_cast<const PRINTER_INFO_2W*>(out->buffer.data());
  return true;
}

bool AddLocalPort(const std::u16string& port, std::string* why) {
  HANDLE h = nullptr;
  // Adding a port through the monitor needs administer access, which has to be asked for when the
  // handle is opened.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(reinterpret_cast<LPCWSTR>(u",XcvMonitor Local Port"), &h, &defaults)) {
    *why = "the local port monitor cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  std::u16string name = port;
  DWORD needed = 0, status = ~0u;
  // The size is in bytes and includes the closing zero: "USB001" is (6 + 1) * 2 = 14. The return
  // value tells whether the call got through; `status` carries the monitor's own answer.
  const BOOL ok = XcvDataW(h, reinterpret_cast<LPCWSTR>(u"AddPort"), reinterpret_cast<BYTE*>(name.data()),
                           static_cast<DWORD>((name.size() + 1) * sizeof(char16_t)), nullptr, 0, &needed, &status);
  ClosePrinter(h);
  // A port that exists already counts as success, so a retry after a failed AddPrinterW gets past
  // this step.
  if (ok && (status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS)) return true;
  *why = "the port cannot be added (status " + std::to_string(ok ? status : GetLastError()) + ")";
  return false;
}

// The model's name, "NAME (Copy N)" when a printer has it already.
std::u16string FreePrinterName(const std::u16string& model, const Printers& printers) {
  // The first try is the bare model; if "PEL Wide 7905" is taken, n = 2 tries "PEL Wide 7905 (Copy
  // 1)". Share names count as taken too. At n = 1000 the candidate is returned whether or not it
  // is free, which bounds the loop.
  for (int n = 1;; ++n) {
    const std::u16string candidate = n == 1 ? model : model + u" (Copy " + Wide(std::to_string(n - 1)) + u")";
    bool taken = false;
    for (DWORD i = 0; i < printers.count && !taken; ++i)
      taken = SameNoCase(Text(printers.info[i].pPrinterName), candidate) ||
              SameNoCase(Text(printers.info[i].pShareName), candidate);
    if (!taken || n > 999) return candidate;
  }
}

}  // namespace

std::string UsbPortName(int portNumber) {
  char name[16];
  std::snprintf(name, sizeof name, "USB%03d", portNumber);
  return name;
}

PortPrinter InstallPrinterForHardwareId(const std::string& hardwareId, const std::u16string& port, bool addLocalPort,
                                        std::string* why) {
  Printers printers;
  if (!ListPrinters(&printers)) {
    *why = "the printers cannot be listed (error " + std::to_string(GetLastError()) + ")";
    return PortPrinter::kFailed;
  }
  // This comes before the driver lookup, so a port that is already served needs no staged package
  // and changes nothing.
  for (DWORD i = 0; i < printers.count; ++i)
    if (SameNoCase(Text(printers.info[i].pPortName), port)) return PortPrinter::kHasPrinter;
  std::string model;
  const setup::DriverEnvironment* env = setup::driver_environment("Windows x64");
  // The search also fills `model`, which becomes both the driver's name and the base of the
  // printer's name. An empty hardware id skips the search and ends as kNoDriver.
  const std::string inf = env && !hardwareId.empty() ? setup::find_staged_driver_for_device(hardwareId, *env, &model)
                                                      : std::string();
  if (inf.empty()) {
    *why = "no staged driver package lists \"" + hardwareId + "\"";
    return PortPrinter::kNoDriver;
  }
  const std::u16string driver = Wide(model), infPath = Wide(inf);
  const HRESULT hr = InstallPrinterDriverFromPackageW(nullptr, reinterpret_cast<LPCWSTR>(infPath.c_str()),
                                                      reinterpret_cast<LPCWSTR>(driver.c_str()), nullptr, 0);
  if (hr != S_OK) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    *why = "the driver \"" + model + "\" cannot be installed (" + code + ")";
    return PortPrinter::kFailed;
  }
  // The port follows the driver, so a driver that fails to install leaves no new port behind.
  if (addLocalPort && !AddLocalPort(port, why)) return PortPrinter::kFailed;
  std::u16string name = FreePrinterName(driver, printers);
  // The record takes pointers to writable text, so each string is a local that must live until
  // AddPrinterW returns.
  std::u16string processor = u"winprint", datatype = u"RAW";
  PRINTER_INFO_2W info{};
  info.pPrinterName = reinterpret_cast<LPWSTR>(name.data());
  std::u16string portText = port;
  info.pPortName = reinterpret_cast<LPWSTR>(portText.data());
  std::u16string driverText = driver;
  info.pDriverName = reinterpret_cast<LPWSTR>(driverText.data());
  info.pPrintProcessor = reinterpret_cast<LPWSTR>(processor.data());
  info.pDatatype = reinterpret_cast<LPWSTR>(datatype.data());
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) {
    *why = "the printer cannot be added (error " + std::to_string(GetLastError()) + ")";
    return PortPrinter::kFailed;
  }
  ClosePrinter(h);
  return PortPrinter::kInstalled;
}

Arrival InstallArrivedPrinter(const UsbDevice& device, std::string* why) {
  // Port 0 means the device has no usblp node, and 999 is the highest number that fits the three
  // digits of USBnnn. `why` is left untouched here.
  if (device.printerPort <= 0 || device.printerPort > 999) return Arrival::kNotAPrinter;
  switch (InstallPrinterForHardwareId(device.hardwareId, Wide(UsbPortName(device.printerPort)), true, why)) {
    case PortPrinter::kHasPrinter:
      return Arrival::kHasPrinter;
    case PortPrinter::kNoDriver:
      return Arrival::kNoDriver;
    case PortPrinter::kInstalled:
      return Arrival::kInstalled;
    case PortPrinter::kFailed:
      break;
  }
  return Arrival::kFailed;
}

}  // namespace pel::pnp
