// Device fonts of the data file: the per-device tables and the answers to
// the engine's font queries.
#pragma once
#include <cstdint>

#include "SlctDFnt.h"
#include "platform/wintypes.h"
#include "platform/winddi.h"
struct PDEV;

constexpr ULONG QFT_KERNPAIRS = 2;
constexpr ULONG QFT_GLYPHSET = 3;
constexpr ULONG QFD_GLYPHANDBITMAP = 1;
constexpr ULONG QFD_MAXEXTENTS = 3;
// Size of the engine's device metrics answered for QFD_MAXEXTENTS.
constexpr LONG FD_DEVICEMETRICS_BYTES = 124;

struct POINTE {
  FLOATL x;
  FLOATL y;
};
struct FD_XFORM {
  FLOATL eXX, eXY, eYX, eYY;
};
// The realised font's device metrics (28.4 where named fx, else pixels).
struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
static_assert(sizeof(FD_DEVICEMETRICS) == FD_DEVICEMETRICS_BYTES, "FD_DEVICEMETRICS is 124 bytes");

// A kerning pair as the engine takes it; a zero entry ends the list.
struct DEVFONTKERNPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  SHORT fwdKern;
};
static_assert(sizeof(DEVFONTKERNPAIR) == 6, "kerning pair is 6 bytes");

// A device font's metrics as handed to the engine: the fixed part, the face
// and family names (at most 32 characters each), empty style and unique
// names, then the simulation block with its bold, italic and bold-italic
// entries. The dp* offsets of the fixed part point into this record.
struct DEVFONTIFI : IFIMETRICS {
  WCHAR faceName[33];
  WCHAR familyName[33];
  WCHAR styleName[1];
  WCHAR uniqueName[1];
  FONTSIM sim;
  FONTDIFF bold;
  FONTDIFF italic;
  FONTDIFF boldItalic;
};
static_assert(sizeof(DEVFONTIFI) == 400, "device-font IFIMETRICS record is 400 bytes");

// One offered device font.
struct DEVFONTDESC {
  WORD fontId;  // 1-based over all device-font records
  LONG fontNumber;
  BYTE* record;  // copy of the record; the parser state points into it
  DWORD recordSize;
  DEVFONTSTATE state;
  SHORT ascender, descender, lineGap;
  WORD widths[256];
  DEVFONTIFI ifi;
  DEVFONTKERNPAIR* kernPairs;  // null without kerning
  ULONG kernPairCount;
};

// What PDEV::deviceFonts holds; PDEV::deviceFontNames is allFontNames.
struct DEVFONTTABLES {
  LONG allFontCount;
  WORD* allFontIds;
  DEVFONTNAME* allFontNames;
  LONG deviceFontCount;
  DEVFONTDESC** deviceFonts;  // [deviceFontCount], font n at n - 1
};

// At device enable: TRUE also when the device is left without device fonts.
BOOL DevFont_BuildTables(PDEV* pdev);
// Tables built from records handed in (the file's kind-11 data, in order)
// and the installed TrueType faces (multi-string or null); null on failure.
DEVFONTTABLES* DevFont_MakeTables(const BYTE* const* records, const DWORD* sizes, ULONG count,
                                  const WCHAR* trueTypeFaces);
void DevFont_FreeTables(DEVFONTTABLES* tables);
void DevFont_ReleaseTables(PDEV* pdev);

BOOL DevFont_StyleWord(PDEV* pdev, FONTOBJ* font, ULONG index, WORD* word);
// The style word from the record's first value, the requested weight and
// italic and the engine's simulations (FO_SIM_BOLD 0x2000, FO_SIM_ITALIC 0x4000).
WORD DevFont_MakeStyleWord(WORD recordWord, WORD requestedWeight, BOOL requestedItalic, FLONG simulations);
BOOL DevFont_FitsResolution(PDEV* pdev, FONTOBJ* font);
// The use test: em height and maximum glyph width in pixels.
BOOL DevFont_FitsSize(LONG emPixels, LONG maxWidthPixels, LONG yResolution, LONG printQuality);

// The logic of the engine's queries (the entry layer checks the record).
IFIMETRICS* QuryFont_QueryFont(PDEV* pdev, ULONG index, uintptr_t* id);
LONG QuryFont_QueryFontData(PDEV* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                            ULONG size);
ULONG QuryFont_GetGlyphMode();
// QFT_KERNPAIRS: the pairs or null; QFT_GLYPHSET: the default glyph set.
PVOID QuryFont_QueryFontTree(PDEV* pdev, ULONG index, ULONG mode, uintptr_t* id);
// The glyph set made at driver enable (null again at driver disable).
void QuryFont_SetDefaultGlyphSet(FD_GLYPHSET* glyphSet);
// Where fonts of character set 128 take their glyph set: the resource
// module's set (type 260, name 6) when the job's code-page check says so.
void QuryFont_SetGlyphSetSource(HANDLE resourceModule, BOOL useResourceSet);
// The resource glyph set, loaded once and cached; null when there is none.
FD_GLYPHSET* QuryFont_GetResourceGlyphSet(HANDLE resourceModule);
// At driver disable: the cached set goes.
void QuryFont_ReleaseGlyphSets();
// A tracked copy of a stored glyph set whose runs hold offsets of their
// glyph handles; null when any count or offset leaves the bytes.
FD_GLYPHSET* DevFont_CopyGlyphSet(const BYTE* stored, ULONG size);
// 16-bit advances in 12.4 device units; a count of 0 succeeds at once.
BOOL QuryFont_QueryAdvanceWidths(PDEV* pdev, FONTOBJ* font, ULONG mode, const HGLYPH* glyphs, USHORT* widths,
                                 ULONG count);
// Advance in 28.4 of a width w in font units, L the length in 28.4 of the
// transformed (4096, 0).
LONG DevFont_Advance(LONG width, double length);
// The device metrics of a device font through the font transform m (font
// units to pixels) at the vertical resolution yResolution.
void DevFont_DeviceMetrics(const DEVFONTDESC* font, const XFORML& m, LONG yResolution, FD_DEVICEMETRICS* out);
// Glyph data of a glyph of width w (font units), L as for the advance.
void DevFont_FillGlyphData(const DEVFONTDESC* font, const XFORML& m, WORD width, double length, HGLYPH glyph,
                           GLYPHDATA* data);
// Code page of a character set (1 and 2: the system's).
UINT DevFont_CodePage(BYTE charSet);
// Leading of a proportional font in 28.4: internal in pixels, external in 28.4.
void DevFont_Leading(BYTE pitchAndFamily, LONG emPixels, LONG yResolution, LONG ascender, LONG descender,
                     LONG* internalLeading, LONG* externalLeading);
