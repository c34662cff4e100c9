// The print dialog: our own template ("pelcomdlg.dll" beside the programs)
// over the spooler's printers. The spooler is reached through WinSpool.drv
// by name, as a program reaches it, so the window layer does not link it.
// "Properties..." changes the device mode of this dialog's answer only.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "choosers.h"
#include "platform/devmode.h"
#include "platform/wincommdlg.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "../res/pelcomdlg.h"

namespace pel::user {

namespace {

// The spooler's records this dialog reads (64-bit layouts of winspool.h).
struct PrinterInfo2 {
  // Field order and widths must stay as they are, since records are copied bytewise from the
  // spooler's buffer. Only pPrinterName and pDevMode are read; the rest keep the offsets right.
  LPWSTR pServerName, pPrinterName, pShareName, pPortName, pDriverName, pComment, pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile, pPrintProcessor, pDatatype, pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes, Priority, DefaultPriority, StartTime, UntilTime, Status, cJobs, AveragePPM;
};
// 13 pointers of 8 bytes and 8 DWORDs of 4 make 104 + 32 = 136. The size is also the stride
// between records in printers().
static_assert(sizeof(PrinterInfo2) == 136, "PRINTER_INFO_2W");
constexpr DWORD kEnumLocal = 0x2, kEnumDefault = 0x1;
constexpr DWORD kDmInPrompt = 4, kDmInBuffer = 8, kDmOutBuffer = 2;
constexpr LONG kIdOk = 1;

// Owns the loaded module; the function pointers are usable only while this object lives, so it
// must outlast the State that points to it.
struct Spooler {
  HMODULE module = nullptr;
  BOOL (*enumPrinters)(DWORD, LPCWSTR, DWORD, BYTE*, DWORD, DWORD*, DWORD*) = nullptr;
  BOOL (*openPrinter)(LPCWSTR, HANDLE*, void*) = nullptr;
  BOOL (*closePrinter)(HANDLE) = nullptr;
  BOOL (*getPrinter)(HANDLE, DWORD, BYTE*, DWORD, DWORD*) = nullptr;
  LONG (*documentProperties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD) = nullptr;
  // A missing module or export leaves its pointer null instead of failing here, so ok() has to be
  // checked before any other method is called.
  Spooler() {
    module = LoadLibraryA("WinSpool.drv");
    if (!module) return;
    // Inside the lambda f is a reference to the pointer member; decay_t strips the reference to
    // get the type to cast to.
    auto get = [&](auto& f, const char* name) { f = reinterpret_cast<std::decay_t<decltype(f)>>(GetProcAddress(module, name)); };
    get(enumPrinters, "EnumPrintersW");
    get(openPrinter, "OpenPrinterW");
    get(closePrinter, "ClosePrinter");
    get(getPrinter, "GetPrinterW");
    get(documentProperties, "DocumentPropertiesW");
  }
  ~Spooler() {
    if (module) FreeLibrary(module);
  }
  bool ok() const { return enumPrinters && openPrinter && closePrinter && getPrinter && documentProperties; }

  // Names of the printers, the default one first when `onlyDefault`.
  std::vector<std::u16string> printers(bool onlyDefault) const {
    DWORD flags = onlyDefault ? kEnumDefault : kEnumLocal, needed = 0, count = 0;
    // The first call passes no buffer and only learns the size needed; zero ends in an empty list.
    enumPrinters(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<std::u16string> out;
    if (needed == 0) return out;
    std::vector<BYTE> buf(needed + 8);
    if (!enumPrinters(flags, nullptr, 2, buf.data(), needed, &needed, &count)) return out;
    for (DWORD i = 0; i < count; ++i) {
      PrinterInfo2 info;
      // The buffer is plain bytes, so each record is copied into a real struct. Its strings still
      // belong to the spooler's answer, which is why names are copied into out before buf goes.
      std::memcpy(&info, buf.data() + i * sizeof info, sizeof info);
      if (info.pPrinterName) out.emplace_back(info.pPrinterName);
    }
    return out;
  }
  // The device mode a program printing there now gets (level 2).
  std::vector<BYTE> devmode(const std::u16string& printer) const {
    // Returns the public DEVMODEW followed by the driver's private bytes, or an empty vector when
    // the printer cannot be opened or offers no device mode of the expected size. Callers detect
    // the empty case through dm_of().
    HANDLE h = nullptr;
    std::vector<BYTE> out;
    if (!openPrinter(printer.c_str(), &h, nullptr)) return out;
    DWORD needed = 0;
    getPrinter(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed + 8);
    if (needed && getPrinter(h, 2, buf.data(), needed, &needed)) {
      PrinterInfo2 info;
      std::memcpy(&info, buf.data(), sizeof info);
      if (info.pDevMode && info.pDevMode->dmSize == sizeof(DEVMODEW)) {
        const BYTE* p = reinterpret_cast<const BYTE*>(info.pDevMode);
        // dmDriverExtra bytes follow the public part directly; leaving them out would lose the
        // driver's own settings.
        out.assign(p, p + info.pDevMode->dmSize + info.pDevMode->dmDriverExtra);
      }
    }
    closePrinter(h);
    return out;
  }
};

// Lives on PrintDlgW's stack for the whole call. devmode belongs to the printer named in printer,
// so choose() replaces the two together.
struct State {
  const Spooler* spooler = nullptr;
  PRINTDLGW* pd = nullptr;
  std::vector<std::u16string> printers;
  std::u16string printer;
  std::vector<BYTE> devmode;
};

// Null means no usable device mode. The pointer goes into the vector's storage and is stale once
// the vector is reassigned.
DEVMODEW* dm_of(std::vector<BYTE>& bytes) {
  return bytes.size() >= sizeof(DEVMODEW) ? reinterpret_cast<DEVMODEW*>(bytes.data()) : nullptr;
}

void show_copies(HWND h, State* s) {
  DEVMODEW* dm = dm_of(s->devmode);
  // A device mode that is missing, does not flag DM_COPIES or holds a count below 1 shows as one
  // copy.
  UINT copies = dm && (dm->dmFields & DM_COPIES) && dm->dmCopies > 0 ? static_cast<UINT>(dm->dmCopies) : 1;
  SetDlgItemInt(h, IDC_PD_COPIES, copies, FALSE);
}

// The index must be within printers. Loading the new printer's device mode discards changes made
// for the previous one, including the copies typed.
void choose(HWND h, State* s, size_t index) {
  s->printer = s->printers[index];
  s->devmode = s->spooler->devmode(s->printer);
  show_copies(h, s);
}

// The printer's own sheet over this dialog's device mode.
void properties(HWND h, State* s) {
  // Remembered before the sheet opens, as the sheet may take the focus.
  HWND focus = GetFocus();
  HANDLE printer = nullptr;
  if (!s->spooler->openPrinter(s->printer.c_str(), &printer, nullptr)) return;
  // documentProperties takes a writable name, so it gets a copy rather than the State's string.
  std::u16string name = s->printer;
  // Mode 0 without buffers asks only for the size of the device mode; an error or a size too small
  // for DEVMODEW skips the sheet.
  LONG size = s->spooler->documentProperties(h, printer, name.data(), nullptr, nullptr, 0);
  if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
    // The copies typed so far go in first.
    BOOL number = FALSE;
    UINT copies = GetDlgItemInt(h, IDC_PD_COPIES, &number, FALSE);
    if (DEVMODEW* in = dm_of(s->devmode); in && number && copies > 0) {
      in->dmCopies = static_cast<short>(std::min<UINT>(copies, 9999));
      in->dmFields |= DM_COPIES;
    }
    std::vector<BYTE> out(static_cast<size_t>(size));
    DEVMODEW* in = dm_of(s->devmode);
    // The sheet writes to a separate buffer, so anything but OK leaves the dialog's device mode as
    // it was, apart from the copies stored above.
    if (s->spooler->documentProperties(h, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), in,
                                       kDmInPrompt | kDmOutBuffer | (in ? kDmInBuffer : 0)) == kIdOk) {
      s->devmode = std::move(out);
      show_copies(h, s);
    }
  }
  s->spooler->closePrinter(printer);
  // Keys go on to the dialog once the sheet is gone, as before it opened.
  if (IsWindow(focus) && IsChild(h, focus)) SetFocus(focus);
}

// The caller owns the returned handle; null means the allocation failed.
HGLOBAL global_copy(const void* data, size_t size) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!g) return nullptr;
  std::memcpy(GlobalLock(g), data, size);
  GlobalUnlock(g);
  return g;
}

// hDevMode, hDevNames, nCopies and, asked, the DC, from the choice made.
bool answer(State* s) {
  // Everything that can fail is done before pd is written, so on failure the caller's structure
  // and its old handles are still intact. Each failure sets its own error code.
  PRINTDLGW* pd = s->pd;
  DEVMODEW* dm = dm_of(s->devmode);
  if (!dm) {
    set_commdlg_error(PDERR_PRINTERNOTFOUND);
    return false;
  }
  // The names block: DEVNAMES, then driver, device and port strings.
  std::u16string names = std::u16string(4, u'\0') + u"winspool" + u'\0' + s->printer + u'\0' + u'\0';
  // Offsets count characters, not bytes. The four WORDs of DEVNAMES fill 4, "winspool" and its
  // null 9, so the device name starts at 13. For a printer named "PDF" the port starts at 13 + 3 +
  // 1 = 17, where an empty string stands.
  DEVNAMES dn{4, static_cast<WORD>(4 + 9), static_cast<WORD>(4 + 9 + s->printer.size() + 1), 0};
  std::memcpy(names.data(), &dn, sizeof dn);
  HGLOBAL devmode = global_copy(s->devmode.data(), s->devmode.size());
  HGLOBAL devnames = global_copy(names.data(), names.size() * sizeof(WCHAR));
  // Either copy may have succeeded alone, so both are released.
  if (!devmode || !devnames) {
    GlobalFree(devmode);
    GlobalFree(devnames);
    set_commdlg_error(CDERR_INITIALIZATION);
    return false;
  }
  HDC dc = nullptr;
  if (pd->Flags & PD_RETURNDC) {
    dc = CreateDCW(u"winspool", s->printer.c_str(), nullptr, dm);
    if (!dc) {
      GlobalFree(devmode);
      GlobalFree(devnames);
      set_commdlg_error(PDERR_CREATEICFAILURE);
      return false;
    }
  }
  // The new handles are ready, so the caller's old ones can be freed and replaced; a program must
  // not keep using the handles it passed in.
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = devmode;
  pd->hDevNames = devnames;
  pd->hDC = dc;
  // The copies travel in the device mode; the program prints each page once.
  pd->nCopies = (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) ? 1 : static_cast<WORD>(dm->dmCopies > 0 ? dm->dmCopies : 1);
  return true;
}

INT_PTR dialog_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<State*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // DWLP_USER is not set yet during this message, so the State comes from lParam.
      s = reinterpret_cast<State*>(lParam);
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      HWND combo = GetDlgItem(h, IDC_PD_PRINTER);
      // Stays at the first printer when the wanted name is not in the list.
      size_t chosen = 0;
      for (size_t i = 0; i < s->printers.size(); ++i) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->printers[i].c_str()));
        if (s->printers[i] == s->printer) chosen = i;
      }
      SendMessageW(combo, CB_SETCURSEL, chosen, 0);
      // choose() overwrites s->devmode, so the incoming one is copied first.
      std::vector<BYTE> given = s->devmode;
      choose(h, s, chosen);
      // A device mode the program handed in for this printer is kept.
      if (!given.empty() && s->printers[chosen] == s->printer && dm_of(given)) {
        s->devmode = given;
        show_copies(h, s);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (!s) return FALSE;
      if (LOWORD(wParam) == IDC_PD_PRINTER && HIWORD(wParam) == CBN_SELCHANGE) {
        LRESULT i = SendMessageW(GetDlgItem(h, IDC_PD_PRINTER), CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives a negative value when nothing is selected, hence the signed test
        // before the cast.
        if (i >= 0 && static_cast<size_t>(i) < s->printers.size()) choose(h, s, static_cast<size_t>(i));
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_PD_PROPS) {
        properties(h, s);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        BOOL number = FALSE;
        UINT copies = GetDlgItemInt(h, IDC_PD_COPIES, &number, FALSE);
        // A bad count keeps the dialog open with the focus in the field. The limit of 9999 also
        // fits the signed 16-bit dmCopies.
        if (!number || copies == 0 || copies > 9999) {
          SetFocus(GetDlgItem(h, IDC_PD_COPIES));
          return TRUE;
        }
        // Without a device mode the count has nowhere to go, and answer() then fails with
        // PDERR_PRINTERNOTFOUND.
        if (DEVMODEW* dm = dm_of(s->devmode)) {
          dm->dmCopies = static_cast<short>(copies);
          dm->dmFields |= DM_COPIES;
        }
        // -1 sets a failed answer apart from a cancel; PrintDlgW tells them apart by this value.
        EndDialog(h, answer(s) ? IDOK : -1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(h, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

}  // namespace pel::user

using namespace pel::user;

extern "C" BOOL PrintDlgW(PRINTDLGW* pd) {
  // Cleared first, so that a FALSE with error 0 means the user cancelled.
  set_commdlg_error(0);
  if (!pd || pd->lStructSize != sizeof(PRINTDLGW)) {
    set_commdlg_error(CDERR_STRUCTSIZE);
    return FALSE;
  }
  Spooler spooler;
  if (!spooler.ok()) {
    set_commdlg_error(CDERR_INITIALIZATION);
    return FALSE;
  }
  State s;
  s.spooler = &spooler;
  s.pd = pd;
  // Must be non-empty from here on: front() below and the dialog's choose() both index into it.
  s.printers = spooler.printers(false);
  if (s.printers.empty()) {
    set_commdlg_error(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  s.printer = s.printers.front();
  // The caller's earlier choice: its printer and device mode.
  if (pd->hDevNames) {
    if (auto* dn = static_cast<const DEVNAMES*>(GlobalLock(pd->hDevNames))) {
      const size_t chars = GlobalSize(pd->hDevNames) / sizeof(WCHAR);
      if (dn->wDeviceOffset < chars) {
        const WCHAR* name = reinterpret_cast<const WCHAR*>(dn) + dn->wDeviceOffset;
        s.printer.assign(name, std::u16string_view(name, chars - dn->wDeviceOffset).find(u'\0'));
      }
      GlobalUnlock(pd->hDevNames);
    }
  }
  if (pd->hDevMode && GlobalSize(pd->hDevMode) >= sizeof(DEVMODEW)) {
    const auto* dm = static_cast<const DEVMODEW*>(GlobalLock(pd->hDevMode));
    // The private bytes must fit in the block too, since the copy below runs to dmSize +
    // dmDriverExtra.
    if (dm && dm->dmSize == sizeof(DEVMODEW) && GlobalSize(pd->hDevMode) >= size_t(dm->dmSize) + dm->dmDriverExtra) {
      const BYTE* p = reinterpret_cast<const BYTE*>(dm);
      s.devmode.assign(p, p + dm->dmSize + dm->dmDriverExtra);
    }
    GlobalUnlock(pd->hDevMode);
  }
  if (pd->Flags & PD_RETURNDEFAULT) {
    // No dialog: the default printer as a program printing now gets it.
    auto defaults = spooler.printers(true);
    // Replaces whatever printer and device mode the caller passed; with no default printer, the
    // first local one is used.
    s.printer = defaults.empty() ? s.printers.front() : defaults.front();
    s.devmode = spooler.devmode(s.printer);
    return answer(&s);
  }
  // Loaded as data for its dialog template alone, and released once the modal dialog has returned.
  HMODULE templates = LoadLibraryExA("pelcomdlg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!templates) {
    set_commdlg_error(CDERR_INITIALIZATION);
    return FALSE;
  }
  INT_PTR r = DialogBoxParamW(templates, MAKEINTRESOURCEW(IDD_PRINTDLG), pd->hwndOwner, dialog_proc,
                              reinterpret_cast<LPARAM>(&s));
  FreeLibrary(templates);
  if (r == IDOK) return TRUE;
  // A code already set by answer() is kept; only a failure without one, such as a dialog that
  // could not be created, gets the general code.
  if (r != IDCANCEL && CommDlgExtendedError() == 0) set_commdlg_error(CDERR_DIALOGFAILURE);
  return FALSE;
}
