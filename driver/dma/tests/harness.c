/* Loads a settings access library with dlopen and runs one table of cases
   on it, then every mapped library number of the generated table. Built
   64-bit and -m32; with a second argument it writes a hash of both blocks
   after every step, so that two builds can be compared byte for byte. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dma_items.h"
#include "peldma.h"

/* Sizes in bytes of the two data blocks the library works on. The first also holds a second area
   from byte 2932 on, which leaves 5004 - 2932 = 2072 bytes for it. */
enum { JS_BYTES = 5004, PD_BYTES = 3652 };

/* These pointers stay null until main fills them through LOAD. The last two take internal
   identifiers and bare block pointers; the others, apart from the entry point, take a context and
   most of them a library number. */
static int32_t (*pGetValue)(DMACONTEXT*, uint32_t, uint32_t*);
static int32_t (*pSetValue)(DMACONTEXT*, uint32_t, uint32_t);
static int32_t (*pGetString)(DMACONTEXT*, uint32_t, char*, uint32_t*);
static int32_t (*pSetString)(DMACONTEXT*, uint32_t, const char*, uint32_t);
static int32_t (*pGetUser)(DMACONTEXT*, DMAUSERSETTINGINFO*, uint32_t*);
static int32_t (*pSetUser)(DMACONTEXT*, const DMAUSERSETTINGINFO*);
static int32_t (*pGetFont)(DMACONTEXT*, uint32_t, void*);
static int32_t (*pSetFont)(DMACONTEXT*, uint32_t, const void*);
static int32_t (*pDllMain)(void*, uint32_t, void*);
static int32_t (*pGetInternal)(uint16_t, void*, void*, uint16_t*, uint32_t*, void*, uint16_t*);
static int32_t (*pSetInternal)(uint16_t, void*, void*, uint16_t, uint32_t, const void*);

/* Shared by all tests: the library writes into these blocks through ctx, and the checks read them
   directly. A test calls fresh() before its own set-up, or it would see what the previous one
   stored. */
static unsigned char js[JS_BYTES], pd[PD_BYTES];
static DMACONTEXT ctx;
static int failures;
/* Stays null without a second argument, which turns record() into a no-op. */
static FILE* dump;

/* Counts and goes on, so one run reports every mismatch; main turns the count into the exit
   status. */
static void fail(const char* name, const char* what, long got, long want) {
  fprintf(stderr, "FAIL %s: %s: got %ld, want %ld\n", name, what, got, want);
  ++failures;
}
/* Copies both arguments into locals first, so a library call passed as an argument runs once even
   though its value is compared and then printed. */
#define EXPECT(name, what, got, want)                                     \
  do {                                                                    \
    long g_ = (long)(got), w_ = (long)(want);                             \
    if (g_ != w_) fail(name, what, g_, w_);                               \
  } while (0)

/* Folds js and then pd into one 64-bit number, byte by byte with xor and multiply, so the position
   of a byte counts as well as its value. The unsigned product wraps, which C defines. The context
   is not part of the hash. */
static void record(const char* name) {
  if (!dump) return;
  unsigned long long h = 1469598103934665603ull;
  for (size_t i = 0; i < JS_BYTES; ++i) h = (h ^ js[i]) * 1099511628211ull;
  for (size_t i = 0; i < PD_BYTES; ++i) h = (h ^ pd[i]) * 1099511628211ull;
  fprintf(dump, "%s %016llx\n", name, h);
}

/* Kind 1 has no array of its own: it is the tail of js, so offset 68 of kind 1 is js[3000]. Any
   kind other than 1 and 2 gives the start of js. */
static unsigned char* block(int kind) { return kind == 2 ? pd : kind == 1 ? js + 2932 : js; }
/* Copies into a zeroed variable, so a narrow field arrives zero-extended on a little-endian
   machine: the two bytes FF FF read as 65535. memcpy also allows odd offsets such as 3411. The
   width must not exceed 4. */
static unsigned peek(int kind, unsigned off, int width) {
  unsigned v = 0;
  memcpy(&v, block(kind) + off, (size_t)width);
  return v;
}
/* Stores the low bytes of v on a little-endian machine; with width 2, the value 257 becomes the
   bytes 01 01. */
static void poke(int kind, unsigned off, int width, unsigned v) { memcpy(block(kind) + off, &v, (size_t)width); }
/* Compares 16-bit little-endian units with plain one-byte characters; the high byte of each unit
   has to be zero. */
static int wide_equals(int kind, unsigned off, const char* text) {
  const unsigned char* p = block(kind) + off;
  size_t i = 0;
  for (; text[i]; ++i)
    if (p[2 * i] != (unsigned char)text[i] || p[2 * i + 1] != 0) return 0;
  /* The terminator must match too, so a stored "Abc" does not pass for "Ab". */
  return p[2 * i] == 0 && p[2 * i + 1] == 0;
}
/* A field without a terminator yields the limit itself instead of a scan into the bytes behind it. */
static size_t wide_length(int kind, unsigned off, size_t units) {
  const unsigned char* p = block(kind) + off;
  size_t i = 0;
  while (i < units && (p[2 * i] || p[2 * i + 1])) ++i;
  return i;
}

/* The table of cases: each runs on fresh blocks after its set-up pokes. */
enum Op { GET, SET, GETSTR, SETSTR, USERGET, FONT, NULLCTX, DLLMAIN };
/* One row is one library call: pre is poked, op is called with number, value and text, then
   result, out, post and the text length are compared. The checks are independent, so a row can
   demand an error and a changed field at once. */
struct Case {
  const char* name;
  enum Op op;
  /* These clear only the pointer in the context. The block itself remains, so post can still look
     into it. */
  int noDevmode, noPrinterData;
  unsigned number;
  /* For SETSTR this is the length argument, which need not match the text: "secret longer than
     said" passes 13 with 14 characters. USERGET rows set the top bit as a mark, and run_case
     strips it. */
  unsigned value;       /* SET: value; GETSTR/USERGET: *size (~0u: null buffer/record) */
  const char* text;     /* SETSTR */
  int32_t result;
  long out;             /* GET: value; GETSTR/USERGET: *size after; -1 not checked */
  /* With width 0 the value check is skipped, but kind and off of post still locate the text when
     postWideLength is given. */
  struct { int kind; unsigned off; int width; unsigned value; } pre, post; /* width 0: none */
  /* The expected lengths fit four characters for each started group of three bytes: 13 bytes give
     20. The AES rows fit the same rule with 16 bytes more: 13 + 16 = 29 gives 40, and 1 + 16 = 17
     gives 24. */
  int postWideLength;   /* SETSTR on a wide field: expected length at post.off, -1 none */
};

#define NONE {0, 0, 0, 0}
static const struct Case kCases[] = {
    {"null device mode", GET, 1, 0, 2, 0, NULL, DMA_FAILED, -1, NONE, NONE, -1},
    {"string through a number function", GET, 0, 0, 36865, 0, NULL, DMA_ISSTRING, -1, NONE, NONE, -1},
    {"record item", GET, 0, 0, 357, 0, NULL, DMA_ISRECORD, -1, NONE, NONE, -1},
    {"unmapped number", GET, 0, 0, 263, 0, NULL, DMA_UNMAPPED, -1, NONE, NONE, -1},
    {"paper 257 reads 342", GET, 0, 0, 8, 0, NULL, DMA_OK, 342, {0, 78, 2, 257}, NONE, -1},
    {"paper 342 stores 257", SET, 0, 0, 8, 342, NULL, DMA_OK, -1, NONE, {0, 78, 2, 257}, -1},
    {"paper 9999 passes", SET, 0, 0, 8, 9999, NULL, DMA_OK, -1, NONE, {0, 78, 2, 9999}, -1},
    {"source 3 reads 279", GET, 0, 0, 13, 0, NULL, DMA_OK, 279, {0, 88, 2, 3}, NONE, -1},
    {"12298 stored 0 reads 2", GET, 0, 0, 12298, 0, NULL, DMA_OK, 2, NONE, NONE, -1},
    {"12298 0 stores 99", SET, 0, 0, 12298, 0, NULL, DMA_OK, -1, NONE, {0, 2676, 1, 99}, -1},
    {"stored -1 arrives zero-extended", GET, 0, 0, 9, 0, NULL, DMA_OK, 65535, {0, 80, 2, 0xFFFF}, NONE, -1},
    {"wide text size query", GETSTR, 0, 0, 1054, ~0u, NULL, DMA_BUFFERSMALL, 33, NONE, NONE, -1},
    {"secret size query", GETSTR, 0, 0, 36866, ~0u, NULL, DMA_BUFFERSMALL, 13, NONE, NONE, -1},
    {"secret is write-only", GETSTR, 0, 0, 36866, 64, NULL, DMA_FAILED, -1, NONE, NONE, -1},
    {"unmapped string read", GETSTR, 0, 0, 263, 64, NULL, DMA_NOBLOCK, -1, NONE, NONE, -1},
    {"unmapped string write", SETSTR, 0, 0, 263, 0, "x", DMA_UNMAPPED, -1, NONE, NONE, -1},
    {"number through a string function", SETSTR, 0, 0, 2, 0, "x", DMA_UNMAPPED, -1, NONE, NONE, -1},
    {"inverted flag 452", SET, 0, 0, 452, 1, NULL, DMA_OK, -1, {0, 288, 4, 0xFFFFFFFFu}, {0, 288, 4, 0xFFFFFFF7u}, -1},
    {"inverted flag reads 1", GET, 0, 0, 452, 0, NULL, DMA_OK, 1, {0, 288, 4, 0xFFFFFFF7u}, NONE, -1},
    {"user record, null with size 5", USERGET, 0, 0, 0, 5 | 0x80000000u, NULL, DMA_FAILED, 5, NONE, NONE, -1},
    {"user record size query", USERGET, 0, 0, 0, 0 | 0x80000000u, NULL, DMA_BUFFERSMALL, 932, NONE, NONE, -1},
    {"log font", FONT, 0, 0, 1, 0, NULL, DMA_NOTSUPPORTED, -1, NONE, NONE, -1},
    {"null context", NULLCTX, 0, 0, 2, 0, NULL, DMA_FAILED, -1, NONE, NONE, -1},
    {"entry point", DLLMAIN, 0, 0, 0, 0, NULL, 1, -1, NONE, NONE, -1},
    /* Derived writes: a code without a value fails, the item stays written. */
    {"267 without a code", SET, 0, 0, 267, 9, NULL, DMA_FAILED, -1, NONE, {0, 308, 1, 9}, -1},
    {"267 code", SET, 0, 0, 267, 7, NULL, DMA_OK, -1, NONE, {0, 1206, 1, 4}, -1},
    /* N-up, orientation 1 and class B: value row 2 gives code row 1. */
    {"320 row 2, 1/B", SET, 0, 0, 320, 5, NULL, DMA_OK, -1, {0, 896, 1, 2}, {0, 1208, 2, 257}, -1},
    {"320 no row", SET, 0, 0, 320, 10, NULL, DMA_FAILED, -1, NONE, {0, 1200, 1, 10}, -1},
    /* Item 329: a byte field, copied up to the terminator, rest zeroed. */
    {"329 short text", SETSTR, 0, 0, 329, 5, "abc", DMA_OK, -1, {0, 1213 + 10, 1, 0x55}, {0, 1213 + 10, 1, 0}, -1},
    {"329 too long", SETSTR, 0, 0, 329, 50, "abc", DMA_TOOLONG, -1, NONE, NONE, -1},
    /* Secret texts (0x41: a field's old first character). */
#define OLD {2, 3114, 2, 0x41}
    {"secret 13 characters", SETSTR, 0, 0, 36866, 13, "0123456789abc", DMA_OK, -1, NONE, {2, 3114, 0, 0}, 20},
    {"secret length 14", SETSTR, 0, 0, 36866, 14, "0123456789abc", DMA_TOOLONG, -1, OLD, OLD, -1},
    {"secret longer than said", SETSTR, 0, 0, 36866, 13, "0123456789abcd", DMA_TOOLONG, -1, OLD, OLD, -1},
    {"secret empty", SETSTR, 0, 0, 36866, 0, "", DMA_OK, -1, OLD, {2, 3114, 0, 0}, 0},
    {"secret AES form for 7905", SETSTR, 0, 0, 36868, 13, "0123456789abc", DMA_OK, -1, {2, 1188, 2, 7905},
     {2, 3502, 0, 0}, 40},
    {"secret AES form for 7906", SETSTR, 0, 0, 36865, 1, "x", DMA_OK, -1, {2, 1188, 2, 7906}, {0, 2846, 0, 0}, 24},
    {"secret legacy without printer data", SETSTR, 0, 1, 36865, 1, "x", DMA_OK, -1, NONE, {0, 2846, 0, 0}, 4},
    {"secret needs its block", SETSTR, 0, 1, 36866, 1, "x", DMA_FAILED, -1, NONE, NONE, -1},
};

/* Everything in the context except the two block pointers becomes zero, including the user setting
   name. Pokes have to follow this call, since it erases both blocks. */
static void fresh(void) {
  memset(js, 0, sizeof js);
  memset(pd, 0, sizeof pd);
  memset(&ctx, 0, sizeof ctx);
  ctx.jobSettings = js;
  ctx.printerData = pd;
}

/* The orientation poke comes after the row's own one and applies to every row, so a pre value at
   offset 76 of kind 0 would be overwritten. */
static void run_case(const struct Case* c) {
  fresh();
  if (c->pre.width) poke(c->pre.kind, c->pre.off, c->pre.width, c->pre.value);
  /* orientation 1 for the N-up cases */
  poke(0, 76, 2, 1);
  /* Done after the pokes, which go to the arrays and do not need the context. */
  if (c->noDevmode) ctx.jobSettings = NULL;
  if (c->noPrinterData) ctx.printerData = NULL;
  int32_t rc = 0;
  switch (c->op) {
    case GET: {
      /* The odd start value exposes a getter that reports success without storing, or that fills
         only the low half: the row "stored -1" wants exactly 65535. */
      uint32_t v = 0xDEADBEEF;
      rc = pGetValue(&ctx, c->number, &v);
      if (c->out >= 0) EXPECT(c->name, "value", v, c->out);
      break;
    }
    case SET: rc = pSetValue(&ctx, c->number, c->value); break;
    case GETSTR: {
      char buf[600];
      /* The marker ~0u becomes a null buffer with size 0, the form of a size query. Other values
         are passed as the size of buf and must not exceed its 600 bytes. */
      uint32_t size = c->value == ~0u ? 0 : c->value;
      rc = pGetString(&ctx, c->number, c->value == ~0u ? NULL : buf, &size);
      if (c->out >= 0) EXPECT(c->name, "size", size, c->out);
      break;
    }
    case SETSTR: rc = pSetString(&ctx, c->number, c->text, c->value); break;
    case USERGET: {
      /* Without the mark, 5 | 0x80000000 is size 5. The record pointer is null in these rows: size
         0 is answered with the needed 932, while size 5 fails and stays 5. */
      uint32_t size = c->value & 0x7FFFFFFFu;
      rc = pGetUser(&ctx, NULL, &size);
      if (c->out >= 0) EXPECT(c->name, "size", size, c->out);
      break;
    }
    /* Checks both font functions in one row: the setter here, the getter through the common result
       check below. */
    case FONT: rc = pGetFont(&ctx, c->number, NULL); EXPECT(c->name, "set", pSetFont(&ctx, 1, NULL), -12); break;
    /* Only the first call reaches the common result check, so the other five functions are
       compared on the spot. */
    case NULLCTX: {
      uint32_t v = 0, size = 0;
      char buf[8];
      rc = pGetValue(NULL, c->number, &v);
      EXPECT(c->name, "set", pSetValue(NULL, c->number, 1), DMA_FAILED);
      EXPECT(c->name, "get string", pGetString(NULL, 1, buf, &size), DMA_FAILED);
      EXPECT(c->name, "set string", pSetString(NULL, 1, "x", 1), DMA_FAILED);
      EXPECT(c->name, "user", pGetUser(NULL, NULL, &size), DMA_FAILED);
      EXPECT(c->name, "set user", pSetUser(NULL, NULL), DMA_FAILED);
      break;
    }
    /* dlopen does not run a function of this name by itself, so it is called by hand; reason 1 is
       process attach in the Windows convention. */
    case DLLMAIN: rc = pDllMain(NULL, 1, NULL); break;
  }
  EXPECT(c->name, "result", rc, c->result);
  /* Runs whatever the result was. "267 without a code" expects DMA_FAILED and still wants 9 at
     offset 308. */
  if (c->post.width) EXPECT(c->name, "stored", peek(c->post.kind, c->post.off, c->post.width), c->post.value);
  /* The limit is one more than the longest expected length, 40, so a text that runs on shows up as
     41 instead of passing. */
  if (c->postWideLength >= 0)
    EXPECT(c->name, "text length", wide_length(c->post.kind, c->post.off, 41), c->postWideLength);
  /* Written for failed rows as well, which keeps the hash files of two builds aligned line by
     line. */
  record(c->name);
}

/* Every value translation (number, exchanged, stored). */
static const struct { unsigned number, exchanged, stored; } kTranslations[] = {
    {8, 342, 257}, {8, 347, 259}, {8, 348, 260}, {8, 349, 261}, {8, 343, 317}, {8, 344, 318},
    {8, 345, 319}, {8, 350, 295}, {8, 354, 339}, {8, 351, 296}, {8, 355, 297}, {8, 352, 298},
    {8, 356, 299}, {8, 353, 258}, {8, 357, 268}, {8, 358, 1}, {8, 359, 3}, {8, 360, 24},
    {8, 361, 25}, {8, 362, 26}, {8, 363, 294}, {8, 364, 272}, {8, 365, 271}, {8, 366, 293},
    {8, 367, 269}, {8, 368, 344}, {8, 369, 340}, {8, 370, 343}, {8, 371, 315}, {8, 372, 274},
    {8, 373, 275}, {8, 374, 276}, {8, 375, 277}, {8, 376, 278}, {8, 377, 279}, {8, 378, 280},
    {8, 379, 281}, {8, 380, 320}, {8, 381, 321}, {8, 382, 322}, {8, 383, 323}, {8, 384, 282},
    {8, 385, 341}, {8, 386, 283}, {8, 387, 284}, {8, 388, 285}, {8, 389, 286}, {8, 390, 300},
    {8, 391, 301}, {8, 392, 342}, {8, 393, 316}, {8, 394, 292}, {8, 395, 304}, {8, 396, 303},
    {8, 397, 302}, {8, 398, 314}, {8, 399, 313}, {8, 400, 312}, {8, 401, 311}, {8, 402, 324},
    {8, 403, 325}, {8, 404, 326}, {8, 405, 327}, {8, 406, 328}, {8, 407, 329}, {8, 408, 330},
    {8, 409, 331}, {8, 410, 332}, {8, 411, 333}, {8, 412, 334}, {8, 413, 335}, {8, 414, 336},
    {8, 415, 337}, {8, 416, 338}, {8, 417, 305}, {8, 418, 345}, {262, 342, 257}, {262, 347, 259},
    {262, 348, 260}, {262, 349, 261}, {262, 343, 317}, {262, 344, 318}, {262, 345, 319}, {262, 350, 295},
    {262, 354, 339}, {262, 351, 296}, {262, 355, 297}, {262, 352, 298}, {262, 356, 299}, {262, 353, 258},
    {262, 357, 268}, {262, 358, 1}, {262, 359, 3}, {262, 360, 24}, {262, 361, 25}, {262, 362, 26},
    {262, 363, 294}, {262, 364, 272}, {262, 365, 271}, {262, 366, 293}, {262, 367, 269}, {262, 368, 344},
    {262, 369, 340}, {262, 370, 343}, {262, 371, 315}, {262, 372, 274}, {262, 373, 275}, {262, 374, 276},
    {262, 375, 277}, {262, 376, 278}, {262, 377, 279}, {262, 378, 280}, {262, 379, 281}, {262, 380, 320},
    {262, 381, 321}, {262, 382, 322}, {262, 383, 323}, {262, 384, 282}, {262, 385, 341}, {262, 386, 283},
    {262, 387, 284}, {262, 388, 285}, {262, 389, 286}, {262, 390, 300}, {262, 391, 301}, {262, 392, 342},
    {262, 393, 316}, {262, 394, 292}, {262, 395, 304}, {262, 396, 303}, {262, 397, 302}, {262, 398, 314},
    {262, 399, 313}, {262, 400, 312}, {262, 401, 311}, {262, 402, 324}, {262, 403, 325}, {262, 404, 326},
    {262, 405, 327}, {262, 406, 328}, {262, 407, 329}, {262, 408, 330}, {262, 409, 331}, {262, 410, 332},
    {262, 411, 333}, {262, 412, 334}, {262, 413, 335}, {262, 414, 336}, {262, 415, 337}, {262, 416, 338},
    {262, 417, 305}, {262, 418, 345}, {13, 278, 1}, {13, 279, 3}, {13, 280, 2}, {13, 281, 257},
    {13, 282, 268}, {265, 278, 1}, {265, 279, 3}, {265, 280, 2}, {265, 281, 257}, {265, 282, 268},
    {388, 0, 31}, {388, 48, 32}, {388, 100, 6}, {12289, 0, 1}, {12289, 1, 2}, {12289, 2, 3},
    {12291, 0, 1}, {12291, 1, 2}, {12291, 2, 3}, {12291, 3, 4}, {12291, 4, 5}, {12294, 1, 2},
    {12294, 2, 1}, {12300, 1, 2}, {12300, 2, 1}, {12307, 1, 2}, {12307, 2, 1}, {12298, 0, 99},
    {12298, 2, 0}, {12305, 0, 99}, {12305, 2, 0},
};

/* Width in bytes of a numeric item's stored field. Types 6 and 9, text and record, fall to 0;
   run_item branches them off before it asks for a width. */
static int type_width(unsigned type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    default: return 0;
  }
}

/* Fields that a write may touch besides its own. */
static int may_touch(unsigned id, int kind, unsigned off) {
  /* Keyed by the internal identifier, not the library number. The exceptions lie in kind 0 only;
     for example, a write to 320 also stores its N-up code in the two bytes at 1208, as the row
     "320 row 2, 1/B" shows. */
  if (kind != 0) return 0;
  switch (id) {
    case 14: return off >= 96 && off < 98;
    case 267: return off == 1206;
    case 320: return off >= 1208 && off < 1210;
    case 341: return off >= 1570 && off < 1572;
    case 311: return off >= 1120 && off < 1124;
    case 364: return off >= 1664 && off < 1668;
    default: return 0;
  }
}

/* Compares both blocks with snapshots taken before the write and stops at the first stray byte, so
   one bad write gives one message instead of thousands. */
static void check_untouched(const struct DmaItem* it, const unsigned char* js0, const unsigned char* pd0, int width) {
  char name[64];
  snprintf(name, sizeof name, "number %u", it->number);
  for (unsigned i = 0; i < JS_BYTES; ++i) {
    /* Turns the flat index into the kind and offset that the table uses: byte 3000 is offset 68 of
       kind 1. */
    int kind = i >= 2932 ? 1 : 0;
    unsigned off = kind ? i - 2932 : i;
    /* Bytes inside the item's own field may change or not; whether they hold the right value is
       checked elsewhere. */
    if (js[i] == js0[i] || (kind == it->kind && off >= it->offset && off < it->offset + (unsigned)width)) continue;
    if (may_touch(it->id, kind, off)) continue;
    /* The reported number is the flat index into js, so subtract 2932 to get a kind 1 offset. The
       -1 only fills the "want" column. */
    fail(name, "job settings byte changed", (long)i, -1);
    return;
  }
  /* Printer data has no side-effect exceptions: a change outside a kind 2 item's own field is an
     error. */
  for (unsigned i = 0; i < PD_BYTES; ++i) {
    if (pd[i] == pd0[i] || (it->kind == 2 && i >= it->offset && i < it->offset + (unsigned)width)) continue;
    fail(name, "printer data byte changed", (long)i, -1);
    return;
  }
}

/* Puts one generated table entry through the checks for its type: a record must be refused, a text
   is written and read back if allowed, and a number is set to all ones and then to zero. */
static void run_item(const struct DmaItem* it) {
  char name[64];
  snprintf(name, sizeof name, "number %u", it->number);
  fresh();
  poke(0, 76, 2, 1); /* orientation 1, class A: every N-up row has a code */
  poke(0, 896, 1, 1);
  /* Taken after the pokes, so the set-up does not count as a change. Static storage keeps these
     8656 bytes off the stack. */
  static unsigned char js0[JS_BYTES], pd0[PD_BYTES];
  memcpy(js0, js, sizeof js);
  memcpy(pd0, pd, sizeof pd);
  uint32_t v = 0;
  /* Kind -1 is what the generator writes for a number whose internal item was not found. Any
     negative result will do, and no hash line is written. */
  if (it->kind < 0) {
    EXPECT(name, "unlisted item", pGetValue(&ctx, it->number, &v) < 0, 1);
    return;
  }
  if (it->type == 9) {
    EXPECT(name, "record", pGetValue(&ctx, it->number, &v), DMA_ISRECORD);
  } else if (it->type == 6) {
    EXPECT(name, "string through a number", pGetValue(&ctx, it->number, &v), DMA_ISSTRING);
    const int secret = it->number >= 36865;
    EXPECT(name, "set text", pSetString(&ctx, it->number, "Ab", 2), DMA_OK);
    /* The whole field is allowed to change, not just the two characters, because a text write may
       also clear or fill the rest. */
    check_untouched(it, js0, pd0, (int)it->size);
    /* This item holds single bytes instead of 16-bit units. Comparing three bytes includes the
       terminator. */
    if (it->id == 329) {
      EXPECT(name, "byte text", memcmp(block(it->kind) + it->offset, "Ab\0", 3), 0);
    } else if (secret) {
      /* Two characters encode to four. The field size is in bytes, so half of it is the limit in
         units. */
      EXPECT(name, "encoded length", wide_length(it->kind, it->offset, it->size / 2), 4);
    } else {
      EXPECT(name, "wide text", wide_equals(it->kind, it->offset, "Ab"), 1);
    }
    char buf[600];
    uint32_t size = sizeof buf;
    /* Secret texts can be written but not read, so the same call has to fail for them and succeed
       for the others. */
    EXPECT(name, "read text", pGetString(&ctx, it->number, buf, &size), secret ? DMA_FAILED : DMA_OK);
    if (!secret) EXPECT(name, "text read back", strcmp(buf, "Ab"), 0);
  } else {
    const int width = type_width(it->type);
    /* All ones has no derived code for 267, 320 and 341, so the call may fail there. The item
       itself is still written, which is why the checks below go on for them too. */
    EXPECT(name, "set all ones", pSetValue(&ctx, it->number, 0xFFFFFFFFu) == DMA_OK ||
                                     it->id == 267 || it->id == 320 || it->id == 341, 1);
    /* Has to come before the second write, as the snapshot describes the state before the first. */
    check_untouched(it, js0, pd0, width);
    unsigned char ones[4];
    memcpy(ones, block(it->kind) + it->offset, (size_t)width);
    EXPECT(name, "read all ones", pGetValue(&ctx, it->number, &v), DMA_OK);
    /* Only "not zero" is asked, because the value depends on the item: a 16-bit field gives 65535
       and a flag such as 452 gives 1. */
    EXPECT(name, "all ones read nonzero", v != 0, 1);
    EXPECT(name, "set zero", pSetValue(&ctx, it->number, 0), DMA_OK);
    /* Compares with the earlier bytes, not with zero, since zero may be stored as something else:
       12298 stores 99 for it, and the inverted flag 452 sets its bit. */
    EXPECT(name, "field changed", memcmp(ones, block(it->kind) + it->offset, (size_t)width) != 0, 1);
    v = 0xDEADBEEF;
    EXPECT(name, "read zero", pGetValue(&ctx, it->number, &v), DMA_OK);
    /* Whatever zero was stored as, it has to read back as zero; for 12298 the stored 99 is
       translated back to 0. The preset v makes sure that the getter wrote it. */
    EXPECT(name, "zero back", v, 0);
  }
  record(name);
}

/* A linear search that returns the first entry with this number, or null if there is none. */
static const struct DmaItem* item_of(unsigned number) {
  for (size_t i = 0; i < sizeof kDmaItems / sizeof kDmaItems[0]; ++i)
    if (kDmaItems[i].number == number) return &kDmaItems[i];
  return NULL;
}

/* Both directions of every pair: writing the exchanged value stores its
   pair, a stored value reads as its pair. */
static void run_translations(void) {
  /* For {8, 342, 257}, setting 342 must leave 257 in the field, and a poked 257 must read as 342.
     The two sides share numbers: 342 is also the stored form of 392, so swapped columns would
     still look plausible. */
  for (size_t i = 0; i < sizeof kTranslations / sizeof kTranslations[0]; ++i) {
    char name[64];
    snprintf(name, sizeof name, "translation %u: %u<->%u", kTranslations[i].number, kTranslations[i].exchanged,
             kTranslations[i].stored);
    const struct DmaItem* it = item_of(kTranslations[i].number);
    if (!it) {
      fail(name, "number not in the table", 0, 1);
      continue;
    }
    const int width = type_width(it->type);
    fresh();
    EXPECT(name, "set", pSetValue(&ctx, it->number, kTranslations[i].exchanged), DMA_OK);
    EXPECT(name, "stored", peek(it->kind, it->offset, width), kTranslations[i].stored);
    /* Clears the first half's result, so the read is tested on the poked value alone and does not
       depend on the setter. */
    fresh();
    poke(it->kind, it->offset, width, kTranslations[i].stored);
    uint32_t v = 0;
    EXPECT(name, "get", pGetValue(&ctx, it->number, &v), DMA_OK);
    EXPECT(name, "read", v, kTranslations[i].exchanged);
    /* The hash covers the second half only, the block with the poked value. */
    record(name);
  }
}

/* Writes no terminator and leaves the rest of the field alone, so it relies on a zeroed field or
   on a text at least as long as the old one. */
static void put_wide(uint16_t* field, const char* text) {
  for (; *text; ++text) *field++ = (unsigned char)*text;
}

/* The user-setting record: written to the printer data, read back whole. */
static void run_user_record(void) {
  const char* name = "user record";
  fresh();
  DMAUSERSETTINGINFO in, out;
  /* Clears the padding as well, because the record is later compared as a whole with memcmp. out
     is left uncleared, so the getter must fill every byte. */
  memset(&in, 0, sizeof in);
  in.version = 7;
  in.item5394 = 11; /* not written */
  put_wide(in.item4617, "owner");
  put_wide(in.item4618, "abcd");
  in.item4634 = 0x1234;
  put_wide(in.item4638, "x");
  put_wide(in.item4653, "0123456789");
  in.item4657 = 0xA5;
  /* Four different bytes, so a wrong byte order or a cut width would show. */
  in.item4659 = 0x01020304;
  in.item4663 = 0xFFFFFFFF;
  in.item4648 = 77;
  put_wide(in.item4666, "last field");
  EXPECT(name, "set", pSetUser(&ctx, &in), DMA_OK);
  EXPECT(name, "4617 stored", wide_equals(2, 1134, "owner"), 1);
  EXPECT(name, "4657 stored", peek(2, 3411, 1), 0xA5);
  EXPECT(name, "4659 stored", peek(2, 3416, 4), 0x01020304);
  EXPECT(name, "5394 not written", peek(2, 4, 2), 0);
  /* The model code and the name are not taken from the record that was set: one is read from
     printer data at 1188, the other from the context. Both are therefore put in place before the
     read. */
  poke(2, 1188, 2, 7905);
  strcpy(ctx.userSettingName, "favourite");
  uint32_t size = sizeof out;
  EXPECT(name, "get", pGetUser(&ctx, &out, &size), DMA_OK);
  /* Turns the input into the expected output: the version comes back as 2 whatever was passed in,
     and item 5394 as 0 since it was not written. */
  in.version = 2;
  in.item5394 = 0;
  in.modelCode = 7905;
  put_wide(in.name, "favourite");
  EXPECT(name, "read back", memcmp(&in, &out, sizeof in), 0);
  /* One byte short is already refused; there is no partial copy to accept. */
  size = sizeof out - 1;
  EXPECT(name, "small record", pGetUser(&ctx, &out, &size), DMA_BUFFERSMALL);
  ctx.printerData = NULL;
  size = sizeof out;
  EXPECT(name, "no printer data", pGetUser(&ctx, &out, &size), DMA_FAILED);
  /* A text without a terminator is refused; earlier items stay written. */
  ctx.printerData = pd;
  /* Fills every unit with a nonzero value, so the field has no end. The "y" in 4638 must still
     arrive, which fixes the order: 4638 is stored before 4636 is refused. */
  memset(in.item4636, 'z', sizeof in.item4636);
  put_wide(in.item4638, "y");
  EXPECT(name, "unterminated", pSetUser(&ctx, &in), DMA_FAILED);
  EXPECT(name, "earlier item written", wide_equals(2, 1536, "y"), 1);
  record(name);
}

/* The internal-identifier functions and their codes. */
static void run_internal(void) {
  /* Calls the identifier layer directly, without library numbers or a context. It has its own
     codes: 0 is success, 1 no block, 2 wrong type, 4 text too long, 8 wrong size, and 16 covers
     null pointers and failed derived values. */
  const char* name = "internal";
  fresh();
  uint16_t type = 0, kind = 9;
  uint32_t size = 0;
  unsigned char value[8];
  put_wide((uint16_t*)(void*)(pd + 3114), "abc");
  EXPECT(name, "text", pGetInternal(4652, js, pd, &type, &size, value, &kind), 0);
  uint64_t offset = 0;
  /* For a text the getter returns no characters but a 64-bit offset into the block, eight bytes in
     the 32-bit build too. */
  memcpy(&offset, value, 8);
  EXPECT(name, "text offset", (long)offset, 3114);
  EXPECT(name, "text type", type, 6);
  /* Bytes including the terminator: "abc" is (3 + 1) * 2 = 8. */
  EXPECT(name, "text size", size, 8);
  EXPECT(name, "block kind", kind, 2);
  EXPECT(name, "alternate type", pGetInternal(295, js, pd, &type, &size, value, &kind), 0);
  /* Packs two results into one check: size 2 and type 3 give 2 * 100 + 3 = 203. */
  EXPECT(name, "alternate size", size * 100 + type, 203);
  EXPECT(name, "no block", pGetInternal(100, js, pd, &type, &size, value, &kind), 1);
  EXPECT(name, "null value", pGetInternal(2, js, pd, &type, &size, NULL, &kind), 16);
  EXPECT(name, "no printer data", pGetInternal(4625, js, NULL, &type, &size, value, &kind), 16);
  uint32_t v = 5;
  /* Size 4 is wrong here as well, as the next call shows, yet the answer is 2: the type is judged
     before the size. */
  EXPECT(name, "wrong type", pSetInternal(7, js, pd, 5, 4, &v), 2);
  EXPECT(name, "wrong size", pSetInternal(7, js, pd, 2, 4, &v), 8);
  EXPECT(name, "set no block", pSetInternal(100, js, pd, 2, 2, &v), 1);
  EXPECT(name, "set null", pSetInternal(7, js, pd, 2, 2, NULL), 16);
  const uint16_t longText[] = {'a', 'b', 'c', 'd', 'e', 0};
  /* A text is passed as the address of a pointer to it, not as the characters themselves. The size
     12 used below counts six units with the terminator. */
  const uint16_t* textPointer = longText;
  EXPECT(name, "text too long", pSetInternal(4618, js, pd, 6, 12, &textPointer), 4);
  /* The text needs 12 bytes but only 4 are announced. The next call announces 12 for the same item
     and succeeds, so it is the stated size that is refused here, not the field. */
  EXPECT(name, "text beyond size", pSetInternal(4636, js, pd, 6, 4, &textPointer), 4);
  EXPECT(name, "text", pSetInternal(4636, js, pd, 6, 12, &textPointer), 0);
  EXPECT(name, "text stored", wide_equals(2, 1508, "abcde"), 1);
  v = 9;
  EXPECT(name, "derived without a code", pSetInternal(267, js, pd, 3, 2, &v), 16);
  EXPECT(name, "primary written", peek(0, 308, 1), 9);
  /* Changes one half of the pair while the other stays zero; the getter has to reject the mismatch
     instead of choosing a half. */
  poke(0, 1116, 4, 1);
  EXPECT(name, "311 halves differ", pGetInternal(311, js, pd, &type, &size, value, &kind), 16);
  record(name);
}

/* Creates the key file that the library is pointed to through PEL_ROOT. Its contents are constant,
   because comparing the hashes of two builds needs the same input in every run. */
static void write_keys(const char* root) {
  char path[512];
  snprintf(path, sizeof path, "%s/config", root);
  mkdir(path, 0700);
  snprintf(path, sizeof path, "%s/config/secrets.ini", root);
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "[keys]\nDataKey=");
  /* Two hex digits per byte, so 32 rounds write 64 digits. */
  for (int i = 0; i < 32; ++i) fprintf(f, "%02x", i);
  fprintf(f, "\nNonce=a0a1a2a3a4a5a6a7a8a9aaab\nLegacyKey=5a3c0f99\nKeyId0=");
  for (int i = 0; i < 32; ++i) fprintf(f, "11");
  fprintf(f, "\nKeyId1=");
  for (int i = 0; i < 32; ++i) fprintf(f, "22");
  fprintf(f, "\nPublicBlob=");
  for (int i = 0; i < 283; ++i) fprintf(f, "00");
  fprintf(f, "\n");
  fclose(f);
  chmod(path, 0600);
}

/* DMA_SetValue of each NUMBER VALUE pair on a fresh copy of a stored job
   settings block (a device mode file, zero-filled to its whole size): one
   line "result changed" per pair, as a caller outside the driver sees it. */
static int set_from_file(const char* path, int pairs, char** args) {
  unsigned char stored[JS_BYTES];
  /* A file shorter than the block leaves zeros behind its end; of a longer one, only the first
     5004 bytes are read. */
  memset(stored, 0, sizeof stored);
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  size_t got = fread(stored, 1, sizeof stored, f);
  fclose(f);
  if (got == 0) {
    fprintf(stderr, "%s is empty\n", path);
    return 2;
  }
  /* Despite its name, pairs counts arguments. With three of them only the first two are used, and
     the lone last one is ignored. */
  for (int i = 0; i + 1 < pairs; i += 2) {
    memcpy(js, stored, sizeof js);
    /* printerData stays null, so only the job settings block is available to these calls. */
    memset(&ctx, 0, sizeof ctx);
    ctx.jobSettings = js;
    /* Base 0 accepts decimal, 0x for hex and a leading 0 for octal: "010" means 8. */
    int32_t rc = pSetValue(&ctx, (uint32_t)strtoul(args[i], NULL, 0), (uint32_t)strtoul(args[i + 1], NULL, 0));
    /* The two columns are independent: storing the value that is already there succeeds with 0,
       and a failed derived write can still report 1. */
    printf("%d %d\n", (int)rc, memcmp(js, stored, sizeof js) != 0);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s LIBRARY [HASHES]\n       %s LIBRARY --set DEVMODE [NUMBER VALUE]...\n", argv[0],
            argv[0]);
    return 2;
  }
  /* An array and not a pointer to a literal, since mkdtemp replaces the X characters in place. */
  char root[] = "/tmp/peldma-harness-XXXXXX";
  if (!mkdtemp(root)) return 2;
  /* The key file and PEL_ROOT come before dlopen, so they are in place even for code that runs
     while the library loads. */
  write_keys(root);
  setenv("PEL_ROOT", root, 1);
  /* RTLD_NOW resolves all functions at once, so an unresolved one is reported here and not in the
     middle of a test. */
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
/* Stores through a void** because ISO C defines no conversion from the void* of dlsym to a
   function pointer. The macro contains a return, so it works only inside a function that returns
   int. */
#define LOAD(p, n) *(void**)(&p) = dlsym(lib, n); if (!p) { fprintf(stderr, "missing %s\n", n); return 2; }
  /* Names are case-sensitive: DMA_GetValue takes a context and a library number, dma_GetValue an
     internal identifier and the blocks. */
  LOAD(pGetValue, "DMA_GetValue") LOAD(pSetValue, "DMA_SetValue") LOAD(pGetString, "DMA_GetStringData")
  LOAD(pSetString, "DMA_SetStringData") LOAD(pGetUser, "DMA_GetUserSettingInfo")
  LOAD(pSetUser, "DMA_SetUserSettingInfo") LOAD(pGetFont, "DMA_GetLogFontData")
  LOAD(pSetFont, "DMA_SetLogFontData") LOAD(pDllMain, "DllMain") LOAD(pGetInternal, "dma_GetValue")
  LOAD(pSetInternal, "dma_SetValue")
  if (argc > 3 && strcmp(argv[2], "--set") == 0) {
    /* Skips the program, the library, --set and the file; what remains are the number and value
       arguments. */
    const int rc = set_from_file(argv[3], argc - 4, argv + 4);
    dlclose(lib);
    char command[600];
    snprintf(command, sizeof command, "rm -rf '%s'", root);
    if (system(command) != 0) fprintf(stderr, "could not remove %s\n", root);
    return rc;
  }
  if (argc > 2) dump = fopen(argv[2], "w");
  /* The order of these runs is also the order of lines in the hash file, so two files are
     comparable only if both harnesses used the same tables. */
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) run_case(&kCases[i]);
  for (size_t i = 0; i < sizeof kDmaItems / sizeof kDmaItems[0]; ++i) run_item(&kDmaItems[i]);
  run_translations();
  run_user_record();
  run_internal();
  if (dump) fclose(dump);
  dlclose(lib);
  char command[600];
  snprintf(command, sizeof command, "rm -rf '%s'", root);
  if (system(command) != 0) fprintf(stderr, "could not remove %s\n", root);
  printf("%zu cases, %zu numbers, %d failures\n", sizeof kCases / sizeof kCases[0],
         sizeof kDmaItems / sizeof kDmaItems[0], failures);
  /* Status 1 means failed checks; 2 is kept for a run that could not start. */
  return failures ? 1 : 0;
}
