/*
 * Brings a device mode into line with the printer's data block and builds the text that tells the
 * user what was changed. The device settings check looks at the paper first, then applies the
 * rules of the stored values again, then tests the user texts. These steps share one list of
 * changed item ids, from which the warning is made. Other entry points publish duplex and stapling
 * support and build a warning for paper that does not fit.
 */
#include "CnstDEV.h"

#include <cstring>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "CnsMkMsg.h"
#include "CnstHard.h"
#include "CnstUtil.h"
#include "DAccess.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "psmem.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

// An item that cannot be read counts as off, so a capability is published only when the block
// really holds a value other than 0.
bool Flag(void* printerData, WORD id) {
  WORD type = 0;
  INT size = 0;
  uint64_t v = 0;
  return TzDM_GetItem(id, nullptr, printerData, &type, &size, &v) == DMITEM_OK && v != 0;
}

bool Equals(void* printerData, WORD id, uint64_t wanted) {
  WORD type = 0;
  INT size = 0;
  uint64_t v = 0;
  return TzDM_GetItem(id, nullptr, printerData, &type, &size, &v) == DMITEM_OK && v == wanted;
}

bool Put(HANDLE printer, const WCHAR* name, BYTE value) {
  return SetPrinterDataExW(printer, u"DsDriver", name, REG_BINARY, &value, 1) == ERROR_SUCCESS;
}

}  // namespace

int CnstDEV_SetDsDriverCaps(HANDLE printer, void* printerData) {
  if (!printer || !printerData) return 0;
  const BYTE duplex = Flag(printerData, 4103) ? 1 : 0;
  // Stapling takes a stapling option (either kind) and the finisher that staples.
  const BYTE staple = (Flag(printerData, 4101) || Flag(printerData, 4116)) && Equals(printerData, 4622, 1) ? 1 : 0;
  // Both writes run before their results are joined; putting the calls into one && expression
  // would skip the second after a failed first.
  const bool a = Put(printer, u"printDuplexSupported", duplex);
  const bool b = Put(printer, u"printStaplingSupported", staple);
  return a && b ? 1 : 0;
}

namespace {

struct Stored {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
};

bool ReadItem(const CNSTCONTEXT* ctx, WORD id, Stored* s) {
  *s = Stored{};
  return TzDM_GetItem(id, ctx->devmode, ctx->printerData, &s->type, &s->size, &s->cell) == DMITEM_OK;
}

bool WriteItem(const CNSTCONTEXT* ctx, WORD id, WORD type, uint64_t value) {
  return CdmDdm_SetItem(id, ctx->devmode, ctx->printerData, -1, type, &value) == 1;
}

// The cell of a text item holds a pointer, not characters. Null and a text of length zero both
// count as empty.
bool TextEmpty(const Stored& s) {
  const WCHAR* t = nullptr;
  std::memcpy(&t, &s.cell, sizeof t);
  return !t || !*t;
}

// Item 8 := the data file's default paper; the item joins the list.
int ResetPaper(const CNSTCONTEXT* ctx, CNSTCHANGED* changed) {
  void* value = nullptr;
  WORD type = 0;
  if (DAccess_GetItemDefault(ctx->data->main, ctx->data->sub, 8, &value, &type) != DF_OK || !value) return 1;
  uint64_t cell = 0;
  // Only the bytes of the value's own type are copied, 2 when its width is unknown. The rest of
  // the cell stays zero, so no stray bytes reach the write below.
  std::memcpy(&cell, value, CnstUtil_TypeWidth(type) ? CnstUtil_TypeWidth(type) : 2);
  psmem_memfree(value, __FILE__, __LINE__);
  Stored now;
  // The item is read first because the default is written under the type the item has now.
  if (!ReadItem(ctx, 8, &now) || !WriteItem(ctx, 8, now.type, cell)) return 1;
  return CnstUtil_AddChanged(changed, 8);
}

// The actions of the value's definition record, as if just chosen.
int Reapply(HANDLE printer, const CNSTCONTEXT* ctx, WORD item, const Stored& value, CNSTCHANGED* changed) {
  CNSTCHECK k{printer, ctx->data, ctx->devmode, ctx->printerData, 2, item, value.type, nullptr, value.cell};
  // The pointer refers to the cell inside k itself, so it can be set only once k exists, and a
  // copy of k would still point here.
  k.value = &k.cell;
  void* record = nullptr;
  WORD kind = 0;
  const size_t width = CnstUtil_TypeWidth(value.type);
  // Text and types without a width cannot serve as a search key, so such items have no actions to
  // run and count as done.
  if (value.type == 6 || width == 0) return 0;
  // The record of item 12 is found by the item alone; the other items need the record whose value
  // equals the stored one.
  const WORD found = item == 12 ? DAccess_FindRecord(1, ctx->data->main, ctx->data->sub, item, nullptr, 0, &kind, &record)
                                : DAccess_FindRecord(1, ctx->data->main, ctx->data->sub, item, &value.cell, width, &kind,
                                                     &record);
  // A value without a record has no actions, which is no error, while a failed search is one.
  if (found == DF_NOTFOUND) return 0;
  if (found != DF_OK || !record) return 1;
  int rc = 0;
  if (kind == 13 || kind == 14) {
    const auto* choice = static_cast<const DREC_CHOICE*>(record);
    for (int list = 0; list < 2 && rc == 0; ++list) {
      WORD outInline[5] = {};
      // The ids go into the inline array of five unless the call puts another block in out. That
      // block is tracked, and the comparison after the loop decides whether there is one to free.
      WORD* out = outInline;
      WORD count = 0;
      rc = CnstUtil_EvalRuleList(&k, list == 0 ? 7 : 8, list == 0 ? &choice->listA : &choice->listB, CNST_APPLY,
                                 nullptr, &out, &count, outInline);
      if (rc == 3) rc = 0;  // a rule without settings writes nothing
      // Of the list's results only 2 counts as a failure here. The loop ends through rc rather
      // than a return, so that out and the record are still freed.
      for (WORD i = 0; rc == 0 && i < count; ++i)
        if (CnstUtil_AddChanged(changed, out[i]) == 2) rc = 1;
      if (out != outInline) psmem_memfree(out, __FILE__, __LINE__);
    }
  }
  DFree_ByKind(record, -1);
  return rc == 0 ? 0 : 1;
}

}  // namespace

int CnstDev_CheckPaper(int mode, HANDLE printer, const CNSTCONTEXT* ctx, CNSTCHANGED* changed) {
  if (!ctx || !changed) return 1;
  Stored paper;
  if (!ReadItem(ctx, 8, &paper)) return 1;
  const WORD id = static_cast<WORD>(paper.cell);
  const DWORD flags = TzFORM_GetFormFlags(printer, id);
  // With a mode other than 0, a form that is not built in is matched by its name. With mode 0 its
  // id is looked up like that of a built-in form.
  if (!(flags & FORM_BUILTIN) && mode != 0) {
    WCHAR* name = TzFORM_GetFormName(printer, id);
    if (!name) return 1;
    // A user form named like one of the model's papers takes that paper's id.
    TZPAPERREQUEST r{0, 0, 0, name};
    TZPAPERINFO p{};
    WORD st = 0;
    const int found = CdddFInf_FindPaper(ctx->data, 8, 3, &r, &p, &st);
    // The request points at the name, so it may be freed only after the search.
    psmem_memfree(name, __FILE__, __LINE__);
    if (found) {
      CdddFInf_FreePaperInfo(&p);
      // Item 8 is not put on the changed list here, so this swap of ids alone leads to no warning.
      return WriteItem(ctx, 8, 2, p.paperId) ? 0 : 1;
    }
    return ResetPaper(ctx, changed);
  }
  const SHORT key = static_cast<SHORT>(id);
  DWORD keyCell = 0;
  // The 2-byte key is placed in a zeroed 4-byte cell, since the search is given all 4 bytes.
  std::memcpy(&keyCell, &key, 2);
  void* record = nullptr;
  WORD kind = 0;
  const WORD rc = DAccess_FindRecord(0, ctx->data->main, ctx->data->sub, 8, &keyCell, sizeof keyCell, &kind, &record);
  if (record) DFree_ByKind(record, -1);
  // A status other than DF_OK, a failed search included, leads to the default paper.
  return rc == DF_OK ? 0 : ResetPaper(ctx, changed);
}

int CnstDev_CheckItems(HANDLE printer, const CNSTCONTEXT* ctx, CNSTCHANGED* changed) {
  if (!ctx || !changed) return 1;
  std::vector<WORD> items;
  for (WORD id = 4097; id <= 4128; ++id) items.push_back(id);
  for (WORD id = 4609; id <= 4677; ++id) items.push_back(id);
  for (WORD id : {8, 16, 13, 7, 12, 262, 265}) items.push_back(id);
  int status = 0;
  Stored orientation;
  bool switched = false;
  for (WORD id : items) {
    Stored v;
    // Each value is read just before its turn, so a change made by the rules of an earlier item is
    // seen by the later ones. Items that cannot be read are skipped.
    if (!ReadItem(ctx, id, &v)) continue;
    if (id == 7) {
      orientation = v;
      // The rules of item 7 run while the device mode holds the opposite orientation, so that
      // applying the stored value is a real change: a stored 2 is set to 1 for that time, any
      // other value to 2.
      const uint64_t other = CdmDdm_ValueToInt(v.type, &v.cell) == 2 ? 1 : 2;
      if (!WriteItem(ctx, 7, v.type, other)) {
        status = 1;
        break;
      }
      switched = true;
    }
    const int rc = Reapply(printer, ctx, id, v, changed);
    if (id == 7) {
      // The stored orientation goes back before rc is tested; otherwise a failed rule would leave
      // the flipped value in the device mode.
      if (!WriteItem(ctx, 7, orientation.type, orientation.cell)) {
        status = 1;
        break;
      }
      switched = false;
    }
    if (rc != 0) {
      status = 1;
      break;
    }
  }
  // The flag is still set here only when putting the orientation back failed inside the loop, so
  // this is a second try.
  if (switched && !WriteItem(ctx, 7, orientation.type, orientation.cell)) return 1;
  // The layout items follow the orientation and side value.
  Stored side, orient, code;
  // This part runs even after a failure in the loop, which is kept in status and reported at the
  // end.
  if (!ReadItem(ctx, 295, &side) || !ReadItem(ctx, 7, &orient)) return 1;
  LAYOUTKEY key{static_cast<WORD>(CdmDdm_ValueToInt(orient.type, &orient.cell)),
                static_cast<WORD>(CdmDdm_ValueToInt(side.type, &side.cell)), 0, 0};
  // Each pair names the item that supplies the layout code and the item derived from it: 325,
  // together with orientation and side, decides 267. Only the code in the key changes from step to
  // step.
  struct Step {
    WORD codeItem, target;
  } steps[] = {{325, 267}, {326, 320}, {344, 341}};
  for (const Step& s : steps) {
    Stored stored;
    if (!ReadItem(ctx, s.codeItem, &code) || !ReadItem(ctx, s.target, &stored)) return 1;
    key.code = static_cast<WORD>(CdmDdm_ValueToInt(code.type, &code.cell));
    WORD derived = 0;
    const int rc = s.target == 267 ? Layout_DeriveItem267(&key, &derived)
                                   : Layout_DeriveOrderItem(s.target, &key, &derived);
    if (rc != 0) return 1;
    // A target that already holds the derived value is neither written nor listed, so settings
    // that agree cause no warning.
    if (CdmDdm_ValueToInt(stored.type, &stored.cell) == derived) continue;
    if (!WriteItem(ctx, s.target, stored.type, derived) || CnstUtil_AddChanged(changed, s.target) != 0) return 1;
  }
  return status == 1 ? 1 : 0;
}

int CnstDev_CheckDeviceSettings(int mode, HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode,
                                void* printerData, int stringId, WCHAR** text) {
  if (!resources || !printer || !data || !devmode || !printerData || !text) return 1;
  const CNSTCONTEXT ctx{printer, data, devmode, printerData};
  CNSTCHANGED changed;
  CnstUtil_InitChanged(&changed);
  int result = 1;
  // The steps sit in a lambda so that each early return still reaches the release of the list
  // below. The result stays 1 until a path sets 3 or 4.
  [&]() {
    if (CnstDev_CheckPaper(mode, printer, &ctx, &changed) == 1 || CnstDev_CheckItems(printer, &ctx, &changed) == 1)
      return;
    // Item 334 needs its texts: a user name (435 or 461) and a job text.
    Stored a, b, job;
    const bool readA = ReadItem(&ctx, 435, &a), readB = ReadItem(&ctx, 461, &b);
    // One readable name item is enough; the other then counts as empty in the test below.
    if (!readA && !readB) return;
    const WORD jobItem = tzLib_HasModelCap(data->main, 0x200000) ? 483 : 476;
    if (!ReadItem(&ctx, jobItem, &job)) return;
    const bool namesEmpty = (!readA || TextEmpty(a)) && (!readB || TextEmpty(b));
    if (namesEmpty || TextEmpty(job)) {
      Stored hold;
      if (!ReadItem(&ctx, 334, &hold)) return;
      // Item 334 is switched off and listed only when its low byte is 1, so a setting that is
      // already off adds nothing to the warning.
      if ((hold.cell & 0xFF) == 1) {
        if (!WriteItem(&ctx, 334, hold.type, 0) || CnstUtil_AddChanged(&changed, 334) != 0) return;
      }
    }
    if (changed.count == 0) {
      result = 3;
      return;
    }
    WCHAR* made = CnsMkMsg_BuildItemList(resources, &ctx, stringId, changed.ids, changed.count);
    if (!made) return;
    *text = made;
    result = 4;
  }();
  CnstUtil_FreeChanged(&changed);
  return result;
}

int CnstDev_BuildPaperFitWarning(HMODULE resources, HANDLE printer, CDDDFINFO* data, void* devmode,
                                 void* printerData, WCHAR** text) {
  if (!resources || !printer || !data || !devmode || !printerData || !text) return 1;
  *text = nullptr;
  const CNSTCONTEXT ctx{printer, data, devmode, printerData};
  WORD* ids = nullptr;
  const int outcome = CnstHard_EvaluatePaperFit(&ctx, 0, &ids);
  if (outcome == 0) return 12;
  // The evaluation may have set a list even for an outcome not expected here, so it is freed
  // before the failure is returned.
  if (outcome != 13 && outcome != 14) {
    if (ids) psmem_memfree(ids, __FILE__, __LINE__);
    return 1;
  }
  // The list ends with a zero id, which is not counted: {8, 12, 0} gives 2.
  int count = 0;
  while (ids[count]) ++count;
  WCHAR* made = CnsMkMsg_BuildPaperFitText(resources, &ctx, outcome == 13 ? 0x13 : 0x12, nullptr, ids, count);
  psmem_memfree(ids, __FILE__, __LINE__);
  if (!made) return 1;
  // 1024 bytes hold 512 characters, so at most 511 are copied. The end needs no write, because the
  // allocator fills the block with zeros.
  auto* out = static_cast<WCHAR*>(psmem_memalloc(1024, __FILE__, __LINE__));
  if (!out) {
    psmem_memfree(made, __FILE__, __LINE__);
    return 1;
  }
  size_t n = 0;
  while (made[n] && n < 511) ++n;
  std::memcpy(out, made, n * sizeof(WCHAR));
  psmem_memfree(made, __FILE__, __LINE__);
  *text = out;
  return 11;
}
