/*
 * Turns the document settings into a list of placed bitmaps that together draw the page layout.
 * uiBmpLay_ReadSettings fills a record, and uiBmpLay_Compose derives keys from it and calls
 * uiBmpLay_SelectLayers, where one builder per layer makes a small table and the key picks an
 * entry. Some builders also set offsets shared by the layers, so all layers are chosen before a
 * part is placed. uiBmpLay_Compose then fixes the order and final coordinates of the parts, and
 * uiBmpLay_BuildLayoutPicture loads the bitmaps.
 */
#include "uiBmpLay.h"

#include <cstring>

#include "TzDmItem.h"
#include "psmem.h"
#include "uiDoc.h"

namespace {

// A layer's placements, built on the stack for one picture.
struct Table {
  LAYOUTPLACE e[26];
  int n = 0;
  // Set with n still 0, this marks a layer that was built but has nothing to draw.
  bool present = false;
  void Add(BYTE key, INT first, int fx, int fy, INT second = 0, int sx = 0, int sy = 0) {
    // The largest table, that of Pages, has 3 * 8 = 24 rows and fits.
    if (n < 25) e[n++] = {key, first, static_cast<BYTE>(fx), static_cast<BYTE>(fy), second, static_cast<BYTE>(sx),
                          static_cast<BYTE>(sy)};
    present = true;
  }
  // Key 0 (portrait) and key 1 (landscape) of one bitmap each.
  void Pair(INT first0, int x0, int y0, INT first1, int x1, int y1) {
    Add(0, first0, x0, y0);
    Add(1, first1, x1, y1);
  }
  const LAYOUTPLACE* Find(int key) const {
    for (int i = 0; i < n; ++i)
      if (e[i].key == key) return &e[i];
    return nullptr;
  }
};

struct Offsets {
  // The base offset moves all parts, the extra one only the first bitmaps of the layers SheetFrame
  // and Pages build.
  POINT extra{0, 0}, base{0, 0};
};

// Variants of the sheet and frame layers: down, side, upper.
enum Variant { kNone, kD, kS, kU };

// out[0] is the variant for key 0, out[1] for key 1. Item 341 matters only while item 320 is 0.
// Item 320 at 6 with duplex 2, for example, gives side for portrait and upper for landscape.
// Mark320 repeats these cases for the offsets, so both must change together.
void ShiftVariant(const LAYOUTSETTINGS& r, Variant out[2]) {
  const int d = r.duplex;
  auto set = [&](Variant a, Variant b) { out[0] = a, out[1] = b; };
  set(kD, kD);
  switch (r.item320) {
    case 0:
      if (r.item341 == 3) set(kS, kS);
      if (r.item341 == 4) set(kU, kU);
      break;
    case 4:
      if (d == 2) set(kS, kD);
      if (d == 3) set(kD, kS);
      break;
    case 5: set(kS, kS); break;
    case 6:
      if (d == 1) set(kS, kS);
      if (d == 2) set(kS, kU);
      if (d == 3) set(kU, kS);
      break;
    case 7: set(kU, kU); break;
    case 8:
      if (d == 1 || d == 3) set(kU, kD);
      if (d == 2) set(kD, kU);
      break;
    default:
      if (r.item320 >= 11) set(kNone, kNone);
  }
}

// The base moves the whole picture 20 to the right while the extra offset takes the sheet frame
// and pages left: in portrait they end 57 - 20 = 37 left of their usual place.
void EffectL(const LAYOUTSETTINGS& r, Offsets& o) {
  o.extra = r.shownOrientation == 1 ? POINT{-57, 0} : POINT{-48, 0};
  o.base = {20, 0};
}
// The vertical counterpart of EffectL: the picture goes down 20, the sheet frame and pages go up.
void EffectT(const LAYOUTSETTINGS& r, Offsets& o) {
  o.extra = r.shownOrientation == 1 ? POINT{-3, -27} : POINT{0, -42};
  o.base = {0, 20};
}
// Leaves the extra offset as it is.
void EffectP(Offsets& o) { o.base = {15, 0}; }

// The tests go from special to general: item 321 first, then item 388, and the shift variants only
// when neither decides.
Table Sheet(const LAYOUTSETTINGS& r, Offsets& o) {
  Table t;
  const bool tiles = r.tileGrid == 0x202 || r.tileGrid == 0x303 || r.tileGrid == 0x404;
  if (r.item321 == 2) {
    t.Pair(784, 100, 144, 784, 100, 144);
    o.base = {-13, -13};
  } else if (r.item321 == 1 && tiles) {
    // The bitmaps are numbered in a row, three portrait and then three landscape: grid 0x303 with
    // item 388 at 3 gives 461 + 1 = 462 and 465.
    const int k = r.tileGrid == 0x202 ? 0 : r.tileGrid == 0x303 ? 1 : 2;
    const int first = r.item388 == 3 ? 461 : 455;
    t.Pair(first + k, 43, 32, first + 3 + k, 33, 42);
  } else if (r.item321 == 1) {
    t.Pair(308, 76, 53, 313, 62, 69);
  } else if (r.item388 == 3) {
    t.Pair(311, 76, 53, 312, 62, 69);
  } else if (!(r.item320 == 0 && r.item341 >= 6)) {
    Variant v[2];
    ShiftVariant(r, v);
    // Indexed by key, then by Variant; the zero column stands for kNone and is not added.
    static const struct {
      INT bitmap;
      int x, y;
    } places[2][4] = {{{0, 0, 0}, {308, 76, 53}, {798, 5, 53}, {796, 71, 0}},
                      {{0, 0, 0}, {313, 62, 69}, {797, 0, 69}, {795, 62, 0}}};
    // Set by hand because no row is added when both variants are kNone.
    t.present = true;
    for (int key = 0; key < 2; ++key)
      if (v[key] != kNone) t.Add(static_cast<BYTE>(key), places[key][v[key]].bitmap, places[key][v[key]].x, places[key][v[key]].y);
  }
  return t;
}

// Keys 2 and 3 are duplex 2 in portrait and landscape, 4 and 5 the same for duplex 3. Without
// duplex this builder is not called.
Table Edge(const LAYOUTSETTINGS& r) {
  Table t;
  static const struct {
    INT bitmap;
    int x, y;
  } n[4] = {{314, 29, 32}, {315, 33, 28}, {317, 43, 14}, {316, 15, 41}},
    a[4] = {{545, 88, 32}, {543, 33, 87}, {542, 43, 90}, {546, 89, 41}};
  // Which set each of keys 2 to 5 takes: 0 none, 1 N, 2 A.
  int sets[4] = {0, 0, 0, 0};
  auto all = [&](int s) { sets[0] = sets[1] = sets[2] = sets[3] = s; };
  if (r.item320 >= 0 && r.item320 <= 3) {
    // Set N is the default here; the next two lines override it for item 320 at 0.
    all(1);
    if (r.item320 == 0 && (r.item341 == 3 || r.item341 == 4)) all(2);
    if (r.item320 == 0 && r.item341 >= 5) all(0);
  } else if (r.item320 == 4) {
    // Keys 2 and 5 take set A, 3 and 4 set N: the same two cases in which ShiftVariant chooses the
    // side variant for item 320 at 4.
    sets[0] = sets[3] = 2, sets[1] = sets[2] = 1;
  } else if (r.item320 >= 5 && r.item320 <= 7) {
    all(2);
  } else if (r.item320 == 8) {
    sets[0] = sets[3] = 1, sets[1] = sets[2] = 2;
  }
  for (int k = 0; k < 4; ++k)
    if (sets[k]) {
      const auto& p = sets[k] == 1 ? n[k] : a[k];
      t.Add(static_cast<BYTE>(k + 2), p.bitmap, p.x, p.y);
    }
  return t;
}

Table Mark(const LAYOUTSETTINGS& r) {
  Table t;
  if (r.item321 == 2) t.Pair(375, 33, 17, 376, 41, 31);
  else t.Pair(376, 48, 37, 375, 37, 47);
  return t;
}

// The second bitmap of a row is drawn only while item 321 is 0, so the other branches give none.
Table Frame(const LAYOUTSETTINGS& r) {
  Table t;
  if (r.item321 == 2) {
    if (r.flag1290) t.Pair(557, 56, 67, 555, 74, 47);
    else t.Pair(554, 56, 67, 553, 74, 47);
  } else if (r.item321 == 1) {
    if (r.item388 == 3) t.Pair(348, 43, 32, 349, 33, 42);
    else t.Pair(350, 43, 32, 351, 33, 42);
  } else if (r.item388 == 3) {
    t.Add(0, 348, 74, 51, 348, 48, 37);
    t.Add(1, 349, 60, 67, 349, 38, 47);
  } else {
    Variant v[2];
    ShiftVariant(r, v);
    // The variant's shift is already in these places, since this layer gets no extra offset:
    // portrait side is 74 - 57 = 17, the same step as in EffectL.
    static const POINT first[2][4] = {{{0, 0}, {74, 51}, {17, 51}, {74, 25}}, {{0, 0}, {60, 67}, {12, 67}, {60, 25}}};
    t.present = true;
    if (v[0] != kNone) t.Add(0, 350, first[0][v[0]].x, first[0][v[0]].y, 350, 48, 37);
    if (v[1] != kNone) t.Add(1, 351, first[1][v[1]].x, first[1][v[1]].y, 351, 38, 47);
  }
  return t;
}

// In each row the second place lies 26 left and 14 above the first in portrait, 21 and 20 in
// landscape. A changed place must keep that distance.
Table SheetFrame(const LAYOUTSETTINGS& r) {
  Table t;
  if (r.pagesPerSheet == 2) {
    t.Add(0, 403, 81, 59, 403, 55, 45);
    t.Add(1, 404, 72, 72, 404, 51, 52);
  } else if (r.pagesPerSheet == 4) {
    t.Add(0, 405, 79, 57, 405, 53, 43);
    t.Add(1, 406, 65, 72, 406, 44, 52);
  } else if (r.pagesPerSheet == 8) {
    t.Add(0, 479, 73, 52, 479, 47, 38);
    t.Add(1, 480, 59, 67, 480, 38, 47);
  }
  return t;
}

// Bit 0 is landscape and the higher bit comes from item 437, so even positions are portrait and
// odd ones landscape. The loops in Pages rely on this.
constexpr BYTE kKeys[8] = {0, 1, 8, 9, 64, 65, 128, 129};

Table Pages(const LAYOUTSETTINGS& r) {
  Table t;
  const bool tiles = r.tileGrid == 0x202 || r.tileGrid == 0x303 || r.tileGrid == 0x404;
  if (r.item321 == 1 && tiles) {
    // Twelve tables: the grid, item 388 and the tile variant; bitmaps p, q, r, s.
    static const INT sets[3][2][4] = {{{425, 426, 449, 965}, {439, 440, 441, 442}},
                                      {{431, 432, 433, 434}, {443, 444, 445, 446}},
                                      {{435, 436, 437, 438}, {447, 448, 451, 452}}};
    const int g = r.tileGrid == 0x202 ? 0 : r.tileGrid == 0x303 ? 1 : 2;
    const INT* b = sets[g][r.item388 == 3];
    // Each number picks one of the four bitmaps of a set. Grid 0x303 with item 388 at 3 gives key
    // 8 bitmap 443 in plain order and 446 in the variant one.
    static const int plain[8] = {0, 1, 0, 2, 3, 1, 3, 2}, variant[8] = {0, 1, 3, 2, 0, 2, 3, 1};
    const int* order = r.flag1285 ? variant : plain;
    for (int i = 0; i < 8; ++i) t.Add(kKeys[i], b[order[i]], i % 2 ? 33 : 43, i % 2 ? 42 : 32);
    return t;
  }
  if (r.item321 == 2) {
    const INT f0 = r.item322 == 0 ? 563 : 564, s0 = r.item322 == 0 ? 549 : 550, f1 = r.item322 == 0 ? 562 : 561,
              s1 = r.item322 == 0 ? 565 : 566;
    for (int i = 0; i < 8; ++i) {
      if (i % 2 == 0) t.Add(kKeys[i], f0, 60, 67, s0, 33, 44);
      else t.Add(kKeys[i], f1, 74, 51, s1, 43, 37);
    }
    return t;
  }
  if (r.item321 == 0 && (r.pagesPerSheet == 2 || r.pagesPerSheet == 4 || r.pagesPerSheet == 8)) {
    // Ten tables: pages per sheet with the page order; key 0 and key 1 bitmaps.
    INT first[2], second[2];
    if (r.pagesPerSheet == 2) {
      first[0] = 324, first[1] = 323;
      if (r.pageOrder == 2) second[0] = 357, second[1] = 354;
      else second[0] = 356, second[1] = 353;
    } else {
      // Each page count has its own run of bitmaps: two first ones, then a landscape and portrait
      // pair per page order. Four pages with order 5 give 325 + 3 + 4 = 332 for portrait and 331
      // for landscape; orders outside 4 to 6 use the first pair.
      const INT base = r.pagesPerSheet == 4 ? 325 : 335;
      first[0] = base + 1, first[1] = base;
      const int order = r.pageOrder >= 4 && r.pageOrder <= 6 ? r.pageOrder - 3 : 0;
      second[0] = base + 3 + 2 * order, second[1] = base + 2 + 2 * order;
    }
    // Item 294 does not change the placements, but its bits are part of the key, so the eight rows
    // are repeated for each of its values.
    for (BYTE extra : {BYTE{0}, BYTE{0x10}, BYTE{0x20}})
      for (int i = 0; i < 8; ++i) {
        if (i % 2 == 0) t.Add(kKeys[i] + extra, first[0], 82, 64, second[0], 56, 45);
        else t.Add(kKeys[i] + extra, first[1], 69, 78, second[1], 51, 52);
      }
    return t;
  }
  // One page per sheet: item 437 and the orientation choose between 346 and 347 in front and
  // between 306 and 307 behind.
  t.Add(0, 347, 91, 72, 306, 57, 57);
  t.Add(1, 346, 84, 78, 306, 57, 58);
  t.Add(8, 346, 83, 72, 306, 57, 57);
  t.Add(9, 346, 84, 78, 307, 57, 58);
  t.Add(64, 347, 91, 72, 307, 57, 57);
  t.Add(65, 347, 84, 78, 306, 57, 58);
  t.Add(128, 346, 83, 72, 307, 57, 57);
  t.Add(129, 347, 84, 78, 307, 57, 58);
  return t;
}

Table Text(const LAYOUTSETTINGS& r) {
  Table t;
  if (r.item321 == 2) t.Pair(424, 26, 46, 424, 36, 39);
  else t.Pair(424, 68, 39, 424, 78, 49);
  return t;
}

Table PaperMark(const LAYOUTSETTINGS& r, Offsets& o) {
  Table t;
  const int p = r.paperSize;
  // Other paper sizes get no mark, and the offsets stay untouched.
  if (p != 8 && p != 12 && p != 9 && p != 13) return t;
  EffectP(o);
  if (p == 8 || p == 12) {
    if (r.item320 == 9) t.Pair(606, 11, 20, 607, 1, 30);
    if (r.item320 == 10) t.Pair(959, 20, 18, 958, 19, 44);
  } else {
    if (r.item320 == 9) t.Pair(604, 11, 33, 605, 1, 30);
    if (r.item320 == 10) t.Pair(958, 30, 45, 959, 20, 28);
  }
  return t;
}

// Chooses the mark for item 320 and sets the offsets that bring sheet frame and pages in line with
// the shifted sheet. The conditions on orientation and duplex mirror ShiftVariant; if they
// differed, the pages would leave their frame.
Table Mark320(const LAYOUTSETTINGS& r, Offsets& o) {
  Table t;
  const int so = r.shownOrientation, d = r.duplex;
  switch (r.item320) {
    case 1: t.Pair(537, 29, 44, 537, 19, 44); break;
    case 2: t.Pair(540, 29, 33, 540, 19, 43); break;
    case 3: t.Pair(539, 45, 18, 539, 46, 28); break;
    case 4:
      t.Pair(541, 85, 33, 541, 94, 43);
      if ((so == 1 && d == 2) || (so == 2 && d == 3)) EffectL(r, o);
      break;
    case 5:
      t.Pair(538, 88, 46, 538, 98, 44);
      EffectL(r, o);
      break;
    case 6:
      t.Pair(536, 85, 84, 536, 94, 74);
      // Duplex 3 in portrait and duplex 2 in landscape are the upper cases of ShiftVariant, all
      // others the side ones.
      if ((so == 1 && d == 3) || (so == 2 && d == 2)) EffectT(r, o);
      else EffectL(r, o);
      break;
    case 7:
      t.Pair(534, 45, 97, 534, 47, 87);
      EffectT(r, o);
      break;
    case 8:
      t.Pair(535, 29, 83, 535, 19, 73);
      if ((so == 1 && (d == 1 || d == 3)) || (so == 2 && d == 2)) EffectT(r, o);
      break;
    case 9:
      t.Pair(786, 11, 33, 786, 1, 43);
      EffectP(o);
      break;
    case 10:
      if (r.paperSize == 8 || r.paperSize == 12) t.Pair(927, 19, 18, 928, 19, 44);
      else if (r.paperSize == 9 || r.paperSize == 13) t.Pair(928, 29, 44, 927, 20, 28);
      // The base shift applies even when the paper size gave no mark.
      EffectP(o);
      break;
    default: break;
  }
  return t;
}

// Runs after Mark320 and may overwrite its offsets; where no effect is called here, those of
// Mark320 stand.
Table Mark341(const LAYOUTSETTINGS& r, Offsets& o) {
  Table t;
  const int so = r.shownOrientation, d = r.duplex;
  const bool joined = d == 1 && so == 1 && r.item320 != 0;
  switch (r.item341) {
    case 1:
      if (joined || d == 2) t.Pair(600, 30, 56, 600, 30, 56);
      else t.Pair(600, 30, 56, 600, 21, 56);
      break;
    case 2:
      if (joined || d == 3) t.Pair(601, 57, 20, 601, 57, 20);
      else t.Pair(601, 57, 20, 601, 58, 30);
      break;
    case 3:
      if (joined || d == 2) t.Pair(602, 89, 57, 602, 89, 57);
      else t.Pair(602, 89, 57, 602, 99, 56);
      if (!(d == 1 && r.item320 == 4)) EffectL(r, o);
      break;
    case 4:
      if (joined || d == 3) t.Pair(603, 57, 98, 603, 57, 98);
      else t.Pair(603, 57, 98, 603, 59, 89);
      // Portrait moves up except for item 320 at 6 without duplex, where the EffectL set by
      // Mark320 is kept. Landscape moves up only if item 320 is 0, or 7 without duplex.
      if (so == 1 ? !(d == 1 && r.item320 == 6) : (r.item320 == 0 || (r.item320 == 7 && d == 1))) EffectT(r, o);
      break;
    case 5:
      EffectP(o);
      if (r.paperSize == 9 || r.paperSize == 13) t.Pair(608, 11, 33, 609, 1, 30);
      else if (r.paperSize == 8 || r.paperSize == 12) t.Pair(610, 11, 20, 611, 1, 56);
      break;
    default: break;
  }
  return t;
}

}  // namespace

// Returns 0 when read, 1 when the page does not offer the item, 2 for bad arguments and 4 when the
// item cannot be read as a number. In all but the first case *field keeps its value, which lets
// the caller preset defaults. A null page skips the status test.
WORD uiBmpLay_ReadItem(void* settings, HWND page, WORD item, INT* field) {
  if (!settings || !field) return 2;
  if (page) {
    WORD state = 0;
    if (!uiDoc_GetItemStatus(page, item, &state, nullptr) || state == 1 || state == 6 || state == 7) return 1;
  }
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, settings, nullptr, &type, &size, &cell) != DMITEM_OK || type == 6 || type == 9) return 4;
  *field = CdmDdm_ValueToInt(type, &cell);
  return 0;
}

WORD uiBmpLay_ReadSettings(void* settings, HWND page, LAYOUTSETTINGS* r) {
  if (!settings || !r) return 2;
  *r = LAYOUTSETTINGS{};
  // These defaults remain for items the page does not offer.
  r->orientation = 1, r->shownOrientation = 1, r->item265 = 7, r->duplex = 1, r->pagesPerSheet = 1,
  r->tileGrid = 0x202, r->paperSize = 9;
  INT collate = 0;
  const struct {
    WORD item;
    INT* field;
  } fields[] = {{294, &r->item294}, {7, &r->orientation},  {18, &collate},         {265, &r->item265},
                {388, &r->item388}, {16, &r->duplex},      {295, &r->pagesPerSheet}, {264, &r->pageOrder},
                {321, &r->item321}, {296, &r->tileGrid},   {1285, &r->flag1285},   {320, &r->item320},
                {341, &r->item341}, {8, &r->paperSize},    {322, &r->item322},     {1290, &r->flag1290},
                {437, &r->item437}};
  for (const auto& f : fields)
    if (uiBmpLay_ReadItem(settings, page, f.item, f.field) == 4) return 4;
  r->collate = collate == 1 ? 1 : 0;
  // Item 270 is read whether the page shows it or not.
  if (uiBmpLay_ReadItem(settings, nullptr, 270, &r->item270) == 4) return 4;
  WORD state = 0;
  if (!page || (uiDoc_GetItemStatus(page, 297, &state, nullptr) && state != 1 && state != 6 && state != 7)) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    // The type must be a string, because the cell is taken as a pointer next.
    if (TzDM_GetItem(297, settings, nullptr, &type, &size, &cell) != DMITEM_OK || type != 6) return 4;
    const auto* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
    // Only the first character is kept; the text layer asks merely whether there is one.
    r->text297[0] = text && text[0] ? text[0] : 0;
  }
  // With 1 or 4 pages per sheet the sheet is shown as the page is oriented, otherwise turned:
  // orientation 1 with 2 pages is shown as 2, with 4 pages as 1.
  const bool keeps = r->pagesPerSheet == 1 || r->pagesPerSheet == 4;
  r->shownOrientation = (r->orientation == 1 && !keeps) || (r->orientation != 1 && keeps) ? 2 : 1;
  // Value 3 of item 388 counts only together with item 265 at 4 or 260. The builders rely on this
  // and test item 388 alone.
  if (r->item388 == 3 && r->item265 != 4 && r->item265 != 260) r->item388 = 0;
  return 0;
}

// Maps a position in the building order to its layer number: position 3 is layer 4, position 7
// layer 10.
const INT uiBmpLay_LayerOrder[UI_LAYOUT_LAYERS] = {0, 1, 2, 4, 5, 6, 7, 10, 8, 9};

void uiBmpLay_FreeTables(LAYOUTPLACE** tables, size_t count) {
  for (size_t i = 0; tables && i < count; ++i) {
    if (tables[i]) psmem_memfree(tables[i], __FILE__, __LINE__);
    tables[i] = nullptr;
  }
}

// Returns the number of bitmaps the chosen entries will draw, 0 for bad arguments and -1 without
// memory. The chosen entries point into the tables, so the caller frees these only after its last
// use of them. The offsets are written back to the record.
INT uiBmpLay_SelectLayers(LAYOUTSETTINGS* record, const INT* keys, size_t count, const LAYOUTPLACE** chosen,
                          LAYOUTPLACE** tables) {
  if (!record || !keys || !chosen || !tables || count != UI_LAYOUT_LAYERS) return 0;
  const LAYOUTSETTINGS& r = *record;
  // Shared by the builders below. A braced list is evaluated left to right, so Mark341 comes after
  // Mark320; moving an entry could change which offsets remain.
  Offsets o;
  Table none;
  // In building order: the offsets of the last builder that sets them win.
  const Table built[UI_LAYOUT_LAYERS] = {
      r.collate == 1 ? Sheet(r, o) : none,
      r.item321 != 2 && r.duplex != 1 ? Edge(r) : none,
      r.item321 != 1 && r.item270 < 4 && r.item270 != 1 ? Mark(r) : none,
      Frame(r),
      r.pagesPerSheet == 2 || r.pagesPerSheet == 4 || r.pagesPerSheet == 8 ? SheetFrame(r) : none,
      Pages(r),
      r.item321 != 1 && r.text297[0] ? Text(r) : none,
      r.item341 == 5 && (r.item320 == 9 || r.item320 == 10) ? PaperMark(r, o) : none,
      r.item341 != 5 && r.item321 == 0 && r.item320 != 0 ? Mark320(r, o) : none,
      !(r.item320 == 9 || r.item320 == 10) && r.item321 == 0 && r.item341 != 0 ? Mark341(r, o) : none,
  };
  record->extraOffset = o.extra;
  record->baseOffset = o.base;
  INT bitmaps = 0;
  for (size_t i = 0; i < UI_LAYOUT_LAYERS; ++i) {
    chosen[i] = nullptr;
    tables[i] = nullptr;
    if (!built[i].present) continue;
    // One zeroed row more than needed: its zero bitmap number ends the search below.
    const size_t bytes = sizeof(LAYOUTPLACE) * static_cast<size_t>(built[i].n + 1);
    tables[i] = static_cast<LAYOUTPLACE*>(psmem_memalloc(bytes, __FILE__, __LINE__));
    if (!tables[i]) {
      uiBmpLay_FreeTables(tables, i);
      // The entries chosen so far pointed into the tables just freed.
      for (size_t k = 0; k < UI_LAYOUT_LAYERS; ++k) chosen[k] = nullptr;
      return -1;
    }
    std::memset(tables[i], 0, bytes);
    std::memcpy(tables[i], built[i].e, sizeof(LAYOUTPLACE) * static_cast<size_t>(built[i].n));
    for (const LAYOUTPLACE* e = tables[i]; e->first; ++e)
      if (e->key == keys[i]) {
        chosen[i] = e;
        break;
      }
    if (!chosen[i]) continue;
    const INT layer = uiBmpLay_LayerOrder[i];
    // These conditions must match the ones under which uiBmpLay_Compose places a second bitmap, or
    // the count would be off.
    const bool second = (layer == 4 && r.item321 == 0) || layer == 5 || (layer == 6 && r.item321 != 1);
    bitmaps += 1 + (second && chosen[i]->second ? 1 : 0);
  }
  return bitmaps;
}

WORD uiBmpLay_Compose(const LAYOUTSETTINGS* record, LAYOUTPART* parts, size_t capacity, size_t* count) {
  if (!record || !parts || !count) return PIC_BADARG;
  // Works on a copy, because the layer choice writes offsets into the record.
  LAYOUTSETTINGS r = *record;
  *count = 0;
  if (r.shownOrientation != 1 && r.shownOrientation != 2) return PIC_BADARG;
  if (r.duplex < 1 || r.duplex > 3) return PIC_BADARG;
  const int landscape = r.shownOrientation == 2 ? 1 : 0;
  // Duplex 3 in landscape gives 1 + 2 * 2 = 5. The range checks above keep the key within 0 to 5.
  const int edgeKey = landscape + 2 * (r.duplex - 1);
  int fullKey = landscape;
  // Item 437 at 2 in landscape gives 0x41, the key 65 of the pages table; item 294 at 1 makes it
  // 0x51.
  if (r.item437 == 1) fullKey |= 0x08;
  if (r.item437 == 2) fullKey |= 0x40;
  if (r.item437 == 3) fullKey |= 0x80;
  // With item 321 at 2 the pages table has no rows for item 294, so the item is left out of the
  // key.
  if (r.item321 != 2 && r.item294 != 0) {
    if (r.item294 == 1) fullKey |= 0x10;
    else if (r.item294 == 2) fullKey |= 0x20;
    else return PIC_BADARG;
  }
  // Keys in building order: the edge layer by the edge key, the pages by the full key.
  const INT keys[UI_LAYOUT_LAYERS] = {landscape, edgeKey, landscape, landscape, landscape,
                                      fullKey,   landscape, landscape, landscape, landscape};
  const LAYOUTPLACE* chosen[UI_LAYOUT_LAYERS] = {};
  LAYOUTPLACE* tables[UI_LAYOUT_LAYERS] = {};
  if (uiBmpLay_SelectLayers(&r, keys, UI_LAYOUT_LAYERS, chosen, tables) < 0) return PIC_NOMEM;
  // The names carry the layer number, not the position: e4 is at 3 and e10 at 7.
  const LAYOUTPLACE *e0 = chosen[0], *e1 = chosen[1], *e2 = chosen[2], *e4 = chosen[3], *e5 = chosen[4],
                    *e6 = chosen[5], *e7 = chosen[6], *e10 = chosen[7], *e8 = chosen[8], *e9 = chosen[9];
  auto put = [&](INT bitmap, int x, int y, int dx, int dy) {
    // A missing second bitmap is 0 and is skipped; parts beyond the capacity are dropped.
    if (!bitmap || *count >= capacity) return;
    // Bitmap 308 at (76, 53) with a shift of 5 and no base offset lands at 76 + 5 - 13 = 68 and 53
    // + 5 - 20 = 38.
    parts[(*count)++] = {bitmap, x + r.baseOffset.x + dx - 13, y + r.baseOffset.y + dy - 20};
  };
  const POINT ex{r.extraOffset.x + 5, r.extraOffset.y + 5};
  // The first bitmaps go in shifted by 5, then the second ones in their own place, and the marks
  // last. The order of these calls is the order of the parts.
  if (e0) put(e0->first, e0->firstX, e0->firstY, 5, 5);
  if (e4) put(e4->first, e4->firstX, e4->firstY, 5, 5);
  if (e5) put(e5->first, e5->firstX, e5->firstY, ex.x, ex.y);
  if (e6) put(e6->first, e6->firstX, e6->firstY, ex.x, ex.y);
  if (e4 && r.item321 == 0) put(e4->second, e4->secondX, e4->secondY, 0, 0);
  if (e5) put(e5->second, e5->secondX, e5->secondY, 0, 0);
  if (e6 && r.item321 != 1) put(e6->second, e6->secondX, e6->secondY, 0, 0);
  for (const LAYOUTPLACE* e : {e1, e2, e7, e10, e8, e9})
    if (e) put(e->first, e->firstX, e->firstY, 0, 0);
  // Only now, since e0 to e10 point into the tables.
  uiBmpLay_FreeTables(tables, UI_LAYOUT_LAYERS);
  return PIC_OK;
}

// Loads one bitmap and applies the same shift of -13 and -20 as uiBmpLay_Compose. The coordinates
// are set even if the load fails and 0 is returned.
int uiBmpLay_PlaceBitmap(HMODULE module, PICTUREITEM* item, INT bitmap, INT x, INT y, POINT base, INT dx, INT dy) {
  if (!module || !item) return 0;
  item->bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(static_cast<UINT>(bitmap)));
  item->x = x + base.x + dx - 13;
  item->y = y + base.y + dy - 20;
  return item->bitmap ? 1 : 0;
}

WORD uiBmpLay_BuildLayoutPicture(HMODULE module, HWND page, void* settings, PICTUREITEM** items) {
  if (!module || !page || !settings || !items) return PIC_BADARG;
  *items = nullptr;
  LAYOUTSETTINGS r{};
  const WORD read = uiBmpLay_ReadSettings(settings, page, &r);
  if (read == 4) return PIC_ITEM;
  if (read != 0) return PIC_BADARG;
  // At most 4 first bitmaps, 3 second ones and 6 marks arise, 13 in all, so nothing is dropped.
  LAYOUTPART parts[24];
  size_t count = 0;
  const WORD composed = uiBmpLay_Compose(&r, parts, 24, &count);
  if (composed != PIC_OK) return composed;
  PICTUREITEM* list = uiBitmap_AllocPictureList(count);
  if (!list) return PIC_NOMEM;
  // The parts already have their final coordinates, so 13 and 20 are passed to cancel the shift
  // inside uiBmpLay_PlaceBitmap. One missing bitmap gives up the whole picture.
  for (size_t i = 0; i < count; ++i)
    if (!uiBmpLay_PlaceBitmap(module, &list[i], parts[i].bitmap, parts[i].x, parts[i].y, POINT{0, 0}, 13, 20)) {
      uiBitmap_FreePictureList(list);
      return PIC_NORESOURCE;
    }
  *items = list;
  return PIC_OK;
}
