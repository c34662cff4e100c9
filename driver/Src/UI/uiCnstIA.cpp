/*
 * Tests whether a paper's two margins on one axis together stay below its extent on that axis, and
 * turns misfits into margin resets and message texts. uiCnstIA_CheckMarginsFit, for one changed
 * value, and uiCnstIA_FindTooSmallCustomPapers, for a set of papers, both end in
 * uiCnstIA_TestImageArea. The list of papers found too small then goes to
 * uiCnstIA_ResetCustomPaperMargins and uiCnstIA_BuildMarginMessage, which skip its zero entries.
 * The orientation item decides which margin pair lies along the width and which stored margins are
 * read. No state is kept here between calls.
 */
#include "uiCnstIA.h"

#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "CnstUtil.h"
#include "DAccess.h"
#include "DFile.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "TzPD.h"
#include "UM/PpMgnReg.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiLParam.h"
#include "uiMsgInf.h"
#include "platform/wsprintf.h"

namespace {

// A failed read leaves *orientation as it was, so callers stop on 0 instead of using it.
int Orientation(const UICHECKCONTEXT* ctx, INT* orientation) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(7, ctx->devmode, ctx->printerData, &type, &size, &cell) != 0) return 0;
  *orientation = CdmDdm_ValueToInt(type, &cell);
  return 1;
}

// Whether margins 0 and 2 (else 1 and 3) lie along the extent: the width
// (extent 0) or the length (1).
bool EvenPairAlong(INT orientation, int extent) { return (orientation == 1) == (extent == 0); }

// The lookup answers in DWORDs, which are narrowed to the WORDs of PAPERSIZE; *size is written
// only on success.
int PaperSize(const UICHECKCONTEXT* ctx, HANDLE printer, WORD paperId, PAPERSIZE* size) {
  CNSTCHECK k{};
  k.printer = printer;
  k.data = ctx->data;
  k.devmode = ctx->devmode;
  k.printerData = ctx->printerData;
  DWORD w = 0, l = 0;
  if (!CnstUtil_GetPaperSize(&k, paperId, &w, &l)) return 0;
  size->width = static_cast<WORD>(w);
  size->length = static_cast<WORD>(l);
  return 1;
}

// The caller frees the string with psmem_memfree. Null stands for a missing data file as well as a
// failed table read; ctx itself must not be null.
WCHAR* MarginBase(const UICHECKCONTEXT* ctx) {
  WCHAR* base = nullptr;
  return ctx->data && DAccess_GetTableString(ctx->data->main, 31, 0, &base) == DF_OK ? base : nullptr;
}

// A text that cannot be loaded becomes an empty string, not an error.
std::u16string LoadText(HMODULE resources, INT id, int chars) {
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  const int n = resources ? LoadStringW(resources, static_cast<UINT>(id), s.data(), chars + 1) : 0;
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

// Not more than `room` characters of s, never half a surrogate pair.
size_t CutAt(const std::u16string& s, size_t room) {
  if (s.size() <= room) return s.size();
  size_t n = room;
  // A high surrogate just before the cut has its partner behind it, so it goes too: with room 255
  // and a pair at 254 and 255, 254 characters stay.
  if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  return n;
}

}  // namespace

int uiCnstIA_TestImageArea(HANDLE printer, const UICHECKCONTEXT* ctx, WORD paperId, int index,
                           const MARGINS* margins, const PAPERSIZE* size, int mode) {
  INT orientation = 0;
  if (!ctx || index < 0 || !Orientation(ctx, &orientation)) return 0;
  INT m[4] = {};
  DWORD extent = 0;
  bool even = false;
  if (mode == 0) {
    PAPERSIZE paper{};
    if (!margins || index > 3 || !PaperSize(ctx, printer, paperId, &paper)) return 0;
    std::memcpy(m, margins->margin, sizeof m);
    even = (index & 1) == 0;
    // In orientation 1 margins 0 and 2 are set against the width, otherwise against the length:
    // index 0 in orientation 2 compares margin[0] + margin[2] with paper.length.
    extent = EvenPairAlong(orientation, 0) == even ? paper.width : paper.length;
  } else if (mode == 1) {
    if (!size || index > 1) return 0;
    WCHAR* base = MarginBase(ctx);
    if (!base) return 0;
    LONG stored[4] = {};
    // Asking writes nothing: a sheet opened and cancelled leaves the store as it was.
    const int rc = PpMgnReg_PeekLoadMargins(printer, paperId, stored, base, orientation == 1 ? 1 : 2);
    psmem_memfree(base, __FILE__, __LINE__);
    if (rc != 1) return 0;
    // The store's order differs from that of MARGINS, so its values are rearranged for the sum
    // below: the even pair becomes stored[3] + stored[2], the odd pair stored[0] + stored[1].
    const INT arranged[4] = {stored[3], stored[0], stored[2], stored[1]};
    std::memcpy(m, arranged, sizeof m);
    extent = index == 0 ? size->width : size->length;
    even = EvenPairAlong(orientation, index);
  } else {
    return 0;
  }
  // Adding in long long keeps two large margins from overflowing. The test is strict: 1050 + 1050
  // on an extent of 2100 gives -1, as nothing would be left between them.
  const long long sum = even ? static_cast<long long>(m[0]) + m[2] : static_cast<long long>(m[1]) + m[3];
  return static_cast<long long>(extent) > sum ? 1 : -1;
}

int uiCnstIA_CheckMarginsFit(UIMSGINFO* info, const MARGINS* margins, WORD paperId, int index, INT value, int mode) {
  if (!info || index < 0) return 0;
  SHEETDATA* sheet = uiLParam_GetPageData(uiMsgInf_GetWindow(info));
  void* devmode = nullptr;
  void* printerData = nullptr;
  if (!sheet || !uiMsgInf_GetSettings(info, &devmode, &printerData)) return 0;
  const UICHECKCONTEXT ctx{sheet->dataFile, devmode, printerData};
  if (mode == 0) {
    if (!margins || index > 3) return 0;
    // The new value is tried in a copy, next to its opposite margin, so the caller's margins stay
    // untouched.
    MARGINS copy = *margins;
    copy.margin[index] = value;
    return uiCnstIA_TestImageArea(sheet->printer, &ctx, paperId, index, &copy, nullptr, 0);
  }
  if (mode != 1 || index > 1) return 0;
  // The other extent can stay 0, since mode 1 reads only the one that index selects.
  PAPERSIZE size{};
  (index == 0 ? size.width : size.length) = static_cast<WORD>(value);
  return uiCnstIA_TestImageArea(sheet->printer, &ctx, paperId, index, nullptr, &size, 1);
}

int uiCnstIA_FindTooSmallCustomPapers(HANDLE printer, void* devmode, void* printerData, CDDDFINFO* data,
                                      WORD* list) {
  if (!data || !list) return 0;
  const UICHECKCONTEXT ctx{data, devmode, printerData};
  WORD ids[UI_CUSTOM_PAPER_SLOTS] = {};
  int collected = 0;
  const WORD count = DFile_ReadWordAt(data->main, 10);
  for (WORD position = 1; position <= count && collected < UI_CUSTOM_PAPER_SLOTS; ++position) {
    void* record = nullptr;
    // Failures up to the memset below leave list as the caller passed it; later ones may leave ids
    // in it beside the answer 0.
    if (DAccess_LoadRecordByIndex(1, data->main, data->sub, 10, position, &record) != DF_OK) return 0;
    const DENT_PAIR* low = DAccess_GetPaperSize(record);
    const DENT_PAIR* high = DAccess_GetPaperMaxSize(record);
    // Only a record whose lower and upper sizes differ is collected; one of fixed size is passed
    // over.
    if (low && high && (low->x != high->x || low->y != high->y))
      ids[collected++] = DAccess_GetPaperId(record);
    DAccess_FreeRecord(&record, 10);
  }
  PAPERSIZE sizes[UI_CUSTOM_PAPER_SLOTS] = {};
  for (int i = 0; i < collected; ++i)
    if (!PaperSize(&ctx, printer, ids[i], &sizes[i])) return 0;
  std::memset(list, 0, sizeof(WORD) * UI_CUSTOM_PAPER_SLOTS);
  int answer = 1;
  for (int i = 0; i < collected; ++i)
    for (int index = 0; index < 2; ++index) {
      // Both axes are tried, and a paper failing on either is entered at its own place: the third
      // one collected goes to list[2].
      const int r = uiCnstIA_TestImageArea(printer, &ctx, ids[i], index, nullptr, &sizes[i], 1);
      if (r == -1) {
        list[i] = ids[i];
        // An error outranks a misfit: once answer is 0, a later -1 no longer changes it.
        if (answer == 1) answer = -1;
      } else if (r == 0) {
        answer = 0;
        break;
      }
    }
  return answer;
}

// Gives the listed papers one common set of default margins, for the current orientation only. The
// first failed store ends the loop, and papers before it keep their new margins.
int uiCnstIA_ResetCustomPaperMargins(HANDLE printer, const UICHECKCONTEXT* ctx, const WORD* list) {
  INT orientation = 0;
  if (!ctx || !list || !Orientation(ctx, &orientation)) return 0;
  WCHAR* base = MarginBase(ctx);
  if (!base) return 0;
  const int kind = orientation == 1 ? 1 : 2;
  LONG margins[4] = {};
  int ok = PpMgnReg_GetDefaultMargins(margins, kind) == 1;
  for (int i = 0; ok && i < UI_CUSTOM_PAPER_SLOTS; ++i)
    if (list[i]) ok = PpMgnReg_StoreMargins(printer, list[i], margins, base, kind) == 1;
  psmem_memfree(base, __FILE__, __LINE__);
  return ok ? 1 : 0;
}

int uiCnstIA_FormatDefaultMargin(HMODULE resources, WCHAR* out) {
  if (!resources || !out) return 0;
  LONG margins[4] = {};
  if (PpMgnReg_GetDefaultMargins(margins, 1) != 1) return 0;
  WCHAR* number = nullptr;
  // One decimal turns tenths of a millimetre into a readable number: 42 becomes "4.2", and the
  // unit text follows after a blank.
  if (!uiCom_FormatNumber(&number, 1, 1, 5, margins[0])) return 0;
  const std::u16string text = std::u16string(number) + u" " + LoadText(resources, 460, 32);
  psmem_memfree(number, __FILE__, __LINE__);
  const size_t n = CutAt(text, 255);
  std::memcpy(out, text.c_str(), n * sizeof(WCHAR));
  out[n] = 0;
  return 1;
}

// Width, length and name lie in three runs of items, each indexed by the paper's slot: slot 2
// reads items 5409, 5419 and 5429.
int uiCnstIA_FormatCustomPaper(HMODULE resources, const UICHECKCONTEXT* ctx, WORD paperId, WCHAR* out) {
  if (!resources || !ctx || !out || !tzLib_IsCustomPaperId(paperId)) return 0;
  const WORD slot = tzLib_GetCustomPaperIndex(paperId);
  WORD type = 0;
  INT size = 0;
  uint64_t w = 0, l = 0, name = 0;
  if (TzDM_GetItem(static_cast<WORD>(5407 + slot), ctx->devmode, ctx->printerData, &type, &size, &w) != 0) return 0;
  const INT width = CdmDdm_ValueToInt(type, &w);
  if (TzDM_GetItem(static_cast<WORD>(5417 + slot), ctx->devmode, ctx->printerData, &type, &size, &l) != 0) return 0;
  const INT length = CdmDdm_ValueToInt(type, &l);
  if (TzDM_GetItem(static_cast<WORD>(5427 + slot), ctx->devmode, ctx->printerData, &type, &size, &name) != 0 ||
      type != 6)
    return 0;
  // For type 6 the cell holds the address of the text, not the text, which is why other types were
  // refused above.
  const auto* slotName = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(name));
  const std::u16string by = LoadText(resources, 734, 32), unit = LoadText(resources, 460, 32),
                       tail = LoadText(resources, 729, 128);
  WCHAR line[256] = {};
  // The tenths are dropped, not rounded: a width of 2105 prints as 210.
  wnsprintfW(line, 256, u"%s (%u%s%u%s)", slotName ? slotName : u"", static_cast<DWORD>(width / 10), by,
             static_cast<DWORD>(length / 10), unit);
  const std::u16string text = std::u16string(line) + u" " + tail;
  const size_t n = CutAt(text, 255);
  std::memcpy(out, text.c_str(), n * sizeof(WCHAR));
  out[n] = 0;
  return 1;
}

int uiCnstIA_BuildMarginMessage(HMODULE resources, const UICHECKCONTEXT* ctx, INT messageId, const WORD* list,
                                WCHAR** text, size_t capacity, int append) {
  if (!list || !text) return 0;
  bool any = false;
  for (int i = 0; i < UI_CUSTOM_PAPER_SLOTS; ++i) any = any || list[i];
  // An empty list counts as success and leaves *text alone, so a caller tells by the pointer
  // whether a message was made.
  if (!any) return 1;
  WCHAR margin[256] = {};
  if (!uiCnstIA_FormatDefaultMargin(resources, margin)) return 0;
  const std::u16string format = LoadText(resources, 706, 255);
  std::u16string lines;
  for (int i = 0; i < UI_CUSTOM_PAPER_SLOTS; ++i) {
    if (!list[i]) continue;
    WCHAR paper[256] = {};
    if (!uiCnstIA_FormatCustomPaper(resources, ctx, list[i], paper)) return 0;
    WCHAR line[1024] = {};
    wnsprintfW(line, 1024, format.c_str(), paper, margin);
    lines += line;
  }
  constexpr size_t kMessageChars = 1024;
  if (append) {
    // The caller's buffer holds `capacity` characters with the terminator.
    if (!*text || capacity == 0) return 0;
    const size_t used = std::char_traits<char16_t>::length(*text);
    if (used + 1 > capacity) return 0;
    // One character is kept for the terminator: capacity 10 with 4 used leaves room for 5.
    const size_t n = CutAt(lines, capacity - 1 - used);
    std::memcpy(*text + used, lines.c_str(), n * sizeof(WCHAR));
    (*text)[used + n] = 0;
    return 1;
  }
  auto* out = static_cast<WCHAR*>(psmem_memalloc(kMessageChars * sizeof(WCHAR), __FILE__, __LINE__));
  if (!out) return 0;
  // Id -3 means there is no surrounding message, and the paper lines alone form the text.
  if (messageId == -3) {
    const size_t n = CutAt(lines, kMessageChars - 1);
    std::memcpy(out, lines.c_str(), n * sizeof(WCHAR));
    out[n] = 0;
  } else {
    const std::u16string message = LoadText(resources, messageId, 1023);
    if (message.empty()) {
      // *text is set only at the end, so the buffer has to be freed here or no one would hold it.
      psmem_memfree(out, __FILE__, __LINE__);
      return 0;
    }
    wnsprintfW(out, static_cast<int>(kMessageChars), message.c_str(), lines);
  }
  *text = out;
  return 1;
}

int uiCnstIA_ScaleItemValue(int direction, WORD item, WORD type, const void* value, INT* out) {
  if (!value || !out) return 0;
  // Just the low 16 bits count, taken as signed: 65535 becomes -1.
  const auto v = static_cast<SHORT>(CdmDdm_ValueToInt(type, value) & 0xFFFF);
  switch (item) {
    case 268: case 269: case 311: case 324:
      *out = direction == 1 ? v * 10 : v / 10;
      return 1;
    case 351: case 352: case 353: case 354: case 373:
      *out = direction == 1 ? v * 10 : v;
      return 1;
    default:
      *out = v;
      // The plain value is still delivered, so 0 here means "not scaled" and not "no value".
      return 0;
  }
}

int uiCnstIA_SetUnitTexts(HWND page, int inch, const INT* ids) {
  HMODULE resources = TzPD_GetResourceModule();
  if (!resources) return 0;
  const std::u16string unit = LoadText(resources, inch == 1 ? 461 : 460, 32);
  // The list ends at the first id not above its own index, so a 0 closes it at any length. A null
  // list sets no control and still answers 1.
  for (INT i = 0; ids && ids[i] > i; ++i) SetDlgItemTextW(page, ids[i], unit.c_str());
  return 1;
}

// A given name wins. Otherwise name is compared with text 733: a match shows text 731, another
// name text 436. If the chosen text fails to load, buffer becomes empty and the answer is still 1.
int uiCnstIA_LocaliseFontName(HMODULE resources, WCHAR* buffer, const WCHAR* name, const WCHAR* given) {
  if (!buffer || !name) return 0;
  std::u16string shown;
  if (given) shown = given;
  else shown = LoadText(resources, name == LoadText(resources, 733, 64) ? 731 : 436, 31);
  const size_t n = CutAt(shown, 31);
  std::memcpy(buffer, shown.c_str(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return 1;
}
