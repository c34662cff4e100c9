// The model's own software after the drivers: the scan utility, the
// integrated utility and the Stockwatch software, each an installer program
// of the installation medium run silently and judged by its exit code or
// its result file.
#pragma once
#include <string>

#include "platform/wintypes.h"

// Each answers TRUE when the software was installed; on success `restart`
// becomes 1 when the installer asks for a restart (exit code 3010, which a
// Linux exit status brings as 194), else 0.
BOOL InstallScanUtility(BOOL* restart);
BOOL InstallIntegratedUtility(BOOL* restart);
BOOL InstallStockwatch(BOOL* restart);

// The file the Stockwatch installer writes its result into, beside itself:
// its path with each ".exe" as ".log", or with ".log" added, never the
// installer itself.
std::string StockwatchResultFile(const std::string& installer);
// TRUE when the result file's "[ResponseResult] ResultCode" is 0; a missing
// file or key, or a code that is no number, is a failure.
BOOL StockwatchSucceeded(const std::u16string& resultFile);

// Every file and folder of `source` into the existing folder `target`.
BOOL CopyFolderContents(const std::u16string& source, const std::u16string& target);
// The folder and everything in it.
BOOL DeleteFolder(const std::u16string& folder);
