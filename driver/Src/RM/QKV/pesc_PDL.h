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
