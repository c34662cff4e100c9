// The layout picture (controls 1186, 1212, 1340, 1534 and 1556): the sheet,
// stacks, joined edges, pages per sheet, tiles and marks, ten layers of
// placements chosen by keys made from the settings.
#pragma once
#include "uiBitmap.h"

struct LAYOUTSETTINGS {
  INT item294, orientation, shownOrientation, collate, item265, item388, duplex, item270, pagesPerSheet, pageOrder,
      item321, tileGrid, flag1285;
  WCHAR text297[2];  // only whether it is empty counts
  INT item320, item341, paperSize, item322, flag1290;
  POINT extraOffset, baseOffset;
  INT item437;
};

// One placement: key, first bitmap and place, second bitmap (0 none) and place.
struct LAYOUTPLACE {
  BYTE key;
  INT first;
  BYTE firstX, firstY;
  INT second;
  BYTE secondX, secondY;
};
static_assert(sizeof(LAYOUTPLACE) == 20, "a placement entry is 20 bytes");

WORD uiBmpLay_BuildLayoutPicture(HMODULE module, HWND page, void* settings, PICTUREITEM** items);
WORD uiBmpLay_ReadSettings(void* settings, HWND page, LAYOUTSETTINGS* record);
WORD uiBmpLay_ReadItem(void* settings, HWND page, WORD item, INT* field);
int uiBmpLay_PlaceBitmap(HMODULE module, PICTUREITEM* item, INT bitmap, INT x, INT y, POINT base, INT dx, INT dy);
// The ten layers, in the order their tables are built: 0 sheet, 1 edge,
// 2 mark, 4 frame, 5 sheet frame, 6 pages, 7 text, 10 paper mark, 8 mark
// 320, 9 mark 341.
constexpr size_t UI_LAYOUT_LAYERS = 10;
extern const INT uiBmpLay_LayerOrder[UI_LAYOUT_LAYERS];
// Builds the table of every layer whose condition holds (tables[i], in the
// order above, ended by an entry whose first bitmap is 0; null for a layer
// left out), sets the record's extraOffset and baseOffset (the last builder
// that sets them wins) and chooses each table's entry for keys[i] (chosen[i],
// null when the table has none). count must be UI_LAYOUT_LAYERS. Answers the
// number of bitmaps to place, -1 when a table cannot be allocated (none is
// then kept). The tables are freed with uiBmpLay_FreeTables.
INT uiBmpLay_SelectLayers(LAYOUTSETTINGS* record, const INT* keys, size_t count, const LAYOUTPLACE** chosen,
                          LAYOUTPLACE** tables);
void uiBmpLay_FreeTables(LAYOUTPLACE** tables, size_t count);
// The bitmaps and places of the picture for a record, without loading
// them: the list the builder loads (ended by a zero bitmap); 1 on a value
// outside the keys' ranges, 2 when the tables cannot be allocated.
struct LAYOUTPART {
  INT bitmap, x, y;
};
WORD uiBmpLay_Compose(const LAYOUTSETTINGS* record, LAYOUTPART* parts, size_t capacity, size_t* count);
