// What finishes a driver installation around its registration: the INF's
// registry values, the colour profile, the manufacturer's address, printers
// made, re-made and defaulted, and the driver-store road.
#include <string>
#include <vector>

#include "lu/dll.h"
#include "lu/files.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/printadmin.h"
#include "platform/spoolerror.h"
#include "platform/winiprofile.h"
#include "platform/winddiui.h"
#include "platform/winmessage.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/winuser.h"
#include "spoolenv.h"
#include "wide.h"

namespace {

constexpr UINT kTextBadInfLine = 3;
constexpr DWORD kCopyNewerOrSame = 4;
constexpr DWORD kMediaTypePath = 1;
constexpr DWORD kDoCompleteFirst = 0x200;
constexpr int32_t kOk = 0;

// Windows 95 and NT 4.0 are left out; there the profile methods below answer success without doing
// anything.
bool colour_kind(int os) { return os == TZLU_OS_WIN98 || os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64; }
bool nt_kind(int os) { return os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64; }

// A printer's level-2 record, as GetPrinterW answers it.
bool read_printer2(HANDLE printer, std::vector<BYTE>& record) {
  // The first call has no buffer and is expected to fail; it is made for the size it leaves in
  // `needed`. A size of 0 means there is no record to read.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  // The block holds the PRINTER_INFO_2W followed by the strings its pointers lead to. Keep this
  // same buffer while the record is in use: a copy would still point into the old one.
  record.assign(needed, 0);
  return GetPrinterW(printer, 2, record.data(), needed, &needed) != 0;
}

// Leaves the record empty when the printer cannot be opened, and add_back takes an empty record as
// nothing to restore. The handle is closed whether or not the read worked.
bool saved_printer2(const WCHAR* name, std::vector<BYTE>& record) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name, &h, &access)) return false;
  const bool ok = read_printer2(h, record);
  ClosePrinter(h);
  return ok;
}

// Adds a saved record back; the handle is closed.
bool add_back(std::vector<BYTE>& record) {
  if (record.empty()) return false;
  // Restoring happens after another call was refused, so that call's error is kept for the message
  // the caller shows next.
  const DWORD error = GetLastError();
  HANDLE h = AddPrinterW(nullptr, 2, record.data());
  if (h) ClosePrinter(h);
  SetLastError(error);
  return h != nullptr;
}

}  // namespace

// Applies the INF's registry lines one at a time and stops at the first that cannot be split or
// written; the lines before it are already in the registry by then.
bool CTzLuInst::AddRegistry() {
  CStringList lines;
  // Any answer but 1 counts as having nothing to write and is a success, so the installation goes
  // on.
  if (GetAddRegistry(InfPath, ModelName, lines) != 1) return true;
  for (const std::u16string& line : lines) {
    HKEY root = nullptr;
    WCHAR subkey[TZLU_MAX_PATH] = {}, name[TZLU_MAX_PATH] = {}, value[TZLU_MAX_PATH] = {};
    if (!SplitAddRegistry(line.c_str(), &root, subkey, name, value)) {
      SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(ResHandle, UserLangID, kTextBadInfLine));
      return false;
    }
    if (!TzLu_SetRegString(root, subkey, name, value)) {
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return false;
    }
  }
  return true;
}

// The name is cleared first, so callers can tell two cases apart: a result of 0 is a failure,
// while a non-zero result with an empty name means that the driver has no profile.
int CTzLuInst::ProfileName(WCHAR* out) {
  out[0] = 0;
  return IsiVqrDriver(DrvKind) ? GetColorProfile_iVqr(out) : GetColorProfile(out);
}

// Installs the profile first and then ties it to each printer that already uses this model,
// stopping at the first failure. A driver without a profile is a success.
bool CTzLuInst::InstallAndAssociateColorProfile() {
  WCHAR profile[TZLU_MAX_PATH] = {};
  if (!ProfileName(profile)) return false;
  if (!profile[0]) return true;
  if (!InstallColorProfile(profile)) return false;
  CStringList printers;
  if (!GetPrinterUsePrinterDriver(ModelName, printers)) return false;
  for (const std::u16string& printer : printers)
    if (!AssociateColorProfile(profile, printer.c_str())) return false;
  return true;
}

// Answers 1 when there is nothing to do, that is on a kind without colour handling or for a null
// or empty name, so callers need not check first.
int CTzLuInst::InstallColorProfile(const WCHAR* profile) {
  if (!colour_kind(OS) || !profile || !profile[0]) return 1;
  CDllCms cms;
  WCHAR folder[TZLU_MAX_PATH] = {}, path[TZLU_MAX_PATH] = {};
  // The size is given in bytes, as the colour directory call expects.
  DWORD size = sizeof folder;
  // The path handed over lies in the system's colour directory itself, so the profile's file must
  // have been copied there before this call.
  if (!cms.GetColorDirectoryW(nullptr, folder, &size) || !TzLu_PathCat(folder, profile, path) ||
      !cms.InstallColorProfileW(nullptr, path)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

// Takes the profile's bare file name, not a path, and has the same early success as
// InstallColorProfile.
int CTzLuInst::AssociateColorProfile(const WCHAR* profile, const WCHAR* printer) {
  if (!colour_kind(OS) || !profile || !profile[0]) return 1;
  CDllCms cms;
  if (!cms.AssociateColorProfileWithDeviceW(nullptr, profile, printer)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

// Replaces a printer of the same name if there is one, makes the new one on the current ModelName,
// then sets the default printer and the colour profile as needed. On the kinds outside NT it ends
// by asking the driver for its settings.
int CTzLuInst::CreatePrinter(const WCHAR* name, const WCHAR* port, const WCHAR* comment) {
  // The printer replaced, kept so that a refused new one does not lose it.
  std::vector<BYTE> replaced;
  if (IsExistPrinter(name)) {
    // The record must be read before the deletion. If it cannot be read it stays empty, and
    // add_back later does nothing.
    saved_printer2(name, replaced);
    if (!DelPrinter(name, DrvKind)) return 0;
  }
  // Asked between the deletion and the creation: earlier it would count the printer being
  // replaced, later the new one. Replacing the sole printer therefore makes the new one the
  // default.
  const bool anyBefore = IsExistPrinter(nullptr) != 0;
  // PRINTER_INFO_2W takes non-const pointers, so each text gets a local copy that lives until
  // AddPrinterW has returned.
  std::u16string n(lu::view(name)), p(lu::view(port)), d(lu::view(ModelName)), c(lu::view(comment)),
      processor(u"winprint"), type(u"RAW");
  PRINTER_INFO_2W info{};
  info.pPrinterName = n.data();
  info.pPortName = p.data();
  info.pDriverName = d.data();
  info.pComment = c.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = type.data();
  info.Attributes = OS == TZLU_OS_WIN2000 || OS == TZLU_OS_WIN64 ? kDoCompleteFirst : 0;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) {
    // The old printer goes back before the message is shown, and add_back keeps the error of the
    // refused call.
    add_back(replaced);
    SilentMessageBox(TZLU_EXIT_PRINTER, nullptr);
    return 0;
  }
  ClosePrinter(h);
  // The printer exists from here on; a 0 from the steps below reports that step and does not
  // remove the printer.
  if (!anyBefore && SetDefaultPrinterW(name) != 1) return 0;
  WCHAR profile[TZLU_MAX_PATH] = {};
  if (colour_kind(OS)) {
    if (!ProfileName(profile)) return 0;
    if (profile[0] && !AssociateColorProfile(profile, name)) return 0;
  }
  if (nt_kind(OS)) return 1;
  return SetDefaultDevmode_95(name);
}

// Asks the driver for its default DEVMODE in two calls, one for the size and one for the contents.
// The result is 1 when the driver filled the buffer, which is released on return.
int CTzLuInst::SetDefaultDevmode_95(const WCHAR* name) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name, &h, &access)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  std::u16string device(lu::view(name));
  const LONG size = DocumentPropertiesW(nullptr, h, device.data(), nullptr, nullptr, 0);
  LONG got = 0;
  if (size > 0) {
    std::vector<BYTE> mode(static_cast<size_t>(size), 0);
    got = DocumentPropertiesW(nullptr, h, device.data(), reinterpret_cast<DEVMODEW*>(mode.data()), nullptr,
                              DM_OUT_BUFFER);
  }
  ClosePrinter(h);
  // `got` stays 0 when the size request failed, so this one test covers a refusal of either call.
  if (got <= 0) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

// Writes the "device" entry of the "windows" profile section and tells the running programs.
// Inside this class the name hides the spooler function of the same name, so the calls in this
// file come here, and success is exactly 1.
int CTzLuInst::SetDefaultPrinterW(const WCHAR* name) {
  std::u16string device(lu::view(name));
  if (nt_kind(OS)) {
    WCHAR entry[TZLU_MAX_PATH] = {};
    // On the NT kinds the entry also carries the driver and port listed under "devices": for a
    // printer "Laser" listed as "winspool,Ne00:" the text written is "Laser,winspool,Ne00:". Other
    // kinds get the name alone.
    GetProfileStringW(u"devices", name, u"", entry, TZLU_MAX_PATH);
    device += u",";
    device += lu::view(entry);
  }
  if (!WriteProfileStringW(u"windows", u"device", device.c_str())) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  uintptr_t answer = 0;
  // The time limit of 1000 milliseconds applies to each window, so one that hangs cannot hold the
  // installation up for good. The outcome is ignored because the entry is already written.
  SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(u"windows"), SMTO_NORMAL, 1000,
                      &answer);
  return 1;
}

// Deletes a printer and adds it again from its own saved record. The record has to be complete
// before the deletion, as nothing else holds the printer's settings.
int CTzLuInst::RemakePrinter(const WCHAR* name) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  std::vector<BYTE> record;
  if (!OpenPrinterW(name, &h, &access)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  if (!read_printer2(h, record)) {
    ClosePrinter(h);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // Read before the deletion, because deleting the default printer makes the system lose or change
  // its default.
  WCHAR before[TZLU_MAX_PATH] = {};
  GetDefaultPrinterW(before);
  if (!DeletePrinter(h)) {
    ClosePrinter(h);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The handle is closed before the printer is added again, since the spooler keeps a deleted
  // printer until its last handle is closed.
  ClosePrinter(h);
  HANDLE made = AddPrinterW(nullptr, 2, record.data());
  if (!made) {
    // The deleted printer comes back once, so that a refusal loses nothing.
    add_back(record);
    SilentMessageBox(TZLU_EXIT_PRINTER, nullptr);
    return 0;
  }
  ClosePrinter(made);
  // The default is set again if this printer held it before; the names are compared exactly, case
  // included.
  if (lu::view(before) == lu::view(name) && SetDefaultPrinterW(name) != 1) return 0;
  return 1;
}

// A driver without a manufacturer or without an address has nothing to record, which counts as
// success.
bool CTzLuInst::SetUrl() {
  WCHAR maker[TZLU_MAX_PATH] = {}, url[TZLU_MAX_PATH] = {};
  GetManufacturer(maker);
  GetOemUrl(maker, url);
  if (maker[0] && url[0]) return SetOemUrl(maker, url) == 1;
  return true;
}

// Needs the driver to be registered, since the values go under the key opened for ModelName. Both
// must be written; if the first fails, the second is not tried.
int CTzLuInst::SetOemUrl(const WCHAR* manufacturer, const WCHAR* url) {
  HKEY key = nullptr;
  if (!TzLu_OpenRegDriver(ModelName, &key, 0)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const bool ok = TzLu_SetRegString(key, u"", u"Manufacturer", manufacturer) &&
                  TzLu_SetRegString(key, u"", u"OEM URL", url);
  // Saved across RegCloseKey so that the message below is shown with the error of the failed
  // write.
  const DWORD error = GetLastError();
  RegCloseKey(key);
  SetLastError(error);
  if (!ok) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

namespace {
// Adapts the static method to the signature CreateThread takes and passes its 0 or 1 on as the
// thread's exit code.
DWORD register_worker(void* engine) {
  return static_cast<DWORD>(CTzLuInst::StartUpRegisteringDriverOnDriverStore(engine));
}
}  // namespace

// Runs the registration on a second thread while this one keeps handling window messages. It does
// not return before that thread has ended, so the `this` pointer handed over stays valid
// throughout.
bool CTzLuInst::RegisterDriverOnDriverStore() {
  HANDLE thread = CreateThread(nullptr, 0, register_worker, this, 0, nullptr);
  if (!thread) return false;
  // The tool's windows stay alive while the system copies the package.
  while (WaitForSingleObject(thread, 100) == WAIT_TIMEOUT) {
    MSG msg;
    // Wakes at least every 100 milliseconds and empties the whole queue, so messages do not pile
    // up behind a long copy.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
      TranslateMessage(&msg);
    }
  }
  DWORD code = 0;
  // Success needs both a readable exit code and the value 1, the worker's answer for a registered
  // package.
  const bool read = GetExitCodeThread(thread, &code) != 0;
  CloseHandle(thread);
  return read && code == 1;
}

// Entry point of the worker thread, given the engine as an untyped pointer. It leaves the path of
// the stored INF in StoreInfPath, which InstallDriverFromPackage reads, so it has to run first.
int CTzLuInst::StartUpRegisteringDriverOnDriverStore(void* engine) {
  auto* e = static_cast<CTzLuInst*>(engine);
  if (!e || !e->InfPath[0]) return 0;
  CDllSetupapi setup;
  WCHAR destination[519] = {};
  const BOOL ok = setup.SetupCopyOEMInfW(e->InfPath, nullptr, kMediaTypePath, kCopyNewerOrSame, destination, 519,
                                         nullptr, nullptr);
  // StoreInfPath changes only when the call succeeded and the file it named is really there;
  // otherwise it keeps its earlier value.
  if (ok && destination[0] && TzLu_IsExistFile(destination)) lu::copy(e->StoreInfPath, lu::view(destination));
  if (!ok) {
    WCHAR text[1024] = {};
    // After a failed copy the condition above stops at `ok`, so no other call has replaced the
    // last error before it is read here.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                   0, text, 1024, nullptr);
    e->SilentMessageBox(TZLU_EXIT_SYSTEM, text);
  }
  return ok ? 1 : 0;
}

// Installs the model from the package whose INF path is in StoreInfPath. It asks the first of the
// two libraries that offers the function, and falls back on "procedure not found" when neither
// does.
bool CTzLuInst::InstallDriverFromPackage() {
  const WCHAR* environment = lu::spool_environment(OS);
  CDllSpooler spooler;
  CDllSpoolss spoolss;
  int32_t hr = -1;  // no installer to ask
  if (spooler.HasInstallFromPackage())
    hr = spooler.InstallPrinterDriverFromPackageW(nullptr, StoreInfPath, ModelName, environment, 0);
  else if (spoolss.HasInstallFromPackage())
    hr = spoolss.InstallPrinterDriverFromPackageW(nullptr, StoreInfPath, ModelName, environment, 0);
  if (hr == kOk) return true;
  // A refused package does not stay staged, and the box says why.
  const DWORD code = hr == -1 ? ERROR_PROC_NOT_FOUND : static_cast<DWORD>(hr) & 0xFFFF;
  // The path is cleared once the package has really been removed; if the removal is refused, it
  // still names the stored INF.
  if (StoreInfPath[0]) {
    CDllSetupapi setup;
    if (setup.SetupUninstallOEMInfW(StoreInfPath, 0)) StoreInfPath[0] = 0;
  }
  WCHAR text[1024] = {};
  // The error shown is the low 16 bits of the failed result: 0x80070005 gives 5, the system's
  // "access denied".
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 1024, nullptr);
  // Set again because the removal and the formatting may have changed the last error. When the
  // system has no text for the code, the box gets null instead of an empty message.
  SetLastError(code);
  SilentMessageBox(TZLU_EXIT_SYSTEM, text[0] ? text : nullptr);
  return false;
}
