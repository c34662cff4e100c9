/* Small helpers shared by the C harnesses of the TIFF libraries. */
#ifndef TIFFAPI_TEST_UTIL_H
#define TIFFAPI_TEST_UTIL_H

#include <stddef.h>
#include <stdint.h>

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

/* dlopen of NAME.so from $TIFFAPI_MODULE_DIR (exits on failure). */
void *tt_load(const char *name);
/* dlsym (exits when the symbol is missing). */
void *tt_sym(void *module, const char *name);

/* A fresh private folder under $TMPDIR; the path is written into out. */
void tt_make_dir(char *out, size_t cap);
/* Removes the folder and everything in it. */
void tt_remove_dir(const char *dir);
/* Number of entries (files and folders) in the folder, -1 when unreadable. */
int tt_count_entries(const char *dir);
/* Whether a file exists. */
int tt_exists(const char *path);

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

/* Page `page` (0-based) of a TIFF: expanded with `tiffcp -c none`, then read
 * through `tifftopnm` as a PBM. Returns 0 on success. */
int tt_read_tiff_page(const char *tiff, int page, tt_bitmap *out);
/* Number of pages `tiffinfo` reports, -1 on failure. */
int tt_tiff_pages(const char *tiff);

#ifdef __cplusplus
}
#endif

#endif

/* Added for the peltifffile harnesses. */
#ifndef TIFFAPI_TEST_UTIL_G4_H
#define TIFFAPI_TEST_UTIL_G4_H
/* Writes the bitmap as a one-page 1-bit min-is-white CCITT G4 TIFF at dpi
 * (through a PBM and pnmtotiff). Returns 0 on success. */
int tt_write_g4_tiff(const tt_bitmap *b, const char *path, int dpi);
/* Whether `tiffinfo -D` reads the file as one page of width x height, 1 bit,
 * CCITT Group 4, dpi x dpi pixels per inch, without errors; prints why not. */
int tt_check_g4_tiff(const char *tiff, int dpi, uint32_t width, uint32_t height);
#endif
