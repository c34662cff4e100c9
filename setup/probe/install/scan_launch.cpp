#include "install/scan_launch.h"

#include <arpa/inet.h>

#include <filesystem>

#include "config/text_util.h"
#include "search/os_version.h"

namespace probe {

namespace {

std::u16string WithSlash(const std::u16string& folder) {
  return !folder.empty() && folder.back() == u'\\' ? folder : folder + u"\\";
}

bool IsAddress(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7E || c < 0x21) return false;
    narrow += static_cast<char>(c);
  }
  unsigned char buffer[16];
  return inet_pton(AF_INET, narrow.c_str(), buffer) == 1 || inet_pton(AF_INET6, narrow.c_str(), buffer) == 1;
}

bool Exists(const std::u16string& path) {
  std::string native;
  for (char16_t c : path) native += c == u'\\' ? '/' : static_cast<char>(c < 0x80 ? c : '?');
  std::error_code e;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(native, e));
}

}  // namespace

std::u16string QuoteArgument(const std::u16string& text) {
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : text) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped.
    out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, u'\\');
  return out + u"\"";
}

int32_t CScanLauncher::OsVersion() const { return GetOSVersion(); }

std::u16string CScanLauncher::GetScanSourceFolder(const std::u16string& softwareBase) {
  std::u16string software;
  if (!CSetupUtil::CombinePath(WithSlash(softwareBase), u"..\\Software\\", &software)) return {};
  return software + u"Scan\\i386_amd64\\Common\\";
}

std::u16string CScanLauncher::GetScanWorkFolder(const std::u16string& workFolder) {
  return WithSlash(workFolder) + u"Scan\\";
}

std::u16string CScanLauncher::GetScanSetupPath(const std::u16string& workFolder) {
  return WithSlash(workFolder) + u"Scan\\setup.exe";
}

std::u16string CScanLauncher::GetScanUpdateLogPath(const std::u16string& workFolder) {
  return WithSlash(workFolder) + u"Scan\\update_log.txt";
}

std::u16string CScanLauncher::BuildScanSetupCommandLine(const std::u16string& address, const std::u16string& model,
                                                        BOOL update) {
  std::u16string line = u" /v\"\" /s /clone_wait";
  if (update) return line + u" /update";
  if (!address.empty()) line += u" /IP " + QuoteArgument(address);
  if (!model.empty()) line += u" /_Model " + QuoteArgument(model);
  return line;
}

BOOL CScanLauncher::InstallScanSoftware(const std::u16string& softwareBase, const std::u16string& workFolder,
                                        const std::u16string& address, const std::u16string& model,
                                        int32_t* restart) {
  return LaunchScanSetup(softwareBase, workFolder, address, model, restart, FALSE);
}

BOOL CScanLauncher::UpdateScanSoftware(const std::u16string& softwareBase, const std::u16string& workFolder,
                                       int32_t* restart) {
  return LaunchScanSetup(softwareBase, workFolder, {}, {}, restart, TRUE);
}

BOOL CScanLauncher::LaunchScanSetup(const std::u16string& softwareBase, const std::u16string& workFolder,
                                    const std::u16string& address, const std::u16string& model, int32_t* restart,
                                    BOOL update) {
  if (OsVersion() < 13) return FALSE;
  // The address goes to a program outside the system: an address or nothing.
  if (!update && !address.empty() && !IsAddress(address)) return FALSE;
  const std::u16string source = GetScanSourceFolder(softwareBase);
  if (source.empty() || workFolder.empty()) return FALSE;
  const std::u16string work = GetScanWorkFolder(workFolder);
  if (!util_.CopyFolder(source, work)) return FALSE;
  const std::u16string line = BuildScanSetupCommandLine(address, model, update);
  const std::u16string setup = GetScanSetupPath(workFolder);
  if (!Exists(setup)) return FALSE;
  if (!util_.RunProcess(setup, line, TRUE, TRUE)) return FALSE;
  const std::u16string log = GetScanUpdateLogPath(workFolder);
  const bool hasLog = Exists(log);
  BOOL result = TRUE;
  switch (util_.ReadResultFile(log)) {
    case 4:
    case 6:
      result = FALSE;
      break;
    case -1:
      // No result file: only a clean exit counts as success.
      if (!hasLog) result = util_.ExitCode() == 0 ? TRUE : FALSE;
      break;
    default:
      break;
  }
  if (restart) *restart = util_.RestartRequired();
  util_.DeletePath(log, FALSE);
  util_.DeletePath(work, TRUE);
  return result;
}

}  // namespace probe
