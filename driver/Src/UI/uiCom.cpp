/*
 * Gives the printer's property sheet its common helpers: a keyed list, startup warnings, number
 * and text conversion, input checks and font lookup. The keyed list runs from newest to oldest and
 * owns its nodes but not the data they point to, while calls by position count from the oldest.
 * Texts returned through a pointer argument are tracked allocations that pass to the caller.
 * Warnings are gathered by uiCom_BuildStartupWarnings, read by index and released by
 * uiCom_FreeWarnings. Input checks work on the text's ANSI bytes, so they convert it first and
 * refuse what the code page cannot hold.
 */
#include "uiCom.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "PrpSheet.h"
#include "TzLibSvc.h"
#include "TzPD.h"
#include "UM/PpMgnReg.h"
#include "uiCnstIA.h"
#include "uiLParam.h"
#include "uiMsgInf.h"
#include "platform/codepage.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"
#include "CnstDEV.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "platform/winspool.h"

namespace {
// Set with release and read with acquire, so a thread that sees true also sees what the
// initialisation wrote.
std::atomic<bool> g_leakCheckDone{false};

// UI_ANY_SUBKEY in the search matches whatever sub key a node has; the key itself must be equal.
bool Matches(const UIKEYEDNODE* n, uintptr_t key, uintptr_t subKey) {
  return n->key == key && (subKey == UI_ANY_SUBKEY || n->subKey == subKey);
}
}  // namespace

// A handle passed in is used and left open; only one opened here by name is closed again. When
// opening fails the flag stays false, so a later call tries again.
int uiCom_InitLeakCheckOnce(HANDLE printer, const WCHAR* printerName) {
  if (g_leakCheckDone.load(std::memory_order_acquire)) return 1;
  HANDLE opened = nullptr;
  if (!printer) {
    if (!printerName || !OpenPrinterW(const_cast<WCHAR*>(printerName), &opened, nullptr)) return 0;
    printer = opened;
  }
  psmem_InitLeakCheck(printer);
  if (opened) ClosePrinter(opened);
  g_leakCheckDone.store(true, std::memory_order_release);
  return 1;
}

UIKEYEDLIST* uiCom_CreateList() {
  auto* list = static_cast<UIKEYEDLIST*>(psmem_memalloc(sizeof(UIKEYEDLIST), __FILE__, __LINE__));
  if (list) *list = UIKEYEDLIST{0, nullptr};
  return list;
}

// The node goes to the front and duplicates are not looked for, so a second node with the same
// keys hides the older one until it is removed. Null data is refused because uiCom_FindKeyedNode
// answers null for "not found".
int uiCom_AddKeyedNode(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey, void* data) {
  if (!list || !data) return 0;
  auto* node = static_cast<UIKEYEDNODE*>(psmem_memalloc(sizeof(UIKEYEDNODE), __FILE__, __LINE__));
  if (!node) return 0;
  *node = UIKEYEDNODE{key, subKey, list->first, data};
  list->first = node;
  ++list->count;
  return 1;
}

void* uiCom_FindKeyedNode(const UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey) {
  if (!list) return nullptr;
  for (const UIKEYEDNODE* n = list->first; n; n = n->next)
    if (Matches(n, key, subKey)) return n->data;
  return nullptr;
}

int uiCom_RemoveListItem(UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey) {
  if (!list) return 0;
  // The loop walks the links instead of the nodes, so the first node is unhooked the same way as a
  // later one. Only the newest match goes, and its data remains the caller's.
  for (UIKEYEDNODE** at = &list->first; *at; at = &(*at)->next) {
    if (!Matches(*at, key, subKey)) continue;
    UIKEYEDNODE* gone = *at;
    *at = gone->next;
    psmem_memfree(gone, __FILE__, __LINE__);
    --list->count;
    return 1;
  }
  return 0;
}

int uiCom_FreeList(UIKEYEDLIST** list) {
  if (!list) return 0;
  if (*list) {
    for (UIKEYEDNODE* n = (*list)->first; n;) {
      // The link is read before its node is freed; reading it afterwards would touch released
      // memory.
      UIKEYEDNODE* next = n->next;
      psmem_memfree(n, __FILE__, __LINE__);
      n = next;
    }
    psmem_memfree(*list, __FILE__, __LINE__);
    *list = nullptr;
  }
  return 1;
}

// -1 tells a missing list from an empty one, which gives 0.
INT uiCom_GetListCount(const UIKEYEDLIST* list) { return list ? list->count : -1; }

// Starts a walk that uiCom_NextNodeData continues: *next is the node whose data comes next, null
// at the end. As it is fetched in advance, the node just delivered may be removed during the walk.
void* uiCom_FirstNodeData(const UIKEYEDLIST* list, UIKEYEDNODE** next) {
  if (next) *next = nullptr;
  if (!list || !list->first) return nullptr;
  if (next) *next = list->first->next;
  return list->first->data;
}

void* uiCom_NextNodeData(UIKEYEDNODE* node, UIKEYEDNODE** next) {
  if (next) *next = nullptr;
  if (!node) return nullptr;
  if (next) *next = node->next;
  return node->data;
}

// last becomes 1 from index 1 on, even when there are no warnings or the index is out of range, so
// a loop that tests it ends.
const WCHAR* uiCom_GetWarningText(const UIWARNINGS* warnings, int index, int* last) {
  if (last) *last = index >= 1;
  if (!warnings || index < 0 || index > 1) return nullptr;
  return warnings->texts[index];
}

// The pointer is cleared after the texts and their holder are freed, so a second call does
// nothing.
void uiCom_FreeWarnings(UIWARNINGS** warnings) {
  if (!warnings || !*warnings) return;
  for (WCHAR* text : (*warnings)->texts)
    if (text) psmem_memfree(text, __FILE__, __LINE__);
  psmem_memfree(*warnings, __FILE__, __LINE__);
  *warnings = nullptr;
}

namespace {

// The message about custom papers too small for their margins, whose
// margins were reset, added to *first. 1, or 0 when the check could not run
// (a printer without a margin store): *first is then left as it was.
int AddPaperMarginMessage(HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData,
                          int messageId, WCHAR** first) {
  WORD list[UI_CUSTOM_PAPER_SLOTS] = {};
  const int found = uiCnstIA_FindTooSmallCustomPapers(printer, devmode, printerData, data, list);
  if (found == 0) return 0;
  if (found == 1) return 1;
  const UICHECKCONTEXT ctx{data, devmode, printerData};
  // The margins are reset before the message is built; if building then fails, the reset stays in
  // the store.
  if (!uiCnstIA_ResetCustomPaperMargins(printer, &ctx, list)) return 0;
  WCHAR* made = nullptr;
  if (!uiCnstIA_BuildMarginMessage(resources, &ctx, messageId, list, &made, 0, 0)) return 0;
  if (!made) return 1;
  if (!*first) {
    *first = made;
    return 1;
  }
  // The joined text is complete before *first is released, so a failed allocation leaves the
  // earlier message intact.
  const std::u16string joined = std::u16string(*first) + made;
  psmem_memfree(made, __FILE__, __LINE__);
  auto* both = static_cast<WCHAR*>(psmem_memalloc((joined.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!both) return 0;
  std::memcpy(both, joined.c_str(), (joined.size() + 1) * sizeof(WCHAR));
  psmem_memfree(*first, __FILE__, __LINE__);
  *first = both;
  return 1;
}

}  // namespace

// Slot 0 collects the device check's message and the paper margin message, slot 1 the paper fit
// warning. The answer 1 with *warnings null means that there is nothing to show, so callers test
// the pointer as well.
int uiCom_BuildStartupWarnings(HMODULE resources, HANDLE printer, void* dataFile, void* devmode, void* printerData,
                               int mode, int flags, int checkPapers, int messageId, UIWARNINGS** warnings) {
  if (!warnings) return 0;
  *warnings = nullptr;
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  WCHAR* texts[2] = {};
  // A failed check shows no warning; the settings keep what it changed.
  if ((flags & 1) &&
      CnstDev_CheckDeviceSettings(mode, resources, printer, data, devmode, printerData, messageId, &texts[0]) != 4)
    texts[0] = nullptr;
  // Like the device check, a paper check that cannot run shows nothing: a
  // printer whose margins cannot be read still opens its sheet.
  if (checkPapers) AddPaperMarginMessage(resources, printer, data, devmode, printerData, messageId, &texts[0]);
  // This check runs after the paper check, which may already have reset margins. Only the answer
  // 11 keeps the text.
  if ((flags & 2) && CnstDev_BuildPaperFitWarning(resources, printer, data, devmode, printerData, &texts[1]) != 11)
    texts[1] = nullptr;
  if (!texts[0] && !texts[1]) return 1;
  *warnings = static_cast<UIWARNINGS*>(psmem_memalloc(sizeof(UIWARNINGS), __FILE__, __LINE__));
  if (!*warnings) {
    // No holder took the texts over, so they are freed here.
    for (WCHAR* t : texts)
      if (t) psmem_memfree(t, __FILE__, __LINE__);
    return 0;
  }
  (*warnings)->texts[0] = texts[0];
  (*warnings)->texts[1] = texts[1];
  return 1;
}

// Direction 2 divides here and other directions multiply, whereas uiCnstIA_ScaleItemValue
// multiplies on 1. The value also keeps its full INT range, and items 351 to 354 and 373 pass
// unscaled both ways. Item 268 with 25 gives 250 in direction 1, and 250 gives 25 in direction 2.
int uiCom_ConvertForDisplay(int direction, WORD item, WORD type, const void* value, INT* out) {
  if (!value || !out) return 0;
  const INT v = CdmDdm_ValueToInt(type, value);
  switch (item) {
    case 268: case 269: case 311: case 324:
      *out = direction == 2 ? v / 10 : v * 10;
      return 1;
    case 351: case 352: case 353: case 354: case 373:
      *out = v;
      return 1;
    default:
      *out = v;
      return 0;
  }
}

// Items 5407 to 5426 cover the width and length runs that uiCnstIA_FormatCustomPaper reads. For
// items not handled here the answer is 0 and *decimals is left alone.
int uiCom_GetUnitDecimals(WORD item, int inch, INT* decimals) {
  if (!decimals) return 0;
  if ((item >= 351 && item <= 354) || (item >= 5407 && item <= 5426)) {
    *decimals = inch ? 2 : 1;
    return 1;
  }
  if (item == 373) {
    *decimals = inch ? 1 : 0;
    return 1;
  }
  return 0;
}

namespace {

// v / 10^decimals with that many places ("-0.05"); 9 places at most.
bool FormatFixed(INT v, INT decimals, std::u16string* out) {
  if (decimals < 0 || decimals > 9) return false;
  const bool negative = v < 0;
  // Negating in long long also covers -2147483648, whose positive value has no INT.
  std::string digits = std::to_string(negative ? -static_cast<long long>(v) : static_cast<long long>(v));
  if (decimals > 0) {
    // Zeros are put in front until one digit stands before the point: 5 with 2 decimals becomes
    // "005" and then "0.05".
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
  }
  out->assign(negative ? u"-" : u"");
  for (char c : digits) out->push_back(static_cast<char16_t>(c));
  return true;
}

// chars must stay below UI_RANGE_TEXT_CHARS, since the buffer also takes the terminator.
std::u16string LoadText(HMODULE resources, UINT id, int chars) {
  WCHAR text[UI_RANGE_TEXT_CHARS] = {};
  const int n = resources ? LoadStringW(resources, id, text, chars + 1) : 0;
  return n > 0 ? std::u16string(text, static_cast<size_t>(n)) : u"";
}

}  // namespace

// out is emptied first, so each failure after the argument check leaves an empty text. With one
// decimal, 100 and 2970 appear as "10.0" and "297.0".
int uiCom_FormatRange(HMODULE resources, INT minimum, INT maximum, INT decimals, int inch, WCHAR* out) {
  if (!resources || !out) return 0;
  *out = 0;
  std::u16string lo, hi;
  if (!FormatFixed(minimum, decimals, &lo) || !FormatFixed(maximum, decimals, &hi)) return 0;
  const std::u16string unit = LoadText(resources, inch == 1 ? 461 : 460, 32);
  const std::u16string pattern = LoadText(resources, 730, UI_RANGE_TEXT_CHARS - 1);
  if (pattern.empty()) return 0;
  // Each %s takes the next of minimum, maximum and unit.
  const std::u16string* args[3] = {&lo, &hi, &unit};
  std::u16string text;
  int next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The pattern is expanded by hand: a %s beyond the third disappears, and another percent sign
    // is copied as it stands.
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's') {
      if (next < 3) text += *args[next++];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  // A result that does not fit with its terminator is refused, not cut, so a shortened number
  // cannot appear.
  if (text.size() >= static_cast<size_t>(UI_RANGE_TEXT_CHARS)) return 0;
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return 1;
}

namespace {

// Front-first depth of position `index` (positions count from the oldest).
UIKEYEDNODE* NodeAt(const UIKEYEDLIST* list, INT index, UIKEYEDNODE** prev) {
  if (prev) *prev = nullptr;
  if (!list || index < 0 || index >= list->count) return nullptr;
  UIKEYEDNODE* n = list->first;
  // The list starts with the newest node, so the position is turned into steps from the front:
  // with 4 nodes, index 1 lies 2 steps in. prev ends up as the next newer node, null for the
  // newest.
  for (INT depth = list->count - 1 - index; n && depth > 0; --depth) {
    if (prev) *prev = n;
    n = n->next;
  }
  return n;
}

}  // namespace

// index must name an existing node, so an empty list takes nothing here and a new newest node
// comes from uiCom_AddKeyedNode. With A, B, C from oldest to newest, inserting X at 1 gives A, X,
// B, C.
int uiCom_InsertNodeAt(UIKEYEDLIST* list, INT index, uintptr_t key, uintptr_t subKey, void* data) {
  UIKEYEDNODE* prev = nullptr;
  UIKEYEDNODE* at = NodeAt(list, index, &prev);
  if (!at || !data) return 0;
  auto* n = static_cast<UIKEYEDNODE*>(psmem_memalloc(sizeof(UIKEYEDNODE), __FILE__, __LINE__));
  if (!n) return 0;
  // The new node goes behind the one at `index`, which moves up by one.
  *n = UIKEYEDNODE{key, subKey, at->next, data};
  at->next = n;
  ++list->count;
  return 1;
}

void* uiCom_GetNodeDataAt(const UIKEYEDLIST* list, INT index) {
  UIKEYEDNODE* n = NodeAt(list, index, nullptr);
  return n ? n->data : nullptr;
}

// Without a previous node the list head is the link to change. The data is not freed.
int uiCom_RemoveNodeAt(UIKEYEDLIST* list, INT index) {
  UIKEYEDNODE* prev = nullptr;
  UIKEYEDNODE* n = NodeAt(list, index, &prev);
  if (!n) return 0;
  (prev ? prev->next : list->first) = n->next;
  psmem_memfree(n, __FILE__, __LINE__);
  --list->count;
  return 1;
}

// *prev is null both for a match at the front and for no match, so the returned node tells them
// apart.
UIKEYEDNODE* uiCom_FindNodeWithPrev(const UIKEYEDLIST* list, uintptr_t key, uintptr_t subKey, UIKEYEDNODE** prev) {
  if (prev) *prev = nullptr;
  UIKEYEDNODE* before = nullptr;
  for (UIKEYEDNODE* n = list ? list->first : nullptr; n; before = n, n = n->next)
    if (Matches(n, key, subKey)) {
      if (prev) *prev = before;
      return n;
    }
  return nullptr;
}

// A character that the code page can only replace by its default makes the call fail, so no text
// is silently altered. length leaves out the terminator, while uiCom_AnsiToWide counts it.
int uiCom_WideToAnsi(const WCHAR* text, char** ansi, INT* length) {
  if (!text || !ansi) return 0;
  *ansi = nullptr;
  std::string out;
  bool usedDefault = false;
  if (!pel::wide_to_multibyte(CP_ACP, text, out, &usedDefault) || usedDefault) return 0;
  auto* copy = static_cast<char*>(psmem_memalloc(out.size() + 1, __FILE__, __LINE__));
  if (!copy) return 0;
  std::memcpy(copy, out.c_str(), out.size() + 1);
  *ansi = copy;
  if (length) *length = static_cast<INT>(out.size());
  return 1;
}

int uiCom_AnsiToWide(const char* ansi, WCHAR** text, INT* length) {
  if (!ansi || !text) return 0;
  *text = nullptr;
  std::u16string out;
  if (!pel::multibyte_to_wide(CP_ACP, ansi, out)) return 0;
  auto* copy = static_cast<WCHAR*>(psmem_memalloc((out.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!copy) return 0;
  std::memcpy(copy, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
  *text = copy;
  // The terminator is included: "abc" gives 4 here, but 3 from uiCom_WideToAnsi.
  if (length) *length = static_cast<INT>(out.size() + 1);
  return 1;
}

// Counts bytes, so a double-byte character adds 2. At most 33 characters are looked at: 40
// single-byte ones give 33. A failed conversion answers 0, as an empty text does.
INT uiCom_AnsiLength(const WCHAR* text) {
  if (!text) return 0;
  size_t n = 0;
  while (n < 33 && text[n]) ++n;
  std::string out;
  if (!pel::wide_to_multibyte(CP_ACP, std::u16string_view(text, n), out)) return 0;
  return static_cast<INT>(out.size());
}

// Works in place, and text is written only after both conversions succeeded, so a failure leaves
// it unchanged.
int uiCom_RemoveChars(WCHAR* text, const char* characters) {
  if (!text || !characters) return 0;
  char* ansi = nullptr;
  if (!uiCom_WideToAnsi(text, &ansi, nullptr)) return 0;
  std::string kept;
  for (const char* p = ansi; *p; ++p) {
    const auto b = static_cast<BYTE>(*p);
    if (IsDBCSLeadByte(b) && p[1]) {
      // A pair is kept whole and unchecked, because its second byte can equal an ordinary
      // character, such as the backslash in code page 932.
      kept.append(p, 2);
      ++p;
    } else if (!std::strchr(characters, *p)) {
      kept.push_back(*p);
    }
  }
  psmem_memfree(ansi, __FILE__, __LINE__);
  std::u16string wide;
  if (!pel::multibyte_to_wide(CP_ACP, kept, wide)) return 0;
  // Never longer than before: single bytes only go.
  std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return 1;
}

namespace {

// The bytes are low and high pairs ended by a zero low byte: 0x30, 0x39, 0 admits the digits. A
// null or empty table admits every byte.
bool InSingleRanges(const BYTE* ranges, BYTE b) {
  if (!ranges || !ranges[0]) return true;
  for (const BYTE* r = ranges; r[0]; r += 2)
    if (b >= r[0] && b <= r[1]) return true;
  return false;
}

// Four bytes form a range, lead byte first, and the pairs are compared as 16-bit numbers: 0x82,
// 0x4F, 0x82, 0x58 admits 0x824F to 0x8258.
bool InDoubleRanges(const BYTE* ranges, WORD c) {
  if (!ranges || !ranges[0]) return true;
  for (const BYTE* r = ranges; r[0]; r += 4) {
    const WORD low = static_cast<WORD>(r[0] << 8 | r[1]), high = static_cast<WORD>(r[2] << 8 | r[3]);
    if (c >= low && c <= high) return true;
  }
  return false;
}

// Here an absent list matches nothing, the reverse of the range tables, so a null pointer forbids
// no character.
bool InSingles(const BYTE* list, BYTE b) {
  for (const BYTE* p = list; p && *p; ++p)
    if (*p == b) return true;
  return false;
}

bool InDoubles(const BYTE* list, WORD c) {
  for (const BYTE* p = list; p && p[0]; p += 2)
    if (static_cast<WORD>(p[0] << 8 | p[1]) == c) return true;
  return false;
}

}  // namespace

// Sign and decimal point are dealt with before the character tables are applied, so tables that
// list only digits can serve for signed and decimal input. A character must lie in the ranges for
// its width and be absent from the forbidden list.
int uiCom_ValidateText(const WCHAR* text, const BYTE* singleRanges, const BYTE* doubleRanges,
                       const BYTE* forbiddenSingles, const BYTE* forbiddenDoubles, DWORD flags, INT decimals) {
  if (!text) return 0;
  char* converted = nullptr;
  if (!uiCom_WideToAnsi(text, &converted, nullptr)) return 0;
  std::string ansi(converted);
  psmem_memfree(converted, __FILE__, __LINE__);
  if (ansi.empty()) return (flags & UI_TEXT_EMPTY_OK) ? 1 : 0;
  if ((flags & UI_TEXT_NUMERIC) && (ansi[0] == '+' || ansi[0] == '-')) {
    if (flags & UI_TEXT_SIGN_REFUSE) return 0;
    // Only the working copy loses its sign. Without this flag the sign stays and has to pass the
    // tables like another character.
    if (flags & UI_TEXT_SIGN_SKIP) ansi.erase(0, 1);
  }
  if (flags & UI_TEXT_DECIMAL) {
    const size_t point = ansi.find('.');
    if (point != std::string::npos) {
      if (ansi.find('.', point + 1) != std::string::npos) return 0;
      // Counts what follows the point: "12.345" has 6 - 2 - 1 = 3 places and fails when decimals
      // is 2.
      if (!(flags & UI_TEXT_EMPTY_OK) && ansi.size() - point - 1 > static_cast<size_t>(decimals < 0 ? 0 : decimals))
        return 0;
      ansi.erase(point, 1);
    }
  }
  size_t blanks = 0;
  for (size_t i = 0; i < ansi.size(); ++i) {
    const auto b = static_cast<BYTE>(ansi[i]);
    if (IsDBCSLeadByte(b) && i + 1 < ansi.size()) {
      const WORD c = static_cast<WORD>(b << 8 | static_cast<BYTE>(ansi[i + 1]));
      if (!InDoubleRanges(doubleRanges, c) || InDoubles(forbiddenDoubles, c)) return 0;
      // Blanks are compared with the size in bytes at the end, so this two-byte character counts
      // twice.
      if (c == 0x8140) blanks += 2;
      ++i;
    } else {
      if (!InSingleRanges(singleRanges, b) || InSingles(forbiddenSingles, b)) return 0;
      if (b == ' ' || (b >= '\t' && b <= '\r')) ++blanks;
    }
  }
  return (flags & UI_TEXT_NOT_BLANK) && blanks == ansi.size() ? 0 : 1;
}

// A maxChars of 0 or less means 256, a limit that applies to the format as well as to the result.
// *result stays null on failure.
int uiCom_LoadFormattedStringArgs(WCHAR** result, INT maxChars, INT stringId, pel::FormatArgs args) {
  if (!result) return 0;
  *result = nullptr;
  const INT chars = maxChars > 0 ? maxChars : 256;
  HMODULE resources = TzPD_GetResourceModule();
  std::u16string format(static_cast<size_t>(chars) + 1, u'\0');
  if (!resources || LoadStringW(resources, static_cast<UINT>(stringId), format.data(), chars + 1) <= 0) return 0;
  // One more than allowed tells a cut result from one that fits.
  std::u16string out(static_cast<size_t>(chars) + 2, u'\0');
  // The buffer holds chars + 1 characters and the terminator: with a limit of 256, a longer result
  // comes back as 257 and is refused below.
  const int n = wvnsprintfW(out.data(), chars + 2, format.c_str(), args);
  // Nothing written from a format that has text: the arguments did not fit it.
  if (n < 0 || n > chars || (n == 0 && format[0])) return 0;
  auto* copy = static_cast<WCHAR*>(psmem_memalloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!copy) return 0;
  std::memcpy(copy, out.c_str(), static_cast<size_t>(n) * sizeof(WCHAR));
  *result = copy;
  return 1;
}

// Id -3 means that the caller's own string is used; other ids are loaded from the resources. -1
// reports that no box was shown because a text was missing, while other answers come from
// MessageBoxW. With -3 a null caption is passed on.
int uiCom_MessageBoxById(HWND owner, INT captionId, const WCHAR* caption, UINT type, INT textId,
                         const WCHAR* text) {
  HMODULE resources = TzPD_GetResourceModule();
  WCHAR ownCaption[128] = {}, ownText[256] = {};
  if (captionId != -3) {
    if (!resources || LoadStringW(resources, static_cast<UINT>(captionId), ownCaption, 128) <= 0) return -1;
    caption = ownCaption;
  }
  if (textId != -3) {
    if (!resources || LoadStringW(resources, static_cast<UINT>(textId), ownText, 256) <= 0) return -1;
    text = ownText;
  }
  if (!text) return -1;
  return MessageBoxW(owner, text, caption, type);
}

int uiCom_ParseInt(const char* ansi, INT* value) {
  if (!ansi || !value) return 0;
  const char* p = ansi;
  const bool minus = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  unsigned long long v = 0;
  int digits = 0;
  for (; *p; ++p, ++digits) {
    // Ten digits at most keep v from overflowing. Leading zeros count, so eleven digits are
    // refused even if the value is small.
    if (*p < '0' || *p > '9' || digits == 10) return 0;
    v = v * 10 + static_cast<unsigned>(*p - '0');
  }
  // Without a minus the whole unsigned range is taken: "4294967295" is stored as the bits of -1,
  // and uiCom_ParseItemValue undoes this.
  if (!digits || v > (minus ? 2147483648ULL : 4294967295ULL)) return 0;
  const auto bits = static_cast<DWORD>(v);
  *value = static_cast<INT>(minus ? 0u - bits : bits);
  return 1;
}

// A type not listed fits no value, so input for such an item is refused.
int uiCom_FitsItemType(WORD itemType, long long value) {
  switch (itemType) {
    case 8: return value >= 0 && value <= 255;
    case 2: return value >= -32768 && value <= 32767;
    case 3: return value >= 0 && value <= 65535;
    case 1: case 4: case 5: case 10: return value >= -2147483648LL && value <= 2147483647LL;
    default: return 0;
  }
}

// Answers 0 for text that is no number and 2 for a number outside the item's type, with *value
// unchanged in both cases. "70000" for type 3 gives 2, and so does "3000000000" for type 4,
// although uiCom_ParseInt accepts it.
int uiCom_ParseItemValue(const char* ansi, WORD itemType, INT* value) {
  INT bits = 0;
  if (!value || !uiCom_ParseInt(ansi, &bits)) return 0;
  // Read back as typed: a minus gives the signed value, else the unsigned one.
  const bool minus = ansi[0] == '-';
  const long long v = minus ? static_cast<long long>(bits) : static_cast<long long>(static_cast<DWORD>(bits));
  if (minus && bits > 0) return 2;  // "-2147483648" is the only wrap
  if (!uiCom_FitsItemType(itemType, v)) return 2;
  *value = static_cast<INT>(v);
  return 1;
}

namespace {

// Widening char by char is enough, since uiCom_FormatFixed passes only digits, a minus and a
// point.
WCHAR* TrackedCopy(const std::string& s) {
  auto* t = static_cast<WCHAR*>(psmem_memalloc((s.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!t) return nullptr;
  for (size_t i = 0; i < s.size(); ++i) t[i] = static_cast<WCHAR>(s[i]);
  return t;
}

}  // namespace

// Flag 0x40 is required, and 0x100 drops a fraction of zero: 2100 with one decimal gives "210"
// instead of "210.0". When allowMinus is 0 a negative value prints as unsigned, -1 as 4294967295.
int uiCom_FormatFixed(WCHAR** text, INT decimals, int allowMinus, DWORD flags, INT value) {
  if (!text || !(flags & 0x40) || decimals < 0 || decimals > 9) return 0;
  *text = nullptr;
  std::string sign;
  DWORD v = static_cast<DWORD>(value);
  if (allowMinus && value < 0) {
    sign = "-";
    // Negating as unsigned is defined for -2147483648 too and gives 2147483648.
    v = 0u - v;
  }
  DWORD scale = 1;
  for (INT i = 0; i < decimals; ++i) scale *= 10;
  const DWORD whole = v / scale, fraction = v % scale;
  std::string out = sign + std::to_string(whole);
  if (decimals > 0 && !((flags & 0x100) && fraction == 0)) {
    // The remainder loses its leading zeros, so they are put back: 2105 with 2 decimals splits
    // into 21 and 5 and prints "21.05".
    const std::string f = std::to_string(fraction);
    out += '.' + std::string(static_cast<size_t>(decimals) - f.size(), '0') + f;
  }
  *text = TrackedCopy(out);
  return *text ? 1 : 0;
}

// With decimals the work goes to uiCom_FormatFixed and itemType has no effect; without them
// itemType decides the form and allowMinus has none.
int uiCom_FormatNumber(WCHAR** text, INT decimals, int allowMinus, WORD itemType, INT value) {
  if (!text) return 0;
  if (decimals > 0) return uiCom_FormatFixed(text, decimals, allowMinus, 0x40, value);
  *text = static_cast<WCHAR*>(psmem_memalloc(24 * sizeof(WCHAR), __FILE__, __LINE__));
  if (!*text) return 0;
  if (!CdmDdm_ValueToText(itemType, &value, *text)) {
    psmem_memfree(*text, __FILE__, __LINE__);
    *text = nullptr;
    return 0;
  }
  return 1;
}

// Takes hundredths of an inch to tenths of a millimetre, rounding through one extra digit: 85
// gives 2159, plus 5 is 2164, and the result is 216.
INT uiCom_InchToMm(INT value) { return (value * 254 / 10 + 5) / 10; }
// The way back: 216 gives 850, plus 5 is 855, and the result is 85. The product with 1000 stays in
// INT range for values up to 2147483.
INT uiCom_MmToInch(INT value) { return (value * 1000 / 254 + 5) / 10; }

// An index other than LOGPIXELSX reads the vertical resolution. At 192 dpi a value of 10 becomes
// 20.
INT uiCom_ScaleByDpi(HDC dc, INT value, int index) {
  if (!IsOsVersion6OrLater() || !dc) return value;
  const int dpi = GetDeviceCaps(dc, index == LOGPIXELSX ? LOGPIXELSX : LOGPIXELSY);
  return value * (dpi / 96);
}

// Selector 0 to 3 picks one margin and 4 takes all four. Null targets are skipped: selector 2
// writes only *third, if it is given.
int uiCom_GetMarginValues(const INT* record, int selector, INT* first, INT* second, INT* third, INT* fourth) {
  if (!record || selector < 0 || selector > 4) return 0;
  INT* out[4] = {first, second, third, fourth};
  for (int i = 0; i < 4; ++i)
    if ((selector == 4 || selector == i) && out[i]) *out[i] = record[i];
  return 1;
}

// Mirrors uiCom_GetMarginValues: selector 2 stores third in record[2] and ignores the other three
// values.
int uiCom_SetMarginValues(INT* record, int selector, INT first, INT second, INT third, INT fourth) {
  if (!record || selector < 0 || selector > 4) return 0;
  const INT in[4] = {first, second, third, fourth};
  for (int i = 0; i < 4; ++i)
    if (selector == 4 || selector == i) record[i] = in[i];
  return 1;
}

int uiCom_ReadJobItem(const UIMSGINFO* info, WORD itemId, INT* value) {
  if (!info || !value) return 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(itemId, info->settings, info->printerData, &type, &size, &cell) != 0) return 0;
  *value = CdmDdm_ValueToInt(type, &cell);
  return 1;
}

// 0xFFFF stands for unknown, for a missing data file as well as a table value of 0. A value of 1
// gives mode 2, a higher one mode 1.
INT uiCom_GetModelMode(void* dataFile) {
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  if (!data) return 0xFFFF;
  const DWORD v = DAccess_GetTableValue(data->main, 5, 1, 0);
  return v == 0 ? 0xFFFF : v == 1 ? 2 : 1;
}

// In model mode 2 the answer is 1 whatever item 270 holds, yet the item must still be readable. In
// mode 1 an item value of 1 gives 1 and others give 2.
INT uiCom_GetOutputMode(void* jobSettings, void* dataFile) {
  const INT mode = uiCom_GetModelMode(dataFile);
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (mode == 0xFFFF || !jobSettings || TzDM_GetItem(270, jobSettings, nullptr, &type, &size, &cell) != 0)
    return 0xFFFF;
  return mode == 2 || CdmDdm_ValueToInt(type, &cell) == 1 ? 1 : 2;
}

// One common bit is enough; a mask of several flags does not ask for all of them.
int uiCom_HasModelFlag(const SHEETDATA* sheet, DWORD mask) { return sheet && (sheet->capabilities & mask) ? 1 : 0; }

int uiCom_SetUnitFlag(SHEETDATA* sheet, int unit) {
  if (!sheet) return 0;
  sheet->inch = unit == 1 ? 1 : 0;
  return 1;
}

// stat follows symbolic links, so a link to a folder counts as one. A path that is missing or
// names a file gives 0.
int uiCom_FolderExists(const WCHAR* path) {
  if (!path || !*path) return 0;
  std::string local;
  if (!pel::wide_to_multibyte(CP_UTF8, path, local)) return 0;
  struct stat st {};
  return stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int uiCom_CanWriteMachineKey() { return PpMgnReg_CanWriteMachineKey() == 1 ? 1 : 0; }

// Differs from uiCom_GetWarningText in its last argument: status is 1 only for an index out of
// range on existing warnings. A null answer with status 0 means that there is no text.
const WCHAR* uiCom_GetWarning(const UIWARNINGS* warnings, int index, int* status) {
  if (!warnings) {
    if (status) *status = 0;
    return nullptr;
  }
  if (index < 0 || index > 1) {
    if (status) *status = 1;
    return nullptr;
  }
  if (status) *status = 0;
  return warnings->texts[index];
}

namespace {

int KeepTrueType(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, intptr_t lParam) {
  auto* list = reinterpret_cast<FONTLIST*>(lParam);
  // Returning 1 goes on to the next font, so other font kinds are skipped; returning 0 ends the
  // enumeration.
  if (!(fontType & TRUETYPE_FONTTYPE) || !lf) return 1;
  auto* node = static_cast<UIFONTNODE*>(psmem_memalloc(sizeof(UIFONTNODE), __FILE__, __LINE__));
  if (!node) return 0;
  node->font = *lf;
  // A width of 0 lets GDI choose one that matches the height, instead of keeping the enumerated
  // width.
  node->font.lfWidth = 0;
  std::memcpy(node->faceName, lf->lfFaceName, sizeof node->faceName);
  node->faceName[31] = 0;
  // Kept in enumeration order.
  UIFONTNODE** end = &list->trueType;
  while (*end) end = &(*end)->next;
  *end = node;
  ++list->count;
  return 1;
}

}  // namespace

// Null means no data file, a failed allocation or a record that could not be read; a partly built
// list is freed first.
FONTLIST* uiCom_BuildFontList(void* dataFile) {
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  if (!data) return nullptr;
  auto* list = static_cast<FONTLIST*>(psmem_memalloc(sizeof(FONTLIST), __FILE__, __LINE__));
  if (!list) return nullptr;
  *list = FONTLIST{};
  HDC dc = GetDC(nullptr);
  LOGFONTW any{};
  // DEFAULT_CHARSET with an empty face name asks for the fonts of all character sets.
  any.lfCharSet = DEFAULT_CHARSET;
  // Without a screen device context the list simply has no TrueType fonts, and the device names
  // are still read.
  if (dc) {
    EnumFontFamiliesExW(dc, &any, KeepTrueType, reinterpret_cast<intptr_t>(list), 0);
    ReleaseDC(nullptr, dc);
  }
  std::u16string previous;
  std::vector<std::u16string> names;
  for (WORD position = 1;; ++position) {
    void* record = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(1, data->main, data->sub, 11, position, &record);
    if (rc == DF_NOTFOUND) break;
    if (rc != DF_OK) {
      uiCom_FreeFontList(list);
      return nullptr;
    }
    const auto* font = static_cast<const DREC_FONT*>(record);
    std::u16string name = font->name ? std::u16string(font->name) : std::u16string();
    // The slots hold 32 characters, so names are cut to 31 before they are compared and stored.
    if (name.size() > 31) name.resize(31);
    DAccess_FreeRecord(&record, 11);
    // Only neighbours are compared: A, A, B, A is kept as A, B, A. Unnamed records at the start
    // equal the empty first value and are left out.
    if (name != previous) names.push_back(name);
    previous = name;
  }
  if (!names.empty()) {
    list->deviceNames = static_cast<WCHAR(*)[32]>(psmem_memalloc(names.size() * 32 * sizeof(WCHAR), __FILE__, __LINE__));
    if (!list->deviceNames) {
      uiCom_FreeFontList(list);
      return nullptr;
    }
    for (size_t i = 0; i < names.size(); ++i) std::memcpy(list->deviceNames[i], names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
    list->deviceCount = static_cast<INT>(names.size());
  }
  return list;
}

void uiCom_FreeFontList(FONTLIST* list) {
  if (!list) return;
  for (UIFONTNODE* n = list->trueType; n;) {
    UIFONTNODE* next = n->next;
    psmem_memfree(n, __FILE__, __LINE__);
    n = next;
  }
  psmem_memfree(list->deviceNames, __FILE__, __LINE__);
  psmem_memfree(list, __FILE__, __LINE__);
}

// Status is 0 for found, 2 for no name, 10 for no table and 11 for a name not in it. The
// comparison is exact, including case, and the result points into the table, so it lasts only as
// long as the table.
const LOGFONTW* uiCom_FindFontByName(const FONTTABLE* table, const WCHAR* name, INT* status) {
  INT ignored = 0;
  INT& s = status ? *status : ignored;
  if (!name) {
    s = 2;
    return nullptr;
  }
  if (!table || !table->fonts) {
    s = 10;
    return nullptr;
  }
  for (INT i = 0; i < table->count; ++i)
    if (std::u16string_view(table->fonts[i].lfFaceName) == std::u16string_view(name)) {
      s = 0;
      return &table->fonts[i];
    }
  s = 11;
  return nullptr;
}

namespace {

// The face name an item holds: a text, or the face of a font record.
std::u16string StoredFaceName(HWND page, WORD itemId) {
  void* devmode = nullptr;
  void* printerData = nullptr;
  if (!uiLParam_GetSettings(page, &devmode, &printerData) || !devmode) return {};
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(itemId, devmode, printerData, &type, &size, &cell) != DMITEM_OK) return {};
  const void* stored = nullptr;
  // The cell carries an address for both accepted types, so the pointer is copied out of its
  // bytes.
  std::memcpy(&stored, &cell, sizeof stored);
  if (!stored) return {};
  const WCHAR* text = type == 9 ? static_cast<const LOGFONTW*>(stored)->lfFaceName
                      : type == 6 ? static_cast<const WCHAR*>(stored)
                                  : nullptr;
  if (!text) return {};
  // Both forms hold at most 32 characters with the terminator.
  size_t n = 0;
  while (n < 32 && text[n]) ++n;
  return std::u16string(text, n);
}

// The device font of that name: its character set and pitch and family
// bytes (offsets 25 and 30 of the font data), 1 when found.
int FindDeviceFont(CDDDFINFO* data, const std::u16string& name, BYTE* charSet, BYTE* pitch) {
  for (WORD position = 1;; ++position) {
    void* record = nullptr;
    if (DAccess_LoadRecordByIndex(1, data->main, data->sub, 11, position, &record) != DF_OK || !record) return 0;
    const auto* font = static_cast<const DREC_FONT*>(record);
    const bool match = font->name && name == font->name;
    const BYTE* bytes = match ? DAccess_GetFontData(record) : nullptr;
    // Byte 30 is read below, so the data must be at least 31 bytes long.
    const bool usable = bytes && font->dataSize > 30;
    // The values are copied out before the record is freed. The pitch byte keeps its upper half
    // and gets 1 or 2 in the lower half from bit 0: 0x30 becomes 0x31, and 0x31 becomes 0x32.
    if (usable) {
      *charSet = bytes[25] == 200 ? 0 : bytes[25];
      *pitch = static_cast<BYTE>((bytes[30] & 0xF0) | ((bytes[30] & 1) + 1));
    }
    DAccess_FreeRecord(&record, 11);
    // The first record with the name decides; if its data is too short, no later record is tried.
    if (match) return usable ? 1 : 0;
  }
}

}  // namespace

// Looks for the stored name in the table first, then for a substitute. kind is 1 for the name
// itself, 3 for a device font's display name, 2 for text 436 when the name is no device font, 4
// for text 436 after a device font's display name was not found, and 0 for no result. charSet and
// pitchAndFamily are written only for a device font.
const LOGFONTW* uiCom_FindPageFont(HWND page, const FONTTABLE* table, WORD itemId, INT* kind, BYTE* charSet,
                                   BYTE* pitchAndFamily) {
  if (!kind || !charSet || !pitchAndFamily) return nullptr;
  *kind = 0;
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  const std::u16string name = StoredFaceName(page, itemId);
  if (!sheet || name.empty()) return nullptr;
  INT status = 0;
  if (const LOGFONTW* f = uiCom_FindFontByName(table, name.c_str(), &status)) {
    *kind = 1;
    return f;
  }
  // Only "not in the table" leads on to the substitutes; with no table they could not be found
  // either.
  if (status != 11) return nullptr;
  HMODULE resources = TzPD_GetResourceModule();
  WCHAR printerFont[32] = {};
  if (LoadStringW(resources, 436, printerFont, 32) <= 0) printerFont[0] = 0;
  WCHAR shown[32] = {};
  INT candidate = 2;
  BYTE set = 0, pitch = 0;
  auto* data = static_cast<CDDDFINFO*>(sheet->dataFile);
  if (data && FindDeviceFont(data, name, &set, &pitch)) {
    uiCnstIA_LocaliseFontName(resources, shown, name.c_str(), nullptr);
    *charSet = set;
    *pitchAndFamily = pitch;
    candidate = 3;
  } else {
    std::memcpy(shown, printerFont, sizeof shown);
  }
  if (const LOGFONTW* f = shown[0] ? uiCom_FindFontByName(table, shown, &status) : nullptr) {
    *kind = candidate;
    return f;
  }
  // This second try matters for a device font only: in the other case shown already held the same
  // text.
  if (const LOGFONTW* f = printerFont[0] ? uiCom_FindFontByName(table, printerFont, &status) : nullptr) {
    *kind = 4;
    return f;
  }
  return nullptr;
}
