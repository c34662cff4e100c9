/*
 * Installs a printer for a WSD device in three steps: choose an IPv4 address, add a port through
 * the spooler's WSD port monitor, then have a printer made on that port for the hardware ID. One
 * entry takes a device already found; the other takes a bare endpoint, resolves it, asks for its
 * metadata and continues in the first. A step that fails ends the run, the returned code tells
 * which one, and the note holds the text to show.
 */
#include "wsd/wsd_install.h"

#include <cstring>

#include "platform/pnp.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "platform/wsdxcv.h"

namespace wsd {

namespace {

std::u16string wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

// The port name is derived from the endpoint by dropping its first nine characters, "urn:uuid:",
// so "urn:uuid:6c1b..." becomes "WSD-6c1b...". The endpoint must be at least that long, or substr
// throws.
bool addPort(const std::string& endpoint, const std::string& address, std::u16string* port, std::string* note) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  // The ",XcvMonitor" form opens the port monitor itself instead of a printer, and adding a port
  // needs administer access.
  if (!OpenPrinterW(reinterpret_cast<LPCWSTR>(u",XcvMonitor WSD Port"), &h, &defaults)) {
    *note = "the WSD port monitor cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  WSD_PORT_DATA data;
  std::memset(&data, 0, sizeof data);
  const std::u16string e = wide(endpoint), a = wide(address);
  // The caps count UTF-16 units, not bytes. The zeroes set above end a string shorter than its
  // cap.
  std::memcpy(data.sztEndpoint, e.data(), std::min<size_t>(e.size(), 259) * sizeof(char16_t));
  std::memcpy(data.sztHostAddress, a.data(), std::min<size_t>(a.size(), 127) * sizeof(char16_t));
  WCHAR name[261] = {};
  // The status starts as a value other than ERROR_SUCCESS, so a call that leaves it untouched does
  // not read as success.
  DWORD needed = 0, status = ~0u;
  const BOOL ok = XcvDataW(h, reinterpret_cast<LPCWSTR>(u"AddPort"), reinterpret_cast<BYTE*>(&data), sizeof data,
                           reinterpret_cast<BYTE*>(name), sizeof name - sizeof(WCHAR), &needed, &status);
  ClosePrinter(h);
  // The monitor names the port after the device; an earlier installation's stays.
  *port = u"WSD-" + e.substr(9);
  if (ok && (status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS)) return true;
  *note = "the WSD port cannot be added (status " + std::to_string(ok ? status : GetLastError()) + ")";
  return false;
}

}  // namespace

Installed InstallFoundDevice(const FoundDevice& device, std::string* note) {
  const std::string address = DeviceIPv4(device);
  if (address.empty()) {
    *note = device.endpoint + ": no IPv4 address";
    return Installed::kNoAddress;
  }
  std::u16string port;
  if (!addPort(device.endpoint, address, &port, note)) return Installed::kPortFailed;
  std::string portName;
  pel::utf16_to_utf8(port, portName);
  // Without metadata the ID stays empty and the installation is still tried.
  const std::string hardwareId = device.hasMetadata ? HardwareId(device.metadata) : std::string();
  std::string why;
  switch (pel::pnp::InstallPrinterForHardwareId(hardwareId, port, false, &why)) {
    case pel::pnp::PortPrinter::kInstalled:
      *note = device.endpoint + ": installed on " + portName;
      return Installed::kPrinter;
    case pel::pnp::PortPrinter::kHasPrinter:
      *note = device.endpoint + ": " + portName + " has a printer";
      return Installed::kHadPrinter;
    case pel::pnp::PortPrinter::kNoDriver:
      *note = device.endpoint + ": " + portName + " made; " + why;
      // The port is kept here, so a printer can still be put on it once a driver is there.
      return Installed::kPortOnly;
    case pel::pnp::PortPrinter::kFailed:
      break;
  }
  *note = device.endpoint + ": " + why;
  return Installed::kFailed;
}

Installed InstallDevice(const std::string& endpoint, uint32_t waitMs, std::string* note) {
  FoundDevice device;
  if (!Resolve(endpoint, waitMs, &device)) {
    *note = endpoint + ": not found";
    return Installed::kNotFound;
  }
  // The result is not checked: a device that gives no metadata still gets its port.
  FetchMetadata(&device);
  return InstallFoundDevice(device, note);
}

}  // namespace wsd
