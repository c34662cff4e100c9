/* The settings access library: programs outside the driver read and write the
   driver's settings by stable library numbers. Plain C, so that programs of
   any language (and both word sizes) can use it. */
#ifndef PELDMA_H
#define PELDMA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define PELDMA_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define PELDMA_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* Filled by the caller; the library only reads it. */
typedef struct DMACONTEXT {
  unsigned char callerData[264]; /* the caller's own */
  char userSettingName[264];     /* ANSI, zero-terminated */
  void* jobSettings;             /* JOBSETTINGS (5004 bytes) or null */
  void* printerData;             /* PRINTERDATA (3652 bytes) or null */
} DMACONTEXT;
PELDMA_STATIC_ASSERT(sizeof(DMACONTEXT) == 528 + 2 * sizeof(void*), "DMACONTEXT is 528 bytes and two pointers");

/* The per-user record; texts are zero-terminated UTF-16. */
typedef struct DMAUSERSETTINGINFO {
  uint16_t version; /* 2 */
  uint16_t item5394;
  uint16_t item5403;
  uint16_t modelCode; /* item 4625 */
  uint16_t name[32];
  uint16_t unused1;
  uint16_t item4617[25];
  uint16_t item4618[5];
  uint16_t item4634;
  uint8_t unused2[260];
  uint16_t item4638[33];
  uint16_t item4650[33];
  uint16_t item4636[13];
  uint16_t item4653[41];
  uint16_t item4655[33];
  uint8_t item4657;
  uint8_t unused3;
  uint32_t item4659;
  uint32_t item4661;
  uint32_t item4663;
  uint16_t item4648;
  uint16_t item4664[33];
  uint16_t item4665[41];
  uint16_t item4666[33];
} DMAUSERSETTINGINFO;
PELDMA_STATIC_ASSERT(sizeof(DMAUSERSETTINGINFO) == 932, "DMAUSERSETTINGINFO is 932 bytes");
PELDMA_STATIC_ASSERT(offsetof(DMAUSERSETTINGINFO, item4638) == 396, "item 4638 at 396");
PELDMA_STATIC_ASSERT(offsetof(DMAUSERSETTINGINFO, item4657) == 702, "item 4657 at 702");
PELDMA_STATIC_ASSERT(offsetof(DMAUSERSETTINGINFO, item4666) == 866, "item 4666 at 866");

/* Results of the DMA_ functions. */
#define DMA_OK 1
#define DMA_NOBLOCK (-1)
#define DMA_ISSTRING (-2)
#define DMA_UNMAPPED (-3)
#define DMA_BUFFERSMALL (-5)
#define DMA_TOOLONG (-6)
#define DMA_ISRECORD (-7)
#define DMA_FAILED (-10)
#define DMA_NOTSUPPORTED (-12)

int32_t DMA_GetValue(DMACONTEXT* context, uint32_t number, uint32_t* value);
int32_t DMA_SetValue(DMACONTEXT* context, uint32_t number, uint32_t value);
int32_t DMA_GetStringData(DMACONTEXT* context, uint32_t number, char* buffer, uint32_t* size);
int32_t DMA_SetStringData(DMACONTEXT* context, uint32_t number, const char* text, uint32_t length);
int32_t DMA_GetUserSettingInfo(DMACONTEXT* context, DMAUSERSETTINGINFO* record, uint32_t* size);
int32_t DMA_SetUserSettingInfo(DMACONTEXT* context, const DMAUSERSETTINGINFO* record);
int32_t DMA_GetLogFontData(DMACONTEXT* context, uint32_t number, void* logFont);
int32_t DMA_SetLogFontData(DMACONTEXT* context, uint32_t number, const void* logFont);

/* Internal identifiers: 0 done, 1 in no block, 2 wrong type, 4 text too
   long, 8 wrong size, 16 other failure. A text or record item reads as its
   byte offset in its block (8 bytes). */
int32_t dma_GetValue(uint16_t id, void* jobSettings, void* printerData, uint16_t* type, uint32_t* size, void* value,
                     uint16_t* blockKind);
int32_t dma_SetValue(uint16_t id, void* jobSettings, void* printerData, uint16_t type, uint32_t size,
                     const void* value);

int32_t DllMain(void* instance, uint32_t reason, void* reserved);

#ifdef __cplusplus
}
#endif
#endif
