/*
 * Builds the message texts shown when a setting conflicts with others, is out of range or causes
 * further changes. Each builder gathers names and values of items from the data file and the
 * current settings, composes them into lines with resource strings, and puts the lines into a
 * final resource string. Names and lines live in fixed buffers and are cut to fit, whereas a final
 * resource text that is too long is refused. A listed array of item ids passes through the listing
 * steps so that an item appears once per list. Builders return a new psmem text that the caller
 * must free, or null.
 */
#include "CnsMkMsg.h"

#include <cstdio>
#include <cstring>

#include "DAccess.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "psmem.h"

namespace {

// Size in characters, terminator included, of a message whose caller gives no limit.
// CnsMkMsg_FormatResource refuses a text that reaches limit - 1, so the longest message is 1022
// characters.
constexpr int kDefaultLimit = 1024;

bool IsHigh(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

size_t Length(const WCHAR* t) {
  size_t n = 0;
  while (t && t[n]) ++n;
  return n;
}

// n characters of src, less one when they would end on the first half of a pair.
size_t WholeChars(const WCHAR* src, size_t n) {
  // Only a real cut matters: if src ends at n, nothing was split. For "A" followed by a pair, n =
  // 2 would end on the pair's first half and becomes 1.
  if (n && src[n] && IsHigh(src[n - 1])) --n;
  return n;
}

// Fills "%s" placeholders in order into out (cap characters); false when the
// text does not fit, which leaves out cut at a character boundary.
bool Compose(const WCHAR* fmt, size_t fmtLen, std::initializer_list<const WCHAR*> args, WCHAR* out, size_t cap) {
  // cap must be at least 1, because the room is computed as cap - 1 - len without a sign.
  size_t len = 0;
  bool fits = true;
  auto put = [&](const WCHAR* s, size_t n) {
    // After the first piece that did not fit nothing more is added, or a later short piece would
    // follow directly on the cut one.
    if (!fits) return;
    const size_t room = cap - 1 - len;
    if (n > room) {
      fits = false;
      n = room;
      if (n && IsHigh(s[n - 1])) --n;
    }
    std::memcpy(out + len, s, n * sizeof(WCHAR));
    len += n;
  };
  auto arg = args.begin();
  for (size_t i = 0; i < fmtLen; ++i) {
    // "%%" gives one percent sign, and any other use of "%" is copied as it stands. Arguments are
    // inserted without being scanned, so a percent sign in a name has no effect.
    if (fmt[i] == u'%' && i + 1 < fmtLen && (fmt[i + 1] == u's' || fmt[i + 1] == u'%')) {
      if (fmt[++i] == u'%') {
        put(fmt + i, 1);
      } else {
        // A null argument, or a placeholder beyond the last argument, becomes an empty text.
        const WCHAR* a = arg != args.end() && *arg ? *arg : u"";
        if (arg != args.end()) ++arg;
        put(a, Length(a));
      }
    } else {
      put(fmt + i, 1);
    }
  }
  out[len] = 0;
  return fits;
}

// The resource string of id (no copy): its characters and length.
bool ResourceText(HMODULE res, UINT id, const WCHAR** text, size_t* n) {
  const WCHAR* p = nullptr;
  // With a buffer size of 0 LoadStringW stores a pointer to the string inside the module's
  // resources. That string is read-only and need not end in a NUL, which is why its length travels
  // with it.
  const int got = LoadStringW(res, id, reinterpret_cast<WCHAR*>(&p), 0);
  if (got <= 0 || !p) return false;
  *text = p;
  *n = static_cast<size_t>(got);
  return true;
}

// A line or name composed from a format string: cut to the buffer, never refused.
int ComposeCut(HMODULE res, UINT id, WCHAR* out, size_t cap, std::initializer_list<const WCHAR*> args) {
  const WCHAR* fmt = nullptr;
  size_t n = 0;
  // This is the only failure, and it leaves out untouched, so callers empty the buffer beforehand.
  if (!ResourceText(res, id, &fmt, &n)) return 0;
  Compose(fmt, WholeChars(fmt, n < CNSMSG_LINE_CHARS - 1 ? n : CNSMSG_LINE_CHARS - 1), args, out, cap);
  return 1;
}

void Append(WCHAR* out, size_t cap, const WCHAR* tail) {
  const size_t len = Length(out);
  if (len + 1 < cap) CnsMkMsg_CopyCut(out + len, cap - len, tail);
}

// A value of type 6 addresses the text's pointer.
const WCHAR* TextOf(const void* value) {
  const WCHAR* text = nullptr;
  if (value) std::memcpy(&text, value, sizeof text);
  return text;
}

// The current value of an item (for type 6 the cell holds the text's pointer).
bool CurrentValue(const CNSTCONTEXT* ctx, WORD item, WORD* type, uint64_t* cell, const void** value) {
  *cell = 0;
  INT size = 0;
  // *value will point at the caller's cell, so the cell has to live as long as the value is used.
  if (TzDM_GetItem(item, ctx->devmode, ctx->printerData, type, &size, cell) != DMITEM_OK) return false;
  // A missing text is replaced by a pointer to a static empty one, so users of the value need no
  // null test for it.
  if (*type == 6 && !TextOf(cell)) {
    static const WCHAR* const empty = u"";
    std::memcpy(cell, &empty, sizeof empty);
  }
  *value = cell;
  return true;
}

// The type decides about the sign: the bytes FF FF are -1 as type 2 and 65535 as type 3. Texts and
// unknown types give 0.
long long ToInt(WORD type, const void* value) {
  switch (type) {
    case 2: { int16_t v; std::memcpy(&v, value, 2); return v; }
    case 3: { uint16_t v; std::memcpy(&v, value, 2); return v; }
    case 4: case 10: { int32_t v; std::memcpy(&v, value, 4); return v; }
    case 1: case 5: { uint32_t v; std::memcpy(&v, value, 4); return v; }
    case 8: { uint8_t v; std::memcpy(&v, value, 1); return v; }
    default: return 0;
  }
}

// A value stored in the data file (its own type and size) as a value of
// the item's type; false when it cannot be one.
bool EntryValue(WORD itemType, const DENT_ATTRVALUE& e, uint64_t* cell, const void** value) {
  *cell = 0;
  if (!e.value || !e.valueSize) return false;
  if (itemType == 6) {
    if (e.valueType != 6) return false;
    // The cell gets the pointer to the entry's own text, not a copy, so the record must not be
    // freed before the value has been used.
    std::memcpy(cell, &e.value, sizeof e.value);
    *value = cell;
    return true;
  }
  if (!CnstUtil_TypeWidth(itemType)) return false;
  long long v = 0;
  const auto* b = static_cast<const BYTE*>(e.value);
  // The number is widened by the entry's own type and size first, since the data file may store an
  // item's value in fewer bytes than the item has.
  switch (e.valueSize) {
    case 1: v = b[0]; break;
    case 2: {
      uint16_t u;
      std::memcpy(&u, b, 2);
      v = e.valueType == 2 ? static_cast<int16_t>(u) : u;
      break;
    }
    case 4: {
      uint32_t u;
      std::memcpy(&u, b, 4);
      v = e.valueType == 4 || e.valueType == 10 ? static_cast<int32_t>(u) : static_cast<long long>(u);
      break;
    }
    default: return false;
  }
  // On the little-endian platform the low bytes of v come first, so a stored byte 5 becomes 05 00
  // 00 00 for a four-byte item.
  std::memcpy(cell, &v, CnstUtil_TypeWidth(itemType));
  *value = cell;
  return true;
}

// A name from the data file: the item's, or that of its choice for value.
bool DataName(const CNSTCONTEXT* ctx, WORD item, WORD type, const void* value, WCHAR* out) {
  size_t keySize = 0;
  // For a text the lookup key is the text itself, not the cell with its address; for a number it
  // is the value's bytes. Without a value the key stays null and the lookup gives the item's own
  // name.
  const void* key = value && type == 6 ? static_cast<const void*>(TextOf(value)) : value;
  if (key) keySize = type == 6 ? DAccess_TextKeySize(static_cast<const WCHAR*>(key)) : CnstUtil_TypeWidth(type);
  if (key && !keySize) return false;
  if (value && !key) return false;
  WCHAR* name = nullptr;
  if (DAccess_GetRecordName(ctx->data->main, ctx->data->sub, item, key, keySize, &name) != DF_OK || !name)
    return false;
  // Only the first line names it.
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'\n' || *p == u'\r') {
      *p = 0;
      break;
    }
  CnsMkMsg_CopyCut(out, CNSMSG_NAME_CHARS, name);
  psmem_memfree(name, __FILE__, __LINE__);
  return true;
}

// Width and height of a custom paper: string 703, each in whole millimetres.
void PaperSizeText(HMODULE res, const CNSTCONTEXT* ctx, WORD slot, WCHAR* out) {
  out[0] = 0;
  WORD type = 0;
  uint64_t w = 0, h = 0;
  const void* wv = nullptr;
  const void* hv = nullptr;
  // Each custom paper slot has its own items: slot 2 has its width in 5409, its height in 5419 and
  // its name in 5429. On any failure out stays empty and the paper is shown without a size.
  if (!CurrentValue(ctx, static_cast<WORD>(5407 + slot), &type, &w, &wv) || type == 6) return;
  WCHAR width[CNSMSG_NAME_CHARS], height[CNSMSG_NAME_CHARS];
  if (!CnsMkMsg_FormatNumber(1, width, 10, type, wv)) return;
  if (!CurrentValue(ctx, static_cast<WORD>(5417 + slot), &type, &h, &hv) || type == 6) return;
  if (!CnsMkMsg_FormatNumber(1, height, 10, type, hv)) return;
  ComposeCut(res, 703, out, CNSMSG_NAME_CHARS, {width, height});
}

// The size bounds of a source's or medium's value (record kind 5 or 6): string 704.
void CustomSizeText(HMODULE res, const CNSTCONTEXT* ctx, WORD kind, WORD key, WCHAR* out) {
  out[0] = 0;
  CNSTCHECK k{};
  k.printer = ctx->printer;
  k.data = ctx->data;
  k.devmode = ctx->devmode;
  k.printerData = ctx->printerData;
  DENT_PAIR min{}, max{};
  // A value without a size range simply leaves the text empty; callers append it either way.
  if (!CnstUtil_GetSizeRange(&k, kind, key, &min, &max)) return;
  const WORD bounds[4] = {min.x, min.y, max.x, max.y};
  WCHAR b[4][16];
  for (int i = 0; i < 4; ++i) CnsMkMsg_FormatNumber(1, b[i], 10, 3, &bounds[i]);
  // Width from and to, then length from and to.
  ComposeCut(res, 704, out, CNSMSG_NAME_CHARS, {b[0], b[2], b[1], b[3]});
}

// Names of the items that a conflict's mention bits stand for, bit by bit.
constexpr WORD kMentioned[12] = {8, 262, 13, 265, 389, 266, 410, 411, 407, 408, 409, 333};

// A record of list 1 (kind 7), or null.
DREC_ATTRLIST* LoadAction(const CNSTCONTEXT* ctx, WORD id) {
  void* rec = nullptr;
  if (DAccess_LoadRecord(0, ctx->data->main, ctx->data->sub, 7, id, 0, &rec) != DF_OK) return nullptr;
  return static_cast<DREC_ATTRLIST*>(rec);
}

WORD RecordType(const DREC_ATTRLIST* r) { return r->attribute & CNST_SEVERITY_MASK; }

bool Usable(HMODULE res, const CNSTCONTEXT* ctx) { return res && ctx && ctx->data && ctx->data->main; }

// A new tracked text holding a copy of t (at most limit - 1 characters).
WCHAR* NewText(const WCHAR* t, size_t limit) {
  auto* out = static_cast<WCHAR*>(psmem_memalloc(limit * sizeof(WCHAR), __FILE__, __LINE__));
  if (out) CnsMkMsg_CopyCut(out, limit, t);
  return out;
}

// The changed item's name and, when a value is given, the value's text.
bool NameAndValue(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, WCHAR* name, WCHAR* value) {
  // Without a value this still succeeds and leaves value empty; the builders then choose a
  // resource string that has no placeholder for it.
  value[0] = 0;
  if (!CnsMkMsg_ItemValueText(0, res, ctx, name, changed->id, nullptr)) return false;
  return !changed->value || CnsMkMsg_ItemValueText(0, res, ctx, value, changed->id, changed->value);
}

// Reason lines: what holds the conflict, then the proposal's line, then the
// items the conflict mentions.
bool ReasonLines(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const CNSTCONFLICT* c,
                 const WCHAR* proposalLine, WCHAR* reasons) {
  // Shared by both listing steps below, so an item already given as a condition is not repeated as
  // a mentioned one.
  WORD listed[CNSMSG_LISTED] = {};
  int lines = 0;
  reasons[0] = 0;
  // When the conflict mentions items, the lines are made with detail, which adds size bounds to
  // sources and media.
  if (c->countA && !CnsMkMsg_ListConditionSettings(c->mention != 0, res, ctx, changed, c->a, c->countA, listed,
                                                   reasons, &lines))
    return false;
  if (proposalLine && *proposalLine) CnsMkMsg_AppendLine(reasons, CNSMSG_LIST_CHARS, proposalLine);
  return !c->mention || CnsMkMsg_ListMentionedItems(res, ctx, changed->id, c->mention, listed, reasons, &lines);
}

}  // namespace

void CnsMkMsg_CopyCut(WCHAR* out, size_t cap, const WCHAR* src) {
  if (!out || !cap) return;
  size_t n = 0;
  while (src && src[n] && n + 1 < cap) ++n;
  // A null src gives an empty text. memmove allows src to lie in the same buffer as out.
  n = src ? WholeChars(src, n) : 0;
  if (n) std::memmove(out, src, n * sizeof(WCHAR));
  out[n] = 0;
}

// No separator is put between lines, so each line has to bring its own break. False means that
// nothing was added; a line that fits only in part is cut and still counts.
bool CnsMkMsg_AppendLine(WCHAR* list, size_t cap, const WCHAR* line) {
  const size_t len = Length(list);
  if (len + 1 >= cap || !line || !*line) return false;
  CnsMkMsg_CopyCut(list + len, cap - len, line);
  return list[len] != 0;
}

// *out is null unless the call succeeds, which lets the builders ignore the result and return the
// text pointer directly.
int CnsMkMsg_FormatResource(HMODULE res, WCHAR** out, int limit, UINT id, std::initializer_list<const WCHAR*> args) {
  if (!out) return 0;
  *out = nullptr;
  if (limit <= 0) limit = kDefaultLimit;
  const WCHAR* fmt = nullptr;
  size_t n = 0;
  if (!ResourceText(res, id, &fmt, &n)) return 0;
  const size_t cap = static_cast<size_t>(limit);
  if (n > cap - 1) n = WholeChars(fmt, cap - 1);
  auto* text = static_cast<WCHAR*>(psmem_memalloc(cap * sizeof(WCHAR), __FILE__, __LINE__));
  if (!text) return 0;
  // A text that reaches the limit is no message: it would be cut.
  if (!Compose(fmt, n, args, text, cap) || Length(text) >= cap - 1) {
    psmem_memfree(text, __FILE__, __LINE__);
    return 0;
  }
  *out = text;
  return 1;
}

// out must hold CNSMSG_NAME_CHARS characters. Placeholders are not filled in; the terminator is
// added here because the resource string has none to rely on.
int CnsMkMsg_LoadString(HMODULE res, UINT id, WCHAR* out) {
  const WCHAR* t = nullptr;
  size_t n = 0;
  if (!out) return 0;
  out[0] = 0;
  if (!ResourceText(res, id, &t, &n)) return 0;
  n = n < CNSMSG_NAME_CHARS - 1 ? n : WholeChars(t, CNSMSG_NAME_CHARS - 1);
  std::memcpy(out, t, n * sizeof(WCHAR));
  out[n] = 0;
  return 1;
}

int CnsMkMsg_IsNeverListed(WORD item) { return item == 346 || item == 348 || item == 5404; }

int CnsMkMsg_FormatNumber(int whole, WCHAR* out, long divisor, WORD type, const void* value) {
  return CnstUtil_FormatItemValue(whole, out, CNSMSG_NAME_CHARS, divisor, type, value);
}

int CnsMkMsg_FormatRangeNumber(int twoPlaces, WCHAR* out, long divisor, WORD type, const void* value) {
  // Undivided values and texts need no decimal places and go to the general formatter.
  if (divisor <= 1 || type == 6) return CnstUtil_FormatItemValue(0, out, CNSMSG_NAME_CHARS, divisor, type, value);
  if (!out || !value || !CnstUtil_TypeWidth(type) || type == 1) return 0;
  const long long v = ToInt(type, value);
  // The sign is split off because the quotient alone would lose it: -5 with divisor 10 has m / d =
  // 0 and prints as "-0.5". Subtracting from an unsigned 0 gives the magnitude without a signed
  // overflow.
  const unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  const unsigned long long d = static_cast<unsigned long long>(divisor);
  char buf[48];
  // A negative bound keeps its sign.
  std::snprintf(buf, sizeof buf, twoPlaces ? "%s%llu.%02llu" : "%s%llu.%llu", v < 0 ? "-" : "", m / d, m % d);
  size_t i = 0;
  for (; buf[i] && i + 1 < CNSMSG_NAME_CHARS; ++i) out[i] = static_cast<WCHAR>(buf[i]);
  out[i] = 0;
  return 1;
}

// With a null value the result is the item's name, otherwise the text of that value. The special
// items are tested first and what remains is looked up in the data file. out must hold
// CNSMSG_NAME_CHARS characters and is empty or incomplete when 0 is returned.
int CnsMkMsg_ItemValueText(int detail, HMODULE res, const CNSTCONTEXT* ctx, WCHAR* out, WORD item, const void* value) {
  if (!out) return 0;
  out[0] = 0;
  if (!Usable(res, ctx)) return 0;
  // Their names depend on how item 413 lays the page out.
  if (item == 353 || item == 354) {
    WORD t413 = 0;
    uint64_t c413 = 0;
    const void* v413 = nullptr;
    if (!CurrentValue(ctx, 413, &t413, &c413, &v413) || t413 == 6) return 0;
    const long long layout = ToInt(t413, v413);
    // For layout 2 item 353 gets string 5201 and item 354 gets 5202. value plays no part, so both
    // calls for a line give the same text.
    const UINT id = item == 353 ? (layout <= 1 ? 5200 : 5201) : (layout == 0 || layout == 2 ? 5202 : 5203);
    return CnsMkMsg_LoadString(res, id, out);
  }
  if (!value) {
    WORD type = 0;
    if (!DataName(ctx, item, type, nullptr, out)) return 0;
    if (item == 327 || item == 328) {
      WCHAR suffix[CNSMSG_NAME_CHARS];
      if (CnsMkMsg_LoadString(res, 305, suffix)) Append(out, CNSMSG_NAME_CHARS, suffix);
    }
    return 1;
  }
  WORD type = 0;
  uint64_t cell = 0;
  const void* current = nullptr;
  // Read only to learn the item's type. The caller's value is then interpreted by that type and so
  // must have it.
  if (!CurrentValue(ctx, item, &type, &cell, &current)) return 0;
  // These items are plain numbers without named choices; 268 and 269 are divided by 10.
  if (item == 12 || item == 263 || item == 268 || item == 269 || (item >= 274 && item <= 285) || item == 480)
    return CnsMkMsg_FormatNumber(0, out, item == 268 || item == 269 ? 10 : 1, type, value);
  if (item == 4617) {
    const WCHAR* text = type == 6 ? TextOf(value) : nullptr;
    if (!text) return 0;
    // An empty text would leave a blank in the message, so string 306 stands in for it.
    if (!*text) return CnsMkMsg_LoadString(res, 306, out);
    CnsMkMsg_CopyCut(out, CNSMSG_NAME_CHARS, text);
    return 1;
  }
  const long long v = type == 6 ? 0 : ToInt(type, value);
  WCHAR tail[CNSMSG_NAME_CHARS];
  tail[0] = 0;
  // The values 267 and 305 of item 262 are not tested as paper ids but named from the data file
  // like other choices.
  if ((item == 8 || (item == 262 && v != 267 && v != 305)) && tzLib_IsCustomPaperId(static_cast<WORD>(v))) {
    // A custom paper goes by the name the user gave its slot, with its size.
    const WORD slot = tzLib_GetCustomPaperIndex(static_cast<WORD>(v));
    if (slot == 0xFFFF) return 0;
    WORD nameType = 0;
    uint64_t nameCell = 0;
    const void* name = nullptr;
    if (!CurrentValue(ctx, static_cast<WORD>(5427 + slot), &nameType, &nameCell, &name) || nameType != 6) return 0;
    CnsMkMsg_CopyCut(out, CNSMSG_NAME_CHARS, TextOf(name));
    PaperSizeText(res, ctx, slot, tail);
    Append(out, CNSMSG_NAME_CHARS, tail);
    return 1;
  }
  if (!DataName(ctx, item, type, value, out)) return 0;
  // These sources and media can carry size bounds, which are added only when detail is asked for.
  // Item 266 is looked up as record kind 6, the others as kind 5.
  const bool bounded = (item == 13 && v != 15) || (item == 265 && v != 258) || item == 389 || item == 266;
  if (bounded && detail) {
    CustomSizeText(res, ctx, item == 266 ? 6 : 5, static_cast<WORD>(v), tail);
    Append(out, CNSMSG_NAME_CHARS, tail);
  }
  return 1;
}

// out must hold CNSMSG_LINE_CHARS characters. value must not be null, or the line would show the
// item's name twice.
int CnsMkMsg_ItemLine(int detail, HMODULE res, const CNSTCONTEXT* ctx, WCHAR* out, WORD item, const void* value) {
  if (!out) return 0;
  out[0] = 0;
  WCHAR name[CNSMSG_NAME_CHARS], text[CNSMSG_NAME_CHARS];
  if (!CnsMkMsg_ItemValueText(detail, res, ctx, name, item, nullptr) ||
      !CnsMkMsg_ItemValueText(detail, res, ctx, text, item, value))
    return 0;
  return ComposeCut(res, 706, out, CNSMSG_LINE_CHARS, {name, text});
}

namespace {

// Adds item `id` with its current value as a line of `list` and marks it
// listed; false when the value or its text cannot be had.
bool ListCurrentValue(int detail, HMODULE res, const CNSTCONTEXT* ctx, WORD id, WORD* listed, WCHAR* list,
                      int* lines) {
  // Value and line are made before anything is stored, so a failure leaves the list, the listed
  // ids and the count as they were.
  WORD type = 0;
  uint64_t cell = 0;
  const void* value = nullptr;
  WCHAR line[CNSMSG_LINE_CHARS];
  if (!CurrentValue(ctx, id, &type, &cell, &value) || !CnsMkMsg_ItemLine(detail, res, ctx, line, id, value))
    return false;
  CnsMkMsg_AppendLine(list, CNSMSG_LIST_CHARS, line);
  CnstUtil_AddIdToList(id, listed, CNSMSG_LISTED);
  ++*lines;
  return true;
}

}  // namespace

int CnsMkMsg_ListItemSettings(HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count, WORD* listed,
                              WCHAR* list, int* lines) {
  if (!ids || !listed || !list || !lines || !Usable(res, ctx)) return 0;
  int added = 0;
  // A count of 0 means that ids ends with a 0 entry; otherwise exactly count entries are read.
  for (int i = 0; count ? i < count : ids[i] != 0; ++i) {
    const WORD id = ids[i];
    if (CnsMkMsg_IsNeverListed(id) || CnstUtil_IsIdInList(id, listed)) continue;
    if (!ListCurrentValue(0, res, ctx, id, listed, list, lines)) return 0;
    ++added;
  }
  // Nothing added is reported as 0, so the builders that use this return no message rather than
  // one with an empty list. The record and condition lists return 1 in that case.
  return added ? 1 : 0;
}

int CnsMkMsg_ListRecordSettings(int detail, HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count,
                                WORD* listed, WCHAR* list, int* lines) {
  // Lists what the records would set, not what is set now: the values come from each record's
  // list517. With a count of 0 the list stays empty and the result is 1.
  if (!ids || !listed || !list || !lines || !Usable(res, ctx)) return 0;
  for (int i = 0; i < count; ++i) {
    DREC_ATTRLIST* r = LoadAction(ctx, ids[i]);
    if (!r) return 0;
    const auto* settings = static_cast<const DENT_ATTRVALUE*>(r->list517.items);
    bool ok = true;
    for (WORD s = 0; ok && settings && s < r->list517.count; ++s) {
      const WORD id = settings[s].a;
      if (CnsMkMsg_IsNeverListed(id) || CnstUtil_IsIdInList(id, listed)) continue;
      WORD type = 0;
      uint64_t current = 0, cell = 0;
      const void* now = nullptr;
      const void* value = nullptr;
      WCHAR line[CNSMSG_LINE_CHARS];
      // The current value is needed just for the item's type, into which the record's value is
      // converted. The line has to be complete before the record is freed, because a text value
      // still points into it.
      ok = CurrentValue(ctx, id, &type, &current, &now) && EntryValue(type, settings[s], &cell, &value) &&
           CnsMkMsg_ItemLine(detail, res, ctx, line, id, value);
      if (!ok) break;
      CnsMkMsg_AppendLine(list, CNSMSG_LIST_CHARS, line);
      CnstUtil_AddIdToList(id, listed, CNSMSG_LISTED);
      ++*lines;
    }
    DFree_AttrList(r);
    if (!ok) return 0;
  }
  return 1;
}

int CnsMkMsg_ListConditionSettings(int detail, HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                   const WORD* ids, int count, WORD* listed, WCHAR* list, int* lines) {
  if (!ids || !listed || !list || !lines || !changed || !Usable(res, ctx)) return 0;
  for (int r = 0; r < count; ++r) {
    DREC_ATTRLIST* rec = LoadAction(ctx, ids[r]);
    if (!rec) return 0;
    const auto* e = static_cast<const DENT_ATTRVALUE2*>(rec->list521.items);
    // Conditions of a record of type 4 are not evaluated and give no reasons.
    const int n = e && RecordType(rec) != 4 ? rec->list521.count : 0;
    bool ok = true;
    // b is the first entry of the group being tested, i the entry under test. The field d tells
    // how an entry is joined to the next: CNST_OR offers an alternative, 1 demands a further term,
    // 3 or 4 ends the group.
    int b = 0, i = 0;
    while (ok && i < n) {
      const int holds = CnstUtil_TestCondition(ctx, changed, &e[i]);
      // A condition that cannot be decided fails the whole list, since the reasons would be
      // incomplete.
      if (holds == 2) {
        ok = false;
        break;
      }
      if (holds) {
        // One alternative that holds is enough, so the rest of its run is skipped. Take entries
        // with d = CNST_OR, 1 and 3: if entry 0 fails and entry 1 holds, j = 1 leads on to entry 2
        // with b still 0. If that holds too, the group is complete and entries 0 to 2 are listed.
        int j = i;
        while (e[j].d == CNST_OR && j + 1 < n) ++j;
        if (e[j].d != 1) {
          // The group holds: each item it names is a reason.
          for (int m = b; ok && m <= j; ++m) {
            const WORD id = e[m].a;
            // The changed item is left out because the message names it already.
            if (e[m].b == 9 || id == changed->id || CnsMkMsg_IsNeverListed(id) || CnstUtil_IsIdInList(id, listed))
              continue;
            WORD type = 0;
            uint64_t cell = 0;
            const void* value = nullptr;
            WCHAR line[CNSMSG_LINE_CHARS];
            ok = CurrentValue(ctx, id, &type, &cell, &value) && CnsMkMsg_ItemLine(detail, res, ctx, line, id, value);
            if (!ok) break;
            CnsMkMsg_AppendLine(list, CNSMSG_LIST_CHARS, line);
            CnstUtil_AddIdToList(id, listed, CNSMSG_LISTED);
            ++*lines;
          }
          b = j + 1;
        }
        i = j + 1;
      } else if (e[i].d != CNST_OR) {
        // The group fails: on after its end.
        int j = i;
        while (j < n && e[j].d != 3 && e[j].d != 4) ++j;
        b = i = j + 1;
      } else {
        ++i;
      }
    }
    // Reached on success and failure alike, because the loops above leave by break or by ok and do
    // not return.
    DFree_AttrList(rec);
    if (!ok) return 0;
  }
  return 1;
}

int CnsMkMsg_ListMentionedItems(HMODULE res, const CNSTCONTEXT* ctx, WORD changed, DWORD mention, WORD* listed,
                                WCHAR* list, int* lines) {
  if (!listed || !list || !lines || !Usable(res, ctx)) return 0;
  for (int bit = 0; bit < 12; ++bit) {
    const WORD id = kMentioned[bit];
    // A mention of 0x5 has bits 0 and 2 set and so adds items 8 and 13, unless they are the
    // changed item or already listed.
    if (!(mention & (1u << bit)) || id == changed || CnstUtil_IsIdInList(id, listed)) continue;
    if (!ListCurrentValue(1, res, ctx, id, listed, list, lines)) return 0;
  }
  return 1;
}

// The same records serve twice: their conditions that hold now become the reasons, and for a
// question their settings become the proposed changes. proposal, if given, must have an entry 0
// for the reasons, and for a question an entry 1 for the changes.
WCHAR* CnsMkMsg_BuildConflictText(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* c, int question, const WCHAR* const* proposal) {
  if (!changed || !c || !Usable(res, ctx)) return nullptr;
  WCHAR name[CNSMSG_NAME_CHARS], value[CNSMSG_NAME_CHARS], reasons[CNSMSG_LIST_CHARS];
  if (!NameAndValue(res, ctx, changed, name, value) ||
      !ReasonLines(res, ctx, changed, c, proposal ? proposal[0] : nullptr, reasons))
    return nullptr;
  WCHAR* text = nullptr;
  if (!question) {
    // Placeholders are filled by position, so a message without a value needs its own string; an
    // empty argument would leave a gap in the sentence.
    if (changed->value)
      CnsMkMsg_FormatResource(res, &text, 0, 701, {name, value, reasons});
    else
      CnsMkMsg_FormatResource(res, &text, 0, 724, {name, reasons});
    return text;
  }
  WCHAR changes[CNSMSG_LIST_CHARS];
  changes[0] = 0;
  // A fresh list of ids, because an item named as a reason may also be among the changes.
  WORD listed[CNSMSG_LISTED] = {};
  int lines = 0;
  if (!CnsMkMsg_ListRecordSettings(0, res, ctx, c->a, c->countA, listed, changes, &lines)) return nullptr;
  if (proposal && proposal[1] && *proposal[1]) CnsMkMsg_AppendLine(changes, CNSMSG_LIST_CHARS, proposal[1]);
  if (changed->value)
    CnsMkMsg_FormatResource(res, &text, 0, 705, {name, value, reasons, changes});
  else
    CnsMkMsg_FormatResource(res, &text, 0, 725, {name, reasons, changes});
  return text;
}

WCHAR* CnsMkMsg_BuildChangeNotice(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* c) {
  if (!changed || !c || !Usable(res, ctx)) return nullptr;
  WCHAR name[CNSMSG_NAME_CHARS], value[CNSMSG_NAME_CHARS], changes[CNSMSG_LIST_CHARS], paper[CNSMSG_NAME_CHARS];
  if (!NameAndValue(res, ctx, changed, name, value)) return nullptr;
  changes[0] = paper[0] = 0;
  WORD listed[CNSMSG_LISTED] = {};
  int lines = 0;
  if (!CnsMkMsg_ListRecordSettings(0, res, ctx, c->a, c->countA, listed, changes, &lines)) return nullptr;
  // The layout choice now in force, as the first record condition on 267 or 320 names it.
  bool found = false;
  for (WORD r = 0; r < c->countA && !found; ++r) {
    DREC_ATTRLIST* rec = LoadAction(ctx, c->a[r]);
    if (!rec) return nullptr;
    const auto* e = static_cast<const DENT_ATTRVALUE2*>(rec->list521.items);
    for (WORD i = 0; e && i < rec->list521.count && !found; ++i) {
      if (e[i].a != 267 && e[i].a != 320) continue;
      WORD type = 0;
      uint64_t cell = 0;
      const void* now = nullptr;
      // The search goes on if this entry's value or name cannot be had. Without any usable entry
      // the notice is not built, as string 709 needs this text.
      found = CurrentValue(ctx, e[i].a, &type, &cell, &now) && DataName(ctx, e[i].a, type, now, paper);
    }
    DFree_AttrList(rec);
  }
  if (!found) return nullptr;
  WCHAR* text = nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, 709, {name, value, paper, changes});
  return text;
}

// Names only the item, not the value that was tried, and gives the reasons without a proposal
// line.
WCHAR* CnsMkMsg_BuildCannotSelect(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* c) {
  if (!changed || !c || !Usable(res, ctx)) return nullptr;
  WCHAR name[CNSMSG_NAME_CHARS], reasons[CNSMSG_LIST_CHARS];
  if (!CnsMkMsg_ItemValueText(0, res, ctx, name, changed->id, nullptr) ||
      !ReasonLines(res, ctx, changed, c, nullptr, reasons))
    return nullptr;
  WCHAR* text = nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, 710, {name, reasons});
  return text;
}

WCHAR* CnsMkMsg_BuildNotAvailable(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, int kind) {
  if ((kind != 10 && kind != 11) || !changed || !Usable(res, ctx)) return nullptr;
  const DWORD f = DAccess_GetTableValue(ctx->data->main, 26, 4, 0);
  WCHAR* first = nullptr;
  // String 722 is the general second sentence. Bit 0x20 replaces it by 720 for kind 10, and bit
  // 0x40 by 721 for kind 11.
  UINT second = 722;
  if (kind == 10) {
    WCHAR value[CNSMSG_NAME_CHARS];
    if (!changed->value || !CnsMkMsg_ItemValueText(0, res, ctx, value, changed->id, changed->value) ||
        !CnsMkMsg_FormatResource(res, &first, 0, 723, {value}))
      return nullptr;
    if (f & 0x20) second = 720;
  } else {
    if (!CnsMkMsg_FormatResource(res, &first, 0, 719, {})) return nullptr;
    if (f & 0x40) second = 721;
  }
  WCHAR* text = nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, second, {});
  WCHAR* both = nullptr;
  // Without a second sentence no message is returned, but the first one still has to be freed
  // below.
  if (text) {
    // The second sentence follows the first as its text begins.
    auto* out = static_cast<WCHAR*>(psmem_memalloc(kDefaultLimit * sizeof(WCHAR), __FILE__, __LINE__));
    // The joined text obeys the same limit as a single message: one that reaches 1023 characters
    // is dropped.
    if (out && Compose(u"%s%s", 4, {first, text}, out, kDefaultLimit) && Length(out) < kDefaultLimit - 1)
      both = out;
    else if (out)
      psmem_memfree(out, __FILE__, __LINE__);
    psmem_memfree(text, __FILE__, __LINE__);
  }
  psmem_memfree(first, __FILE__, __LINE__);
  return both;
}

WCHAR* CnsMkMsg_BuildItemSetting(HMODULE res, const CNSTCONTEXT* ctx, const CNSTCONFLICT* c) {
  if (!c || !Usable(res, ctx)) return nullptr;
  WORD item = 0;
  for (WORD r = 0; r < c->countA && !item; ++r) {
    DREC_ATTRLIST* rec = LoadAction(ctx, c->a[r]);
    if (!rec) return nullptr;
    const auto* settings = static_cast<const DENT_ATTRVALUE*>(rec->list517.items);
    const bool informs = RecordType(rec) == 9;
    // The id is copied out before the record is freed. Only the first record of type 9 counts, and
    // of it only the first setting; if it has none, there is no message.
    if (informs && settings && rec->list517.count) item = settings[0].a;
    DFree_AttrList(rec);
    if (informs) break;
  }
  if (!item) return nullptr;
  WORD type = 0;
  uint64_t cell = 0;
  const void* value = nullptr;
  WCHAR name[CNSMSG_NAME_CHARS], text[CNSMSG_NAME_CHARS];
  if (!CurrentValue(ctx, item, &type, &cell, &value) ||
      !CnsMkMsg_ItemValueText(0, res, ctx, name, item, nullptr) ||
      !CnsMkMsg_ItemValueText(0, res, ctx, text, item, value))
    return nullptr;
  WCHAR* out = nullptr;
  CnsMkMsg_FormatResource(res, &out, 0, 707, {name, text});
  return out;
}

WCHAR* CnsMkMsg_BuildRangeText(HMODULE res, const CNSTCONTEXT* ctx, WORD item, const WCHAR* name, const void* min,
                               const void* max, long divisor, int form, WORD type) {
  if (!min || !max || !Usable(res, ctx)) return nullptr;
  WCHAR own[CNSMSG_NAME_CHARS], lo[CNSMSG_NAME_CHARS], hi[CNSMSG_NAME_CHARS];
  if (name)
    CnsMkMsg_CopyCut(own, CNSMSG_NAME_CHARS, name);
  else if (!CnsMkMsg_ItemValueText(0, res, ctx, own, item, nullptr))
    return nullptr;
  const bool ranged = item >= 351 && item <= 354;
  // form is passed to either function but means different things: two decimal places for items 351
  // to 354, whole numbers for the others. With form 0 and divisor 10, bounds of 50 and 125 for
  // item 351 read "5.0" and "12.5".
  auto format = ranged ? CnsMkMsg_FormatRangeNumber : CnsMkMsg_FormatNumber;
  if (!format(form, lo, divisor, type, min) || !format(form, hi, divisor, type, max)) return nullptr;
  WCHAR* text = nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, 700, {own, lo, hi});
  return text;
}

WCHAR* CnsMkMsg_BuildPaperFitText(HMODULE res, const CNSTCONTEXT* ctx, DWORD flags, const ITEMVALUE* changed,
                                  const WORD* ids, int count) {
  if (!Usable(res, ctx)) return nullptr;
  WCHAR lines[CNSMSG_LIST_CHARS];
  lines[0] = 0;
  WORD listed[CNSMSG_LISTED] = {};
  int n = 0;
  if (!CnsMkMsg_ListItemSettings(res, ctx, ids, count, listed, lines, &n)) return nullptr;
  WCHAR* text = nullptr;
  // The exact values 0x13 and 0x12 need only the list. Otherwise the low four bits decide: 0x21
  // gives string 715, 0x20 gives 716, and anything above 1 gives no message. Those two also need
  // the changed item.
  if (flags == 0x13 || flags == 0x12) {
    CnsMkMsg_FormatResource(res, &text, 0, flags == 0x13 ? 713 : 714, {lines});
    return text;
  }
  if ((flags & 0xF) > 1 || !changed) return nullptr;
  WCHAR name[CNSMSG_NAME_CHARS], value[CNSMSG_NAME_CHARS];
  if (!NameAndValue(res, ctx, changed, name, value)) return nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, (flags & 0xF) == 1 ? 715 : 716, {name, value, lines});
  return text;
}

WCHAR* CnsMkMsg_BuildChangedList(HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count) {
  return CnsMkMsg_BuildItemList(res, ctx, 712, ids, count);
}

WCHAR* CnsMkMsg_BuildItemList(HMODULE res, const CNSTCONTEXT* ctx, int stringId, const WORD* ids, int count) {
  if (!Usable(res, ctx)) return nullptr;
  WCHAR lines[CNSMSG_LIST_CHARS];
  lines[0] = 0;
  WORD listed[CNSMSG_LISTED] = {};
  int n = 0;
  if (!CnsMkMsg_ListItemSettings(res, ctx, ids, count, listed, lines, &n)) return nullptr;
  // The id -3 asks for the bare lines without a surrounding message. They are cut at 1023
  // characters, whereas the resource string below is refused when the text is too long.
  if (stringId == -3) return NewText(lines, kDefaultLimit);
  WCHAR* text = nullptr;
  CnsMkMsg_FormatResource(res, &text, 0, static_cast<UINT>(stringId), {lines});
  return text;
}
