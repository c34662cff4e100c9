/*
 * Brings the numbered items of a settings pair into agreement with each other and with the forms
 * the spooler lists for the printer. The paper path runs from CdmDdm_SyncFormName, which settles
 * the form name, through CdmDdm_ResolvePaper, which searches with CdmDdm_FindForm and falls back
 * to the printer's default paper when no form fits. Items are written one at a time, so a failure
 * part of the way leaves the earlier writes in place. The layout derivations are pure table
 * lookups, while the conflict walk carries its state between calls in a list the caller owns.
 */
#include "CdmDdmFinish.h"

#include <cstring>
#include <string_view>

#include "CdmDdmChoice.h"
#include "CdmDdmDefaults.h"
#include "CnstHndl.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TzLibSvc.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "platform/devmode.h"
#include "platform/winspool.h"
#include "platform/wsprintf.h"

namespace {

// Characters item 19 holds without its terminator.
constexpr size_t kFormNameChars = 31;
// The work text of a custom paper's default name, with its terminator.
constexpr size_t kCustomNameChars = 15;

// One item as read: its type code, its size and up to eight bytes of value. For type 6 the cell
// holds a pointer to the text, not the text itself.
struct Value {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
};

// The value is cleared first, so after a failed read the type is 0 and the cell is 0, never left
// over from an earlier item.
bool Read(WORD id, void* dm, void* pd, Value* v) {
  *v = Value{};
  return TzDM_GetItem(id, dm, pd, &v->type, &v->size, &v->cell) == DMITEM_OK;
}

// Gives null for any type but 6, so a number in the cell is never followed as a pointer.
const WCHAR* Text(const Value& v) {
  const WCHAR* t = nullptr;
  if (v.type == 6) std::memcpy(&t, &v.cell, sizeof t);
  return t;
}

// The setter gets the address of the pointer, matching how a type 6 cell is read, and a size in
// bytes with the terminator: "A4" is (2 + 1) * 2 = 6.
bool WriteText(WORD id, void* dm, void* pd, const WCHAR* text) {
  const size_t n = std::char_traits<char16_t>::length(text);
  return CdmDdm_SetItem(id, dm, pd, static_cast<INT>((n + 1) * sizeof(WCHAR)), 6, &text) == 1;
}

bool WriteNumber(WORD id, void* dm, void* pd, WORD type, uint64_t value) {
  return CdmDdm_SetItem(id, dm, pd, -1, type, &value) == 1;
}

// Null comes back only when the allocation fails. A null or empty text still gets a block of one
// character, so CdmDdm_FindForm can take null as out of memory.
WCHAR* CopyText(const WCHAR* text) {
  const size_t n = text ? std::char_traits<char16_t>::length(text) : 0;
  auto* out = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out && n) std::memcpy(out, text, n * sizeof(WCHAR));
  return out;
}

bool BeginsWith(const WCHAR* name, const WCHAR* prefix) {
  // An empty prefix would match every name, so an unset custom paper name must count as no match.
  if (!name || !prefix || !*prefix) return false;
  return std::u16string_view(name).substr(0, std::char_traits<char16_t>::length(prefix)) ==
         std::u16string_view(prefix);
}

// A form whose name item 19 cannot hold is not taken.
bool NameFits(const WCHAR* name) { return name && std::char_traits<char16_t>::length(name) <= kFormNameChars; }

// The custom paper's size and name items can be read.
bool ReadCustomSize(void* dm, void* pd, WORD slot) {
  // The values are dropped; only whether the three reads succeed matters. Slot 2, for example,
  // tests items 5409, 5419 and 5429.
  Value w, h, n;
  return Read(static_cast<WORD>(5407 + slot), dm, pd, &w) && Read(static_cast<WORD>(5417 + slot), dm, pd, &h) &&
         Read(static_cast<WORD>(5427 + slot), dm, pd, &n);
}

// The first two values are also column indexes into the derivation tables, so their order must
// stay. kNone must be caught before a table is indexed.
enum Group { kSame, kCross, kNone };

// Sides 1 and 4 form one pair, 2 and 8 the other, and orientation 2 swaps the groups. Orientation
// 1 with side 4 gives kSame, orientation 2 with side 4 gives kCross, and a value outside these
// sets gives kNone.
Group OrientationGroup(const LAYOUTKEY& k) {
  const bool narrow = k.side == 1 || k.side == 4, wide = k.side == 2 || k.side == 8;
  if (k.orientation == 1) return narrow ? kSame : wide ? kCross : kNone;
  if (k.orientation == 2) return narrow ? kCross : wide ? kSame : kNone;
  return kNone;
}

// COLORREF keeps red in the lowest byte, so 0x000033FF is red 255, green 51, blue 0.
constexpr COLORREF kStampColours[7] = {0x000033FF, 0x003399FF, 0x0000CCFF, 0x00658963,
                                       0x00CC6633, 0x0093518D, 0x00000000};

}  // namespace

int CdmDdm_IsCustomPaperName(void* devmode, void* printerData, const WCHAR* name, int mode) {
  if (!name || (mode != 1 && mode != 2)) return 0;
  for (WORD slot = 0; slot < 10; ++slot) {
    if (mode == 1) {
      Value v;
      // One slot that cannot be read as text ends the search with 0, even if a later slot would
      // match. In mode 2 a slot that cannot be formatted is merely passed over.
      if (!Read(static_cast<WORD>(5427 + slot), devmode, printerData, &v) || v.type != 6) return 0;
      if (BeginsWith(name, Text(v))) return 1;
    } else {
      WCHAR text[32] = {};
      if (tzLib_FormatCustomPaperName(slot, text) && BeginsWith(name, text)) return 1;
    }
  }
  return 0;
}

// Lists the forms once, settles on one index in pick, then fills found from that form. The paper
// id is the index plus one, so it depends on the order in which the spooler lists the forms.
int CdmDdm_FindForm(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer, int kind,
                    const TZPAPERREQUEST* key, TZPAPERINFO* found) {
  if (!printer || !key || !found || (kind == 1 && !key->name)) return 0;
  *found = TZPAPERINFO{};
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  if (TzFORM_EnumForms(printer, &forms, &bytes, &count) != TZFORM_OK) return 0;
  // The spooler gives form sizes in thousandths of a millimetre; dividing by 100 gives the 0.1 mm
  // units of the request. A width of 210000 becomes 2100.
  auto sizeOf = [&](DWORD i, WORD* w, WORD* l) {
    *w = static_cast<WORD>(forms[i].Size.cx / 100);
    *l = static_cast<WORD>(forms[i].Size.cy / 100);
  };
  auto same = [](const WCHAR* a, const WCHAR* b) {
    return a && b && std::u16string_view(a) == std::u16string_view(b);
  };
  // An index equal to count stands for no match, here and in the candidates of the size search.
  DWORD pick = count;  // none
  if (kind == 4) {
    if (key->number >= 1 && key->number <= count) pick = key->number - 1u;
  } else if (kind == 1) {
    for (DWORD i = 0; i < count && pick == count; ++i)
      if (same(forms[i].pName, key->name)) pick = i;
  } else if (kind == 2) {
    WCHAR* paperName = nullptr;
    bool askedPaper = false;
    // Several forms can share one size, so a single pass notes the first form that meets each
    // test, and the choice between them is made after the loop.
    DWORD first = count, byNumber = count, byName = count, byPaper = count, byCustom = count;
    for (DWORD i = 0; i < count; ++i) {
      WORD w = 0, l = 0;
      sizeOf(i, &w, &l);
      if (w != key->width || l != key->length) continue;
      if (first == count) first = i;
      if (byNumber == count && i + 1 == key->number) byNumber = i;
      if (byName == count && same(forms[i].pName, key->name)) byName = i;
      if (byPaper == count && data) {
        // The model is asked for its name for this size at most once, and only when a form of that
        // size turns up. paperName stays null if the lookup fails, and a null name matches no
        // form.
        if (!askedPaper) {
          askedPaper = true;
          TZPAPERREQUEST r{0, key->width, key->length, nullptr};
          TZPAPERINFO p{};
          WORD st = 0;
          if (CdddFInf_FindPaper(data, 8, 2, &r, &p, &st)) paperName = p.name;
        }
        if (same(forms[i].pName, paperName)) byPaper = i;
      }
      if (byCustom == count && CdmDdm_IsCustomPaperName(devmode, printerData, forms[i].pName, 2)) byCustom = i;
    }
    if (paperName) psmem_memfree(paperName, __FILE__, __LINE__);
    // Order of preference among forms of equal size: the requested number, the requested name, the
    // model's name, a default custom name, then the first one listed.
    for (DWORD c : {byNumber, byName, byPaper, byCustom, first})
      if (pick == count && c != count) pick = c;
  }
  int rc = 0;
  if (pick < count) {
    found->paperId = static_cast<WORD>(pick + 1);
    sizeOf(pick, &found->width, &found->length);
    found->name = CopyText(forms[pick].pName);
    // A failed name copy counts as not found, even though the id and size are already filled in.
    rc = found->name ? 1 : 0;
  }
  psmem_memfree(forms, __FILE__, __LINE__);
  return rc;
}

// Takes paper id, length, width and form name from the device mode the spooler holds for the
// printer. A failure returns at once, with the items before it already replaced.
int CdmDdm_ResetPaperToPrinterDefault(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer) {
  if (!data || !devmode || !printer) return 0;
  for (WORD id : {WORD(8), WORD(9), WORD(10), WORD(19)}) {
    void* work = TzDM_AllocSettings(0);
    if (!work) return 0;
    auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(printer, 2));
    bool ok = info && info->pDevMode;
    if (ok) {
      const size_t n = static_cast<size_t>(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
      // The copy stops at the size of the work block, since the spooler's device mode may be
      // longer.
      std::memcpy(work, info->pDevMode, n < TZ_JOBSETTINGS_BYTES ? n : TZ_JOBSETTINGS_BYTES);
      Value v;
      // The item is set while work still exists, because the cell of a text item may point into
      // it.
      ok = Read(id, work, printerData, &v) && CdmDdm_SetItem(id, devmode, printerData, -1, v.type, &v.cell) == 1;
    }
    if (info) psmem_memfree(info, __FILE__, __LINE__);
    TzDM_FreeSettings(work);
    if (!ok) return 0;
  }
  return 1;
}

// Looks for a form by paper id, then by name, then by size, as far as fields allows, and stops at
// the first whose name fits item 19. The items are then rewritten from that form, so id, size and
// name describe the same paper. Without a form the printer's default paper is taken.
int CdmDdm_ResolvePaper(CDDDFINFO* data, void* devmode, void* printerData, HANDLE printer, DWORD fields) {
  if (!(fields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME))) return 1;
  if (!data || !devmode || !printer) return 0;
  Value length, width, paper, name;
  if (!Read(9, devmode, printerData, &length) || !Read(10, devmode, printerData, &width) ||
      !Read(8, devmode, printerData, &paper) || !Read(19, devmode, printerData, &name))
    return 0;
  const auto len = static_cast<WORD>(length.cell), wid = static_cast<WORD>(width.cell);
  const auto id = static_cast<WORD>(paper.cell);
  // 256: a user-defined size.
  if (id == 256 && len && wid) {
    Value f;
    if (!Read(6, devmode, printerData, &f)) return 0;
    // A user-defined size has no form behind it, so the form name bit is cleared and the size is
    // kept as it is. If either dimension is 0, this branch is skipped and the form search runs
    // instead.
    return WriteNumber(6, devmode, printerData, f.type, static_cast<DWORD>(f.cell) & ~DM_FORMNAME) ? 1 : 0;
  }
  const WCHAR* formName = Text(name);
  TZPAPERREQUEST key{id, wid, len, formName};
  TZPAPERINFO found{};
  bool have = false;
  // Does nothing once a form is held. A form with too long a name is freed and found is cleared,
  // so the next kind starts afresh.
  auto tryKind = [&](int kind) {
    if (have || !CdmDdm_FindForm(data, devmode, printerData, printer, kind, &key, &found)) return;
    if (NameFits(found.name)) {
      have = true;
      return;
    }
    psmem_memfree(found.name, __FILE__, __LINE__);
    found = TZPAPERINFO{};
  };
  if (fields & DM_PAPERSIZE) tryKind(4);
  if ((fields & DM_FORMNAME) && formName) tryKind(1);
  // When the current name begins with a stored custom paper name, the size search is left out, as
  // it could swap the custom paper for another form of equal size.
  if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && len && wid &&
      !CdmDdm_IsCustomPaperName(devmode, printerData, formName, 1))
    tryKind(2);
  if (!have) return CdmDdm_ResetPaperToPrinterDefault(data, devmode, printerData, printer);
  // The copy made by CdmDdm_FindForm belongs to this function, so it is freed before the result of
  // the write is looked at.
  const bool named = WriteText(19, devmode, printerData, found.name);
  psmem_memfree(found.name, __FILE__, __LINE__);
  if (!named || !WriteNumber(9, devmode, printerData, length.type, found.length) ||
      !WriteNumber(10, devmode, printerData, width.type, found.width) ||
      !WriteNumber(8, devmode, printerData, paper.type, found.paperId))
    return 0;
  Value f;
  if (!Read(6, devmode, printerData, &f)) return 1;
  // Both size bits are set because length and width were just written. If item 6 cannot be read,
  // the step still counts as done.
  const DWORD bits = static_cast<DWORD>(f.cell) | DM_PAPERLENGTH | DM_PAPERWIDTH;
  return WriteNumber(6, devmode, printerData, f.type, bits) ? 1 : 0;
}

// A built-in form is resolved by its id alone. For other papers a name is found first, from the
// custom slot or the model, stored in item 19 and then resolved by name.
int CdmDdm_SyncFormName(CDDDFINFO* data, HANDLE printer, void* devmode, void* printerData) {
  if (!data || !devmode) return 0;
  Value paper;
  if (!Read(8, devmode, printerData, &paper)) return 0;
  const auto id = static_cast<WORD>(paper.cell);
  if (TzFORM_GetFormFlags(printer, id) & FORM_BUILTIN)
    return CdmDdm_ResolvePaper(data, devmode, printerData, printer, DM_PAPERSIZE);
  WCHAR name[kCustomNameChars] = {};
  const WORD slot = tzLib_GetCustomPaperIndex(id);
  if (slot != 0xFFFF && ReadCustomSize(devmode, printerData, slot)) {
    // The name of the printer form made for the slot; one that does not fit fails.
    WCHAR text[32] = {};
    // The text must be at most 14 characters, so that the fixed-size copy below takes the
    // terminator with it.
    if (!tzLib_FormatCustomPaperName(slot, text) || std::char_traits<char16_t>::length(text) >= kCustomNameChars)
      return 0;
    std::memcpy(name, text, sizeof name);
  } else {
    TZPAPERREQUEST r{id, 0, 0, nullptr};
    TZPAPERINFO p{};
    WORD st = 0;
    if (!CdddFInf_FindPaper(data, 8, 1, &r, &p, &st)) return 0;
    const bool fits = p.name && std::char_traits<char16_t>::length(p.name) <= kFormNameChars;
    // The name is copied out before the paper info is released, since item 19 is written after
    // that.
    WCHAR copy[kFormNameChars + 1] = {};
    if (fits) std::memcpy(copy, p.name, std::char_traits<char16_t>::length(p.name) * sizeof(WCHAR));
    CdddFInf_FreePaperInfo(&p);
    if (!fits) return 0;
    if (!WriteText(19, devmode, printerData, copy)) return 0;
    return CdmDdm_ResolvePaper(data, devmode, printerData, printer, DM_FORMNAME);
  }
  if (!WriteText(19, devmode, printerData, name)) return 0;
  return CdmDdm_ResolvePaper(data, devmode, printerData, printer, DM_FORMNAME);
}

// Copies itemA to itemB, unless item 4639 is 0 or itemA already equals value; both of those cases
// count as success. With value 15, itemA 13 and itemB 265, a source of 15 leaves item 265 alone,
// while a source of 7 is copied into it.
int CdmDdm_CopyItemUnless(void* devmode, void* printerData, DWORD value, WORD itemA, WORD itemB) {
  Value use, a, b;
  if (!Read(4639, devmode, printerData, &use)) return 0;
  if (use.cell == 0) return 1;
  if (!Read(itemA, devmode, printerData, &a)) return 0;
  const uint64_t given = value;
  if (CdmDdm_CompareValues(a.type, &a.cell, &given) == 0) return 1;
  if (!Read(itemB, devmode, printerData, &b)) return 0;
  // itemB is read only for its type and size; the value written is that of itemA.
  return CdmDdm_SetItem(itemB, devmode, printerData, b.size, b.type, &a.cell);
}

int CdmDdm_CopySourceToItem265(void* devmode, void* printerData) {
  return CdmDdm_CopyItemUnless(devmode, printerData, 15, 13, 265);
}

int CdmDdm_CopyItem265ToSource(void* devmode, void* printerData) {
  return CdmDdm_CopyItemUnless(devmode, printerData, 258, 265, 13);
}

// Builds a bit mask from rows of three items, where one nonzero item is enough to set the row's
// bits. With item 1314 at 1, nonzero items 279 and 285 give 0x1 | 0x4 = 0x5. Otherwise only the
// last row counts, and the result is 0x7 or 0.
int CdmDdm_DeriveItem273(void* devmode, void* printerData) {
  struct Row {
    WORD items[3];
    DWORD bits;
  };
  static constexpr Row kRows[4] = {
      {{275, 279, 283}, 0x1}, {{276, 280, 284}, 0x2}, {{277, 281, 285}, 0x4}, {{274, 278, 282}, 0x7}};
  Value flag;
  if (!Read(1314, devmode, printerData, &flag)) return 0;
  const int firstRow = flag.cell == 1 ? 0 : 3, lastRow = flag.cell == 1 ? 2 : 3;
  DWORD mask = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (WORD id : kRows[r].items) {
      Value v;
      if (!Read(id, devmode, printerData, &v)) return 0;
      // Only the low 16 bits decide. The rest of the row is then skipped, so an unreadable item
      // there does not fail the call.
      if (v.cell & 0xFFFF) {
        mask |= kRows[r].bits;
        break;
      }
    }
  }
  return WriteNumber(273, devmode, printerData, 5, mask) ? 1 : 0;
}

// Item 1324 is the master: exactly 1 sets DM_SCALE in item 6, any other value clears it, and the
// other bits are kept.
int CdmDdm_SyncScaleFlag(void* devmode) {
  Value scale, f;
  if (!devmode || !Read(1324, devmode, nullptr, &scale) || !Read(6, devmode, nullptr, &f)) return 0;
  DWORD bits = static_cast<DWORD>(f.cell);
  bits = scale.cell == 1 ? bits | DM_SCALE : bits & ~DM_SCALE;
  return WriteNumber(6, devmode, nullptr, f.type, bits) ? 1 : 0;
}

// Orientation 2 with side 1 falls in kCross, so code 1 gives 5; orientation 1 with side 1 gives 6.
int Layout_DeriveItem267(const LAYOUTKEY* key, WORD* value) {
  if (!key || !value) return 1;
  static constexpr WORD kTable[5][2] = {{0, 0}, {6, 5}, {8, 4}, {1, 3}, {2, 7}};
  if (key->code > 4) return 1;
  // Code 0 is answered before the group is worked out, so it succeeds with any orientation and
  // side.
  if (key->code == 0) {
    *value = 0;
    return 0;
  }
  const Group g = OrientationGroup(*key);
  if (g == kNone) return 1;
  *value = kTable[key->code][g];
  return 0;
}

int Layout_DeriveOrderItem(WORD target, const LAYOUTKEY* key, WORD* value) {
  if (!key || !value || (target != 320 && target != 341)) return 1;
  struct Row {
    WORD code;
    WORD v320[2];
    WORD v341[2];  // 0xFFFF: no derivation
  };
  static constexpr Row kRows[] = {
      {0x0101, {3, 5}, {2, 3}},           {0x0202, {7, 1}, {4, 1}},           {0x0303, {1, 3}, {1, 2}},
      {0x0404, {5, 7}, {3, 4}},           {0x0103, {2, 4}, {0xFFFF, 0xFFFF}}, {0x0104, {4, 6}, {0xFFFF, 0xFFFF}},
      {0x0204, {6, 8}, {0xFFFF, 0xFFFF}}, {0x0203, {8, 2}, {0xFFFF, 0xFFFF}},
  };
  // These two codes do not depend on orientation or side, so they are settled before the group is
  // needed.
  if (key->code == 0 || key->code == 0x0606) {
    *value = key->code == 0 ? 0 : target == 320 ? 9 : 5;
    return 0;
  }
  for (const Row& r : kRows) {
    if (r.code != key->code) continue;
    const Group g = OrientationGroup(*key);
    if (g == kNone) return 1;
    // Code 0x0103 in group kSame gives 2 for item 320, but has no derivation for item 341; value
    // is then left untouched.
    const WORD v = target == 320 ? r.v320[g] : r.v341[g];
    if (v == 0xFFFF) return 1;
    *value = v;
    return 0;
  }
  return 1;
}

// The caller owns the list and passes the same one to successive calls of
// CdmDdm_FindConflictingItem, which remembers there the items to step over.
CONFLICTWALKLIST* CdmDdm_AllocConflictDoneList() {
  return static_cast<CONFLICTWALKLIST*>(psmem_memalloc(sizeof(CONFLICTWALKLIST), __FILE__, __LINE__));
}

void CdmDdm_FreeConflictDoneList(CONFLICTWALKLIST* list) {
  if (list) psmem_memfree(list, __FILE__, __LINE__);
}

int CdmDdm_GetItemGroup(DWORD group, const CDMHANDLERENTRY** entries, WORD* count, WORD* flag) {
  WORD kind = 0;
  if (!entries || !count || !CdmDdm_GetHandlerList(group, entries, count, &kind)) return 0;
  if (flag) *flag = kind;
  return 1;
}

// Walks the item groups in order and stops at the first conflict not yet in the list. *changed
// must be null or a psmem block on entry, because it is freed before each check; after a return of
// 2 it holds what the check delivered for *item, and the caller must free it.
int CdmDdm_FindConflictingItem(HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData,
                               WORD** changed, HWND, CONFLICTWALKLIST* list, WORD* item) {
  if (!data || !devmode || !printerData || !changed || !list || !item) return -1;
  // The marks are cleared but the item ids stay, so after a full walk inConflict tells which
  // listed items still conflict.
  for (auto& e : list->entries) e.inConflict = 0;
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  if (!c) return -1;
  auto freeChanged = [&]() {
    if (*changed) psmem_memfree(*changed, __FILE__, __LINE__);
    *changed = nullptr;
  };
  int answer = 1;
  for (DWORD g = 0; g <= 10 && answer == 1; ++g) {
    const CDMHANDLERENTRY* entries = nullptr;
    WORD count = 0;
    // The first group that cannot be fetched ends the walk without an error.
    if (!CdmDdm_GetItemGroup(g, &entries, &count, nullptr)) break;
    for (WORD i = 0; i < count && answer == 1; ++i) {
      const WORD id = entries[i].id;
      ITEMCHOICES* choices =
          CdmDdm_CreateItemChoices(printer, data, id, resources, nullptr, nullptr, devmode, printerData);
      if (!choices) continue;
      Value v;
      const SHORT listType = CdmDdm_GetChoiceListType(choices);
      bool check = true;
      if (!Read(id, devmode, printerData, &v) || listType == 0) {
        answer = -1;
        check = false;
      } else if (listType == UI_CHOICES_RANGE || listType == UI_CHOICES_RANGE2) {
        check = false;
      }
      if (check) {
        freeChanged();
        // The check takes a text as the string pointer itself, but a number by the address of its
        // cell.
        const void* value = v.type == 6 ? static_cast<const void*>(Text(v)) : &v.cell;
        if (CnstHndl_CheckItemValue(1, printer, data, devmode, printerData, nullptr, id, v.type, value, c,
                                    changed) != 0) {
          answer = -1;
        } else if (c->severity != 0) {
          CONFLICTWALKENTRY* known = nullptr;
          for (auto& e : list->entries)
            if (e.item == id) known = &e;
          // A listed item is marked and passed over, and its change list is dropped so that it is
          // not taken for the next item's.
          if (known) {
            known->inConflict = 1;
            freeChanged();
          } else {
            // An item is listed when it still conflicts while *item names it from the call before.
            // It is answered with 2 once more, and later calls step over it. A list with no free
            // entry ends in -1.
            if (id == *item) {
              CONFLICTWALKENTRY* slot = nullptr;
              for (auto& e : list->entries)
                if (!slot && (e.item == id || e.item == 0)) slot = &e;
              if (slot) {
                slot->item = id;
                slot->inConflict = 1;
              }
              if (!slot) answer = -1;
            }
            if (answer != -1) {
              *item = id;
              answer = 2;
            }
          }
        }
      }
      if (!CdmDdm_FreeItemChoices(choices)) answer = -1;
    }
  }
  CnstHndl_FreeConflictList(c);
  return answer;
}

// Type decides width and sign: the bytes FF FF give -1 as type 2 and 65535 as type 3. A null value
// or a type not handled here, text included, gives 0.
INT CdmDdm_ItemValueToInt(WORD type, const void* value) {
  if (!value) return 0;
  switch (type) {
    case 1: case 4: case 5: case 10: {
      int32_t v = 0;
      std::memcpy(&v, value, 4);
      return v;
    }
    case 2: {
      int16_t v = 0;
      std::memcpy(&v, value, 2);
      return v;
    }
    case 3: {
      uint16_t v = 0;
      std::memcpy(&v, value, 2);
      return v;
    }
    case 8: return *static_cast<const BYTE*>(value);
    default: return 0;
  }
}

WCHAR* CdmDdm_ValueToText(WORD type, const void* value, WCHAR* out) {
  if (!out || !value) return nullptr;
  switch (type) {
    case 1: case 10: case 2: case 3: case 8:
      wnsprintfW(out, 32, u"%d", CdmDdm_ItemValueToInt(type, value));
      return out;
    case 4: case 5: {
      int32_t v = 0;
      std::memcpy(&v, value, 4);
      wnsprintfW(out, 32, u"%ld", static_cast<long>(v));
      return out;
    }
    case 6: {
      const WCHAR* text = nullptr;
      std::memcpy(&text, value, sizeof text);
      // A null text pointer returns null and leaves out unwritten.
      if (!text) return nullptr;
      const size_t n = std::char_traits<char16_t>::length(text);
      std::memcpy(out, text, (n + 1) * sizeof(WCHAR));
      return out;
    }
    default: return nullptr;
  }
}

// With index -1 the value is turned into an index: 1 gives index 0 and 7 gives index 6. The second
// range check covers both ways in, and colour is written only when it passes.
int CdmDdm_GetStampColor(INT value, COLORREF* colour, INT index) {
  if (!colour) return 0;
  if (index == -1) {
    if (value < 1 || value > 8) return 0;
    index = value - 1;
  }
  if (index < 0 || index > 6) return 0;
  *colour = kStampColours[index];
  return 1;
}
