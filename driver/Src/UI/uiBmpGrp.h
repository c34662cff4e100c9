// Group pictures: one whole illustration of the resource module chosen by a
// few settings (the colour mode picture 1285, the two-state picture 5231 and
// the level picture 5232), and the resource and palette helpers they share
// with the engine.
#pragma once
#include "uiBitmap.h"

WORD uiBmpGrp_BuildColourModePicture(HMODULE module, HWND control, INT controlId, void* settings, PICTUREITEM** items,
                                     HPALETTE* palette);
WORD uiBmpGrp_BuildTwoStatePicture(HMODULE module, HWND control, INT controlId, void* settings, PICTUREITEM** items,
                                   HPALETTE* palette);
WORD uiBmpGrp_BuildLevelPicture(HMODULE module, HWND control, INT controlId, void* settings, PICTUREITEM** items,
                                HPALETTE* palette);
WORD uiBmpGrp_MakeSinglePicture(HMODULE module, HWND control, INT bitmapId, PICTUREITEM** items, HPALETTE* palette);
// The bitmap numbers the tables give (0: no picture, the builders' status 6);
// status 3 of the level picture is answered as -1.
INT uiBmpGrp_ColourModeBitmap(BYTE item270, WORD item271, BYTE item293);
INT uiBmpGrp_TwoStateBitmap(BYTE item442);
INT uiBmpGrp_LevelBitmap(int flag1311, BYTE item458, BYTE item442, BYTE level);

// Entries of the palette: the header's colours, else 2^bits up to 8 bits; null for 24 bits.
HPALETTE uiBmpGrp_CreateDibPalette(const void* dib);
// The packed bitmap of resource `bitmapId` and its size; null when missing.
const void* uiBmpGrp_LockBitmapResource(HMODULE module, INT bitmapId, size_t* size);
void uiBmpGrp_FreeBitmapResource(const void* resource);
