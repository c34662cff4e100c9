/* Small helpers shared by the C harnesses of the TIFF libraries. */
#ifndef TIFFAPI_TEST_UTIL_H
#define TIFFAPI_TEST_UTIL_H

#include <stddef.h>
#include <stdint.h>

#include "tiffpageinfo.h"

#ifdef __cplusplus
extern "C" {
#endif

extern int tt_failures;

/* Records a failed check with its place and goes on. */
#define TT_CHECK(cond, ...) \
    do { if (!(cond)) tt_fail(__FILE__, __LINE__, #cond, __VA_ARGS__); } while (0)
void tt_fail(const char *file, int line, const char *cond, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));

/* Prints a summary; the harness's exit code. */
int tt_finish(const char *name);
/* Makes a fresh work folder into dir (none when NULL), runs the tests, removes the folder; the exit code. */
int tt_run_tests(const char *name, char *dir, size_t cap, void (*const *tests)(void), size_t count);

/* dlopen of NAME.so from $TIFFAPI_MODULE_DIR (exits on failure). */
void *tt_load(const char *name);
/* dlsym (exits when the symbol is missing). */
void *tt_sym(void *module, const char *name);

/* A fresh private folder under $TMPDIR; the path is written into out. */
void tt_make_dir(char *out, size_t cap);
/* Removes the folder and everything in it (recording its files' digests when asked). */
void tt_remove_dir(const char *dir);
/* Removes the folder and makes a fresh, empty one; its new path is written into dir. */
void tt_renew_dir(char *dir, size_t cap);
/* Number of entries (files and folders) in the folder, -1 when unreadable. */
int tt_count_entries(const char *dir);
/* Whether a file exists. */
int tt_exists(const char *path);
/* Whether the file exists and only its owner may read and write it. */
int tt_owner_only(const char *path);
/* The whole file in a malloc'd buffer (its size into *size); NULL when unreadable. */
uint8_t *tt_read_file(const char *path, size_t *size);
/* Writes text, up to its first NUL, as the whole file (a page no TIFF reader takes). */
void tt_write_text(const char *path, const char *text);

/* Runs a shell command, its output into out (may be NULL); returns its exit status. */
int tt_run(char *out, size_t cap, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

/* A 1-bit bitmap: rows of (width + 7) / 8 bytes, most significant bit first, 1 for ink. */
typedef struct tt_bitmap {
    uint32_t width, height, stride;
    uint8_t *bits;
} tt_bitmap;
tt_bitmap tt_bitmap_new(uint32_t width, uint32_t height);
void tt_bitmap_free(tt_bitmap *b);
int tt_get(const tt_bitmap *b, uint32_t x, uint32_t y);
void tt_set(tt_bitmap *b, uint32_t x, uint32_t y, int v);
/* Equal sizes and pixels (pad bits ignored); prints the first difference. */
int tt_bitmap_equal(const tt_bitmap *a, const tt_bitmap *b, const char *what);
/* Ink where the pixel's cell (x / cell, y / cell) has (cx * 7 + cy * 3 + seed) % 5 < 2. */
tt_bitmap tt_blocks(uint32_t w, uint32_t h, int seed, int cell);
/* src placed at (dx, dy) on a white w x h bitmap; what falls outside is cut. */
tt_bitmap tt_placed(const tt_bitmap *src, uint32_t w, uint32_t h, int64_t dx, int64_t dy);
/* Copies src onto dst with its top left corner at (x0, y0). */
void tt_paste(tt_bitmap *dst, const tt_bitmap *src, uint32_t x0, uint32_t y0);
/* The parts one above the other, as wide as the first. */
tt_bitmap tt_stacked(const tt_bitmap *const *parts, int count);
/* Turned clockwise by 90, 180 or 270 degrees. */
tt_bitmap tt_turned(const tt_bitmap *src, int angle);

/* Writes the bitmap as a binary PBM. Returns 0 on success. */
int tt_write_pbm(const tt_bitmap *b, const char *path);
/* Writes the bitmap as a one-page 1-bit min-is-white CCITT G4 TIFF at dpi
 * (through a PBM and pnmtotiff). Returns 0 on success. */
int tt_write_g4_tiff(const tt_bitmap *b, const char *path, int dpi);
/* dir/name into path (TIFFAPI_PATH_MAX bytes), the bitmap written there as a G4 TIFF (exits on failure). */
void tt_fixture(const tt_bitmap *b, char *path, const char *dir, const char *name, int dpi);

/* Page `page` (0-based) of a TIFF: expanded with `tiffcp -c none`, then read
 * through `tifftopnm` as a PBM. Returns 0 on success. */
int tt_read_tiff_page(const char *tiff, int page, tt_bitmap *out);
/* Number of pages `tiffinfo` reports, -1 on failure. */
int tt_tiff_pages(const char *tiff);
/* Whether `tiffinfo -D` reads the file as one page of width x height, 1 bit,
 * CCITT Group 4, dpi x dpi pixels per inch, without errors; prints why not. */
int tt_check_g4_tiff(const char *tiff, int dpi, uint32_t width, uint32_t height);
/* Whether page `page` of the TIFF reads back as `want`; prints why not. */
int tt_pixels_are(const char *tiff, int page, const tt_bitmap *want, const char *what);
/* Whether the file passes tt_check_g4_tiff at dpi for want's size and its pixels are want's. */
int tt_page_is(const char *tiff, int dpi, const tt_bitmap *want, const char *what);

/* Paths with only the work folder (slot 0) set. */
void tt_init_paths(TIFFWORKPATHS *p, const char *dir);
/* A zeroed record at dpi (dpi and sourceDpi), and paths with only the work folder. */
void tt_init_page(TIFFPAGEINFO *r, TIFFWORKPATHS *p, const char *dir, uint16_t dpi);
/* A zeroed record for band `index` of a page four bands high, plane 0 `band`, at dpi, unscaled. */
void tt_init_band(TIFFPAGEINFO *r, const tt_bitmap *band, uint32_t index, uint16_t dpi);
/* Names the plane files pageFile0 and pageFile1 dir/plane0.tif and dir/plane1.tif. */
void tt_name_planes(TIFFPAGEINFO *r, const char *dir);
/* Writes k and red into the record's plane files as G4 TIFFs at dpi (exits on failure). */
void tt_write_planes(const TIFFPAGEINFO *r, const tt_bitmap *k, const tt_bitmap *red, int dpi);
/* Whether path lies in dir and its name starts with prefix. */
int tt_in_dir(const char *path, const char *dir, const char *prefix);
/* tt_in_dir, and the name is prefix and eight more characters (four hex digits, ".TMP"). */
int tt_named(const char *path, const char *dir, const char *prefix);

#ifdef __cplusplus
}
#endif

#endif
