// The Action requests: settings sent, a printer checked at its new address,
// drivers and software installed or updated, test pages printed.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "install/scan_launch.h"
#include "install/software_installer.h"
#include "platform/winfile.h"
#include "platform/winknownfolder.h"
#include "protocol/communication.h"
#include "search/usb_search.h"
#include "config/text_util.h"

namespace probe {

namespace {

size_t findNoCase(const std::u16string& text, const std::u16string& what, size_t from = 0) {
  for (size_t i = from; i + what.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
  return std::u16string::npos;
}

void replaceAll(std::u16string& text, const std::u16string& what, const std::u16string& with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::u16string trimmed(const std::u16string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
  return s.substr(b, e - b);
}

// An IPv4 or IPv6 address as inet_pton reads it; nothing else may stand
// for "$$address$$" in a set-up command.
bool isAddress(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c < 0x21 || c > 0x7E) return false;
    narrow += static_cast<char>(c);
  }
  unsigned char buffer[16];
  return !narrow.empty() &&
         (inet_pton(AF_INET, narrow.c_str(), buffer) == 1 || inet_pton(AF_INET6, narrow.c_str(), buffer) == 1);
}

std::u16string fieldText(const WCHAR* w, size_t n) {
  size_t len = 0;
  while (len < n && w[len]) ++len;
  return std::u16string(w, len);
}

std::u16string programFiles() {
  WCHAR path[260];
  return SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, nullptr, 0, path) == S_OK
             ? std::u16string(path)
             : std::u16string();
}

std::u16string languageSwitch(uint16_t language) {
  char text[16];
  std::snprintf(text, sizeof text, "%#04lx", static_cast<unsigned long>(language));
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

CCommunicationIml::SetupCommand CCommunicationIml::BuildSetupCommand(const std::u16string& entry,
                                                                     const std::u16string& target,
                                                                     bool install) const {
  SetupCommand c;
  const size_t exe = findNoCase(entry, u".exe");
  if (exe == std::u16string::npos) return c;
  c.program = entry.substr(0, exe + 4);
  size_t rest = exe + 4;
  const size_t path = entry.find(u"/path", rest);
  if (path != std::u16string::npos) {
    // The path's own opening quote right behind "/path=" is not its end.
    size_t quote = entry.find(u'"', path + 6);
    if (quote == path + 6) quote = entry.find(u'"', quote + 1);
    const size_t end = quote == std::u16string::npos ? entry.size() : quote + 1;
    c.pathArgument = entry.substr(path, end - path);
    rest = end;
  }
  const size_t slash = entry.find(u'/', rest);
  if (slash != std::u16string::npos) c.arguments = entry.substr(slash);
  replaceAll(c.arguments, u"$$LANGID$$", languageSwitch(language_));
  if (install) {
    std::u16string address = fieldText(selectedTarget_.ipv4Text, 255);
    if (address.empty()) address = fieldText(selectedTarget_.ipv6Text, 255);
    if (isAddress(address)) {
      replaceAll(c.arguments, u"$$address$$", address);
    } else {
      // No usable address: the placeholder and its closing quote go.
      replaceAll(c.arguments, u"$$address$$\"", u"");
    }
  }
  replaceAll(c.pathArgument, u"$$TARGET$$", target);
  // Enclosed whole, its own quotes would split it at the folder's blanks:
  // it goes as one argument instead.
  if (install && !c.pathArgument.empty()) {
    c.pathArgument.erase(std::remove(c.pathArgument.begin(), c.pathArgument.end(), u'"'), c.pathArgument.end());
    c.pathArgument = QuoteArgument(c.pathArgument);
  }
  return c;
}

BOOL CCommunicationIml::inComDllFolder(const std::function<BOOL()>& body) {
  WCHAR saved[261];
  const DWORD n = GetCurrentDirectoryW(261, saved);
  if (n == 0 || n > 260) return FALSE;
  std::u16string folder = comDllFolder_;
  if (folder.empty() || !SetCurrentDirectoryW(folder.c_str())) return FALSE;
  const BOOL result = body();
  SetCurrentDirectoryW(saved);
  return result;
}

BOOL CCommunicationIml::launchInstallEntry(const std::vector<std::u16string>& list, size_t index,
                                           const std::u16string& path) {
  if (index >= list.size()) return FALSE;
  return inComDllFolder([&]() -> BOOL {
    const std::u16string target = path.empty() ? programFiles() : path;
    // A quote in the folder would end the quoted path argument early.
    if (target.find(u'"') != std::u16string::npos) return FALSE;
    const SetupCommand c = BuildSetupCommand(list[index], target, true);
    if (c.program.empty()) return FALSE;
    if (support_.version >= 4) launchVersion_ = support_.version;
    int32_t restart = 0;
    const std::u16string options = c.pathArgument.empty() ? c.arguments : c.pathArgument + u" " + c.arguments;
    const BOOL ok = RunSoftwareInstaller(launch_, tempFolder_, target, c.program, options, &restart) == 1;
    if (restart) restart_ = 1;
    return ok;
  });
}

BOOL CCommunicationIml::updateSoftware(const WCHAR* request) {
  const std::vector<std::u16string> install = settings_ ? settings_->software : std::vector<std::u16string>{};
  const std::vector<std::u16string> updates =
      settings_ ? settings_->softwareUpdates : std::vector<std::u16string>{};
  return inComDllFolder([&]() -> BOOL {
    const std::u16string target = programFiles();
    int32_t restart = 0;
    BOOL result = FALSE;
    if (support_.version < 4) {
      for (const std::u16string& entry : install) {
        const size_t exe = findNoCase(entry, u".exe");
        if (exe == std::u16string::npos) continue;
        std::u16string args;
        if (entry.find(u"/s") != std::u16string::npos) args += u" /s";
        if (entry.find(u"/clone_wait") != std::u16string::npos) args += u" /clone_wait";
        if (entry.find(u"/no_disp_uninstall") != std::u16string::npos) args += u" /no_disp_uninstall";
        result = RunSoftwareInstaller(launch_, tempFolder_, target, entry.substr(0, exe + 4), args, &restart) == 1;
        if (restart) restart_ = 1;
      }
      return result;
    }
    if (updates.empty()) return TRUE;
    CParamDeserializer parser;
    parser.SetTraceLog(&log_);
    SoftwareRequest r;
    if (!request || !parser.XMLActionUpdateSoftware(std::u16string(request), r)) return FALSE;
    if (r.id < 0 || static_cast<size_t>(r.id) >= updates.size()) return FALSE;
    const std::u16string& entry = updates[static_cast<size_t>(r.id)];
    if (entry.empty() || EqualsNoCase(entry, u"NULL")) return TRUE;
    const SetupCommand c = BuildSetupCommand(entry, target, false);
    if (c.program.empty()) return FALSE;
    launchVersion_ = support_.version;
    const std::u16string options = c.pathArgument.empty() ? c.arguments : c.pathArgument + u" " + c.arguments;
    result = RunSoftwareInstaller(launch_, tempFolder_, target, c.program, options, &restart) == 1;
    if (restart) restart_ = 1;
    return result;
  });
}

BOOL CCommunicationIml::Action(const WCHAR* request) {
  if (!request) return FALSE;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  const std::u16string text(request);
  int32_t code = 0;
  if (!parser.XMLAction(text, code)) return FALSE;
  switch (code) {
    case 4: {
      if (connectionKind_ == 4) return TRUE;
      if (settings_ && settings_->pjlVerification != 0) {
        int32_t result = -1;
        if (!CheckIWASetup(device_, &result, found_) || result != kIwaSetupEnabled) return FALSE;
      }
      return device_.SendDeviceSettings(found_);
    }
    case 5:
      return DetectDeviceOnNetwork() == 0 ? TRUE : FALSE;
    case 10: {
      InstallInfo info;
      if (!parser.XMLActionInstallPrinterDriver(text, info)) return FALSE;
      if (installCount_ > 0 && install_) install_->ResetInstall();
      const BOOL result = InstallPrinterDriver(info);
      ++installCount_;
      return result;
    }
    case 11: {
      const DeviceEntry* device = SelectedDevice();
      if (!device) return FALSE;
      std::u16string address;
      if (connectionKind_ == 2 || connectionKind_ == 3 || connectionKind_ == 6) {
        address = fieldText(selectedTarget_.ipv4Text, 255);
        if (address.empty()) address = fieldText(selectedTarget_.ipv6Text, 255);
      }
      std::u16string scanModel;
      if (printer_)
        for (const auto& m : printer_->Info().Models())
          if (EqualsNoCase(m.second.sectionName, fieldText(selectedTarget_.modelName, 255)) ||
              EqualsNoCase(m.second.displayName, fieldText(selectedTarget_.modelName, 255)))
            scanModel = m.second.scanModel;
      CScanLauncher scan;
      int32_t restart = 0;
      const BOOL ok = scan.InstallScanSoftware(driverBaseFolder_, tempFolder_, address, scanModel, &restart);
      if (restart) restart_ = 1;
      return ok;
    }
    case 12: {
      SoftwareRequest r;
      if (!parser.XMLActionInstallSoftware(text, r)) return FALSE;
      const std::vector<std::u16string> list = settings_ ? settings_->software : std::vector<std::u16string>{};
      if (r.id == -1) {
        // Every entry is launched, whatever the ones before gave.
        BOOL all = TRUE;
        for (size_t i = 0; i < list.size(); ++i)
          if (!launchInstallEntry(list, i, r.path)) all = FALSE;
        return all;
      }
      return r.id < 0 ? FALSE : launchInstallEntry(list, static_cast<size_t>(r.id), r.path);
    }
    case 13: {
      // A page that did not reach its printer is a failure the wizard shows;
      // with no printer made there is nothing to fail.
      if (!install_) return TRUE;
      const std::vector<LogicalPrinterInfo>& made = install_->InstalledPrinters();
      const BOOL printed = install_->Core().PrintTestPage(made);
      return made.empty() ? TRUE : printed;
    }
    case 16: {
      if (!settings_ || !update_) return FALSE;
      std::vector<std::u16string> names;
      if (!settings_->fullModelNames.empty()) {
        for (const std::u16string& n : settings_->fullModelNames)
          names.push_back(EqualsNoCase(n, u"Unspecified Model") ? n : trimmed(n));
      } else {
        for (const std::u16string& n : settings_->modelNames)
          names.push_back(EqualsNoCase(n, u"Unspecified Model") ? n : trimmed(settings_->manufacturer + u" " + n));
      }
      BOOL result = FALSE;
      for (const std::u16string& name : names)
        if (update_->MainUpdatePrinterDriver(drvIniPath_, name, &restart_)) result = TRUE;
      return result;
    }
    case 17:
      return inComDllFolder([&]() -> BOOL {
        CScanLauncher scan;
        int32_t restart = 0;
        const BOOL ok = scan.UpdateScanSoftware(driverBaseFolder_, tempFolder_, &restart);
        if (restart) restart_ = 1;
        return ok;
      });
    case 18:
      return updateSoftware(request);
    default:
      // The reports, "Reboot Device", "Store Drivers" and the PnP
      // activations do nothing here.
      return FALSE;
  }
}

}  // namespace probe
