// Drivers from driver packages: UploadPrinterDriverPackageW stages a package
// in the driver store, InstallPrinterDriverFromPackageW puts one of its
// drivers in place through a staging folder.
#include <cstring>
#include <filesystem>

#include "platform/driver_store.h"
#include "platform/winfile.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "platform/winsvc.h"
#include "service_gate.h"
#include "text_codec.h"

using pel::spool::to_utf16;
using pel::spool::to_utf8;

namespace {

HRESULT failed(DWORD code) {
  SetLastError(code);
  return HRESULT_FROM_WIN32(code);
}

// A path as callers name it: '\' or '/'.
std::string path_of(LPCWSTR w) {
  std::string p = to_utf8(w);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool environment_of(LPCWSTR given, std::string* env) {
  *env = given && *given ? to_utf8(given) : "Windows x64";
  return !pel::SpoolStore::driver_directory(*env).empty();
}

}  // namespace

HRESULT UploadPrinterDriverPackageW(LPCWSTR pszServer, LPCWSTR pszInfPath, LPCWSTR pszEnvironment, DWORD dwFlags,
                                    HWND hwnd, LPWSTR pszDestInfPath, ULONG* pcchDestInfPath) {
  if (!pel::spool::spooler_up()) return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
  if (pszServer && *pszServer) return failed(ERROR_INVALID_NAME);
  if (!pszInfPath || !*pszInfPath || !pcchDestInfPath) return failed(ERROR_INVALID_PARAMETER);
  std::string env;
  if (!environment_of(pszEnvironment, &env)) return failed(ERROR_INVALID_ENVIRONMENT);
  std::string stored;
  DWORD rc = pel::setup::stage_package(path_of(pszInfPath), false, &stored, nullptr);
  if (rc != ERROR_SUCCESS) return failed(rc);
  const std::u16string w = to_utf16(stored);
  const ULONG room = *pcchDestInfPath;
  *pcchDestInfPath = static_cast<ULONG>(w.size() + 1);
  if (!pszDestInfPath || room < w.size() + 1) return failed(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pszDestInfPath, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

HRESULT InstallPrinterDriverFromPackageW(LPCWSTR pszServer, LPCWSTR pszInfPath, LPCWSTR pszDriverName,
                                         LPCWSTR pszEnvironment, DWORD dwFlags) {
  if (!pel::spool::spooler_up()) return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
  if (pszServer && *pszServer) return failed(ERROR_INVALID_NAME);
  if (!pszDriverName || !*pszDriverName) return failed(ERROR_INVALID_PARAMETER);
  std::string env_name;
  if (!environment_of(pszEnvironment, &env_name)) return failed(ERROR_INVALID_ENVIRONMENT);
  const pel::setup::DriverEnvironment& env = *pel::setup::driver_environment(env_name);
  const std::string name = to_utf8(pszDriverName);
  std::string inf = pszInfPath && *pszInfPath ? path_of(pszInfPath) : pel::setup::find_staged_driver(name, env);
  // The oemN.inf copy SetupCopyOEMInfW answered stands for its package.
  if (const std::string stored = pel::setup::stored_inf_of_oem(inf); !stored.empty()) inf = stored;
  if (inf.empty()) return failed(ERROR_UNKNOWN_PRINTER_DRIVER);

  pel::setup::DriverPackage package;
  pel::setup::PackageDriver entry;
  DWORD rc = package.open(inf);
  if (rc == ERROR_SUCCESS) rc = package.driver(name, env, &entry);
  if (rc != ERROR_SUCCESS) return failed(rc);

  std::string error;
  const std::string staged = pel::SpoolStore::make_staging(env.name, &error);
  if (staged.empty()) return failed(ERROR_CANTWRITE);
  std::vector<std::string> landed;
  if ((rc = package.fetch_all(entry.files, env, staged, &landed)) != ERROR_SUCCESS) {
    std::error_code ec;
    std::filesystem::remove_all(staged, ec);
    return failed(rc);
  }
  pel::SpoolDriver d;
  d.name = entry.name;
  d.environment = env.name;
  d.driver_path = entry.driver_file;
  d.data_file = entry.data_file;
  d.config_file = entry.config_file;
  d.help_file = entry.help_file;
  for (const auto& f : entry.files)
    if (f.target != d.driver_path && f.target != d.data_file && f.target != d.config_file && f.target != d.help_file)
      d.dependent_files.push_back(f.target);
  d.version = entry.version;
  d.date = entry.date;
  d.inf_path = inf;
  // Colour profiles go to the colour folder as well, where the colour system finds them.
  const std::string colour = pel::SpoolStore::folder() + "/drivers/color";
  for (const auto& f : entry.files) {
    if (!f.colour) continue;
    std::error_code ec;
    std::filesystem::create_directories(colour, ec);
    const std::u16string from = to_utf16(staged + "/" + f.target), to = to_utf16(colour + "/" + f.target);
    if (!CopyFileW(reinterpret_cast<LPCWSTR>(from.c_str()), reinterpret_cast<LPCWSTR>(to.c_str()), FALSE)) {
      std::filesystem::remove_all(staged, ec);
      return failed(ERROR_CANTWRITE);
    }
  }
  if (!pel::SpoolStore::land_driver(d, staged, &error)) return failed(ERROR_CANTWRITE);
  return S_OK;
}
