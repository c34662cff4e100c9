/*
 * Turns the settings of selected printers into PJL command text and sends it over USB or the
 * network. SendDeviceSettings walks the list, has BuildDeviceSettingsCommand gather the parts the
 * send flags ask for, traces a redacted copy and hands the full text to the connection. The first
 * failed build or send ends the run with FALSE, and printers handled before it have already been
 * sent their settings.
 */
#include "search/device_setting.h"

#include "device/fax_settings.h"
#include "device/ip_settings.h"
#include "device/net_connect.h"
#include "device/usb_connect_ex.h"
#include "device/wireless_setup.h"
#include "documents/pjl_secrets.h"
#include "search/network_search.h"
#include "search/search_trace.h"

namespace probe {

namespace {

// Spells line ends out as \r and \n, so that a command of several lines stays on one line in an
// error trace.
std::u16string shown(const std::u16string& command) {
  std::u16string out;
  for (char16_t c : command) {
    if (c == u'\r') out += u"\\r";
    else if (c == u'\n') out += u"\\n";
    else out += c;
  }
  return out;
}

}  // namespace

BOOL CDeviceSetting::BuildDeviceSettingsCommand(DeviceEntry entry, std::u16string* command) const {
  if (!command) return FALSE;
  command->clear();
  if ((sendFlags & kSendWireless) && !BuildWirelessSettingsCommands(command, entry.wireless, entry.ip)) return FALSE;
  if ((sendFlags & kSendTcpip) && !BuildIpSettingsCommands(command, entry.ip, entry.networkKind)) return FALSE;
  if ((sendFlags & kSendFax) && !BuildFaxSettingsCommands(command, entry.fax, entry.fax.drpdPatternCode)) return FALSE;
  // Without any command the text stays empty and no reboot is added: send flags of 0 give TRUE and
  // an empty text.
  if (!command->empty()) *command += u"@PJL REBOOT\r\n";
  return TRUE;
}

BOOL CDeviceSetting::SendDeviceSettings(std::vector<DeviceEntry> list) const {
  NetworkSearchEnvironment& env = SearchEnvironment();
  SearchTrace trace(traceLog);
  for (const DeviceEntry& e : list) {
    if (!e.selected) continue;
    std::u16string command;
    // A printer whose settings cannot be put into commands was not sent
    // them: the send as a whole failed, and the caller must hear so.
    if (!BuildDeviceSettingsCommand(e, &command)) {
      trace.plain(u"Error: Unable to build the setting commands for a selected printer");
      return FALSE;
    }
    // The log shows no pass phrase or key; a '%' of an SSID stays a '%'.
    const std::u16string redacted = RedactPjlSecrets(command);
    std::u16string escaped;
    for (char16_t c : redacted) {
      if (c == u'%') escaped += u"&per45E;";
      else escaped += c;
    }
    trace.unescaped(escaped.c_str());
    if (ipRecord.logOnly()) return TRUE;
    // 1 is USB and 2 the network; an entry with another value is passed over without counting as a
    // failure.
    if (e.connection == 1) {
      std::unique_ptr<IUsbConnection> usb = env.usb ? env.usb() : std::make_unique<CUSBConnectEx>(traceLog);
      if (!usb->SendOnly(e.usbDevicePath, command)) {
        trace.plain(u"Error: Unable to send command '%s' to printer via USB", shown(redacted).c_str());
        return FALSE;
      }
    } else if (e.connection == 2) {
      const std::u16string& address = e.useIpv6 == 1 ? e.ipv6Address : e.ipv4Address;
      std::unique_ptr<INetConnection> net =
          env.connection ? env.connection() : std::make_unique<CNetConnect>(traceLog);
      if (!net->SendOnly(address, command)) {
        trace.plain(u"Error: Unable to send command '%s' to printer via network(IP: %s)", shown(redacted).c_str(),
                    address.c_str());
        return FALSE;
      }
    }
  }
  return TRUE;
}

}  // namespace probe
