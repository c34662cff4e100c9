// The interface between the graphics engine (pelgdi) and a rendering module:
// the records the engine fills or reads, the driver entry table, the engine
// objects handed to Drv* calls and the Eng*/object services a module calls.
// Records whose size the drivers depend on keep their Windows x64 layouts.
#pragma once
#include <cstddef>

#include "platform/logfont.h"
#include "platform/devmode.h"
#include "platform/wintypes.h"

// Fixes the binary contract between the engine and a rendering module. DrvEnableDriver fills a
// DRVENABLEDATA whose table maps INDEX_* numbers to functions; the engine casts those to the
// PFN_Drv* types and calls them. DrvEnablePDEV describes the device through GDIINFO and DEVINFO,
// DrvCompletePDEV passes the engine's handle, and DrvEnableSurface gives the surface that drawing
// calls then name. During such a call the module reads clips, paths, strings and brushes through
// the enumeration and query services at the end. Sizes and offsets are part of the contract, so
// the asserts must hold after a change.
typedef ULONG FLONG;
typedef LONG FIX;  // 28.4 fixed point
typedef ULONG HGLYPH;
typedef ULONG IDENT;
typedef float FLOATL;
typedef void* PVOID;
typedef WCHAR* PWSTR;

// The incomplete types make each handle a distinct pointer type, so the compiler rejects an HSURF
// passed where a DHSURF is wanted. The module makes DHPDEV and DHSURF values and gets them back;
// HDEV and HSURF come from the engine.
struct PelDhpdev;
struct PelHdev;
struct PelHsurf;
struct PelDhsurf;
struct PelHpalette;
typedef PelDhpdev* DHPDEV;
typedef PelHdev* HDEV;
typedef PelHsurf* HSURF;
typedef PelDhsurf* DHSURF;
typedef PelHpalette* HPALETTE;

// Entries of different types travel as this and are cast back by index.
typedef void (*PFN)();

// ---------------------------------------------------------------- records
struct CIECHROMA {
  LONG x;
  LONG y;
  LONG Y;
};
struct COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LONG RedGamma, GreenGamma, BlueGamma;
  LONG MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye;
  LONG YellowInMagentaDye, CyanInYellowDye, MagentaInYellowDye;
};
// Seven chromaticities of 12 bytes and nine LONGs of 4: 84 + 36 = 120.
static_assert(sizeof(COLORINFO) == 120, "COLORINFO is 120 bytes");

// DrvEnablePDEV receives this record as a plain ULONG pointer with a byte count, so the compiler
// can't catch a layout mismatch; moving a field silently shifts what the module wrote.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  BYTE* pHTPatA;
  BYTE* pHTPatB;
  BYTE* pHTPatC;
  // These last three ULONGs end at byte 316; the pointers above give the record 8-byte alignment,
  // which pads it to 320.
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
static_assert(sizeof(GDIINFO) == 320, "GDIINFO is 320 bytes");
static_assert(offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, ulHTOutputFormat) == 240 &&
                  offsetof(GDIINFO, pHTPatA) == 280,
              "GDIINFO layout");

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // The 2-byte dither sizes end at 292, so four bytes of padding come before this pointer at 296.
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
static_assert(sizeof(DEVINFO) == 312, "DEVINFO is 312 bytes");
static_assert(offsetof(DEVINFO, hpalDefault) == 296, "DEVINFO layout");

// iFunc alone tells which signature pfn really has. A function stored under the wrong index still
// compiles, and is then called with the wrong arguments.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  // Points to c entries in the module's memory. The array has to outlive the DrvEnableDriver call
  // that sets it, so it can't be a local there.
  DRVFN* pdrvfn;
};
static_assert(sizeof(DRVENABLEDATA) == 16, "DRVENABLEDATA is 16 bytes");

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24, "COLORADJUSTMENT is 24 bytes");

// Coordinates count sixteenths of a pixel: 2.5 is 40 and -1.5 is -24. An arithmetic shift right by
// 4 rounds down, so -24 becomes -2, while dividing by 16 gives -1.
struct POINTFIX {
  FIX x;
  FIX y;
};
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
struct POINTFL {
  FLOATL x;
  FLOATL y;
};
// A point maps to x * eM11 + y * eM21 + eDx and x * eM12 + y * eM22 + eDy. With eM11 = 2, eM21 = 0
// and eDx = 10, x = 3 becomes 16.
struct XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
};

// ---------------------------------------------------------------- constants
constexpr ULONG DDI_DRIVER_VERSION_NT4 = 0x20000;
constexpr ULONG GDI_DRIVER_VERSION = 0x20000;

// Entry-table indexes.
enum : ULONG {
  // Compiled modules carry these numbers in DRVFN::iFunc, so they can't be renumbered to close the
  // gaps.
  INDEX_DrvEnablePDEV = 0,
  INDEX_DrvCompletePDEV = 1,
  INDEX_DrvDisablePDEV = 2,
  INDEX_DrvEnableSurface = 3,
  INDEX_DrvDisableSurface = 4,
  INDEX_DrvResetPDEV = 7,
  INDEX_DrvRealizeBrush = 12,
  INDEX_DrvStrokePath = 14,
  INDEX_DrvFillPath = 15,
  INDEX_DrvStrokeAndFillPath = 16,
  INDEX_DrvBitBlt = 18,
  INDEX_DrvCopyBits = 19,
  INDEX_DrvStretchBlt = 20,
  INDEX_DrvTextOut = 23,
  INDEX_DrvEscape = 24,
  INDEX_DrvQueryFont = 26,
  INDEX_DrvQueryFontTree = 27,
  INDEX_DrvQueryFontData = 28,
  INDEX_DrvSendPage = 32,
  INDEX_DrvStartPage = 33,
  INDEX_DrvEndDoc = 34,
  INDEX_DrvStartDoc = 35,
  INDEX_DrvGetGlyphMode = 37,
  INDEX_DrvQueryAdvanceWidths = 53,
  INDEX_DrvStartBanding = 57,
  INDEX_DrvNextBand = 58,
  // An array of INDEX_LAST slots covers indexes 0 to 88, so an iFunc has to be below this value
  // before it is used as a subscript.
  INDEX_LAST = 89,
};

// Hooks of EngAssociateSurface.
constexpr FLONG HOOK_BITBLT = 0x001;
// The bits are ORed together, and each sends one kind of drawing on the surface to the module's
// own entry. Hooking BitBlt, TextOut and CopyBits gives 0x001 | 0x008 | 0x400 = 0x409.
constexpr FLONG HOOK_STRETCHBLT = 0x002;
constexpr FLONG HOOK_PLGBLT = 0x004;
constexpr FLONG HOOK_TEXTOUT = 0x008;
constexpr FLONG HOOK_PAINT = 0x010;
constexpr FLONG HOOK_STROKEPATH = 0x020;
constexpr FLONG HOOK_FILLPATH = 0x040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x080;
constexpr FLONG HOOK_LINETO = 0x100;
constexpr FLONG HOOK_COPYBITS = 0x400;

// flGraphicsCaps.
constexpr FLONG GCAPS_BEZIERS = 0x00000001;
constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
constexpr FLONG GCAPS_HALFTONE = 0x00000400;
constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;

// Bitmap formats.
constexpr ULONG BMF_1BPP = 1;
// These are codes, not bit counts: BMF_24BPP is 5, so a row size can't be computed from
// iBitmapFormat without mapping it first.
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
// Has the same value as BMF_1BPP but belongs to another field; testing it against iBitmapFormat
// would mix up the two.
constexpr ULONG BMF_TOPDOWN = 0x0001;  // fjBitmap

// Surface types.
constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;

// Palettes.
constexpr ULONG PAL_INDEXED = 0x1;
// The mode decides which EngCreatePalette arguments count: an indexed palette uses cColors and
// pulColors, a bitfield palette the red, green and blue masks.
constexpr ULONG PAL_BITFIELDS = 0x2;
constexpr ULONG PAL_RGB = 0x4;
constexpr ULONG PAL_BGR = 0x8;

// Clip complexity, enumeration.
constexpr BYTE DC_TRIVIAL = 0;
// With DC_RECT, rclBounds is the whole clip; with DC_COMPLEX it merely encloses it, and the
// rectangles have to be enumerated. The value 2 is skipped, so don't treat these as consecutive.
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 0;
constexpr BYTE TC_PATHOBJ = 2;
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
// Leaves the order open. A copy within one surface needs a definite direction instead, or it may
// read pixels that it has already overwritten.
constexpr ULONG CD_ANY = 4;

// Paths.
constexpr FLONG PO_BEZIERS = 0x1;
constexpr FLONG PO_ELLIPSE = 0x2;
constexpr FLONG PO_ALL_INTEGERS = 0x4;
constexpr FLONG PO_ENUM_AS_INTEGERS = 0x8;
// Flags of one PATHDATA batch. A long subpath can be spread over several batches, so its begin and
// end bits may arrive in different records.
constexpr FLONG PD_BEGINSUBPATH = 0x1;
constexpr FLONG PD_ENDSUBPATH = 0x2;
constexpr FLONG PD_RESETSTYLE = 0x4;
constexpr FLONG PD_CLOSEFIGURE = 0x8;
// The points come in threes, two controls and an end point, continuing from the current point: a
// count of 6 means two curves.
constexpr FLONG PD_BEZIERS = 0x10;
constexpr FLONG FP_ALTERNATEMODE = 1;
constexpr FLONG FP_WINDINGMODE = 2;

// Line attributes.
constexpr FLONG LA_GEOMETRIC = 0x1;
constexpr FLONG LA_ALTERNATE = 0x2;
constexpr FLONG LA_STARTGAP = 0x4;
constexpr FLONG LA_STYLED = 0x8;
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

// Translation objects.
constexpr FLONG XO_TRIVIAL = 0x1;
// When set, pulXlate holds cEntries colours indexed by the source pixel. Otherwise a colour goes
// through XLATEOBJ_iXlate, unless XO_TRIVIAL says that it stays as it is.
constexpr FLONG XO_TABLE = 0x2;
constexpr FLONG XO_TO_MONO = 0x4;
constexpr FLONG XO_FROM_CMYK = 0x8;

// Transforms.
constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;
constexpr ULONG GX_SCALE = 2;
constexpr ULONG GX_GENERAL = 3;
constexpr ULONG XF_LTOL = 0;
constexpr ULONG XF_INV_LTOL = 1;
// The XF_* mode also sets the point types behind the untyped pointers of XFORMOBJ_bApplyXform.
// Here POINTL goes in and POINTFIX comes out, so under an identity transform (3, 2) becomes (48,
// 32); XF_INV_FXTOL takes POINTFIX and gives POINTL.
constexpr ULONG XF_LTOFX = 2;
constexpr ULONG XF_INV_FXTOL = 3;

// Fonts and strings.
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;
// The FO_TYPE_* bits describe flFontType, whereas FO_GLYPHBITS and FO_PATHOBJ are modes for
// FONTOBJ_cGetGlyphs. Values overlap: FO_TYPE_DEVICE and FO_PATHOBJ are both 2.
constexpr FLONG FO_TYPE_RASTER = 0x1;
constexpr FLONG FO_TYPE_DEVICE = 0x2;
constexpr FLONG FO_TYPE_TRUETYPE = 0x4;
constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x1;
constexpr FLONG SO_HORIZONTAL = 0x2;
constexpr FLONG SO_VERTICAL = 0x4;
constexpr FLONG SO_REVERSED = 0x8;

// Document end.
constexpr FLONG ED_ABORTDOC = 1;

// Brushes.
constexpr ULONG BR_HATCH_COUNT = 6;  // hatch indexes below this are hatches

// Stretch modes for EngStretchBlt.
constexpr ULONG BLACKONWHITE = 1;
constexpr ULONG WHITEONBLACK = 2;
constexpr ULONG COLORONCOLOR = 3;
constexpr ULONG HALFTONE = 4;

constexpr ULONG HT_FORMAT_1BPP = 0;
// A different scale from BMF_*: 24 bits per pixel is 6 here and 5 there, so ulHTOutputFormat can't
// be copied from a bitmap format.
constexpr ULONG HT_FORMAT_24BPP = 6;

// ---------------------------------------------------------------- objects
struct SURFOBJ {
  // The value that the module gave EngCreateDeviceSurface, by which it finds its own surface data
  // again in a drawing call.
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  // Row y starts at pvScan0 + y * lDelta, and the step is negative for a bottom-up bitmap. With
  // five rows of 32 bytes stored bottom-up, pvScan0 is pvBits + 128 and lDelta is -32, so row 1 is
  // at pvBits + 96.
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};

// The head of a variable-length record: arcl goes on for c entries. A buffer for n rectangles
// takes 4 + 16 * n bytes, so 100 need 1604, and that byte size is what CLIPOBJ_bEnum gets as cj.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

struct BRUSHOBJ {
  // The byte order is the reverse of a COLORREF: pure red is 0x00FF0000 here and 0x000000FF there.
  ULONG iSolidColor;  // 0x00RRGGBB (blue low); 0xFFFFFFFF for a pattern
  // The module's realized form of a pattern brush. BRUSHOBJ_pvGetRbrush has DrvRealizeBrush make
  // it when there is none yet, and that entry gets the memory from BRUSHOBJ_pvAllocRbrush.
  PVOID pvRbrush;
  FLONG flColorType;
};

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};

// Holds no points; they come in batches from PATHOBJ_vEnumStart and PATHOBJ_bEnum.
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};

struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// Carries no tag. In LINEATTRS, LA_GEOMETRIC selects the float e; without it the LONG l counts
// device units. Reading the wrong member turns a width of 1.0f into 1065353216.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  // An array of cstyle dash and gap lengths, in the union member that LA_GEOMETRIC selects;
  // LA_STARTGAP makes the first one a gap.
  FLOAT_LONG* pstyle;
  FLOAT_LONG elStyleState;
};

// Opaque to the module: the matrix is read with XFORMOBJ_iGetXform and applied with
// XFORMOBJ_bApplyXform.
struct XFORMOBJ {
  ULONG ulReserved;
};

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  uintptr_t iTTUniq;
  uintptr_t iFile;
  SIZEL sizLogResPpi;
  ULONG ulStyleSize;
  // Left to the module for its own data on this font; pvProducer belongs to whoever supplies the
  // font.
  PVOID pvConsumer;
  PVOID pvProducer;
};

struct GLYPHBITS {
  POINTL ptlOrigin;  // top-left of the bits from the glyph's position
  SIZEL sizlBitmap;
  // Rows are padded to whole bytes, not to four as in a DIB. A glyph 10 wide and 3 high has (10 +
  // 7) / 8 = 2 bytes a row, so 6 bytes follow the 16-byte head.
  BYTE aj[1];  // rows top to bottom, (cx + 7) / 8 bytes, leftmost pixel high
};

// Nothing here tells which pointer is set; it follows from the mode the glyphs were asked for,
// FO_GLYPHBITS or FO_PATHOBJ.
union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
};

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTL ptqD;  // advance in 28.4 (x, y)
};

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  // May be null when the glyphs don't come in one piece; they are then fetched with
  // STROBJ_vEnumStart and STROBJ_bEnum.
  GLYPHPOS* pgp;
  WCHAR* pwszOrg;
};

// Covers the characters from wcLow to wcLow + cGlyphs - 1, and phg[wc - wcLow] is the glyph of wc.
// A run with wcLow 0x20 and 95 glyphs ends at 0x7E.
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  // Goes on for cRuns entries. One run is already counted in sizeof, which is 32, and each further
  // one adds 16 bytes, so three runs take 64.
  WCRUN awcrun[1];
};

// Font metrics the engine and a driver exchange for a font, in font units
// (em = fwdUnitsPerEm). Names and the simulation block follow the fixed part;
// the dp* fields are byte offsets from the record's start (0 = none), 32 bits
// wide as in the drivers' records. cjThis covers the names and simulations.
constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
constexpr FLONG FM_INFO_1BPP = 0x00000020;
constexpr FLONG FM_INFO_INTEGER_WIDTH = 0x00000800;
constexpr FLONG FM_INFO_CONSTANT_WIDTH = 0x00001000;
constexpr FLONG FM_INFO_NOT_CONTIGUOUS = 0x00002000;
constexpr FLONG FM_INFO_RIGHT_HANDED = 0x00080000;
constexpr FLONG FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000;
constexpr FLONG FM_INFO_DBCS_FIXED_PITCH = 0x10000000;

constexpr USHORT FM_SEL_ITALIC = 0x0001;
constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FM_SEL_NEGATIVE = 0x0004;
constexpr USHORT FM_SEL_OUTLINED = 0x0008;
constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FM_SEL_BOLD = 0x0020;
constexpr USHORT FM_SEL_REGULAR = 0x0040;

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10, "PANOSE is 10 bytes");

struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  // Offsets rather than pointers let the record be copied as one block. They are signed, so a
  // reader has to refuse negative values as IfiMetricsName does.
  LONG dpwszFamilyName;
  LONG dpwszStyleName;
  LONG dpwszFaceName;
  LONG dpwszUniqueName;
  LONG dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  LONG dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  FLONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  SHORT fwdUnitsPerEm;
  SHORT fwdLowestPPEm;
  SHORT fwdWinAscender;
  SHORT fwdWinDescender;
  SHORT fwdMacAscender;
  SHORT fwdMacDescender;
  SHORT fwdMacLineGap;
  SHORT fwdTypoAscender;
  SHORT fwdTypoDescender;
  SHORT fwdTypoLineGap;
  SHORT fwdAveCharWidth;
  SHORT fwdMaxCharInc;
  SHORT fwdCapHeight;
  SHORT fwdXHeight;
  SHORT fwdSubscriptXSize;
  SHORT fwdSubscriptYSize;
  SHORT fwdSubscriptXOffset;
  SHORT fwdSubscriptYOffset;
  SHORT fwdSuperscriptXSize;
  SHORT fwdSuperscriptYSize;
  SHORT fwdSuperscriptXOffset;
  SHORT fwdSuperscriptYOffset;
  SHORT fwdUnderscoreSize;
  SHORT fwdUnderscorePosition;
  SHORT fwdStrikeoutSize;
  SHORT fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  // Fills the space from byte 182, where panose ends, up to the fixed size of 192.
  BYTE ajReserved[10];  // the names begin at 192
};
static_assert(sizeof(IFIMETRICS) == 192, "IFIMETRICS fixed part is 192 bytes");
static_assert(offsetof(IFIMETRICS, flInfo) == 48 && offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 &&
                  offsetof(IFIMETRICS, chFirstChar) == 108 && offsetof(IFIMETRICS, ptlBaseline) == 120 &&
                  offsetof(IFIMETRICS, rclFontBox) == 144 && offsetof(IFIMETRICS, panose) == 172,
              "IFIMETRICS field offsets");

// A simulated face's differences; FONTSIM's offsets are from its own start.
struct FONTDIFF {
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;  // panose weight
  USHORT usWinWeight;
  USHORT fsSelection;
  SHORT fwdAveCharWidth;
  SHORT fwdMaxCharInc;
  POINTL ptlCaret;
};
static_assert(sizeof(FONTDIFF) == 20, "FONTDIFF is 20 bytes");

// Two bases are involved: with dpFontSim at 300 and dpBold at 12, the bold FONTDIFF lies 312 bytes
// from the start of the IFIMETRICS.
struct FONTSIM {
  LONG dpBold;
  LONG dpItalic;
  LONG dpBoldItalic;
};
static_assert(sizeof(FONTSIM) == 12, "FONTSIM is 12 bytes");

// A name of the record (dpwsz* offset), or an empty string when the offset
// is absent or lies outside cjThis.
inline const WCHAR* IfiMetricsName(const IFIMETRICS* ifi, LONG offset) {
  // Static, so the pointer stays valid after the return.
  static const WCHAR empty[1] = {0};
  // The cast to LONG keeps the first comparison signed; against a plain sizeof, an offset of -4
  // would turn into a huge unsigned number and pass. It also catches 0, the mark of an absent
  // name. The second test wants the first character inside the record: with cjThis 200, offset 198
  // is accepted and 199 refused.
  if (!ifi || offset < LONG(sizeof(IFIMETRICS)) || ULONG(offset) + sizeof(WCHAR) > ifi->cjThis) return empty;
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
}

// ---------------------------------------------------------------- entry points
// Signatures of the entries a rendering module hands over in its table.
extern "C" {
typedef BOOL (*PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef void (*PFN_DrvDisableDriver)();
// cjCaps and cjDevInfo bound what the module may write to pdevcaps and pdi. hDriver is the printer
// handle that it later passes to EngWritePrinter.
typedef DHPDEV (*PFN_DrvEnablePDEV)(DEVMODEW* pdm, WCHAR* pwszLogAddress, ULONG cPat,
                                    HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                    ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, WCHAR* pwszDeviceName,
                                    HANDLE hDriver);
typedef void (*PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef void (*PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef BOOL (*PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef void (*PFN_DrvDisableSurface)(DHPDEV dhpdev);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* pso, WCHAR* pwszDocName, DWORD dwJobId);
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvSendPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
// Called when a band has been drawn; it puts the next band's origin in pptl, or -1 in both
// coordinates when the page has no more bands.
typedef BOOL (*PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG (*PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                               PVOID pvOut);
// The low byte of rop4 applies where the mask is 1, the next byte where it is 0. 0xCCCC copies the
// source everywhere; 0xAACC copies it under the mask and keeps the target elsewhere.
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                              BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL (*PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                  RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
// mix holds two binary raster operations, the foreground in the low byte and the background in the
// next; 0x0D0D simply paints with the brush.
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                  BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                  ULONG mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                POINTL* pptlBrushOrg, ULONG mix, FLONG flOptions);
typedef BOOL (*PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                         BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                         BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, ULONG mixFill,
                                         FLONG flOptions);
// A null prclOpaque means that the background behind the text is left as it is.
typedef BOOL (*PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                               RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                               BRUSHOBJ* pboOpaque, POINTL* pptlOrg, ULONG mix);
// An iHatch below BR_HATCH_COUNT names a standard hatch that the module may draw in its own way;
// otherwise the pattern is in psoPattern.
typedef BOOL (*PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                    SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
}

// ---------------------------------------------------------------- engine services
extern "C" {
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                          FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
BOOL EngDeleteSurface(HSURF hsurf);
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
BOOL EngMarkBandingSurface(HSURF hsurf);
// The caller owns the returned set and releases it with EngFreeMem.
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);
PVOID EngFindResource(HANDLE h, int iName, int iType, ULONG* pulSize);
void EngFreeMem(PVOID pv);
BOOL EngWritePrinter(HANDLE hPrinter, PVOID pBuf, DWORD cbBuf, DWORD* pcWritten);

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ULONG rop4);
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, ULONG mix);
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 ULONG mix, FLONG flOptions);
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, ULONG mixFill, FLONG flOptions);
// Releases a path such as the one CLIPOBJ_ppoGetPath returns, which belongs to the caller.
void EngDeletePath(PATHOBJ* ppo);

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// TRUE means that more rectangles remain, but the batch that comes with FALSE still has to be
// drawn. Loops therefore test the result after using the data; PATHOBJ_bEnum and STROBJ_bEnum work
// in the same way.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
// The bounds are in 28.4 units, so they need rounding outwards before use as a pixel rectangle: a
// right edge of 41 reaches into pixel 2 and gives 3.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
void STROBJ_vEnumStart(STROBJ* pstro);
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// The GX_* result tells how simple the matrix is, so a caller can take a shorter path for a mere
// offset or scale.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);
}
