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

enum { JS_BYTES = 5004, PD_BYTES = 3652 };

static int32_t (*pGetValue)(DMACONTEXT*, uint32_t, uint32_t*);
static int32_t (*pSetValue)(DMACONTEXT*, uint32_t, uint32_t);
static int32_t (*pGetString)(DMACONTEXT*, uint32_t, char*, uint32_t*);
static int32_t (*pSetString)(DMACONTEXT*, uint32_t, const char*, uint32_t);
static int32_t (*pGetUser)(DMACONTEXT*, DMAUSERSETTINGINFO*, uint32_t*);
static int32_t (*pSetUser)(DMACONTEXT*, const DMAUSERSETTINGINFO*);
static int32_t (*pGetFont)(DMACONTEXT*, uint32_t, void*);
static int32_t (*pSetFont)(DMACONTEXT*, uint32_t, const void*);
static int32_t (*pDllMain)(void*, uint32_t, void*);

static unsigned char js[JS_BYTES], pd[PD_BYTES];
static DMACONTEXT ctx;
static int failures;
static FILE* dump;

static void fail(const char* name, const char* what, long got, long want) {
  fprintf(stderr, "FAIL %s: %s: got %ld, want %ld\n", name, what, got, want);
  ++failures;
}
#define EXPECT(name, what, got, want)                                     \
  do {                                                                    \
    long g_ = (long)(got), w_ = (long)(want);                             \
    if (g_ != w_) fail(name, what, g_, w_);                               \
  } while (0)

static void record(const char* name) {
  if (!dump) return;
  unsigned long long h = 1469598103934665603ull;
  for (size_t i = 0; i < JS_BYTES; ++i) h = (h ^ js[i]) * 1099511628211ull;
  for (size_t i = 0; i < PD_BYTES; ++i) h = (h ^ pd[i]) * 1099511628211ull;
  fprintf(dump, "%s %016llx\n", name, h);
}

static unsigned char* block(int kind) { return kind == 2 ? pd : kind == 1 ? js + 2932 : js; }
static unsigned peek(int kind, unsigned off, int width) {
  unsigned v = 0;
  memcpy(&v, block(kind) + off, (size_t)width);
  return v;
}
static void poke(int kind, unsigned off, int width, unsigned v) { memcpy(block(kind) + off, &v, (size_t)width); }
static int wide_equals(int kind, unsigned off, const char* text) {
  const unsigned char* p = block(kind) + off;
  size_t i = 0;
  for (; text[i]; ++i)
    if (p[2 * i] != (unsigned char)text[i] || p[2 * i + 1] != 0) return 0;
  return p[2 * i] == 0 && p[2 * i + 1] == 0;
}
static size_t wide_length(int kind, unsigned off, size_t units) {
  const unsigned char* p = block(kind) + off;
  size_t i = 0;
  while (i < units && (p[2 * i] || p[2 * i + 1])) ++i;
  return i;
}

/* The table of cases: each runs on fresh blocks after its set-up pokes. */
enum Op { GET, SET, GETSTR, SETSTR, USERGET, FONT, NULLCTX, DLLMAIN };
struct Case {
  const char* name;
  enum Op op;
  int noDevmode, noPrinterData;
  unsigned number;
  unsigned value;       /* SET: value; GETSTR/USERGET: *size (~0u: null buffer/record) */
  const char* text;     /* SETSTR */
  int32_t result;
  long out;             /* GET: value; GETSTR/USERGET: *size after; -1 not checked */
  struct { int kind; unsigned off; int width; unsigned value; } pre, post; /* width 0: none */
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
    /* Secret texts. */
    {"secret 13 characters", SETSTR, 0, 0, 36866, 13, "0123456789abc", DMA_OK, -1, NONE, {2, 3114, 0, 0}, 20},
    {"secret length 14", SETSTR, 0, 0, 36866, 14, "0123456789abc", DMA_TOOLONG, -1, {2, 3114, 2, 0x41}, {2, 3114, 2, 0x41}, -1},
    {"secret longer than said", SETSTR, 0, 0, 36866, 13, "0123456789abcd", DMA_TOOLONG, -1, {2, 3114, 2, 0x41}, {2, 3114, 2, 0x41}, -1},
    {"secret empty", SETSTR, 0, 0, 36866, 0, "", DMA_OK, -1, {2, 3114, 2, 0x41}, {2, 3114, 0, 0}, 0},
    {"secret AES form for 7905", SETSTR, 0, 0, 36868, 13, "0123456789abc", DMA_OK, -1, {2, 1188, 2, 7905}, {2, 3502, 0, 0}, 40},
    {"secret AES form for 7906", SETSTR, 0, 0, 36865, 1, "x", DMA_OK, -1, {2, 1188, 2, 7906}, {0, 2846, 0, 0}, 24},
    {"secret legacy without printer data", SETSTR, 0, 1, 36865, 1, "x", DMA_OK, -1, NONE, {0, 2846, 0, 0}, 4},
    {"secret needs its block", SETSTR, 0, 1, 36866, 1, "x", DMA_FAILED, -1, NONE, NONE, -1},
};

static void fresh(void) {
  memset(js, 0, sizeof js);
  memset(pd, 0, sizeof pd);
  memset(&ctx, 0, sizeof ctx);
  ctx.jobSettings = js;
  ctx.printerData = pd;
}

static void run_case(const struct Case* c) {
  fresh();
  if (c->pre.width) poke(c->pre.kind, c->pre.off, c->pre.width, c->pre.value);
  /* orientation 1 for the N-up cases */
  poke(0, 76, 2, 1);
  if (c->noDevmode) ctx.jobSettings = NULL;
  if (c->noPrinterData) ctx.printerData = NULL;
  int32_t rc = 0;
  switch (c->op) {
    case GET: {
      uint32_t v = 0xDEADBEEF;
      rc = pGetValue(&ctx, c->number, &v);
      if (c->out >= 0) EXPECT(c->name, "value", v, c->out);
      break;
    }
    case SET: rc = pSetValue(&ctx, c->number, c->value); break;
    case GETSTR: {
      char buf[600];
      uint32_t size = c->value == ~0u ? 0 : c->value;
      rc = pGetString(&ctx, c->number, c->value == ~0u ? NULL : buf, &size);
      if (c->out >= 0) EXPECT(c->name, "size", size, c->out);
      break;
    }
    case SETSTR: rc = pSetString(&ctx, c->number, c->text, c->value); break;
    case USERGET: {
      uint32_t size = c->value & 0x7FFFFFFFu;
      rc = pGetUser(&ctx, NULL, &size);
      if (c->out >= 0) EXPECT(c->name, "size", size, c->out);
      break;
    }
    case FONT: rc = pGetFont(&ctx, c->number, NULL); EXPECT(c->name, "set", pSetFont(&ctx, 1, NULL), -12); break;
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
    case DLLMAIN: rc = pDllMain(NULL, 1, NULL); break;
  }
  EXPECT(c->name, "result", rc, c->result);
  if (c->post.width) EXPECT(c->name, "stored", peek(c->post.kind, c->post.off, c->post.width), c->post.value);
  if (c->postWideLength >= 0)
    EXPECT(c->name, "text length", wide_length(c->post.kind, c->post.off, 41), c->postWideLength);
  record(c->name);
}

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

static void check_untouched(const struct DmaItem* it, const unsigned char* js0, const unsigned char* pd0, int width) {
  char name[64];
  snprintf(name, sizeof name, "number %u", it->number);
  for (unsigned i = 0; i < JS_BYTES; ++i) {
    int kind = i >= 2932 ? 1 : 0;
    unsigned off = kind ? i - 2932 : i;
    if (js[i] == js0[i] || (kind == it->kind && off >= it->offset && off < it->offset + (unsigned)width)) continue;
    if (may_touch(it->id, kind, off)) continue;
    fail(name, "job settings byte changed", (long)i, -1);
    return;
  }
  for (unsigned i = 0; i < PD_BYTES; ++i) {
    if (pd[i] == pd0[i] || (it->kind == 2 && i >= it->offset && i < it->offset + (unsigned)width)) continue;
    fail(name, "printer data byte changed", (long)i, -1);
    return;
  }
}

static void run_item(const struct DmaItem* it) {
  char name[64];
  snprintf(name, sizeof name, "number %u", it->number);
  fresh();
  poke(0, 76, 2, 1); /* orientation 1, class A: every N-up row has a code */
  poke(0, 896, 1, 1);
  static unsigned char js0[JS_BYTES], pd0[PD_BYTES];
  memcpy(js0, js, sizeof js);
  memcpy(pd0, pd, sizeof pd);
  uint32_t v = 0;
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
    check_untouched(it, js0, pd0, (int)it->size);
    if (it->id == 329) {
      EXPECT(name, "byte text", memcmp(block(it->kind) + it->offset, "Ab\0", 3), 0);
    } else if (secret) {
      EXPECT(name, "encoded length", wide_length(it->kind, it->offset, it->size / 2), 4);
    } else {
      EXPECT(name, "wide text", wide_equals(it->kind, it->offset, "Ab"), 1);
    }
    char buf[600];
    uint32_t size = sizeof buf;
    EXPECT(name, "read text", pGetString(&ctx, it->number, buf, &size), secret ? DMA_FAILED : DMA_OK);
    if (!secret) EXPECT(name, "text read back", strcmp(buf, "Ab"), 0);
  } else {
    const int width = type_width(it->type);
    EXPECT(name, "set all ones", pSetValue(&ctx, it->number, 0xFFFFFFFFu) == DMA_OK ||
                                     it->id == 267 || it->id == 320 || it->id == 341, 1);
    check_untouched(it, js0, pd0, width);
    unsigned char ones[4];
    memcpy(ones, block(it->kind) + it->offset, (size_t)width);
    EXPECT(name, "read all ones", pGetValue(&ctx, it->number, &v), DMA_OK);
    EXPECT(name, "all ones read nonzero", v != 0, 1);
    EXPECT(name, "set zero", pSetValue(&ctx, it->number, 0), DMA_OK);
    EXPECT(name, "field changed", memcmp(ones, block(it->kind) + it->offset, (size_t)width) != 0, 1);
    v = 0xDEADBEEF;
    EXPECT(name, "read zero", pGetValue(&ctx, it->number, &v), DMA_OK);
    EXPECT(name, "zero back", v, 0);
  }
  record(name);
}

static void write_keys(const char* root) {
  char path[512];
  snprintf(path, sizeof path, "%s/config", root);
  mkdir(path, 0700);
  snprintf(path, sizeof path, "%s/config/secrets.ini", root);
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "[keys]\nDataKey=");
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

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s LIBRARY [HASHES]\n", argv[0]);
    return 2;
  }
  char root[] = "/tmp/peldma-harness-XXXXXX";
  if (!mkdtemp(root)) return 2;
  write_keys(root);
  setenv("PEL_ROOT", root, 1);
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
#define LOAD(p, n) *(void**)(&p) = dlsym(lib, n); if (!p) { fprintf(stderr, "missing %s\n", n); return 2; }
  LOAD(pGetValue, "DMA_GetValue") LOAD(pSetValue, "DMA_SetValue") LOAD(pGetString, "DMA_GetStringData")
  LOAD(pSetString, "DMA_SetStringData") LOAD(pGetUser, "DMA_GetUserSettingInfo")
  LOAD(pSetUser, "DMA_SetUserSettingInfo") LOAD(pGetFont, "DMA_GetLogFontData")
  LOAD(pSetFont, "DMA_SetLogFontData") LOAD(pDllMain, "DllMain")
  if (argc > 2) dump = fopen(argv[2], "w");
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) run_case(&kCases[i]);
  for (size_t i = 0; i < sizeof kDmaItems / sizeof kDmaItems[0]; ++i) run_item(&kDmaItems[i]);
  if (dump) fclose(dump);
  dlclose(lib);
  char command[600];
  snprintf(command, sizeof command, "rm -rf '%s'", root);
  if (system(command) != 0) fprintf(stderr, "could not remove %s\n", root);
  printf("%zu cases, %zu numbers, %d failures\n", sizeof kCases / sizeof kCases[0],
         sizeof kDmaItems / sizeof kDmaItems[0], failures);
  return failures ? 1 : 0;
}
