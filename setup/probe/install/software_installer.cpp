#include "install/software_installer.h"

#include <filesystem>

#include "platform/utf.h"
#include "platform/winfile.h"

namespace probe {

namespace {

bool Exists(const std::u16string& path) {
  std::string native;
  if (path.empty() || !pel::utf16_to_utf8(path, native)) return false;
  for (char& c : native)
    if (c == '\\') c = '/';
  std::error_code e;
  return std::filesystem::exists(std::filesystem::symlink_status(native, e));
}

}  // namespace

int32_t RunInstallerAndReadResult(int32_t* restart, CSetupUtil& util, const std::u16string& copyPath,
                                  const std::u16string& target, const std::u16string& options) {
  if (!Exists(copyPath)) return 0;
  const std::u16string parameters = u" /v" + target + u" " + options;
  if (!util.RunProcess(copyPath, parameters, TRUE, TRUE)) return 0;
  const size_t cut = copyPath.rfind(u'\\');
  const std::u16string folder = cut == std::u16string::npos ? std::u16string() : copyPath.substr(0, cut + 1);
  int32_t index = util.ReadIniResult(folder + u"setup.log", u"ResponseResult", u"ResultCode");
  if (index == -1) index = util.ReadIniResult(folder + u"result.txt", u"ResponseResult", u"ResultCode");
  if (index == -1) index = util.ReadIniResult(folder + u"setup.log", u"ResponseResult", u"BATCH_INSTALL");
  if (index == -1) index = util.ReadResultFile(folder + u"update_log.txt");
  if (index == -1) index = util.ReadResultFile(folder + u"setup.log");
  if (index == -1) index = util.ReadResultFile(folder + u"result.txt");
  if (index == -1) index = util.ExitCodeToResult();
  int32_t result = index == 4 || index == 6 ? 0 : 1;
  // Nothing told the outcome: only the installers' success codes count.
  if (index == -1) {
    const DWORD code = util.ExitCode();
    result = code == 0 || code == 1641 || code == 3010 ? 1 : 0;
  }
  if (restart) *restart = util.RestartRequired();
  return result;
}

int32_t RunSoftwareInstaller(CSetupUtil& util, const std::u16string& workBase, const std::u16string& target,
                             const std::u16string& setupPath, const std::u16string& options, int32_t* restart) {
  const std::u16string work = util.MakeTempFolderName(workBase);
  if (work.empty()) return 12;
  if (!Exists(setupPath)) return 11;
  if (!target.empty() && !Exists(target)) CreateDirectoryW(reinterpret_cast<LPCWSTR>(target.c_str()), nullptr);
  const size_t cut = setupPath.rfind(u'\\');
  if (cut == std::u16string::npos || !util.CopyFolder(setupPath.substr(0, cut), work)) {
    util.DeletePath(work, TRUE);
    return 0;
  }
  const int32_t result = RunInstallerAndReadResult(restart, util, work + setupPath.substr(cut), target, options);
  util.DeletePath(work, TRUE);
  return result;
}

}  // namespace probe
