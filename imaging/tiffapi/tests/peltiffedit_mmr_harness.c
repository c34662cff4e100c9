/* peltiffedit, the TZMMR container of a page: the marker segments in order,
 * the page-size forms, and each data segment cut out, wrapped in a minimal
 * Group 4 TIFF and expanded with tiffcp, equal to its plane. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tiffapi_test_util.h"

/* Turns pairs of plane bitmaps into a container with the library, then takes the result apart
   again. A parser splits the bytes into a segment table, and the checks walk that table with a
   running index: an opening colour flag, one block per plane, a flag between two planes and a
   closing flag. Compressed data is verified by decoding it, not by comparing bytes. The tests
   share the folder path and the function pointer, which main sets before running them. */
typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);

static PageFn Container;
static char dir[160];

/* Numbers in the container are big-endian, whatever the host: bytes 0x9B 0x5E read as 0x9B5E. */
static uint32_t be16(const uint8_t *p) { return (uint32_t)p[0] << 8 | p[1]; }
static uint32_t be32(const uint8_t *p)
{
    /* The top byte is widened first; as a plain int, a value of 0x80 or more shifted by 24 would
       overflow. */
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

/* One segment: marker, length field, the 16-bit value of a flag segment or
 * where the payload starts. */
typedef struct {
    uint32_t marker, length, value;
    /* An offset from the start of the container, not a pointer, so it needs the buffer beside it. */
    size_t at;
} Segment;

/* Splits the container; -1 when it does not end on a segment boundary. */
static int segments(const uint8_t *d, size_t n, Segment *out, int cap)
{
    size_t i = 0;
    int count = 0;
    while (i < n) {
        Segment s;
        size_t payload;
        /* Four bytes are the shortest header, a marker and a 16-bit length. More than cap segments
           also count as a failure, so out is not overrun. */
        if (count == cap || n - i < 4)
            return -1;
        s.marker = be16(d + i);
        /* Only the data segment has a 32-bit length, which makes its header 6 bytes instead of 4. */
        if (s.marker == 0x9B5C) {
            if (n - i < 6)
                return -1;
            s.length = be32(d + i + 2);
            s.at = i + 6;
            payload = s.length;
        } else {
            s.length = be16(d + i + 2);
            s.at = i + 4;
            /* The long page-size form says 26 and carries 28 bytes. */
            payload = s.marker == 0x9B5F && s.length != 8 ? 28 : s.length;
        }
        /* Compares with the bytes left instead of adding the length to the offset, so a huge
           32-bit length can't wrap around. The header checks above ensure that s.at is at most n. */
        if (n - s.at < payload)
            return -1;
        /* For page-size segments this is just the upper half of the first number, which the checks
           don't use. */
        s.value = s.marker != 0x9B5C && payload >= 2 ? be16(d + s.at) : 0;
        out[count++] = s;
        i = s.at + payload;
    }
    return count;
}

/* Writes in the host's byte order, so the II header below is right only on a little-endian
   machine. */
static void put16(FILE *f, uint16_t v) { fwrite(&v, 2, 1, f); }
static void put32(FILE *f, uint32_t v) { fwrite(&v, 4, 1, f); }
static void entry(FILE *f, uint16_t tag, uint16_t type, uint32_t value)
{
    put16(f, tag);
    put16(f, type);
    put32(f, 1);
    /* Type 3 is a 16-bit value. It sits in the first half of the 4-byte value field and the rest
       is padding, so each entry stays 12 bytes long. */
    if (type == 3) {
        put16(f, (uint16_t)value);
        put16(f, 0);
    } else {
        put32(f, value);
    }
}

/* The MMR data as the one strip of a little-endian Group 4 TIFF, expanded by
 * tiffcp; 0 when the pixels are `want`. */
static int data_is(const uint8_t *data, uint32_t n, const tt_bitmap *want, const char *what)
{
    char path[256];
    int ok;
    FILE *f;
    snprintf(path, sizeof path, "%s/wrapped.tif", dir);
    f = fopen(path, "wb");
    fwrite("II*\0", 1, 4, f);
    /* The directory follows the 8-byte header directly. The entry count next must match the calls
       below, which go in ascending tag order as TIFF requires. */
    put32(f, 8);
    put16(f, 8);
    entry(f, 256, 4, want->width);
    entry(f, 257, 4, want->height);
    entry(f, 258, 3, 1);
    entry(f, 259, 3, 4);
    entry(f, 262, 3, 0);
    /* Where the strip starts: header 8, count 2, eight entries of 12 and the closing offset 4,
       together 110. Adding an entry changes this sum and the count above. */
    entry(f, 273, 4, 8 + 2 + 8 * 12 + 4);
    /* All rows in one strip, since the segment is a single run of compressed data. */
    entry(f, 278, 4, want->height);
    entry(f, 279, 4, n);
    put32(f, 0);
    fwrite(data, 1, n, f);
    fclose(f);
    /* Non-zero for a match, as TT_CHECK in plane_block needs it; held in a variable so that the
       wrapper can be deleted before returning. */
    ok = tt_pixels_are(path, 0, want, what);
    unlink(path);
    return ok;
}

static void init(TIFFPAGEINFO *r, TIFFWORKPATHS *p, uint16_t out_dpi)
{
    tt_init_page(r, p, dir, 600);
    /* The planes stay at 600 dpi. This value decides which page-size form the container is
       expected to carry. */
    r->outputDpi = out_dpi;
    tt_name_planes(r, dir);
}

/* An empty work folder holding only the plane files, with these pixels. */
static void prepare(TIFFPAGEINFO *r, TIFFWORKPATHS *p, uint16_t out_dpi, const tt_bitmap *k, const tt_bitmap *red)
{
    tt_renew_dir(dir, sizeof dir);
    init(r, p, out_dpi);
    tt_write_planes(r, k, red, 600);
}

/* Checks a plane block starting at segment k: plane, page size, page begins,
 * data, page ends. Answers the index after it, -1 on a mismatch. */
static int plane_block(const uint8_t *d, const Segment *s, int count, int k, uint32_t plane, const tt_bitmap *want,
                       uint16_t out_dpi, const char *what)
{
    uint32_t w = want->width, h = want->height;
    /* A block is five segments. The -1 stands for too few of them and makes the caller's remaining
       checks fail. */
    if (k + 5 > count)
        return -1;
    TT_CHECK(s[k].marker == 0x9B60 && s[k].length == 2 && s[k].value == plane, "%s: plane segment %u", what, plane);
    TT_CHECK(s[k + 1].marker == 0x9B5F, "%s: page size", what);
    if (out_dpi == 400) {
        TT_CHECK(s[k + 1].length == 8 && be32(d + s[k + 1].at) == w && be32(d + s[k + 1].at + 4) == h,
                 "%s: short page size", what);
    } else {
        const uint8_t *v = d + s[k + 1].at;
        /* Width and height as they are, then converted from 600 to 400 dpi and rounded down: 6601
           * 400 / 600 gives 4400. The product has to come first, because 400 / 600 alone is 0 in
           integers. */
        uint32_t want_v[7] = {0, 0, w, h, (uint32_t)(w * 400 / 600), (uint32_t)(h * 400 / 600), 0};
        /* The length field reads 26 although the seven 32-bit values take 28 bytes; segments()
           allows for the same difference. */
        TT_CHECK(s[k + 1].length == 26, "%s: long page size length %u", what, s[k + 1].length);
        for (int i = 0; i < 7; ++i)
            TT_CHECK(be32(v + 4 * i) == want_v[i], "%s: long page size value %d is %u, expected %u", what, i,
                     be32(v + 4 * i), want_v[i]);
    }
    TT_CHECK(s[k + 2].marker == 0x9B5D && s[k + 2].length == 2 && s[k + 2].value == 0x0207, "%s: page begins", what);
    TT_CHECK(s[k + 3].marker == 0x9B5C, "%s: data segment", what);
    /* With another marker the length would not describe compressed data, so decoding is skipped. */
    if (s[k + 3].marker == 0x9B5C)
        TT_CHECK(data_is(d + s[k + 3].at, s[k + 3].length, want, what), "%s: plane %u pixels", what, plane);
    TT_CHECK(s[k + 4].marker == 0x9B5D && s[k + 4].length == 2 && s[k + 4].value == 0x0200, "%s: page ends", what);
    return k + 5;
}

static int flag(const Segment *s, int count, int k, uint32_t value)
{
    /* The index is tested first, so a missing segment at the end gives a plain 0 instead of a read
       past the table. */
    return k < count && s[k].marker == 0x9B5E && s[k].length == 2 && s[k].value == value;
}

static void containers(void)
{
    static const struct {
        const char *what;
        /* Whether each plane has ink. Both plane files are written in either case, so the
           container has to judge by their pixels. */
        int ink0, ink1;
        uint32_t w, h;
        uint16_t out_dpi;
    } cases[] = {
        {"black only, 400 dpi", 1, 0, 64, 40, 400},
        {"black only, 600 dpi", 1, 0, 4800, 16, 600},
        {"thirds truncate", 1, 0, 8, 6601, 600},
        {"black and red, 400 dpi", 1, 1, 64, 40, 400},
        {"black and red, 600 dpi", 1, 1, 64, 40, 600},
        {"red only", 0, 1, 64, 40, 400},
        {"no ink", 0, 0, 64, 40, 400},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        const char *what = cases[c].what;
        tt_bitmap k = cases[c].ink0 ? tt_blocks(cases[c].w, cases[c].h, 1, 3) : tt_bitmap_new(cases[c].w, cases[c].h);
        tt_bitmap red =
            cases[c].ink1 ? tt_blocks(cases[c].w, cases[c].h, 2, 5) : tt_bitmap_new(cases[c].w, cases[c].h);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        /* Ample: the longest expected container has 13 segments, two blocks of five and three
           colour flags. */
        Segment s[32];
        uint8_t *d;
        size_t n;
        int count, i = 0;
        prepare(&r, &p, cases[c].out_dpi, &k, &red);

        TT_CHECK(Container(&r, &p) == 1, "%s", what);
        TT_CHECK(strncmp(r.pageTiff, dir, strlen(dir)) == 0 && strncmp(r.pageTiff + strlen(dir), "/TZ", 3) == 0,
                 "%s: container name %s", what, r.pageTiff);
        TT_CHECK(r.pageReady == 1, "%s: page ready", what);
        TT_CHECK(tt_owner_only(r.pageTiff), "%s: owner only", what);
        /* Success consumes the planes; failures() checks that they stay otherwise. */
        TT_CHECK(!tt_exists(r.pageFile0) && !tt_exists(r.pageFile1), "%s: plane files deleted", what);
        TT_CHECK(tt_count_entries(dir) == 1, "%s: only the container, %d", what, tt_count_entries(dir));
        d = tt_read_file(r.pageTiff, &n);
        count = d ? segments(d, n, s, 32) : -1;
        TT_CHECK(count > 0, "%s: segments", what);
        if (count <= 0) {
            free(d);
            continue;
        }
        if (cases[c].ink0 && cases[c].ink1) {
            TT_CHECK(flag(s, count, i++, 1), "%s: opening colour flag 1", what);
            i = plane_block(d, s, count, i, 0, &k, cases[c].out_dpi, what);
            /* If the first block gave -1, the && stops before i++, so i stays -1, the second block
               is skipped and the closing check fails as well. */
            TT_CHECK(i > 0 && flag(s, count, i++, 1), "%s: colour flag 1 between the planes", what);
            i = i > 0 ? plane_block(d, s, count, i, 1, &red, cases[c].out_dpi, what) : -1;
        } else {
            TT_CHECK(flag(s, count, i++, 0), "%s: opening colour flag 0", what);
            /* A page without ink is not empty: it is expected to carry a block for the blank black
               plane. */
            i = cases[c].ink1 ? plane_block(d, s, count, i, 1, &red, cases[c].out_dpi, what)
                              : plane_block(d, s, count, i, 0, &k, cases[c].out_dpi, what);
        }
        /* Requiring i + 1 == count rules out segments after the closing flag. */
        TT_CHECK(i > 0 && flag(s, count, i, 0) && i + 1 == count, "%s: closing colour flag 0 last", what);
        /* The byte layout: 48 + N a plane block with the short form, 20 more with the long one. */
        if (count > 4) {
            size_t data = 0, blocks_n = 0;
            for (int j = 0; j < count; ++j)
                if (s[j].marker == 0x9B5C)
                    data += s[j].length, ++blocks_n;
            /* Flags, plane and page begin or end segments take 6 bytes each, the data header 6,
               the page size 12 or 32. One short block is 36, so with two flags 48; two blocks with
               three flags give 90. The long form adds 20 per block: 68 and 130. */
            size_t fixed = blocks_n == 2 ? (cases[c].out_dpi == 400 ? 90 : 130) : (cases[c].out_dpi == 400 ? 48 : 68);
            TT_CHECK(n == fixed + data, "%s: %zu bytes, expected %zu", what, n, fixed + data);
        }
        if (c == 0 && count > 4) {
            /* Compares raw bytes, independently of the parser above. The first 16 end with the
               page-size header; its 8 bytes of values bring the next marker to 24, and that
               segment's 6 bytes bring the data to 30. */
            static const uint8_t head[] = {0x9B, 0x5E, 0, 2, 0, 0, 0x9B, 0x60, 0, 2, 0, 0, 0x9B, 0x5F, 0, 8};
            TT_CHECK(memcmp(d, head, sizeof head) == 0, "%s: leading bytes", what);
            TT_CHECK(d[24] == 0x9B && d[25] == 0x5D && d[28] == 2 && d[29] == 7 && d[30] == 0x9B && d[31] == 0x5C,
                     "%s: page begins at 24, data at 30", what);
        }
        free(d);
        tt_bitmap_free(&k), tt_bitmap_free(&red);
    }
}

/* Failures: nothing written, the plane files kept. */
static void failures(void)
{
    tt_bitmap k = tt_blocks(64, 40, 1, 3);
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    prepare(&r, &p, 400, &k, &k);

    /* Points the work folder at a directory that does not exist, so no temporary file can be
       created there. */
    snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
    TT_CHECK(Container(&r, &p) == 0, "no temporary name");
    TT_CHECK(r.pageTiff[0] == 0 && tt_exists(r.pageFile0) && tt_exists(r.pageFile1), "planes kept");
    /* Restores the path and names spoiled by the previous attempt. The plane files themselves are
       still on disk. */
    init(&r, &p, 400);
    r.pageFile1[0] = 0;
    TT_CHECK(Container(&r, &p) == 0, "no red plane file named");
    /* Fills the whole array and leaves no terminating zero. The step must notice this within the
       array's size rather than read on. */
    memset(r.pageFile1, 'x', sizeof r.pageFile1);
    TT_CHECK(Container(&r, &p) == 0, "unterminated plane path");
    TT_CHECK(Container(NULL, &p) == 0 && Container(&r, NULL) == 0, "null arguments");
    /* The folder was not renewed in between, so this one count covers all the failed calls: only
       the two planes may be there. */
    TT_CHECK(tt_count_entries(dir) == 2, "nothing written: %d", tt_count_entries(dir));
    tt_bitmap_free(&k);
}

int main(void)
{
    static void (*const tests[])(void) = {containers, failures};
    /* Must precede tt_run_tests, since the tests call through this pointer. */
    Container = (PageFn)tt_sym(tt_load("peltiffedit"), "CreateTZMMRFile");
    return tt_run_tests("peltiffedit_mmr", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
