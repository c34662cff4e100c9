#include "uiCom.h"

#include <atomic>
#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "CnstDEV.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "platform/winspool.h"

namespace {
std::atomic<bool> g_leakCheckDone{false};

bool Matches(const UIKEYEDNODE* n, uintptr_t key, uintptr_t subKey) {
  return n->key == key && (subKey == UI_ANY_SUBKEY || n->subKey == subKey);
}
}  // namespace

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

UIKEYEDLIST* uiCom_CreateKeyedList() {
  auto* list = static_cast<UIKEYEDLIST*>(psmem_memalloc(sizeof(UIKEYEDLIST), __FILE__, __LINE__));
  if (list) *list = UIKEYEDLIST{0, nullptr};
  return list;
}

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

int uiCom_FreeKeyedList(UIKEYEDLIST** list) {
  if (!list) return 0;
  if (*list) {
    for (UIKEYEDNODE* n = (*list)->first; n;) {
      UIKEYEDNODE* next = n->next;
      psmem_memfree(n, __FILE__, __LINE__);
      n = next;
    }
    psmem_memfree(*list, __FILE__, __LINE__);
    *list = nullptr;
  }
  return 1;
}

INT uiCom_GetListCount(const UIKEYEDLIST* list) { return list ? list->count : -1; }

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

const WCHAR* uiCom_GetWarningText(const UIWARNINGS* warnings, int index, int* last) {
  if (last) *last = index >= 1;
  if (!warnings || index < 0 || index > 1) return nullptr;
  return warnings->texts[index];
}

void uiCom_FreeWarnings(UIWARNINGS** warnings) {
  if (!warnings || !*warnings) return;
  for (WCHAR* text : (*warnings)->texts)
    if (text) psmem_memfree(text, __FILE__, __LINE__);
  psmem_memfree(*warnings, __FILE__, __LINE__);
  *warnings = nullptr;
}

int uiCom_BuildStartupWarnings(HMODULE resources, HANDLE printer, void* dataFile, void* devmode, void* printerData,
                               int mode, int flags, int, int messageId, UIWARNINGS** warnings) {
  if (!warnings) return 0;
  *warnings = nullptr;
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  WCHAR* texts[2] = {};
  // A failed check shows no warning; the settings keep what it changed.
  if ((flags & 1) &&
      CnstDev_CheckDeviceSettings(mode, resources, printer, data, devmode, printerData, messageId, &texts[0]) != 4)
    texts[0] = nullptr;
  if ((flags & 2) && CnstDev_BuildPaperFitWarning(resources, printer, data, devmode, printerData, &texts[1]) != 11)
    texts[1] = nullptr;
  if (!texts[0] && !texts[1]) return 1;
  *warnings = static_cast<UIWARNINGS*>(psmem_memalloc(sizeof(UIWARNINGS), __FILE__, __LINE__));
  if (!*warnings) {
    for (WCHAR* t : texts)
      if (t) psmem_memfree(t, __FILE__, __LINE__);
    return 0;
  }
  (*warnings)->texts[0] = texts[0];
  (*warnings)->texts[1] = texts[1];
  return 1;
}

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

int uiCom_GetDecimals(WORD item, int inch, INT* decimals) {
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
  std::string digits = std::to_string(negative ? -static_cast<long long>(v) : static_cast<long long>(v));
  if (decimals > 0) {
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
  }
  out->assign(negative ? u"-" : u"");
  for (char c : digits) out->push_back(static_cast<char16_t>(c));
  return true;
}

std::u16string LoadText(HMODULE resources, UINT id, int chars) {
  WCHAR text[UI_RANGE_TEXT_CHARS] = {};
  const int n = resources ? LoadStringW(resources, id, text, chars + 1) : 0;
  return n > 0 ? std::u16string(text, static_cast<size_t>(n)) : u"";
}

}  // namespace

int uiCom_FormatRangeText(HMODULE resources, INT minimum, INT maximum, INT decimals, int inch, WCHAR* out) {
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
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's') {
      if (next < 3) text += *args[next++];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  if (text.size() >= static_cast<size_t>(UI_RANGE_TEXT_CHARS)) return 0;
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return 1;
}
