/*
 * Checks reading and writing of settings items by number, where a table gives each item its block,
 * offset and type. Blocks holds the raw bytes that the accessors work on and reaches them by
 * offset, so a result is compared with memory and not with another accessor. One test checks the
 * table itself, the next writes and rereads every row and looks for stray changes, and kEdges
 * holds cases that such a loop can't express. The remaining tests cover value conversion, tracked
 * memory and the layout codes behind items 267, 320 and 341.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "DmItemTable.h"
#include "TzDmItem.h"
#include "TzDmMap.h"
#include "psmem.h"

namespace {

// A JOBSETTINGS block and a PRINTERDATA block side by side.
struct Blocks {
  std::vector<BYTE> js = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  explicit Blocks(BYTE fill = 0) {
    std::memset(js.data(), fill, js.size());
    std::memset(pd.data(), fill, pd.size());
  }
  BYTE* dm() { return js.data(); }
  // The job extension follows the device mode in the same js buffer, so its base is js plus
  // TZ_DEVMODE_BYTES; printer data has a buffer of its own. Other kinds give the start of js.
  BYTE* base(WORD kind) { return kind == DMBLOCK_PRINTERDATA ? pd.data() : kind == DMBLOCK_JOBEXT ? js.data() + TZ_DEVMODE_BYTES : js.data(); }
  template <class T>
  T at(WORD kind, size_t off) {
    T v;
    std::memcpy(&v, base(kind) + off, sizeof v);
    return v;
  }
  template <class T>
  void put(WORD kind, size_t off, T v) {
    std::memcpy(base(kind) + off, &v, sizeof v);
  }
};

// Returns the bytes a type takes in a block. Types 6 and 9 give 0 because their width stands in
// the row's size, so callers must test for them first.
int StoredWidth(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    default: return 0;
  }
}

// Items kept as one bit; EveryRowWritesAndReadsBack inverts them and expects exactly one bit to
// change.
bool IsFlag(WORD id) {
  return (id >= 1281 && id <= 1376) || (id >= 4097 && id <= 4128) || (id >= 4667 && id <= 4676);
}

// Byte ranges (kind, offset, length) a write of the item may change besides
// its own slot.
std::vector<std::pair<size_t, size_t>> Extra(WORD id) {
  // Offsets count from the start of the item's own block, as the caller subtracts the
  // job-extension shift before it looks them up.
  switch (id) {
    case 14: return {{90, 2}, {96, 2}};
    case 311: return {{1120, 4}};
    case 364: return {{1664, 4}};
    case 267: return {{1206, 1}};
    case 320: return {{1208, 2}};
    case 341: return {{1570, 2}};
    default: return {};
  }
}

TEST(DmItemTable, RowsAndBlocks) {
  size_t rows = 0, blocks = 0;
  std::set<WORD> ids;
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b, ++blocks) {
    for (const DMITEMDESC* r = b->rows; r->id; ++r, ++rows) {
      EXPECT_TRUE(r->id >= b->first && r->id <= b->last) << r->id;
      // The set spans all blocks, so an id may occur only once in the whole table.
      EXPECT_TRUE(ids.insert(r->id).second) << "duplicate " << r->id;
      const size_t blockBytes = b->kind == DMBLOCK_DEVMODE ? TZ_DEVMODE_BYTES
                                : b->kind == DMBLOCK_JOBEXT ? TZ_JOBEXT_BYTES
                                                            : TZ_PRINTERDATA_BYTES;
      const size_t width = (r->type == 6 || r->type == 9) ? r->size : StoredWidth(r->type);
      EXPECT_GT(width, 0u) << r->id;
      EXPECT_LE(r->offset + width, blockBytes) << r->id;
    }
  }
  EXPECT_EQ(blocks, TZDM_BLOCK_COUNT);
  EXPECT_EQ(rows, TZDM_ITEM_COUNT);
  for (WORD gap : {4633, 5395, 5397, 5402}) EXPECT_EQ(ids.count(gap), 0u) << gap;
}

// Every row: a write lands at its offset and width, touches nothing else, and
// reads back.
TEST(DmItemTable, EveryRowWritesAndReadsBack) {
  size_t checked = 0;
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b) {
    for (const DMITEMDESC* r = b->rows; r->id; ++r) {
      SCOPED_TRACE(r->id);
      // The 0xA5 fill makes stray zeroes show up, which a zeroed block would hide.
      Blocks blk(0xA5);
      const WORD id = r->id;
      const WORD shown = r->presented ? r->presented : r->type;
      Blocks before = blk;
      uint64_t cell = 0;
      WORD t = 0;
      INT s = 0;
      std::vector<WCHAR> text;
      std::vector<BYTE> rec;
      uint64_t expectRead = 0;
      if (IsFlag(id)) {
        ASSERT_EQ(TzDM_GetItem(id, blk.dm(), blk.pd.data(), &t, &s, &cell), 0);
        // Writing the opposite of what was read forces a change whatever the fill left in that
        // bit.
        DWORD flip = cell ? 0 : 1;
        ASSERT_EQ(TzDM_SetItem(id, blk.dm(), blk.pd.data(), shown, StoredWidth(shown), &flip), 0);
        expectRead = flip;
      } else if (r->type == 6) {
        text.assign(r->size / 2, 0);
        for (size_t i = 0; i + 1 < text.size(); ++i) text[i] = static_cast<WCHAR>('a' + (id + i) % 26);
        const WCHAR* p = text.data();
        ASSERT_EQ(TzDM_SetItem(id, blk.dm(), blk.pd.data(), 6, static_cast<INT>(r->size), &p), 0);
      } else if (r->type == 9) {
        rec.assign(92, 0);
        for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<BYTE>(i + id);
        const BYTE* p = rec.data();
        ASSERT_EQ(TzDM_SetItem(id, blk.dm(), blk.pd.data(), 9, 92, &p), 0);
      } else {
        uint64_t v = 0;
        // Items 392 to 403 are packed bytes that keep their place in the value: 393 gives 0x5A <<
        // 8 = 0x5A00. Item 267 needs a value that has a layout code, and 0 is accepted for 320 and
        // 341 even with the fill in their inputs. The rest take bytes of 0x1234567890: 0x34567890
        // for width 4, 0x3456 for 2 and 0x34 for 1.
        if (id >= 392 && id <= 403) v = 0x5Au << (8 * ((id - 392) % 3));
        else if (id == 267) v = 1;
        else if (id == 320 || id == 341) v = 0;
        else v = 0x1234567890ull >> (8 * (4 - StoredWidth(shown))) & ((1ull << (8 * StoredWidth(shown))) - 1);
        // A byte presented as a word can hold only the 0x56 of 0x3456.
        if (shown != r->type && v > 0xFF) v &= 0xFF;  // byte shown as a word
        ASSERT_EQ(TzDM_SetItem(id, blk.dm(), blk.pd.data(), shown, StoredWidth(shown), &v), 0);
        expectRead = v;
      }
      // Which bytes changed.
      std::set<size_t> allowed;
      const size_t width = (r->type == 6 || r->type == 9) ? r->size : StoredWidth(r->type);
      for (size_t i = 0; i < width; ++i) allowed.insert(r->offset + i);
      // These flags live in the word at 1236, which replaces the range taken from the row.
      if (id >= 4667 && id <= 4676) allowed = {1236, 1237};
      for (auto [off, len] : Extra(id))
        for (size_t i = 0; i < len; ++i) allowed.insert(off + i);
      std::vector<BYTE>& now = b->kind == DMBLOCK_PRINTERDATA ? blk.pd : blk.js;
      std::vector<BYTE>& old = b->kind == DMBLOCK_PRINTERDATA ? before.pd : before.js;
      const size_t shift = b->kind == DMBLOCK_JOBEXT ? TZ_DEVMODE_BYTES : 0;
      int changedBits = 0;
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == old[i]) continue;
        // For a job-extension item, a change in the device mode ahead of it fails here, since i is
        // then below shift.
        EXPECT_TRUE(i >= shift && allowed.count(i - shift)) << "byte " << i - shift << " changed";
        changedBits += __builtin_popcount(now[i] ^ old[i]);
      }
      if (IsFlag(id)) {
        EXPECT_EQ(changedBits, 1);
      }
      EXPECT_EQ(b->kind == DMBLOCK_PRINTERDATA ? blk.js : blk.pd, b->kind == DMBLOCK_PRINTERDATA ? before.js : before.pd);

      cell = 0;
      ASSERT_EQ(TzDM_GetItem(id, blk.dm(), blk.pd.data(), &t, &s, &cell), 0);
      EXPECT_EQ(t, shown);
      if (r->type == 6) {
        EXPECT_EQ(s, static_cast<INT>(text.size() * 2));
        // A text is returned as a pointer into the block, not as a copy, and its size is that of
        // the whole field.
        EXPECT_EQ(reinterpret_cast<BYTE*>(cell), blk.base(b->kind) + r->offset);
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<BYTE*>(cell), text.data(), text.size() * 2));
      } else if (r->type == 9) {
        EXPECT_EQ(s, 92);
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<BYTE*>(cell), rec.data(), 92));
      } else {
        EXPECT_EQ(s, StoredWidth(shown));
        EXPECT_EQ(cell, expectRead);
      }
      ++checked;
    }
  }
  // Guards against a loop that ends early and passes with rows unchecked.
  EXPECT_EQ(checked, TZDM_ITEM_COUNT);
}

struct Edge {
  const char* name;
  void (*run)(Blocks&);
};

// Returns the cell even when the read fails, so a case that expects a failure must ask for rc.
uint64_t Get(Blocks& b, WORD id, WORD* rc = nullptr, INT* size = nullptr) {
  uint64_t cell = 0;
  WORD t = 0;
  INT s = 0;
  WORD r = TzDM_GetItem(id, b.dm(), b.pd.data(), &t, &s, &cell);
  if (rc) *rc = r;
  if (size) *size = s;
  return cell;
}

// size is separate from T so that a case can state a size that doesn't fit the type.
template <class T>
WORD Set(Blocks& b, WORD id, WORD type, INT size, T v) {
  return TzDM_SetItem(id, b.dm(), b.pd.data(), type, size, &v);
}

const Edge kEdges[] = {
    {"resolution pair", [](Blocks& b) {
       b.put<SHORT>(0, 90, 600);
       b.put<SHORT>(0, 96, 600);
       // 600 is 0x0258. The high word belongs to offset 90 and the low word to 96, so writing
       // 0x012C0258 stores 300 and 600.
       EXPECT_EQ(Get(b, 14), 0x02580258u);
       EXPECT_EQ(Set<DWORD>(b, 14, 5, 4, 0x012C0258), 0);
       EXPECT_EQ(b.at<SHORT>(0, 90), 300);
       EXPECT_EQ(b.at<SHORT>(0, 96), 600);
     }},
    {"packed byte masked not shifted", [](Blocks& b) {
       b.put<DWORD>(0, 356, 0x00123456);
       // Item 393 is bits 8 to 15, read in place: 0x00123456 & 0xFF00 = 0x3400. The write swaps
       // that byte and keeps its neighbours.
       EXPECT_EQ(Get(b, 393), 0x3400u);
       EXPECT_EQ(Set<DWORD>(b, 393, 5, 4, 0x7700), 0);
       EXPECT_EQ(b.at<DWORD>(0, 356), 0x00127756u);
     }},
    {"inverted flag 1284", [](Blocks& b) {
       b.put<DWORD>(0, 288, 0);
       // 1284 is bit 3 with its sense reversed: a clear bit reads as 1, and writing 1 clears it,
       // so 0xFF becomes 0xF7.
       EXPECT_EQ(Get(b, 1284), 1u);
       b.put<DWORD>(0, 288, 0x8);
       EXPECT_EQ(Get(b, 1284), 0u);
       b.put<DWORD>(0, 288, 0xFF);
       EXPECT_EQ(Set<DWORD>(b, 1284, 5, 4, 1), 0);
       EXPECT_EQ(b.at<DWORD>(0, 288), 0xF7u);
     }},
    {"flag takes only the low byte", [](Blocks& b) {
       b.put<DWORD>(0, 288, 0xFFFFFFFF);
       // The low byte of 0x100 is 0, so the flag, bit 19, is cleared although the value isn't
       // zero.
       EXPECT_EQ(Set<DWORD>(b, 1300, 1, 4, 0x100), 0);
       EXPECT_EQ(b.at<DWORD>(0, 288), 0xFFFFFFFFu & ~(1u << 19));
     }},
    {"printer-data word flag", [](Blocks& b) {
       EXPECT_EQ(Set<DWORD>(b, 4670, 1, 4, 1), 0);
       EXPECT_EQ(b.at<WORD>(2, 1236), 0x8);
       EXPECT_EQ(b.at<WORD>(2, 1238), 0);
       EXPECT_EQ(Get(b, 4670), 1u);
     }},
    {"escapement pair", [](Blocks& b) {
       EXPECT_EQ(Set<INT>(b, 311, 10, 4, 900), 0);
       EXPECT_EQ(b.at<INT>(0, 1116), 900);
       EXPECT_EQ(b.at<INT>(0, 1120), 900);
       EXPECT_EQ(Get(b, 311), 900u);
       // Writing 310 changes one half of the pair only, and the mismatch makes reading 311 return
       // 16.
       EXPECT_EQ(Set<INT>(b, 310, 10, 4, 0), 0);
       WORD rc = 0;
       Get(b, 311, &rc);
       EXPECT_EQ(rc, 16);
       EXPECT_EQ(Set<INT>(b, 364, 10, 4, 5), 0);
       EXPECT_EQ(Set<INT>(b, 363, 10, 4, 6), 0);
       Get(b, 364, &rc);
       EXPECT_EQ(rc, 0);  // no comparison for record B
     }},
    {"ids without items", [](Blocks& b) {
       WORD rc = 0;
       Get(b, 4633, &rc);
       EXPECT_EQ(rc, 16);
       Get(b, 5395, &rc);
       EXPECT_EQ(rc, 16);
       Get(b, 600, &rc);
       EXPECT_EQ(rc, 1);
       uint64_t cell = 0;
       WORD t = 0;
       INT s = 0;
       // Without the printer-data block, 4610 can't be read and gives the same 16 as the id 4633,
       // which has no row.
       EXPECT_EQ(TzDM_GetItem(4610, b.dm(), nullptr, &t, &s, &cell), 16);
     }},
    {"text of exactly the field", [](Blocks& b) {
       std::vector<WCHAR> t(32, u'x');  // item 1: 64 bytes
       t[31] = 0;
       const WCHAR* p = t.data();
       EXPECT_EQ(TzDM_SetItem(1, b.dm(), nullptr, 6, 64, &p), 0);
       std::vector<WCHAR> longer(33, u'y');
       longer[32] = 0;
       p = longer.data();
       EXPECT_EQ(TzDM_SetItem(1, b.dm(), nullptr, 6, 66, &p), 4);
       // The stated size fits, but the first 32 characters hold no terminator, so the text is
       // refused.
       EXPECT_EQ(TzDM_SetItem(1, b.dm(), nullptr, 6, 64, &p), 4);
       EXPECT_EQ(b.at<WCHAR>(0, 0), u'x');  // unchanged
     }},
    {"sizes and presented types", [](Blocks& b) {
       EXPECT_EQ(Set<DWORD>(b, 2, 3, 4, 1), 8);
       // Item 264 is one byte at offset 300 that may be written as a byte or as a word; type 5 is
       // refused with 2.
       EXPECT_EQ(Set<WORD>(b, 264, 3, 2, 7), 0);
       EXPECT_EQ(Set<BYTE>(b, 264, 8, 1, 9), 0);
       EXPECT_EQ(b.at<BYTE>(0, 300), 9);
       EXPECT_EQ(Set<DWORD>(b, 264, 5, 4, 9), 2);
     }},
    {"availability zeroes a text", [](Blocks& b) {
       std::vector<WCHAR> t = {u'a', u'b', 0};
       const WCHAR* p = t.data();
       ASSERT_EQ(TzDM_SetItem(289, b.dm(), nullptr, 6, 6, &p), 0);
       ASSERT_EQ(Set<WORD>(b, 293, 3, 2, 3), 0);
       uint64_t cell = 0;
       WORD ty = 0;
       INT s = 0;
       // The call succeeds whether or not item 293 makes the text available; only the cell tells
       // the two apart.
       EXPECT_EQ(CdmDdm_GetItemOrZero(289, b.dm(), nullptr, &ty, &s, &cell), 0);
       EXPECT_EQ(cell, 0u);
       ASSERT_EQ(Set<WORD>(b, 293, 3, 2, 2), 0);
       EXPECT_EQ(CdmDdm_GetItemOrZero(289, b.dm(), nullptr, &ty, &s, &cell), 0);
       EXPECT_NE(cell, 0u);
     }},
    {"typed read width mismatch", [](Blocks& b) {
       b.put<SHORT>(0, 76, 2);
       EXPECT_EQ(TzDM_GetItemValue(b.dm(), nullptr, 7, 1), 0u);
       EXPECT_EQ(TzDM_GetItemValue(b.dm(), nullptr, 7, 2), 2u);
     }},
    {"derived items follow", [](Blocks& b) {
       EXPECT_EQ(Set<WORD>(b, 267, 3, 2, 5), 0);
       EXPECT_EQ(b.at<BYTE>(0, 1206), 1);
       EXPECT_EQ(Set<WORD>(b, 267, 3, 2, 9), 16);  // no code; the write stays
       EXPECT_EQ(b.at<BYTE>(0, 308), 9);
       // Offsets 76 and 896 hold the orientation and class that the layout code of 320 depends on;
       // 2, 2 and selection 3 give 0x0101, as in LayoutCodes.
       b.put<SHORT>(0, 76, 2);
       b.put<BYTE>(0, 896, 2);
       EXPECT_EQ(Set<WORD>(b, 320, 3, 2, 3), 0);
       EXPECT_EQ(b.at<WORD>(0, 1208), 0x0101);
       EXPECT_EQ(Set<WORD>(b, 341, 3, 2, 6), 1);
     }},
    {"typed writers", [](Blocks& b) {
       EXPECT_EQ(TzDM_SetItemValue(nullptr, b.pd.data(), 4610, 1, 1), -1);
       EXPECT_EQ(TzDM_SetItemValue(b.dm(), nullptr, 12, 2, 3), 0);
       EXPECT_EQ(b.at<SHORT>(0, 86), 3);
       EXPECT_EQ(TzDM_GetItemWord(b.dm(), 12), 3);
       EXPECT_EQ(TzDM_GetItemWord(b.dm(), 4610), 0);  // unreadable
       const char16_t name[] = u"abc";
       // The value is the address of the text itself, while TzDM_SetItem takes the address of a
       // pointer to it.
       EXPECT_EQ(CdmDdm_SetItemTyped(b.dm(), nullptr, 19, 6, reinterpret_cast<uintptr_t>(name)), 0);
       EXPECT_EQ(b.at<WCHAR>(0, 102 + 4), u'c');
       const WCHAR* p = name;
       EXPECT_EQ(CdmDdm_SetItem(259, b.dm(), nullptr, -1, 6, &p), 1);
       EXPECT_EQ(CdmDdm_SetItem(259, b.dm(), nullptr, -1, 6, nullptr), 0);
       EXPECT_EQ(CdmDdm_GetItemInt(b.dm(), nullptr, 12), 3);
     }},
};

TEST(DmItemAccess, EdgeCases) {
  for (const Edge& e : kEdges) {
    SCOPED_TRACE(e.name);
    Blocks b;
    e.run(b);
  }
}

TEST(DmItemAccess, ValueHelpers) {
  const SHORT neg = -2;
  const WORD big = 0xFFFE;
  const BYTE byte = 0xF0;
  const INT i32 = -5;
  struct {
    WORD type;
    const void* p;
    INT want;
  } rows[] = {{2, &neg, -2}, {3, &big, 0xFFFE}, {8, &byte, 0xF0}, {4, &i32, -5}, {10, &i32, -5}, {9, &i32, 0}, {2, nullptr, 0}};
  for (auto& r : rows) EXPECT_EQ(CdmDdm_ValueToInt(r.type, r.p), r.want) << r.type;
  uint64_t cell = ~0ull;
  EXPECT_EQ(CdmDdm_LoadValue(3, &cell, &big), 1);
  EXPECT_EQ(cell, 0xFFFFFFFF0000FFFEull);  // low 32 bits cleared, 2 stored
  EXPECT_EQ(CdmDdm_LoadValue(7, &cell, &big), 0);
  EXPECT_EQ(CdmDdm_LoadValue(3, nullptr, &big), 0);
  // Type 6 stores the address passed in, so all 64 bits are replaced.
  EXPECT_EQ(CdmDdm_LoadValue(6, &cell, &big), 1);
  EXPECT_EQ(cell, reinterpret_cast<uintptr_t>(&big));
  const char16_t t[] = u"hi";
  const WCHAR* tp = t;
  // Size -1 means measure: "hi" and its terminator are 3 * 2 = 6 bytes. Type 9 gives 92 even for a
  // null value.
  EXPECT_EQ(CdmDdm_ValueSize(&tp, 6, -1), 6);
  EXPECT_EQ(CdmDdm_ValueSize(&tp, 6, 20), 20);
  EXPECT_EQ(CdmDdm_ValueSize(nullptr, 6, -1), 0);
  EXPECT_EQ(CdmDdm_ValueSize(nullptr, 9, 0), 92);
  EXPECT_EQ(CdmDdm_ValueSize(nullptr, 7, 0), 0);
}

TEST(DmItemAccess, TrackedRealloc) {
  const LONG live = psmem_GetLiveCount();
  BYTE* a = static_cast<BYTE*>(psmem_memalloc(8, __FILE__, __LINE__));
  ASSERT_NE(a, nullptr);
  std::memset(a, 7, 8);
  struct {
    size_t from, to;
  } rows[] = {{8, 20}, {20, 4}};
  for (auto& r : rows) {
    BYTE* b = static_cast<BYTE*>(psmem_memrealloc(a, r.from, r.to));
    ASSERT_NE(b, nullptr);
    // Growing from 8 to 20 keeps the 7s and zeroes the 12 new bytes; shrinking to 4 leaves just
    // 7s.
    for (size_t i = 0; i < r.to; ++i) EXPECT_EQ(b[i], i < std::min<size_t>(8, std::min(r.from, r.to)) ? 7 : 0) << i;
    a = b;
    EXPECT_EQ(psmem_GetLiveCount(), live + 1);
  }
  psmem_memfree(a, __FILE__, __LINE__);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DmItemAccess, SettingsBlocks) {
  const LONG live = psmem_GetLiveCount();
  for (int kind : {0, 1, 2}) {
    BYTE* blk = static_cast<BYTE*>(TzDM_AllocSettings(kind));
    ASSERT_NE(blk, nullptr);
    const size_t n = TzDM_GetSettingsSize(kind);
    EXPECT_EQ(n, kind == 1 ? 2932u : 5004u);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(blk[i], 0);
    std::vector<BYTE> src(n, 0x3C);
    TzDM_CopySettings(blk, src.data(), kind);
    EXPECT_EQ(0, std::memcmp(blk, src.data(), n));
    EXPECT_EQ(psmem_GetLiveCount(), live + 1);
    TzDM_FreeSettings(blk);
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DmItemMap, LayoutCodes) {
  struct {
    WORD value;
    int rc;
    WORD code;
  } m267[] = {{0, 0, 0}, {1, 0, 3}, {3, 0, 3}, {2, 0, 4}, {7, 0, 4}, {4, 0, 2}, {8, 0, 2}, {5, 0, 1}, {6, 0, 1}, {9, 1, 0}};
  for (auto& r : m267) {
    WORD code = 0;
    EXPECT_EQ(TzDM_MapItem267Code(r.value, &code), r.rc) << r.value;
    if (!r.rc) {
      EXPECT_EQ(code, r.code) << r.value;
    }
  }
  // Selection 0 gives code 0 as a success, so rc and not the code tells that a layout is missing.
  struct {
    WORD item;
    SHORT orient;
    WORD cls;
    WORD sel;
    int rc;
    WORD code;
  } nup[] = {
      {320, 2, 2, 3, 0, 0x0101}, {341, 1, 1, 6, 1, 0},    {320, 1, 1, 0, 0, 0},      {320, 5, 5, 9, 0, 0x0606},
      {320, 1, 1, 4, 0, 0x0104}, {320, 1, 2, 4, 0, 0x0103}, {341, 2, 1, 2, 0, 0x0303}, {320, 3, 1, 3, 1, 0},
      {341, 1, 4, 1, 0, 0x0303},
  };
  for (auto& r : nup) {
    TZNUPINPUT in{r.orient, r.cls, r.sel};
    WORD code = 0;
    EXPECT_EQ(TzDM_MapNupLayout(r.item, &in, &code), r.rc) << r.item << " " << r.sel;
    if (!r.rc) {
      EXPECT_EQ(code, r.code) << r.item << " " << r.sel;
    }
  }
}

}  // namespace
