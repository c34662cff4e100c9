// Additional software's set-up run: the program's folder copied to a fresh
// work folder, the copy run and waited for, its outcome read from the first
// result file it left (then its exit code), and the work folder removed.
#pragma once
#include <cstdint>
#include <string>

#include "install/setup_util.h"

namespace probe {

// 1 success, 0 failed or not started, 11 no set-up program, 12 no work folder.
int32_t RunSoftwareInstaller(CSetupUtil& util, const std::u16string& workBase, const std::u16string& target,
                             const std::u16string& setupPath, const std::u16string& options, int32_t* restart);
// 1 success, 0 failure; `restart` gets the utilities' restart flag.
int32_t RunInstallerAndReadResult(int32_t* restart, CSetupUtil& util, const std::u16string& copyPath,
                                  const std::u16string& target, const std::u16string& options);

}  // namespace probe
