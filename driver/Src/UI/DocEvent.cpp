/*
 * Answers the document events of a print job by moving data between the settings and the rendering
 * module with ExtEscape. DrvDocumentEvent checks the buffers and passes each event on. Before a
 * device context is made or reset, a device mode with a margin tail may be handed out, which the
 * matching later event frees. The document start sends the job information, a page start sends the
 * margins and, while no sheet is counted, the printer data. Page ends and the document end draw
 * stamp and labels, with a thread-local flag against drawing twice.
 */
#include "DocEvent.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "DocStamp.h"
#include "PpMgnReg.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TzPD.h"
#include "TzPrinterData.h"
#include "platform/codepage.h"
#include "platform/winsysinfo.h"
#include "platform/wintime.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiJBApop.h"

namespace {

constexpr DWORD kNameChars = 1024;

// Set while the document end ends the extra page it started.
thread_local bool g_endingDocument = false;

// ExtEscape gives 0 for an escape that is not supported and a negative number for an error; both
// become false.
bool Escape(HDC dc, ULONG code, const void* in, int inSize, void* out, int outSize) {
  return ExtEscape(dc, static_cast<int>(code), inSize, static_cast<LPCSTR>(in), outSize,
                   static_cast<char*>(out)) > 0;
}

bool ReadJobSettings(HDC dc, JOBSETTINGS* settings) {
  return Escape(dc, ESC_GET_JOB_SETTINGS, nullptr, 0, settings, sizeof *settings);
}

bool FlagOn(void* settings, WORD id) { return CdmDdm_GetItemInt(settings, nullptr, id) == 1; }

// The paper id of the data file for the settings' paper size.
bool PaperId(HANDLE printer, void* settings, SHORT* size, WORD* id) {
  *size = static_cast<SHORT>(CdmDdm_GetItemInt(settings, nullptr, 8));
  return TzFORM_MapFormToPaperId(printer, static_cast<DWORD>(static_cast<WORD>(*size)), id) == TZFORM_OK;
}

// The block is zero-filled but no constructor runs, so this suits plain records only. The caller
// releases it with TZ_FREE.
template <class T>
T* Owned() {
  return static_cast<T*>(TZ_ALLOC(sizeof(T)));
}

}  // namespace

int DocEvent_GetUserName(WCHAR* buffer, DWORD* size) {
  if (!buffer || !size || !*size) return 0;
  // A copy is passed because the call overwrites the count, and the fallback still needs the
  // buffer's real size.
  DWORD n = *size;
  // Not the machine-wide default name: that would name someone else.
  if (GetUserNameW(buffer, &n) && std::u16string(buffer) != u"SYSTEM") {
    *size = n;
    return 1;
  }
  static const char16_t kUnknown[] = u"UnknownUser";
  const DWORD room = *size;
  // A small buffer cuts the fallback: with room for 8 characters, 7 are copied and the end goes to
  // index 7.
  const size_t copied = std::min<size_t>(room - 1, 11);
  std::memcpy(buffer, kUnknown, copied * sizeof(WCHAR));
  buffer[copied] = 0;
  *size = 11;
  return 0;
}

int DocEvent_FilterText(const WCHAR* text, WCHAR* out, DWORD n) {
  // The limit keeps n + 1 within the 1024 bytes of the local buffer.
  if (!text || !out || n > 1023) return 0;
  char bytes[1024] = {};
  // The limit counts bytes, not characters. With n = 31, 20 double-byte characters need 41 bytes
  // with the end, the conversion fails against 32, and the text comes out empty instead of cut.
  const int written = WideCharToMultiByte(GetACP(), 0, text, -1, bytes, static_cast<int>(n + 1), nullptr, nullptr);
  out[0] = 0;
  if (written <= 0) return 0;
  // Converting back leaves the text as the code page can hold it; a character it lacks has already
  // been replaced on the way out.
  if (MultiByteToWideChar(GetACP(), 0, bytes, -1, out, static_cast<int>(n + 1)) <= 0) out[0] = 0;
  return written - 1;
}

bool DocEvent_BuildJobInfo(void* settings, const WCHAR* userName, JOBINFO* info) {
  std::memset(info, 0, sizeof *info);
  bool any = false;
  std::u16string name;
  bool haveName = false;
  // The login name is looked up at most once and shared by options 1296 and 1297. When the lookup
  // returns 0 the name stays empty, so the fallback text does not get into the record.
  const auto fetch = [&]() {
    if (haveName) return;
    haveName = true;
    if (userName) {
      name = userName;
      return;
    }
    WCHAR buffer[kNameChars] = {};
    DWORD size = kNameChars;
    if (DocEvent_GetUserName(buffer, &size)) name = buffer;
  };
  if (FlagOn(settings, 1296)) {
    any = true;
    fetch();
    DocEvent_FilterText(name.c_str(), info->userName, 63);
  }
  if (FlagOn(settings, 1297)) {
    any = true;
    fetch();
    WCHAR host[64] = {};
    DWORD size = 64;
    std::u16string joined = name + u"\\";
    joined += GetComputerNameW(host, &size) ? std::u16string(host) : std::u16string(u"UnkownHost");
    if (joined.size() >= kNameChars) joined.resize(kNameChars - 1);
    // User "ann" on host "PC7" gives "ann\PC7", 7 bytes of the 31 allowed. A longer pair leaves
    // the field empty.
    DocEvent_FilterText(joined.c_str(), info->userAndComputer, 31);
  }
  // These two options fill no field here; they only make the caller send the record.
  if (FlagOn(settings, 1298) || FlagOn(settings, 1299)) any = true;
  SYSTEMTIME now{};
  if (FlagOn(settings, 1300)) {
    any = true;
    GetLocalTime(&now);
    char text[40];
    snprintf(text, sizeof text, "%d/%d/%d", now.wYear, now.wMonth, now.wDay);
    // No end is written because the record was zeroed above. A four-digit year with two-digit
    // month and day takes all 10 characters.
    for (size_t i = 0; text[i] && i < 10; ++i) info->date[i] = static_cast<WCHAR>(text[i]);
  }
  if (FlagOn(settings, 1301)) {
    any = true;
    GetLocalTime(&now);
    char text[40];
    snprintf(text, sizeof text, "%02d:%02d", now.wHour, now.wMinute);
    for (size_t i = 0; text[i] && i < 5; ++i) info->time[i] = static_cast<WCHAR>(text[i]);
  }
  return any;
}

int DocEvent_GetPaperMargins(HANDLE printer, WORD paperId, WORD* margins) {
  if (!margins) return -1;
  // The defaults go in first, so the margins are usable even when -1 is returned. The event before
  // a device context is made relies on this and ignores the result.
  for (int i = 0; i < 4; ++i) margins[i] = static_cast<WORD>(TZ_MARGIN_DEFAULT);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return -1;
  WCHAR* base = nullptr;
  int result = -1;
  if (DAccess_GetTableString(data->main, 31, 0, &base) == DF_OK && base) {
    LONG stored[4] = {};
    if (PpMgnReg_ReadMargins(printer, base, paperId, stored) == 1) {
      // The stored values have the vertical pair first, the caller wants the horizontal pair
      // first: stored {10, 20, 30, 40} becomes {30, 40, 10, 20}.
      const LONG order[4] = {stored[2], stored[3], stored[0], stored[1]};
      for (int i = 0; i < 4; ++i) margins[i] = static_cast<WORD>(order[i]);
      result = 0;
    }
  }
  if (base) TZ_FREE(base);
  CdddFInf_Close(data);
  return result;
}

int DocEvent_OnCreateDcPre(HANDLE printer, const DEVMODEW* devmode, DEVMODEW** out) {
  if (!devmode || !out) return 1;
  // Only a whole device mode of the driver's own is copied: a shorter or
  // foreign one would be read past its end.
  if (static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra < TZ_DEVMODE_BYTES) return 1;
  auto* dm = const_cast<DEVMODEW*>(devmode);
  if (CdmDdm_GetItemInt(dm, nullptr, 387) <= 0) return 1;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  // The data file is needed only for this test and is closed before the result is used, so no
  // return below has to close it.
  const bool own = data && CdmDdm_IsOwnDevmode(data, dm, nullptr);
  if (data) CdddFInf_Close(data);
  if (!own) return 1;
  SHORT size = 0;
  WORD paperId = 0;
  if (!PaperId(printer, dm, &size, &paperId)) return 1;
  WORD margins[4];
  DocEvent_GetPaperMargins(printer, paperId, margins);
  auto* copy = static_cast<BYTE*>(TZ_ALLOC(TZ_DEVMODE_BYTES + DOCEVENT_TAIL_BYTES));
  if (!copy) return 1;
  TzDM_CopySettings(copy, devmode, 1);
  // The driver-extra size must grow with the tail so that the tail counts as part of the device
  // mode: 2712 + 10 = 2722, the size the later event looks for.
  const WORD extra = static_cast<WORD>(CdmDdm_GetItemInt(copy, nullptr, 5) + DOCEVENT_TAIL_BYTES);
  if (TzDM_SetItem(5, copy, nullptr, 3, 2, &extra) != DMITEM_OK) {
    TZ_FREE(copy);
    return 1;
  }
  // Bytes 0 and 1 of the tail hold the paper size, bytes 2 to 9 the four margins.
  BYTE* tail = copy + TZ_DEVMODE_BYTES;
  std::memcpy(tail, &size, 2);
  std::memcpy(tail + 2, margins, sizeof margins);
  *out = reinterpret_cast<DEVMODEW*>(copy);
  return 1;
}

int DocEvent_OnCreateDcPost(HANDLE, void* in) {
  if (!in) return 1;
  DEVMODEW* handed = nullptr;
  std::memcpy(&handed, in, sizeof handed);
  // The extra size that includes the tail marks a block made by the earlier event. A device mode
  // with another size is left alone, since it did not come from the tracked allocator here.
  if (handed && CdmDdm_GetItemInt(handed, nullptr, 387) != 0 &&
      CdmDdm_GetItemInt(handed, nullptr, 5) == DOCEVENT_TAIL_EXTRA)
    TZ_FREE(handed);
  return 1;
}

// Returns 1 when the dialog was accepted or no question is needed, and -1 when it was cancelled or
// could not be shown. The document start turns that -1 into its own failure.
int DocEvent_AskUserDetails(HANDLE printer, HDC, void* settings, void* printerData, CDDDFINFO* data) {
  if (!TzPD_GetModuleHandle()) return -1;
  // Item 4645 selects which item decides, 4657 when it is not 0 and 4656 otherwise. The dialog
  // appears only if that item is 1 and both 4644 and 4616 are not 0.
  const bool second = CdmDdm_GetItemInt(nullptr, printerData, 4645) != 0;
  const INT deciding = CdmDdm_GetItemInt(nullptr, printerData, second ? 4657 : 4656);
  if (CdmDdm_GetItemInt(nullptr, printerData, 4644) == 0 || CdmDdm_GetItemInt(nullptr, printerData, 4616) == 0 ||
      deciding != 1)
    return 1;
  HMODULE resources = TzPD_GetResourceModule();
  if (!resources) return -1;
  // The dialog edits a copy, so cancelling leaves the job's settings as they were.
  void* copy = TzDM_AllocSettings(0);
  if (!copy) return -1;
  TzDM_CopySettings(copy, settings, 0);
  UIJBAPOPRECORD record{printer, copy, printerData, data, second ? 0 : 1, 0};
  const INT_PTR answer = DialogBoxParamW(resources, MAKEINTRESOURCEW(5410), GetActiveWindow(), uiJBApop_DialogProc,
                                         reinterpret_cast<LPARAM>(&record));
  int result = -1;
  if (answer == IDOK) {
    TzDM_CopySettings(settings, copy, 0);
    // The entries reach the rendering module with the printer data the
    // first page sends, which is read back from the user's settings.
    USERSETTINGINFO mine{};
    if (CrUsrReg_BuildUserSettingInfo(printer, printerData, &mine)) CrUsrReg_SaveUserSettingInfo(printer, &mine, 0);
    result = 1;
  }
  TzDM_FreeSettings(copy);
  return result;
}

int DocEvent_OnStartDoc(HANDLE printer, HDC dc) {
  if (!dc) return -1;
  auto* settings = Owned<JOBSETTINGS>();
  auto* info = Owned<JOBINFO>();
  auto* printerData = Owned<PRINTERDATA>();
  int result = 1;
  // The loop runs once; it lets each break reach the shared releases below, which accept blocks
  // that were not allocated.
  do {
    if (!settings || !info || !printerData) {
      result = -1;
      break;
    }
    // When an escape is refused, here or for the job information, the result stays 1 and the job
    // goes on without the remaining steps. Missing memory, data file or printer data gives -1.
    if (!ReadJobSettings(dc, settings)) break;
    if (DocEvent_BuildJobInfo(settings, nullptr, info) &&
        !Escape(dc, ESC_SET_JOB_INFO, info, sizeof *info, nullptr, 0))
      break;
    CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
    if (!data) {
      result = -1;
      break;
    }
    if (TzPD_GetPrinterData(printer, printerData, data) != 1 ||
        DocEvent_AskUserDetails(printer, dc, settings, printerData, data) == -1)
      result = -1;
    CdddFInf_Close(data);
  } while (false);
  if (settings) TZ_FREE(settings);
  if (info) TZ_FREE(info);
  if (printerData) TZ_FREE(printerData);
  return result;
}

int DocEvent_SendPrinterData(HANDLE printer, HDC dc) {
  LONG sheets = 0;
  if (!Escape(dc, ESC_GET_SHEET_COUNT, nullptr, 0, &sheets, sizeof sheets)) return -1;
  // Once a sheet has been counted there is nothing to send, so later page starts end here with 1.
  if (sheets != 0) return 1;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return -1;
  auto* block = Owned<PRINTERDATA>();
  int result = block && TzPD_GetPrinterData(printer, block, data) == 1 &&
                       Escape(dc, ESC_SET_PRINTER_DATA, block, sizeof *block, nullptr, 0)
                   ? 1
                   : -1;
  if (block) TZ_FREE(block);
  if (!CdddFInf_Close(data)) result = -1;
  return result;
}

int DocEvent_OnStartPage(HANDLE printer, HDC dc) {
  if (!dc) return -1;
  auto* settings = Owned<JOBSETTINGS>();
  int result = -1;
  SHORT size = 0;
  WORD paperId = 0;
  WORD margins[4];
  // Stored margins are required here: when only the defaults are available, no escape is sent and
  // the page start returns -1.
  if (settings && ReadJobSettings(dc, settings) && PaperId(printer, settings, &size, &paperId) &&
      DocEvent_GetPaperMargins(printer, paperId, margins) == 0) {
    PAPERMARGININFO m{paperId, static_cast<SHORT>(margins[0]), static_cast<SHORT>(margins[1]),
                      static_cast<SHORT>(margins[2]), static_cast<SHORT>(margins[3])};
    if (Escape(dc, ESC_SET_PAPER_MARGINS, &m, sizeof m, nullptr, 0)) result = 1;
  }
  if (settings) TZ_FREE(settings);
  // The printer data is sent even when the margins failed. Its success does not clear an earlier
  // -1.
  if (DocEvent_SendPrinterData(printer, dc) == -1) result = -1;
  return result;
}

int DocEvent_OnEndPage(HDC dc, LONG atEnd) {
  if (!dc) return -1;
  // The extra page of the document end hears its own page end: what is
  // drawn on it now must not be drawn again.
  if (g_endingDocument) return 1;
  SHEETLAYOUTINFO layout{};
  if (!Escape(dc, ESC_GET_SHEET_LAYOUT, &atEnd, sizeof atEnd, &layout, sizeof layout)) return 1;
  // With no sheet end, page annotation or label there is nothing to draw, and the settings need
  // not be fetched.
  if (!layout.sheetEnds && !layout.pageAnnotation && !layout.labelValue) return 1;
  auto* settings = Owned<JOBSETTINGS>();
  if (!settings) return 1;
  int result = 1;
  bool started = false;
  if (ReadJobSettings(dc, settings)) {
    if (layout.pageAnnotation) result = DocStamp_DrawStamp(dc, settings, &layout);
    if (layout.sheetEnds) {
      // At the document end no page is open, so the first drawing has to start one. The labels
      // below then share that page, and EndPage is called once for both.
      if (atEnd && !started) started = StartPage(dc) > 0;
      result = DocStamp_DrawStamp(dc, settings, &layout);
    }
    if (layout.labelValue) {
      if (atEnd && !started) started = StartPage(dc) > 0;
      result = DocStamp_DrawLabels(dc, settings, &layout);
    }
    if (started) {
      // EndPage brings the page end event back on this thread while the flag is set, and that
      // inner call returns at once. The flag must be cleared afterwards, or later page ends on
      // this thread would draw nothing.
      g_endingDocument = true;
      EndPage(dc);
      g_endingDocument = false;
    }
  }
  TZ_FREE(settings);
  return result;
}

int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      if (!in || inSize < sizeof(DOCEVENT_CREATEDCPRE)) return 1;
      DOCEVENT_CREATEDCPRE pre;
      std::memcpy(&pre, in, sizeof pre);
      // An output buffer too small for a pointer is treated as none, and the handler then returns
      // 1 without allocating.
      DEVMODEW** handed = out && outSize >= sizeof(DEVMODEW*) ? static_cast<DEVMODEW**>(out) : nullptr;
      return DocEvent_OnCreateDcPre(printer, pre.pdm, handed);
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      if (!in || inSize < sizeof(DEVMODEW*)) return 1;
      DEVMODEW* asked = nullptr;
      // A reset passes the address of the device-mode pointer itself, while a creation passes a
      // record that contains it.
      std::memcpy(&asked, in, sizeof asked);
      DEVMODEW** handed = out && outSize >= sizeof(DEVMODEW*) ? static_cast<DEVMODEW**>(out) : nullptr;
      return DocEvent_OnCreateDcPre(printer, asked, handed);
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      return DocEvent_OnCreateDcPost(printer, in && inSize >= sizeof(DEVMODEW*) ? in : nullptr);
    case DOCUMENTEVENT_STARTDOC: return DocEvent_OnStartDoc(printer, dc);
    case DOCUMENTEVENT_STARTPAGE: return DocEvent_OnStartPage(printer, dc);
    case DOCUMENTEVENT_ENDPAGE: return DocEvent_OnEndPage(dc, 0);
    case DOCUMENTEVENT_ENDDOC: return DocEvent_OnEndPage(dc, 1);
    default: return 1;
  }
}
