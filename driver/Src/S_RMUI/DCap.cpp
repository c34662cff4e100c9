/*
 * Answers numbered capability queries about a printer model from its data file pair, the current
 * settings, or fixed fallbacks when neither is given. DCap_Query dispatches. The paper, bin and
 * resolution answers come from builders that walk an item's choices by 1-based position, and the
 * paper and bin builders drop the values the constraint check hides. These builders accept a null
 * output to count and a real one to fill, so callers size a buffer with one call and repeat it
 * with the same settings. Loaded records, names and form lists are released here, while the data
 * readers and settings blocks stay with the caller.
 */
#include "DCap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CnstHndl.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TzLibSvc.h"
#include "platform/winsysinfo.h"
#include "psmem.h"

namespace {

// Zeroes the output before reading, so callers that ignore the result still see 0 after a failed
// read, provided the reader left the cell untouched.
bool Item(void* dm, void* pd, WORD id, uint64_t* v) {
  WORD type = 0;
  INT size = 0;
  *v = 0;
  return TzDM_GetItem(id, dm, pd, &type, &size, v) == DMITEM_OK;
}

// These ten ids take their display name from the settings instead of the data file, and are exempt
// from the length substitution in DCap_Query.
bool IsUserPaper(WORD id) { return (id >= 262 && id <= 266) || (id >= 287 && id <= 291); }

// Hidden when a check of the item with that value reaches severity 1 or 6.
bool Hidden(HANDLE printer, CDDDFINFO* data, void* dm, void* pd, WORD item, WORD type, WORD value) {
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  // Without a conflict list nothing can be judged, so the value stays visible; a check that
  // returns nonzero has the same effect.
  if (!c) return false;
  const bool hidden = CnstHndl_CheckItemValue(0, printer, data, dm, pd, nullptr, item, type, &value, c, nullptr) == 0 &&
                      (c->severity == 1 || c->severity == 6);
  CnstHndl_FreeConflictList(c);
  return hidden;
}

// Clears the whole fixed-width field first, so no stale characters follow a short name. A name of
// `chars` characters or more is cut and leaves no terminator, so readers must bound their read by
// the field width.
void CopyName(WCHAR* out, size_t chars, const WCHAR* name) {
  std::memset(out, 0, chars * sizeof(WCHAR));
  for (size_t i = 0; name && i < chars && name[i]; ++i) out[i] = name[i];
}

std::u16string Decimal(long v) {
  std::u16string s;
  for (char ch : std::to_string(v)) s += static_cast<char16_t>(ch);
  return s;
}

// Counts first, then fills a vector of that size. The fill pass can still return 0 after a
// positive count, because only it reads the printer forms and the user paper names; callers must
// test the returned number, not the vector's size.
LONG Papers(HANDLE printer, void* dm, void* pd, CDDDFINFO* data, std::vector<DCAPPAPER>* list) {
  const LONG n = DCap_BuildPaperList(printer, dm, pd, data, nullptr);
  if (n <= 0 || !list) return n;
  list->assign(static_cast<size_t>(n), DCAPPAPER{});
  return DCap_BuildPaperList(printer, dm, pd, data, list->data());
}


// Choice n of an item: its name (optional, the caller frees it) and its
// value as a number, read within the size the file gives the value (a
// one-byte value is not read as two).
bool ChoiceValue(CDDDFINFO* data, WORD item, WORD n, WCHAR** name, DWORD* value) {
  DREC_CHOICEINFO* info = nullptr;
  if (DAccess_ReadChoiceInfo(data->main, data->sub, item, n, &info) != DF_OK) return false;
  // Starting from zero makes a short value widen correctly: the single byte 07 yields 7, and the
  // bytes 58 02 yield 600. Anything past four bytes is ignored.
  BYTE bytes[4] = {};
  if (info->value) std::memcpy(bytes, info->value, std::min<size_t>(info->valueSize, sizeof bytes));
  *value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
  if (name) {
    *name = info->name;
    // The name now belongs to the caller; clearing the field keeps the release of the record below
    // from freeing it too.
    info->name = nullptr;
  }
  DFree_ChoiceInfo(info);
  return true;
}

}  // namespace

// Returns the number of visible papers, or 0 on any failure, so one bad record voids the whole
// list. With null entries it only counts and does not touch the printer's forms. Otherwise entries
// must have room for the count from an earlier call with the same settings.
LONG DCap_BuildPaperList(HANDLE printer, void* dm, void* pd, CDDDFINFO* data, DCAPPAPER* entries) {
  if (!data) return 0;
  WORD count = 0, st = 0;
  if (!CdddFInf_FindRecord(data, 8, nullptr, &count, nullptr, nullptr, &st)) return 0;
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, formCount = 0;
  if (entries && TzFORM_EnumForms(printer, &forms, &bytes, &formCount) != TZFORM_OK) return 0;
  // Gives the 1-based position of the form with exactly this name, 0 when there is none; that 0
  // also becomes the paper's number.
  auto formNamed = [&](const WCHAR* name) -> DWORD {
    for (DWORD i = 0; name && i < formCount; ++i)
      if (forms[i].pName && std::u16string_view(forms[i].pName) == std::u16string_view(name)) return i + 1;
    return 0;
  };
  LONG visible = 0;
  bool failed = false;
  for (WORD k = 1; k <= count && !failed; ++k) {
    void* choice = nullptr;
    void* paper = nullptr;
    WORD kind = 0;
    // The order matters: the linked record is found through the choice, so it is loaded only after
    // the choice succeeded. The second call overwrites kind, so the test against 10 applies to the
    // paper record, which makes the cast below valid.
    if (DAccess_LoadItemChoice(0, data->main, data->sub, 8, k, &kind, &choice) != DF_OK ||
        DAccess_LoadLinkedRecord(0, data->main, data->sub, static_cast<DREC_CHOICE*>(choice), &kind, &paper) !=
            DF_OK ||
        kind != 10) {
      failed = true;
    } else {
      const auto* p = static_cast<const DREC_PAPER*>(paper);
      if (!Hidden(printer, data, dm, pd, 8, 2, p->paperId)) {
        if (entries) {
          // Indexed by the visible count rather than k, so hidden papers leave no gaps.
          DCAPPAPER& e = entries[visible];
          e = DCAPPAPER{};
          const DWORD form = formNamed(p->name);
          if (IsUserPaper(p->paperId)) {
            const WORD slot = tzLib_GetCustomPaperIndex(p->paperId);
            uint64_t cell = 0;
            // Slot 2 reads item 5429, for example. A missing slot or unreadable item fails the
            // whole list.
            if (slot == 0xFFFF || !Item(nullptr, pd, static_cast<WORD>(5427 + slot), &cell)) {
              failed = true;
            } else {
              // Without a printer form of its name the paper's own size stands.
              e.width = p->a1.x;
              e.length = p->a1.y;
              if (form) {
                e.number = static_cast<WORD>(form);
                // Form sizes are in thousandths of a millimetre and entries in tenths, so 210000
                // becomes 2100; the name below divides by 10 again and shows 210.
                e.width = forms[form - 1].Size.cx / 100;
                e.length = forms[form - 1].Size.cy / 100;
              }
              const WCHAR* base = nullptr;
              // The cell carries a pointer to the text, not the text itself, so its bytes are
              // copied out as a pointer. The text is not freed here.
              std::memcpy(&base, &cell, sizeof base);
              const std::u16string name = std::u16string(base ? base : u"") + u" (" + Decimal(e.width / 10) + u"x" +
                                          Decimal(e.length / 10) + u"mm)";
              CopyName(e.name, 64, name.c_str());
            }
          } else {
            CopyName(e.name, 64, static_cast<const DREC_CHOICE*>(choice)->name);
            e.width = p->a1.x;
            e.length = p->a1.y;
            e.number = static_cast<WORD>(form);
          }
        }
        if (entries) {
          DCAPPAPER& e = entries[visible];
          // The maximum never falls below the paper's own size, even when the record's second pair
          // is smaller or zero.
          e.maxWidth = std::max<LONG>(p->a1.x, p->a2.x);
          e.maxLength = std::max<LONG>(p->a1.y, p->a2.y);
        }
        ++visible;
      }
    }
    // Runs on the failure path as well, since the choice may be loaded when its paper is not.
    if (paper) DFree_ByKind(paper, -1);
    if (choice) DFree_ByKind(choice, -1);
  }
  if (forms) psmem_memfree(forms, __FILE__, __LINE__);
  return failed ? 0 : visible;
}

// Returns 1 with a null list and count 0 when the item exists but has no choices; 0 means failure,
// also with empty outputs. On success the caller releases the list with DCap_FreeChoices, passing
// the same count, because each entry owns its name.
int DCap_ListItemChoices(CDDDFINFO* data, WORD item, WORD* count, DCAPCHOICE** entries) {
  if (!data || !count || !entries) return 0;
  *count = 0;
  *entries = nullptr;
  WORD n = 0, st = 0;
  if (!CdddFInf_FindRecord(data, item, nullptr, &n, nullptr, nullptr, &st)) return 0;
  if (n == 0) return 1;
  auto* list = static_cast<DCAPCHOICE*>(psmem_memalloc(sizeof(DCAPCHOICE) * n, __FILE__, __LINE__));
  if (!list) return 0;
  for (WORD k = 1; k <= n; ++k) {
    DWORD v = 0;
    if (!ChoiceValue(data, item, k, &list[k - 1].name, &v)) {
      DCap_FreeChoices(list, n);
      return 0;
    }
    // Keeps only the low 16 bits of the value.
    list[k - 1].value = static_cast<WORD>(v);
  }
  *count = n;
  *entries = list;
  return 1;
}

void DCap_FreeChoices(DCAPCHOICE* entries, WORD count) {
  if (!entries) return;
  for (WORD i = 0; i < count; ++i)
    if (entries[i].name) psmem_memfree(entries[i].name, __FILE__, __LINE__);
  psmem_memfree(entries, __FILE__, __LINE__);
}

int DCap_BuildBinList(HANDLE printer, CDDDFINFO* data, void* dm, void* pd, WORD* count, DCAPBIN* entries) {
  if (!count) return 0;
  *count = 0;
  DCAPCHOICE* bins = nullptr;
  DCAPCHOICE* sources = nullptr;
  WORD nBins = 0, nSources = 0;
  if (!DCap_ListItemChoices(data, 13, &nBins, &bins)) return 0;
  DCap_ListItemChoices(data, 265, &nSources, &sources);  // a model without item 265 has none
  for (WORD i = 0; i < nBins; ++i) {
    bool asSource = false;
    // A bin value that also occurs in item 265 is checked as a choice of that item, with its own
    // type; the others are checked under item 13.
    for (WORD j = 0; j < nSources; ++j) asSource = asSource || sources[j].value == bins[i].value;
    if (Hidden(printer, data, dm, pd, asSource ? 265 : 13, asSource ? 3 : 2, bins[i].value)) continue;
    if (entries) {
      entries[*count].value = bins[i].value;
      CopyName(entries[*count].name, 24, bins[i].name);
    }
    ++*count;
  }
  DCap_FreeChoices(bins, nBins);
  DCap_FreeChoices(sources, nSources);
  return 1;
}

LONG DCap_ListResolutions(CDDDFINFO* data, LONG* entries) {
  WORD n = 0, st = 0;
  if (!data || !CdddFInf_FindRecord(data, 14, nullptr, &n, nullptr, nullptr, &st)) return 0;
  for (WORD k = 1; entries && k <= n; ++k) {
    DWORD v = 0;
    if (!ChoiceValue(data, 14, k, nullptr, &v)) return 0;
    // The two numbers are packed in one value, low half first: 0x02580258 gives 600 and 600.
    entries[2 * (k - 1)] = static_cast<LONG>(v & 0xFFFF);
    entries[2 * (k - 1) + 1] = static_cast<LONG>(v >> 16);
  }
  return n;
}

// Output may be null for the list queries, which then return just the count; otherwise it must
// hold that many elements of the query's own width. An unknown query, or one lacking the data or
// settings it depends on, mostly gives -1, while some fall back to a constant. Settings count only
// if every bit of DCAP_SETTINGS is set and both blocks are present.
LONG DCap_Query(HANDLE printer, WORD query, void* output, DWORD flags, void* dm, void* pd, CDDDFINFO* data) {
  const bool haveData = (flags & DCAP_DATAFILE) && data;
  const bool haveSettings = (flags & DCAP_SETTINGS) == DCAP_SETTINGS && dm && pd;
  const bool all = haveData && haveSettings;
  uint64_t v = 0;
  switch (query) {
    case 16: case 3: case 2: {
      if (!all) return -1;
      std::vector<DCAPPAPER> list;
      const LONG n = Papers(printer, dm, pd, data, output ? &list : nullptr);
      if (!output) return n;
      for (LONG i = 0; i < n; ++i) {
        const DCAPPAPER& e = list[static_cast<size_t>(i)];
        if (query == 16) {
          std::memcpy(static_cast<WCHAR*>(output) + 64 * i, e.name, 64 * sizeof(WCHAR));
        } else if (query == 2) {
          static_cast<WORD*>(output)[i] = e.number;
        } else {
          LONG length = e.length;
          WORD mapped = 0;
          // A length of 10000 is a marker here, replaced only if the paper has a form number that
          // maps to an ordinary id other than 317. The result is 150000 when item 1285 is set,
          // else ten times item 373: 500 gives 5000.
          if (length == 10000 && e.number && TzFORM_MapFormToPaperId(printer, e.number, &mapped) == TZFORM_OK &&
              !IsUserPaper(mapped) && mapped != 317) {
            uint64_t flag = 0, page = 0;
            Item(dm, nullptr, 1285, &flag);
            Item(dm, nullptr, 373, &page);
            length = flag ? 150000 : static_cast<LONG>(page) * 10;
          }
          static_cast<LONG*>(output)[2 * i] = e.width;
          static_cast<LONG*>(output)[2 * i + 1] = length;
        }
      }
      return n;
    }
    case 6: case 12: {
      if (!all) return -1;
      WORD n = 0;
      std::vector<DCAPBIN> bins(64);
      if (!DCap_BuildBinList(printer, data, dm, pd, &n, nullptr)) return 0;
      bins.resize(n);
      // The second call resets n and counts again, so if it fails the query returns 0.
      if (output && n && DCap_BuildBinList(printer, data, dm, pd, &n, bins.data())) {
        for (WORD i = 0; i < n; ++i) {
          if (query == 6) static_cast<WORD*>(output)[i] = bins[i].value;
          else std::memcpy(static_cast<WCHAR*>(output) + 24 * i, bins[i].name, 24 * sizeof(WCHAR));
        }
      }
      return n;
    }
    case 13:
      if (!haveData) return -1;
      return DCap_ListResolutions(data, static_cast<LONG*>(output));
    case 15: return 6;
    case 10: return haveSettings && Item(dm, nullptr, 2, &v) ? static_cast<LONG>(v) : 1280;
    case 11: return haveSettings && Item(dm, nullptr, 3, &v) ? static_cast<LONG>(v) : 7169;
    case 8: return haveSettings && Item(dm, nullptr, 4, &v) ? static_cast<LONG>(v) : 220;
    case 9: return haveSettings && Item(dm, nullptr, 5, &v) ? static_cast<LONG>(v) : 2712;
    case 1: {
      if (haveSettings) {
        uint64_t flag = 0;
        if (!Item(dm, nullptr, 6, &v) || !Item(dm, nullptr, 1324, &flag) || static_cast<LONG>(v) == -1) return -1;
        // Bit 0x10 follows item 1324 whatever the stored mask says: 0x13 with the flag clear
        // becomes 0x3.
        return static_cast<LONG>(flag ? (v | 0x10) : (v & ~uint64_t{0x10}));
      }
      if (haveData) {
        DWORD fields = 0;
        return CdmDdm_GetSupportedFields(data, &fields, 2) ? static_cast<LONG>(fields) : -1;
      }
      return 0x1FF13;
    }
    case 18: return haveData ? CdddFInf_GetCopyLimit(data) : 999;
    case 7:
      if (!haveSettings) return -1;
      return Item(nullptr, pd, 4103, &v) && v ? 1 : 0;
    case 17: return 90;
    case 14:
      if (output) static_cast<WCHAR*>(output)[0] = 0;
      return 0;
    case 4: case 5: {
      if (!all) return -1;
      std::vector<DCAPPAPER> list;
      const LONG n = Papers(printer, dm, pd, data, &list);
      if (n <= 0) return -1;
      // The largest extent is the end of the widest and longest range the
      // model takes, not the sizes its papers list (a roll's is a mark).
      LONG w = query == 4 ? list[0].width : list[0].maxWidth, l = query == 4 ? list[0].length : list[0].maxLength;
      for (const auto& e : list) {
        w = query == 4 ? std::min(w, e.width) : std::max(w, e.maxWidth);
        l = query == 4 ? std::min(l, e.length) : std::max(l, e.maxLength);
      }
      // Each half holds 16 bits: a larger extent answers the largest it holds.
      const auto half = [](LONG v) { return static_cast<DWORD>(std::clamp<LONG>(v, 0, 0xFFFF)); };
      return static_cast<LONG>((half(l) << 16) | half(w));
    }
    case 32: {
      if (!haveData) return -1;
      const DWORD b = DAccess_GetTableValue(data->main, 5, 1, 0);
      return b == 1 ? 0 : (b == 2 || b == 18) ? 1 : -1;
    }
    // Lists every paper choice by its data file name without the hidden check, so the count can
    // exceed that of query 16.
    case 29: {
      if (!haveData) return -1;
      WORD n = 0, st = 0;
      if (!CdddFInf_FindRecord(data, 8, nullptr, &n, nullptr, nullptr, &st)) return -1;
      for (WORD k = 1; output && k <= n; ++k) {
        WCHAR* name = nullptr;
        if (DAccess_GetChoiceValue(data->main, data->sub, 8, k, &name, nullptr, nullptr) != DF_OK || !name) return -1;
        CopyName(static_cast<WCHAR*>(output) + 64 * (k - 1), 64, name);
        psmem_memfree(name, __FILE__, __LINE__);
      }
      return n;
    }
    case 26: case 31:
      if (!haveData) return -1;
      return static_cast<LONG>(DAccess_GetTableValue(data->main, 16, 2, 0));
    case 27: return 1;
    case 30: {
      if (!haveData || !haveSettings) return -1;
      uint64_t staple = 0, finisher = 0;
      // A failed read of either item answers 0, not -1; both must equal exactly 1.
      return Item(nullptr, pd, 4101, &staple) && Item(nullptr, pd, 4622, &finisher) && staple == 1 && finisher == 1
                 ? 1
                 : 0;
    }
    case 22: return tzLib_IsOsAtLeast(5, 1) ? 1 : -1;
    default: return -1;
  }
}
