// A stand-in for a printer's configuration module: two pages, and a line in
// the file $PEL_FAKEUI_TRACE for every reason, notification, event and call.
// Its layout page keeps itself while its copies field is empty and takes the
// copies into the device mode when applied; the rest of the device mode,
// the driver's own part included, passes through unchanged.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fakeui.h"
#include "platform/export.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winspool.h"

namespace {

// Opens, appends and closes on each call, so a test can read and delete the trace between two
// steps, and a program run as its own process adds to the same file. Without a path nothing is
// recorded.
void line(const std::string& text) {
  const char* path = std::getenv("PEL_FAKEUI_TRACE");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
  }
}

// Keeps the low byte of each unit, which is enough for ASCII names; a null pointer gives an empty
// string.
std::string narrow(const WCHAR* w) {
  std::string s;
  while (w && *w) s.push_back(static_cast<char>(*w++));
  return s;
}

// This module as the platform knows it, for its page templates.
HMODULE self() {
  // The address of a function in here leads dladdr to this shared object's path. LoadLibraryA then
  // takes a reference, which DESTROY gives back through FreeLibrary.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&line), &info) || !info.dli_fname) return nullptr;
  return LoadLibraryA(info.dli_fname);
}

// State of one sheet, made at INIT and deleted at DESTROY. The host carries it in info->UserData
// and the pages in DWLP_USER. doc is the caller's header, not owned, and stays null for
// DrvDevicePropertySheets, so SET_RESULT has to test it.
struct Sheet {
  HMODULE module = nullptr;
  HANDLE host = nullptr;
  PFNCOMPROPSHEET callback = nullptr;
  HPROPSHEETPAGE first = nullptr;
  DOCUMENTPROPERTYHEADER* doc = nullptr;
  std::vector<BYTE> dm;  // a whole device mode
};

// A view into the bytes, not a copy; resizing the vector makes it stale.
DEVMODEW* dm_of(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

const char* code_name(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
  }
  return "other";
}

// Serves both pages: WM_INITDIALOG ties the window to its Sheet, edits mark the sheet as changed,
// and each notification is traced with its answer before it is acted on.
INT_PTR page_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    // Later messages do not bring the page record, so the Sheet pointer that INIT put in its
    // lParam is kept with the window.
    SetWindowLongPtrW(h, DWLP_USER, rec->lParam);
    line(std::string("page ") + (rec->pszTemplate == MAKEINTRESOURCEW(IDD_FAKE_LAYOUT) ? "1" : "2") +
         " WM_INITDIALOG");
    // A run without a person: $PEL_FAKEUI_COPIES is typed and OK pressed.
    const char* copies = std::getenv("PEL_FAKEUI_COPIES");
    if (copies && *copies && rec->pszTemplate == MAKEINTRESOURCEW(IDD_FAKE_LAYOUT)) {
      HWND sheet = GetParent(h);
      WCHAR owner[128] = {};
      GetWindowTextW(GetWindow(sheet, GW_OWNER), owner, 128);
      line("owner \"" + narrow(owner) + "\"");
      SetDlgItemInt(h, IDC_FAKE_COPIES, static_cast<UINT>(std::atoi(copies)), FALSE);
      // Posted, not sent, so that the button is pressed only after this message has returned and
      // the sheet runs its loop.
      PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
    return TRUE;
  }
  if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // Lets the sheet enable Apply, which the test clicks after typing.
    SendMessageW(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrW(h, DWLP_USER));
  // Notifications do not name the template, so the page is told by its copies field.
  bool first = GetDlgItem(h, IDC_FAKE_COPIES) != nullptr;
  auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  std::string text = std::string("page ") + (first ? "1 " : "2 ") + code_name(n->hdr.code);
  // The value is 1 when OK closes the sheet and 0 for Apply, so the trace tells the two apart.
  if (n->hdr.code == PSN_APPLY) text += " " + std::to_string(n->lParam);
  BOOL number = FALSE;
  UINT copies = first ? GetDlgItemInt(h, IDC_FAKE_COPIES, &number, FALSE) : 0;
  // A nonzero answer to PSN_KILLACTIVE keeps the page showing. With an empty field number stays
  // FALSE and the answer is 1, traced as "-> kept"; with "3" typed it is 0 and page 2 can show.
  LONG_PTR answer = n->hdr.code == PSN_KILLACTIVE && first && !number;
  line(text + (answer ? " -> kept" : ""));
  if (n->hdr.code == PSN_APPLY && first) {
    // Changes the sheet's own bytes only; the caller's buffer is written at SET_RESULT.
    dm_of(sheet->dm)->dmCopies = static_cast<short>(copies);
    dm_of(sheet->dm)->dmFields |= DM_COPIES;
    // Apply stores the copies but leaves the sheet open, so only OK reports CPSUI_OK to the host.
    if (n->lParam == 1) sheet->callback(sheet->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(sheet->first), CPSUI_OK);
  }
  // The return value only says that the message was handled; the sheet reads the answer itself
  // from DWLP_MSGRESULT.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

const char* reason_name(WORD r) {
  switch (r) {
    case PROPSHEETUI_REASON_INIT: return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
  }
  return "?";
}

// Public part plus the driver's own bytes: a dmSize of 220 with a dmDriverExtra of 64 makes 284.
size_t whole(const DEVMODEW* dm) { return size_t(dm->dmSize) + dm->dmDriverExtra; }

// The device mode the module starts from: the caller's, else the printer's.
std::vector<BYTE> start_devmode(const DOCUMENTPROPERTYHEADER* hdr) {
  const DEVMODEW* in = hdr->pdmIn;
  std::vector<BYTE> buf;
  if (!in) {
    DWORD needed = 0;
    // This call only asks for the size; the next one fills the buffer.
    GetPrinterW(hdr->hPrinter, 2, nullptr, 0, &needed);
    buf.resize(needed + 8);
    // From here the pointer leads into buf, so buf must live until the copy below is made.
    if (needed && GetPrinterW(hdr->hPrinter, 2, buf.data(), needed, &needed))
      in = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
  }
  // A device mode shorter than the structure is passed over for a fresh one, so the result holds
  // at least a whole DEVMODEW, as users of dm_of need.
  if (in && in->dmSize >= sizeof(DEVMODEW)) {
    const BYTE* p = reinterpret_cast<const BYTE*>(in);
    return std::vector<BYTE>(p, p + whole(in));
  }
  std::vector<BYTE> out(sizeof(DEVMODEW), 0);
  DEVMODEW* dm = dm_of(out);
  // Stops one short of the array, whose zeroed last element ends the name.
  for (int i = 0; hdr->pszPrinterName && hdr->pszPrinterName[i] && i < CCHDEVICENAME - 1; ++i)
    dm->dmDeviceName[i] = hdr->pszPrinterName[i];
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof *dm;
  dm->dmFields = DM_COPIES;
  dm->dmCopies = 1;
  return out;
}

// As much of `dm` as the caller's buffer takes.
void copy_out(const std::vector<BYTE>& dm, const DOCUMENTPROPERTYHEADER* hdr) {
  // Cuts off what does not fit. Both callers first check that cbOut holds a DEVMODEW, so only
  // bytes after the public part can be dropped.
  std::memcpy(hdr->pdmOut, dm.data(), std::min<size_t>(dm.size(), hdr->cbOut));
}

// Common to the document and device sheets; kind names the export in the trace and decides how
// INIT reads lParam. The host calls once per reason, and an unknown reason answers -1.
LONG sheets(const char* kind, PROPSHEETUI_INFO* info, LPARAM lParam) {
  std::string text = std::string(kind) + " " + reason_name(info->Reason);
  auto* sheet = reinterpret_cast<Sheet*>(info->UserData);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      line(text);
      sheet = new Sheet;
      sheet->module = self();
      sheet->host = info->hComPropSheet;
      sheet->callback = info->pfnComPropSheet;
      // Only this export gets a DOCUMENTPROPERTYHEADER at INIT; the device sheet's lParam is
      // another structure.
      if (std::strcmp(kind, "DrvDocumentPropertySheets") == 0) {
        sheet->doc = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
        sheet->dm = start_devmode(sheet->doc);
      }
      info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
      for (int id : {IDD_FAKE_LAYOUT, IDD_FAKE_QUALITY}) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = sheet->module;
        p.pszTemplate = MAKEINTRESOURCEW(id);
        p.pfnDlgProc = page_proc;
        p.lParam = reinterpret_cast<LPARAM>(sheet);
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        // Kept because CPSFUNC_SET_RESULT must name a page.
        if (id == IDD_FAKE_LAYOUT) sheet->first = page;
        // A zero answer means the host did not take the page; it is traced, and INIT still
        // succeeds.
        LONG_PTR added = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                               reinterpret_cast<LPARAM>(page), 0);
        line(std::string("page ") + (id == IDD_FAKE_LAYOUT ? "1" : "2") + (added ? " added" : " refused"));
      }
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      line(text);
      auto* hdr = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      hdr->Flags = PSUIHDRF_PROPTITLE;
      // Static, because the host reads the title after this call has returned.
      static WCHAR title[] = u"Fake Printer";
      hdr->pTitle = title;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      line(text + " " + std::to_string(r->Result));
      // Cancel leaves the caller's buffer as it was: the test types 4, cancels and still finds 0
      // copies.
      if (sheet && sheet->doc && r->Result == CPSUI_OK && (sheet->doc->fMode & DM_OUT_BUFFER) && sheet->doc->pdmOut &&
          sheet->doc->cbOut >= sizeof(DEVMODEW))
        copy_out(sheet->dm, sheet->doc);
      info->Result = static_cast<ULONG_PTR>(r->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      line(text + " " + std::to_string(lParam));
      if (sheet) {
        if (sheet->module) FreeLibrary(sheet->module);
        delete sheet;
        // Cleared so that no later call finds the deleted Sheet.
        info->UserData = 0;
      }
      return 1;
  }
  return -1;
}

}  // namespace

// With info the host is building a sheet and lParam depends on the reason; without it lParam is
// the document header itself.
PEL_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info) return sheets("DrvDocumentPropertySheets", info, lParam);
  // No sheet: the size, or the device mode copied out.
  auto* hdr = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
  line("DrvDocumentPropertySheets null fMode=" + std::to_string(hdr->fMode));
  // $PEL_FAKEUI_SIZE makes it a module that answers a size too small for
  // its device mode.
  const char* size = std::getenv("PEL_FAKEUI_SIZE");
  // Mode 0 asks how large a buffer the caller needs, the driver's own bytes included.
  if (hdr->fMode == 0) return size && *size ? std::atoi(size) : static_cast<LONG>(start_devmode(hdr).size());
  // The test's fMode=10 is DM_IN_BUFFER (8) plus DM_OUT_BUFFER (2). start_devmode prefers pdmIn,
  // so 5 copies in come out as 5.
  if ((hdr->fMode & DM_OUT_BUFFER) && hdr->pdmOut && hdr->cbOut >= sizeof(DEVMODEW)) copy_out(start_devmode(hdr), hdr);
  return 1;
}

PEL_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // lParam is this header at INIT only. Tracing it before sheets runs makes it the first line of
  // the trace.
  if (info && info->Reason == PROPSHEETUI_REASON_INIT) {
    auto* hdr = reinterpret_cast<const DEVICEPROPERTYHEADER*>(lParam);
    line(std::string("DrvDevicePropertySheets header ") + narrow(hdr->pszPrinterName) +
         ((hdr->Flags & DPS_NOPERMISSION) ? " no permission" : " may change"));
  }
  return info ? sheets("DrvDevicePropertySheets", info, lParam) : -1;
}

PEL_EXPORT BOOL DrvPrinterEvent(LPWSTR printer, int event, DWORD flags, LPARAM) {
  // Indexed by the event's number, so the order matters: INITIALIZE is 3 and DELETE is 4.
  const char* names[] = {"CONFIGURATION_CHANGE", "ADD_CONNECTION", "DELETE_CONNECTION", "INITIALIZE", "DELETE"};
  line("DrvPrinterEvent " + narrow(printer) + " " + (event >= 0 && event <= 4 ? names[event] : "?") + " " +
       std::to_string(flags));
  const char* refuse = std::getenv("PEL_FAKEUI_REFUSE_INITIALIZE");
  // Only INITIALIZE can be refused, and only while the variable is set and not empty.
  return event == PRINTER_EVENT_INITIALIZE && refuse && *refuse ? FALSE : TRUE;
}

PEL_EXPORT BOOL DrvUpgradePrinter(DWORD level, BYTE* info) {
  auto* u = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  line("DrvUpgradePrinter " + std::to_string(level) + " " + narrow(u->pPrinterName) +
       (u->pOldDriverDirectory && *u->pOldDriverDirectory ? " with old folder" : " no old folder"));
  return TRUE;
}

// Answers 7 for every capability, which a test can tell from the failure answer -1. The output
// buffer is traced but not written.
PEL_EXPORT DWORD DrvDeviceCapabilities(HANDLE, LPWSTR device, WORD capability, void* output, DEVMODEW*) {
  line("DrvDeviceCapabilities " + narrow(device) + " " + std::to_string(capability) + (output ? " out" : " size"));
  return 7;
}

// Every document event; $PEL_FAKEUI_FAIL_EVENT names one that fails. At
// CREATEDCPRE, with $PEL_FAKEUI_HAND_BACK set, it hands back a device mode
// of its own with 4 copies.
PEL_EXPORT int DrvDocumentEvent(HANDLE, HDC dc, int escape, ULONG cbIn, void*, ULONG cbOut, void* out) {
  // Indexed by the event's number, with a filler at 0; a new name needs its numeric place and a
  // higher bound below.
  static const char* const names[] = {"?",       "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST",
                                      "STARTDOC", "STARTPAGE",  "ENDPAGE",      "ENDDOC",     "ABORTDOC",
                                      "DELETEDC", "ESCAPE",     "ENDDOCPOST",   "STARTDOCPOST"};
  const char* name = escape >= 1 && escape <= 13 ? names[escape] : "?";
  line(std::string("DrvDocumentEvent ") + name + (dc ? " dc" : " no dc") + " in=" + std::to_string(cbIn) +
       " out=" + std::to_string(cbOut));
  const char* fail = std::getenv("PEL_FAKEUI_FAIL_EVENT");
  // Comes after the trace line, so a refused event is still recorded; an empty variable matches no
  // name.
  if (fail && std::strcmp(fail, name) == 0) return DOCUMENTEVENT_FAILURE;
  const char* hand_back = std::getenv("PEL_FAKEUI_HAND_BACK");
  if (escape == DOCUMENTEVENT_CREATEDCPRE && hand_back && *hand_back && out && cbOut >= sizeof(DEVMODEW*)) {
    // The caller gets a pointer, not a copy, so this must outlive the call. It lasts while the
    // module is loaded, and the test reads the 4 copies again at CREATEDCPOST.
    static DEVMODEW mine{};
    mine.dmSize = sizeof mine;
    mine.dmFields = DM_COPIES;
    mine.dmCopies = 4;
    *static_cast<DEVMODEW**>(out) = &mine;
  }
  return DOCUMENTEVENT_SUCCESS;
}
