/*
 * Checks a picked value against rules fixed in code, not read from a table: numeric ranges,
 * settings that must be cleared together, a stamp limit and the fit of scaled paper.
 * CnstHard_CheckItem judges one item and, in mode 1, stores it; it may also fill a proposal of
 * further settings, which the caller releases with CnstHard_FreeProposal. CnstHard_CheckPaperFit
 * works on the settings already held in the context, so a new value counts there only once it has
 * been stored.
 */
#include "CnstHard.h"

#include <cstring>
#include <string>

#include "CnsMkMsg.h"
#include "CnstMsg.h"
#include "DMlib.h"
#include "StampReg.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"
#include "psmem.h"

namespace {

// The cell is zeroed first, so a failed read leaves 0 in it. Callers mask or cast it to the width
// they need.
bool Read(const CNSTCONTEXT* ctx, WORD id, WORD* type, uint64_t* cell) {
  INT size = 0;
  *cell = 0;
  return TzDM_GetItem(id, ctx->devmode, ctx->printerData, type, &size, cell) == DMITEM_OK;
}

// For a type 6 item the cell holds the text's pointer itself, so callers check the type before
// coming here.
const WCHAR* TextOf(uint64_t cell) {
  const WCHAR* t = nullptr;
  std::memcpy(&t, &cell, sizeof t);
  return t ? t : u"";
}

WCHAR* NewText(const std::u16string& s) {
  auto* t = static_cast<WCHAR*>(psmem_memalloc((s.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (t) std::memcpy(t, s.c_str(), s.size() * sizeof(WCHAR));
  return t;
}

// "\n\t%s : %s" of string 302 and the given text.
WCHAR* ProposalLine(HMODULE res, const WCHAR* value) {
  WCHAR label[CNSMSG_NAME_CHARS] = {};
  CnsMkMsg_LoadString(res, 302, label);
  return NewText(std::u16string(u"\n\t") + label + u" : " + value);
}

// The range box of a fixed range: name from resource string nameId.
int FixedRange(HWND page, const CNSTCONTEXT* ctx, WORD item, UINT nameId, const void* lo, const void* hi,
               long divisor, int whole, WORD type) {
  WCHAR name[CNSMSG_NAME_CHARS] = {};
  CnsMkMsg_LoadString(TzPD_GetResourceModule(), nameId, name);
  CnstMsg_ShowRange(page, ctx, item, name, lo, hi, divisor, whole, type);
  return 3;
}

}  // namespace

// Copes with a half-built proposal, since each pointer is tested, and leaves it empty so that a
// second call finds nothing to free.
void CnstHard_FreeProposal(CNSTPROPOSAL* p) {
  if (!p) return;
  for (WCHAR* line : {p->line1, p->line2})
    if (line) psmem_memfree(line, __FILE__, __LINE__);
  for (INT i = 0; p->extras && i < p->extraCount; ++i)
    if (p->extras[i].value) psmem_memfree(p->extras[i].value, __FILE__, __LINE__);
  if (p->extras) psmem_memfree(p->extras, __FILE__, __LINE__);
  *p = CNSTPROPOSAL{};
}

// Returns 0 when built, 1 when item 297 can't be read as text, 2 when memory runs out. p must come
// in empty, because its old pointers are overwritten. Nothing is stored in the settings here;
// extras only lists the new texts for 297 and 299.
int CnstHard_BuildClearingProposal(const CNSTCONTEXT* ctx, CNSTPROPOSAL* p) {
  if (!ctx || !p) return 1;
  WORD type = 0;
  uint64_t cell = 0;
  if (!Read(ctx, 297, &type, &cell) || type != 6) return 1;
  HMODULE res = TzPD_GetResourceModule();
  WCHAR replacement[CNSMSG_NAME_CHARS] = {};
  CnsMkMsg_LoadString(res, 426, replacement);
  p->line1 = ProposalLine(res, TextOf(cell));
  p->line2 = ProposalLine(res, replacement);
  p->extras = static_cast<EXTRASETTING*>(psmem_memalloc(2 * sizeof(EXTRASETTING), __FILE__, __LINE__));
  bool ok = p->line1 && p->line2 && p->extras;
  if (ok) {
    // Set before the texts are tested, so that the cleanup below also frees one text when the
    // other failed.
    p->extraCount = 2;
    p->extras[0] = {297, 6, NewText(u"")};
    p->extras[1] = {299, 6, NewText(u"")};
    ok = p->extras[0].value && p->extras[1].value;
  }
  if (!ok) {
    CnstHard_FreeProposal(p);
    return 2;
  }
  return 0;
}

// Returns 4 when the value passes, 3 when it is out of range, 1 on failure, 2 when the changed
// list can't grow and 6 for an item or value not handled here. Items 36865 and 4617 differ, as
// noted at their cases.
int CnstHard_CheckItem(int mode, HWND page, HANDLE printer, const CNSTCONTEXT* ctx, const ITEMVALUE* v,
                       CNSTPROPOSAL* proposal, CNSTCHANGED* changed) {
  if (!ctx || !v) return 1;
  // A missing value counts as 0: item 306 then fails its range of 7 to 600, while 309 passes.
  auto number = [&](auto zero) {
    decltype(zero) n = zero;
    if (v->value) std::memcpy(&n, v->value, sizeof n);
    return n;
  };
  switch (v->id) {
    case 296:
    case 321: {
      WORD type = 0;
      uint64_t cell = 0;
      if (v->id == 321 && !v->value) return 6;
      if (!Read(ctx, 297, &type, &cell) || type != 6) return 1;
      // Only a non-empty text in 297 conflicts: with any value of 296, but with 321 only when it
      // is being set to 1.
      const bool wanted = *TextOf(cell) && (v->id == 296 || number(BYTE(0)) == 1);
      if (wanted && proposal) {
        const int rc = CnstHard_BuildClearingProposal(ctx, proposal);
        if (rc != 0) return rc;
      }
      break;
    }
    case 306:
    case 359:
    case 385: {
      const WORD lo = v->id == 306 ? 7 : v->id == 359 ? 5 : 50, hi = v->id == 306 ? 600 : v->id == 359 ? 24 : 240;
      const long divisor = v->id == 385 ? 10 : 1;
      const WORD n = number(WORD(0));
      if (n < lo || n > hi) {
        // Item 385 is held in tenths of what is shown: 50 to 240 appears as 5 to 24. The bounds
        // are already divided, so the box gets divisor 1.
        const WORD shownLo = static_cast<WORD>(lo / divisor), shownHi = static_cast<WORD>(hi / divisor);
        return FixedRange(page, ctx, v->id, 301, &shownLo, &shownHi, 1, 1, 3);
      }
      break;
    }
    case 309:
    case 310:
    case 311: {
      const int32_t n = number(int32_t(0));
      if (n < -900 || n > 900) {
        const int32_t lo = -900, hi = 900;
        return FixedRange(page, ctx, v->id, 300, &lo, &hi, 10, 1, 4);
      }
      break;
    }
    case 4617: {
      const WCHAR* text = nullptr;
      if (v->value) std::memcpy(&text, v->value, sizeof text);
      // An empty text also clears 4618 and resets 334 from 1 or 2 to 0, whatever the mode. A null
      // pointer is not an empty text and changes nothing else.
      if (text && !*text) {
        if (!DMlib_ApplyItemValue(ctx->devmode, ctx->printerData, 4618, 6, 8, u"")) return 1;
        if (changed && CnstUtil_AddChanged(changed, 4618) == 2) return 2;
        WORD type = 0;
        uint64_t cell = 0;
        if (!Read(ctx, 334, &type, &cell)) return 1;
        if ((cell & 0xFF) == 1 || (cell & 0xFF) == 2) {
          const uint64_t off = 0;
          if (!DMlib_ApplyItemValue(ctx->devmode, ctx->printerData, 334, type, 8, &off)) return 1;
          if (changed && CnstUtil_AddChanged(changed, 334) == 2) return 2;
        }
      }
      break;
    }
    case 36865: {
      DWORD count = 0;
      if (StampReg_CountStamps(printer, &count, ctx->data) != 1) return 1;
      // Below 32 stamps the answer is 3 with no box; from 32 on a warning appears and the answer
      // is 10. Neither path stores a value.
      if (count < 32) return 3;
      WCHAR text[CNSMSG_NAME_CHARS] = {}, caption[CNSMSG_NAME_CHARS] = {};
      HMODULE res = TzPD_GetResourceModule();
      CnsMkMsg_LoadString(res, 427, text);
      CnsMkMsg_LoadString(res, 265, caption);
      MessageBoxW(page, text, caption, MB_ICONWARNING);
      return 10;
    }
    default: return 6;
  }
  if (mode != 1) return 4;
  if (CnstUtil_ApplyItemValue(ctx, v) != 0) return 1;
  if (changed && CnstUtil_AddChanged(changed, v->id) == 2) return 2;
  return 4;
}

// Returns 0 when there is nothing to report, 1 on failure, 13 when the scaled page does not fit
// and 14 when there is room to spare. Only 13 and 14 hand over a list, which the caller frees.
int CnstHard_EvaluatePaperFit(const CNSTCONTEXT* ctx, WORD changed, WORD** ids) {
  if (!ctx || !ids) return 1;
  *ids = nullptr;
  WORD type = 0;
  uint64_t layout = 0, fit = 0, flag = 0, b = 0, c = 0, percent = 0;
  if (!Read(ctx, 296, &type, &layout) || !Read(ctx, 321, &type, &fit) || !Read(ctx, 1281, &type, &flag)) return 1;
  if ((fit & 0xFF) != 1 || flag == 0) return 0;
  if (!Read(ctx, 8, &type, &b) || !Read(ctx, 262, &type, &c) || !Read(ctx, 263, &type, &percent)) return 1;
  const WORD paper = static_cast<WORD>(b), output0 = static_cast<WORD>(c);
  // Output values 267 and 305 stand for the same paper as item 8.
  const WORD output = output0 == 267 || output0 == 305 ? paper : output0;
  DWORD wB = 0, hB = 0, wC = 0, hC = 0;
  if (CnstUtil_GetPaperPrintableSize(ctx, paper, &wB, &hB) != 0) return 1;
  if (output == paper) {
    wC = wB, hC = hB;
  } else if (CnstUtil_GetPaperPrintableSize(ctx, output, &wC, &hC) != 0) {
    return 1;
  }
  const long long H = (layout >> 8) & 0xFF, L = layout & 0xFF, P = percent & 0xFFFF;
  // Spare room per direction, in hundredths, computed in 64 bits because the products can exceed
  // 32. With equal papers, layout 0x0202 and 150 percent, X is 200w - 150w = 50w, which is fine.
  // At 201 percent it is -w, giving 13; at 100 percent it is 100w, a whole output width unused,
  // giving 14 if the height agrees.
  const long long X = static_cast<long long>(wC) * H * 100 - static_cast<long long>(wB) * P;
  const long long Y = static_cast<long long>(hC) * L * 100 - static_cast<long long>(hB) * P;
  int outcome = 0;
  if (X < 0 || Y < 0) outcome = 13;
  else if (X >= static_cast<long long>(wC) * 100 && Y >= static_cast<long long>(hC) * 100) outcome = 14;
  if (outcome == 0) return 0;
  auto* list = static_cast<WORD*>(psmem_memalloc(6 * sizeof(WORD), __FILE__, __LINE__));
  if (!list) return 1;
  int n = 0;
  // The changed item is left out because the caller passes it to the message separately. Six
  // entries leave room for the closing 0 even when all five ids are listed.
  for (WORD id : {WORD(8), WORD(262), WORD(296), WORD(1281), WORD(263)})
    if (id != changed) list[n++] = id;
  *ids = list;
  return outcome;
}

// Returns 4 to go on, 3 when the user's answer is not 0, and 1 when the fit could not be
// evaluated.
int CnstHard_CheckPaperFit(int mode, HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* v) {
  WORD* ids = nullptr;
  const int outcome = CnstHard_EvaluatePaperFit(ctx, v ? v->id : 0, &ids);
  if (outcome == 0) return 4;
  if (outcome != 13 && outcome != 14) return 1;
  int count = 0;
  while (ids[count]) ++count;
  // Flags: 0x10 information only; low bits 1 does not fit, 0 room to spare.
  const DWORD flags = (mode == 1 ? 0x10u : 0u) | (outcome == 13 ? 1u : 0u);
  const int answer = CnstMsg_AskPaperFit(page, ctx, flags, v, ids, count);
  psmem_memfree(ids, __FILE__, __LINE__);
  return answer == 0 ? 4 : 3;
}
