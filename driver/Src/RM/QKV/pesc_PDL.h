// Pass-through of images handed over by an application: the capability
// table rows, the pass-through state of the device record and the image
// record given to the virtual printer.
#pragma once
#include <cstddef>

#include "JobGeometry.h"
#include "platform/wintypes.h"

constexpr WORD PASSTHRU_NONE = 0xFFFF;

struct PASSTHRUSTATE {
  LONG on;
  LONG modelVersion;
  LONG printerFlag;  // printer-data item 4103
  LONG tableFlag;    // first byte of the model data's table 5 is 2
  SHORT imageCounter;
  WORD receiving;    // image being received, 0 none
  LONG totalBytes;
  LONG receivedBytes;
  // Overrides, PASSTHRU_NONE when unset.
  WORD pagesPerSheet;  // item 295
  WORD item264;
  WORD item294;
  WORD item321;
  WORD item296;
  WORD duplex;         // item 16
  WORD forcedColourState;
  LONG forcing;
  LONG savedHeld;
  WORD saved[7];  // items 295, 264, 294, 321, 296, 16, 270
};

// Image kinds and data kinds of the pass-through record.
constexpr BYTE PASSTHRU_KIND_JPEG = 5;
constexpr BYTE PASSTHRU_KIND_PNG24 = 4;
constexpr BYTE PASSTHRU_KIND_PNG8 = 11;
constexpr WORD PASSTHRU_CODING = 0x0801;

// The image record of one passed-through image: 70 bytes are allocated for
// it; the fields below are byte-packed into the first 66 and the last 4 are
// kept zero.
#pragma pack(push, 1)
struct PASSTHRUIMAGE {
  LONG x;
  LONG y;
  float a, b, c, d;
  LONG translateX;
  LONG translateY;
  LONG width;
  LONG height;
  LONG one;    // 1
  BYTE two;    // 2
  BYTE kind;
  BYTE paletteBits;     // 8 for the palette kind
  WORD paletteEntries;
  WORD paletteBytes;
  BYTE* palette;        // red, green, blue per entry
  WORD coding;          // PASSTHRU_CODING
  BYTE dataKind;        // 4 JPEG, 8 PNG
  LONG imageNumber;
  BYTE reserved[4];
};
#pragma pack(pop)
static_assert(offsetof(PASSTHRUIMAGE, imageNumber) + sizeof(LONG) == 66, "the listed fields fill 66 bytes");
static_assert(sizeof(PASSTHRUIMAGE) == 70, "pass-through image record is 70 bytes");

// Pass-through off, no overrides, no forcing; -1 for a null record.
int PassThru_InitState(PASSTHRUSTATE* state, LONG version, LONG printerFlag, LONG tableFlag);
// At job start: saves the items the overrides replace and writes them.
int PassThru_ApplyOverrides(void* settings, PASSTHRUSTATE* state);
// At job end: puts the saved items back.
int PassThru_RestoreSettings(void* settings, PASSTHRUSTATE* state);
struct PDEV;
// At device enable, from the model version, printer-data items 4612 and
// 4103 and the model data's table 5; -1 when table 5 says 255.
int JCTL_InitPassThru(PDEV* pdev);
// 0 and the entry (when asked) for a capability the model has, else -1.
int JCTL_FindCapability(PDEV* pdev, WORD capability, PASSTHRUCAP* entry);

// The image pass-through record of escape 0x1072 (offsets from its start):
//   0 u32 record size (0: the input size; 1 to 3 are not image records)
//   4 u32 check only when nonzero
//   8 u32 offset of the image part
//  12 u32 total image size, 16 u32 offset of this chunk, 20 u32 its length
//  24 u16 image number (0 in the first chunk), 26 u16 rotation
//  28 u32 offset of a clip rectangle (RECTL), 0 none
// The image part: u32 reserved, then the image header.
#pragma pack(push, 1)
struct PASSTHRURECORD {
  DWORD size;
  DWORD checkOnly;
  DWORD partOffset;
  DWORD totalSize;
  DWORD chunkOffset;
  DWORD chunkLength;
  WORD imageNumber;
  WORD rotation;
  DWORD clipOffset;
};
#pragma pack(pop)
static_assert(sizeof(PASSTHRURECORD) == 32, "pass-through record header is 32 bytes");

// Offsets of the bits and of the BITMAPINFOHEADER count from the record's
// start; the bits of this chunk are chunkLength bytes.
struct PASSTHRUIMAGEHEADER {
  LONG x;
  LONG y;
  LONG baseWidth;
  LONG baseHeight;
  LONG zero1;
  LONG zero2;
  LONG width;
  LONG height;
  DWORD bitsOffset;
  DWORD bitmapHeaderOffset;
  DWORD rop;
};
static_assert(sizeof(PASSTHRUIMAGEHEADER) == 44, "image header is 44 bytes");
constexpr DWORD PASSTHRU_PART_BYTES = 4 + sizeof(PASSTHRUIMAGEHEADER);

// The escape handlers; query is set for QUERYESCSUPPORT. Results as the
// application gets them: positive success, 0 nothing done, -1 bad
// arguments, -2 control code not handled, -3 code or capability not
// handled, -4 bad size or sequence, -5 bad value, -6 not allowed now.
LONG PassThru_Control(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query);
LONG PassThru_Image(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query);
LONG PassThru_ForceColour(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query);
LONG PassThru_Override(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query);
// One chunk of an image in pieces: the image number, or 0 when the chunk
// does not follow the one before.
LONG PassThru_NextChunk(PASSTHRUSTATE* state, DWORD total, DWORD offset, DWORD length, WORD number);

// 1, or -1 when the pending images cannot be flushed.
int JCTL_FlushBeforePassThrough(PDEV* pdev);
// One image of a record whose parts all lie within its recordSize bytes:
// 0 done, 0xFB refused, -1 error.
int JCTL_PassThroughImage(PDEV* pdev, const BYTE* record, DWORD recordSize, const BYTE* imagePart);
int JCTL_SendPassThroughImage(PDEV* pdev, const BYTE* imageHeader, const BYTE* bitmapHeader, const BYTE* bits,
                              LONG imageNumber, LONG rotation);
