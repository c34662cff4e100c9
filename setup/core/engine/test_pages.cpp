/*
 * Runs the steps that follow printer creation: test pages through an external program, and for the
 * fax printers either a settings file plus a setup tool, or one raw spool job each. Both fax steps
 * take their printers from the same filter over the engine's work list, while test pages may use a
 * list from the caller instead. The two external programs go through one helper that blocks until
 * the child ends, so a call returns only after the program is done. Texts stay UTF-16 until they
 * become arguments, file lines or job bytes, which are UTF-8.
 */
#include "engine/test_pages.h"

#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "system/paths.h"
#include "system/spooler_queries.h"

namespace setupcore {

namespace {

std::string utf8(const std::u16string& text) {
  std::string out;
  pel::utf16_to_utf8(text, out);
  return out;
}

// Runs a program by its absolute path with an argument vector and waits for
// it; false when it could not start. The exit status goes to *code.
bool runAndWait(const std::string& program, const std::vector<std::string>& args, DWORD* code = nullptr) {
  HANDLE process = pel_start_program(program, args);
  if (!process) return false;
  WaitForSingleObject(process, INFINITE);
  // A status that cannot be read counts as 1, so the caller does not take it for success.
  if (code && !GetExitCodeProcess(process, code)) *code = 1;
  CloseHandle(process);
  return true;
}

}  // namespace

CTestPages::CTestPages(CTargetPrinter& engine) : engine_(engine) {}

std::vector<std::u16string> CTestPages::FaxPrinters() const {
  std::vector<std::u16string> out;
  for (const LogicalPrinterInfo& l : engine_.PrinterWorkList())
    if (l.dwDriverType == PELSETUP_DRIVER_PCL && PrinterExists(l.szPrinterName)) out.push_back(l.szPrinterName);
  return out;
}

BOOL CTestPages::PrintTestPage(const std::vector<LogicalPrinterInfo>& list) {
  // In any other environment nothing is printed and the answer is still TRUE, so TRUE alone does
  // not prove that a page came out.
  if (engine_.EnvironmentCode() != 3 && engine_.EnvironmentCode() != 6) return TRUE;
  const std::vector<LogicalPrinterInfo>& printers = list.empty() ? engine_.PrinterWorkList() : list;
  const std::string printui = pel_platform_program("pelprintui");
  BOOL all = TRUE;
  for (const LogicalPrinterInfo& l : printers) {
    // Skipped entries leave the result alone: a list of fax printers only gives TRUE.
    if (l.dwDriverType == PELSETUP_DRIVER_FAX || l.dwDriverType == PELSETUP_DRIVER_UFAX) continue;
    if (!PrinterExists(l.szPrinterName)) continue;
    // The program waits for the job's end: its status says whether the
    // page reached the printer. The name is one argument: quotes in it
    // cannot make more.
    DWORD code = 1;
    // An empty program path fails here, per printer, so it matters only when there is a printer to
    // try.
    if (printui.empty() || !runAndWait(printui, {"pelprintui", "/k", "/n", utf8(l.szPrinterName)}, &code) || code != 0)
      all = FALSE;
  }
  return all;
}

BOOL CTestPages::ExecuteFaxSetupTool(const std::u16string& folder, const std::u16string& option) {
  const std::string dir = NativePath(folder);
  const std::string ini = dir + "/pelfaxsetup.ini";
  const std::u16string wideIni = folder + u"/pelfaxsetup.ini";
  // If the old file cannot be removed the method stops here, and the tool is not run on an earlier
  // list.
  if (GetFileAttributesW(wideIni.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(wideIni.c_str())) return FALSE;
  HANDLE file = CreateFileW(wideIni.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  // Lines end with a carriage return alone, as the tool reads them.
  std::vector<std::string> lines = {"[Logical Printer Name]"};
  unsigned long n = 0;
  // Numbering starts at 1: printers A and B give "1=A", "2=B" and "Number=2"; no printers give
  // just "Number=0".
  for (const std::u16string& name : FaxPrinters()) lines.push_back(std::to_string(++n) + "=" + utf8(name));
  lines.push_back("Number=" + std::to_string(n));
  for (const std::string& line : lines) {
    const std::string bytes = line + "\r";
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      CloseHandle(file);
      return FALSE;
    }
  }
  // Closed before the tool starts, so that it finds the whole file and no open write handle.
  CloseHandle(file);
  // No exit status is asked for: TRUE means that the tool started and ended, not that it
  // succeeded.
  return runAndWait(dir + "/pelfaxsetup", {"pelfaxsetup", "/l:" + utf8(option)}) ? TRUE : FALSE;
}

void CTestPages::SendFaxParams(const std::u16string& text) {
  const std::string bytes = utf8(text);
  for (const std::u16string& name : FaxPrinters()) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.c_str(), &printer, nullptr)) return;
    // Kept in local strings because the structure takes pointers to writable text, which must stay
    // valid through StartDocPrinterW.
    std::u16string document = u"Initilize date information for FAX", datatype = u"RAW";
    DOC_INFO_1W doc{document.data(), nullptr, datatype.data()};
    if (!StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc))) {
      ClosePrinter(printer);
      return;
    }
    // From here each failure undoes what was begun, in reverse order, and ends the loop for the
    // remaining printers too.
    if (!StartPagePrinter(printer)) {
      EndDocPrinter(printer);
      ClosePrinter(printer);
      return;
    }
    DWORD written = 0;
    WritePrinter(printer, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written);
    EndPagePrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
  }
}

}  // namespace setupcore
