/* pelmultitiff: pages appended into one MMR multi-page TIFF, checked with
 * tiffinfo and page by page against the inputs; bad pages in the middle, and
 * the output's life cycle. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tiffapi_test_util.h"

/* Takes the three exports of pelmultitiff through whole jobs: Create names the output, each append
   adds one input TIFF, and Delete ends the job. Inputs and outputs lie under dir, which main hands
   to tt_run_tests and path_in puts before each name. A single static record carries the page path
   and the job's resolution, and keeps its contents from test to test. Outputs are read back after
   Delete, with check_pages judging the listing of tiffinfo and check_pixels comparing pixels with
   the bitmaps the inputs were made from. */
typedef int (*object_fn)(const char *);
typedef int (*file_fn)(TIFFPAGEINFO *);
typedef int (*delete_fn)(void);

static object_fn create_object;
static file_fn create_file;
static delete_fn delete_object;
static char dir[1024];
static TIFFPAGEINFO record;

static tt_bitmap pattern(uint32_t w, uint32_t h, unsigned seed)
{
    tt_bitmap b = tt_bitmap_new(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            /* Runs and noise, so the coder sees both. */
            tt_set(&b, x, y, ((x / 5 + y / 3) % 4 == 0) || ((seed >> 16) % 11 == 0));
        }
    return b;
}

static void path_in(char out[4096], const char *name)
{
    snprintf(out, 4096, "%s/%s", dir, name);
}

static int append(const char *file)
{
    /* The test leaves room for the terminator. A longer path ends the process, since a cut one
       would look like a missing page. */
    if (strlen(file) >= sizeof record.pageTiff) {
        fprintf(stderr, "path too long for the record: %s\n", file);
        exit(2);
    }
    /* Only the path is replaced; dpi keeps what the running test has set. */
    memcpy(record.pageTiff, file, strlen(file) + 1);
    return create_file(&record);
}

/* Each page of tiffinfo -D: 1 bit, CCITT Group 4, the resolution, no complaint. */
static void check_pages(const char *tiff, int pages, int dpi)
{
    char out[65536], want[96];
    const char *p = out;
    int n = 0;
    TT_CHECK(tt_run(out, sizeof out, "tiffinfo -D '%s' 2>&1", tiff) == 0, "tiffinfo failed: %s", out);
    /* Without the first letter both "Error" and "error" match. The messages are in out because the
       command redirects stderr. */
    TT_CHECK(!strstr(out, "rror") && !strstr(out, "arning"), "tiffinfo complains:\n%s", out);
    snprintf(want, sizeof want, "Resolution: %d, %d pixels/inch", dpi, dpi);
    while ((p = strstr(p, "TIFF Directory at offset")) != NULL) {
        /* A page's listing ends where the next one starts, so a property missing from one page is
           not found in its neighbour's text. */
        const char *next = strstr(p + 1, "TIFF Directory at offset");
        size_t len = next ? (size_t)(next - p) : strlen(p);
        char page[8192];
        snprintf(page, sizeof page, "%.*s", (int)(len < sizeof page - 1 ? len : sizeof page - 1), p);
        TT_CHECK(strstr(page, "Bits/Sample: 1") != NULL, "page %d not 1 bit:\n%s", n, page);
        TT_CHECK(strstr(page, "Compression Scheme: CCITT Group 4") != NULL, "page %d not G4:\n%s", n, page);
        TT_CHECK(strstr(page, want) != NULL, "page %d: no \"%s\":\n%s", n, want, page);
        ++n;
        /* Steps past the heading just handled; strstr would otherwise find the same one again and
           the loop would not end. */
        p += 1;
    }
    TT_CHECK(n == pages, "%s: %d pages, expected %d", tiff, n, pages);
}

static void check_pixels(const char *tiff, int page, const tt_bitmap *want)
{
    char what[64];
    snprintf(what, sizeof what, "page %d", page);
    TT_CHECK(tt_pixels_are(tiff, page, want, what), "%s: page %d unreadable or different", tiff, page);
}

/* The output has the pages b[0..count) at dpi; the bitmaps are freed. */
static void pages_arrived(const char *tiff, tt_bitmap *b, int count, int dpi)
{
    check_pages(tiff, count, dpi);
    for (int i = 0; i < count; ++i) {
        check_pixels(tiff, i, &b[i]);
        tt_bitmap_free(&b[i]);
    }
}

/* b[0..count) written at dpi as the input pages prefix<i>.tif, their paths into paths. */
static void write_pages(const tt_bitmap *b, char paths[][4096], int count, const char *prefix, int dpi)
{
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "%s%d.tif", prefix, i);
        path_in(paths[i], name);
        TT_CHECK(tt_write_g4_tiff(&b[i], paths[i], dpi) == 0, "cannot make %s", paths[i]);
    }
}

/* Points the single strip of a little-endian TIFF at its last few bytes, so
 * its header and directory load and its data runs out. */
static void truncate_strip(const char *tiff)
{
    unsigned char buf[4096];
    size_t n;
    FILE *f = fopen(tiff, "r+b");
    if (!f) {
        TT_CHECK(0, "cannot open %s", tiff);
        return;
    }
    /* Only the first 4096 bytes are read, so the directory has to lie within them. */
    n = fread(buf, 1, sizeof buf, f);
    if (n >= 8 && buf[0] == 'I') {
        /* Bytes 4 to 7 give the directory's offset, lowest byte first. A 2-byte entry count stands
           there, then entries of 12 bytes, so entry 1 starts at ifd + 14. */
        uint32_t ifd = buf[4] | buf[5] << 8 | buf[6] << 16 | (uint32_t)buf[7] << 24;
        unsigned entries = ifd + 2 <= n ? (unsigned)(buf[ifd] | buf[ifd + 1] << 8) : 0;
        for (unsigned i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= n; ++i) {
            unsigned char *e = buf + ifd + 2 + 12 * i;
            /* Tag 273 is StripOffsets. With a single strip the offset sits in the entry itself,
               from byte 8: 16 bits wide for type 3, otherwise handled as 32 bits. */
            if ((e[0] | e[1] << 8) == 273) {
                /* The strip's byte count is left alone, so a reader still expects the full strip
                   but finds 6 bytes before the end of what was read. */
                uint32_t at = (uint32_t)n - 6;
                memset(e + 8, 0, 4);
                if ((e[2] | e[3] << 8) == 3) {
                    e[8] = (unsigned char)at;
                    e[9] = (unsigned char)(at >> 8);
                } else {
                    e[8] = (unsigned char)at;
                    e[9] = (unsigned char)(at >> 8);
                    e[10] = (unsigned char)(at >> 16);
                }
                /* C requires a reposition between reading and writing on one stream, and this one
                   also lays the patched bytes over the originals. */
                fseek(f, 0, SEEK_SET);
                fwrite(buf, 1, n, f);
                fclose(f);
                return;
            }
        }
    }
    fclose(f);
    TT_CHECK(0, "%s: no strip offset found", tiff);
}

static void three_pages(void)
{
    char out[4096], page[3][4096];
    /* Widths 100 and 37 end inside a byte and 64 ends on its edge; the differing sizes show that
       each page keeps its own. */
    tt_bitmap b[3] = {pattern(100, 60, 1), pattern(64, 64, 2), pattern(37, 50, 3)};
    path_in(out, "MLT0001.TMP");
    write_pages(b, page, 3, "page", 400);
    /* Create also answers 0 for a missing folder, as life_cycle expects, so it is the appends
       answering 1 that show the output is open. */
    TT_CHECK(create_object(out) == 0, "CreateMultiTIFFObject");
    for (int i = 0; i < 3; ++i)
        TT_CHECK(append(page[i]) == 1, "page %d not appended", i);
    TT_CHECK(delete_object() == 0, "DeleteMultiTIFFObject");
    pages_arrived(out, b, 3, 400);
}

/* Missing, not a TIFF, undecodable and 8-bit pages each answer 0 and add
 * nothing; the pages around them all arrive. */
static void bad_pages_in_the_middle(void)
{
    char out[4096], good[3][4096], missing[4096], text[4096], broken[4096], gray[4096];
    tt_bitmap b[3] = {pattern(48, 20, 4), pattern(80, 33, 5), pattern(16, 16, 6)};
    tt_bitmap filler = pattern(64, 40, 7);
    path_in(out, "MLT0002.TMP");
    write_pages(b, good, 3, "good", 300);
    path_in(missing, "missing.tif");
    path_in(text, "text.tif");
    tt_write_text(text, "II*\0 not really a TIFF");
    path_in(broken, "broken.tif");
    tt_write_g4_tiff(&filler, broken, 300);
    /* Uncompressed, the 64 x 40 strip needs 8 * 40 = 320 bytes, so 6 bytes cannot satisfy it. The
       result goes through a second name because a file cannot be input and output of tiffcp at
       once. */
    TT_CHECK(tt_run(NULL, 0, "tiffcp -c none '%s' '%s.raw' && mv '%s.raw' '%s'", broken, broken, broken, broken) == 0,
             "cannot expand %s", broken);
    truncate_strip(broken);
    path_in(gray, "gray.tif");
    /* The gray page has the 300 dpi of the good ones, so its resolution gives no reason to refuse
       it. */
    TT_CHECK(tt_run(NULL, 0, "pgmmake 0.5 20 10 | pnmtotiff -xresolution 300 -yresolution 300 > '%s' 2>/dev/null",
                    gray) == 0,
             "cannot make %s", gray);

    /* Two bad pages follow each of the first two good ones, so the next good page shows that the
       output still accepts pages after a refusal. */
    TT_CHECK(create_object(out) == 0, "CreateMultiTIFFObject");
    TT_CHECK(append(good[0]) == 1, "first page");
    TT_CHECK(append(missing) == 0, "missing page answered 1");
    TT_CHECK(append(text) == 0, "text page answered 1");
    TT_CHECK(append(good[1]) == 1, "second page");
    TT_CHECK(append(broken) == 0, "page with its data cut answered 1");
    TT_CHECK(append(gray) == 0, "8-bit page answered 1");
    TT_CHECK(append(good[2]) == 1, "third page");
    TT_CHECK(delete_object() == 0, "DeleteMultiTIFFObject");
    pages_arrived(out, b, 3, 300);
    tt_bitmap_free(&filler);
}

/* X 600 and Y 300 give 600 x 600; a page without a resolution takes the job's. */
static void resolutions(void)
{
    char out[4096], pbm[4096], wide[4096], none[4096];
    tt_bitmap b = pattern(24, 12, 8);
    path_in(out, "MLT0003.TMP");
    path_in(pbm, "p.pbm");
    path_in(wide, "wide.tif");
    path_in(none, "none.tif");
    tt_write_pbm(&b, pbm);
    tt_run(NULL, 0, "pnmtotiff -g4 -xresolution 600 -yresolution 300 '%s' > '%s' 2>/dev/null", pbm, wide);
    tt_run(NULL, 0, "pnmtotiff -g4 '%s' > '%s' 2>/dev/null", pbm, none);

    /* 200 differs from both resolutions of the wide page, so a 600 in the output must come from
       the page and not from the job. */
    record.dpi = 200;
    create_object(out);
    TT_CHECK(append(wide) == 1, "600 x 300 page");
    delete_object();
    check_pages(out, 1, 600);
    /* b is expected back as it was: only the stated resolution changes, and the lines are not
       doubled to match it. */
    check_pixels(out, 0, &b);

    /* Create on the same path starts the output afresh, since one page is expected below and not
       two. */
    create_object(out);
    TT_CHECK(append(none) == 1, "page without resolution");
    delete_object();
    check_pages(out, 1, 200);
    /* The record outlives this test, so the job's resolution goes back to 0. */
    record.dpi = 0;
    tt_bitmap_free(&b);
}

static void life_cycle(void)
{
    char first[4096], second[4096], page[4096], nowhere[4096];
    tt_bitmap b = pattern(32, 8, 9);
    path_in(first, "MLT0004.TMP");
    path_in(second, "MLT0005.TMP");
    path_in(page, "cycle.tif");
    path_in(nowhere, "no/such/folder/MLT.TMP");
    tt_write_g4_tiff(&b, page, 300);

    TT_CHECK(delete_object() == 0, "Delete without an output");
    TT_CHECK(append(page) == 0, "append without an output answered 1");
    /* The answer is 0 although nothing can be created there; the append that follows shows that no
       output is open. */
    TT_CHECK(create_object(nowhere) == 0, "Create on a missing folder");
    TT_CHECK(append(page) == 0, "append after a failed Create answered 1");
    TT_CHECK(create_object(NULL) == 0, "Create with no path");
    TT_CHECK(create_file(NULL) == 0, "append of no record");

    /* A second Create without Delete finishes the first output. */
    create_object(first);
    /* The same input twice must give two pages, as nothing is merged or skipped. */
    TT_CHECK(append(page) == 1 && append(page) == 1, "pages of the first output");
    create_object(second);
    TT_CHECK(append(page) == 1, "page of the second output");
    /* The second Delete has no output left to finish and still answers 0. */
    TT_CHECK(delete_object() == 0 && delete_object() == 0, "Delete twice");
    check_pages(first, 2, 300);
    check_pages(second, 1, 300);
    /* Pages count from 0, so this is the second copy in the first output, which was finished by
       the second Create. */
    check_pixels(first, 1, &b);
    check_pixels(second, 0, &b);
    TT_CHECK(append(page) == 0, "append after Delete answered 1");
    tt_bitmap_free(&b);
}

int main(void)
{
    static void (*const tests[])(void) = {three_pages, bad_pages_in_the_middle, resolutions, life_cycle};
    void *m = tt_load("pelmultitiff");
    create_object = (object_fn)tt_sym(m, "CreateMultiTIFFObject");
    create_file = (file_fn)tt_sym(m, "CreateMultiTIFFFile");
    delete_object = (delete_fn)tt_sym(m, "DeleteMultiTIFFObject");
    return tt_run_tests("pelmultitiff_pages_harness", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
