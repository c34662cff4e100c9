/* peltifffile, page finishing: trim, rotation, N-up, offset, margins, page
 * kind and the label margin, called as the rendering module calls them and
 * checked with tiffinfo and a bitmap comparison. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tiffapi_test_util.h"

/* Rotate and PosterTile share one type; their third argument is an angle in one and a packed tile
   number in the other. */
typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);
typedef int32_t (*RotateFn)(TIFFPAGEINFO *, TIFFWORKPATHS *, int32_t);
typedef int32_t (*KindFn)(TIFFPAGEINFO *, uint32_t *, uint32_t *);

/* Two result conventions meet here. Clip, Offset, Margins, EdgeMargin and Kind return 1 for
   success and 0 otherwise; Nup, Rotate and PosterTile return 0 for success and -1 for failure. A
   check copied from one group to the other would be reversed. */
static PageFn Clip, Nup, Offset, Margins, EdgeMargin;
static RotateFn Rotate, PosterTile;
static KindFn Kind;
static char dir[160];

/* A fresh record whose page file (slot, a field of the record) holds page at dpi. */
static void page_file(TIFFPAGEINFO *r, TIFFWORKPATHS *p, char *slot, const tt_bitmap *page, int dpi)
{
    /* The record is set up first and the slot filled after it, because slot points into that
       record. The record says 300 dpi whatever dpi the page gets, so a test with another
       resolution sets r.dpi itself. */
    tt_init_page(r, p, dir, 300);
    tt_fixture(page, slot, dir, "page.tif", dpi);
}

/* Catches both a page that was lost and a temporary file that was left behind. */
static void left_only(int files, const char *what)
{
    int n = tt_count_entries(dir);
    TT_CHECK(n == files, "%s: %d files in the work folder, expected %d", what, n, files);
}

/* The page file holds want (freed here) at dpi and is alone in the work
 * folder; then it is removed for the next case. */
static void page_became(const char *path, int dpi, tt_bitmap want, const char *what, size_t i)
{
    /* want arrives by value but its pixels are released here, so the caller must not use or free
       the bitmap afterwards. */
    TT_CHECK(tt_page_is(path, dpi, &want, what), "%s case %zu", what, i);
    tt_bitmap_free(&want);
    left_only(1, what);
    unlink(path);
}

/* Clip cuts the page file down to its ink and writes it back under the same name. Columns are cut
   at byte borders, lines exactly. */
static void test_clip(void)
{
    static const struct {
        int16_t landscape;
        uint16_t mode;
        uint32_t x, y, w, h;
    } cases[] = {
        {0, 1, 0, 10, 64, 10}, /* lines */
        {0, 2, 8, 10, 16, 10}, /* lines and columns, by bytes */
        {0, 0, 8, 10, 16, 10},
        {1, 1, 8, 0, 16, 40},  /* landscape: columns */
        {1, 2, 8, 10, 16, 10},
    };
    tt_bitmap page = tt_bitmap_new(64, 40);
    for (uint32_t y = 10; y < 20; ++y)
        for (uint32_t x = 13; x < 21; ++x)
            tt_set(&page, x, y, 1);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        page_file(&r, &p, r.pageFile0, &page, 300);
        r.landscape = cases[i].landscape;
        r.clipMode = cases[i].mode;
        TT_CHECK(Clip(&r, &p) == 1, "clip case %zu", i);
        /* Negative offsets move the cut corner to 0,0, and the smaller size drops the rest. */
        tt_bitmap want = tt_placed(&page, cases[i].w, cases[i].h, -(int64_t)cases[i].x, -(int64_t)cases[i].y);
        page_became(r.pageFile0, 300, want, "clip", i);
    }

    /* Ink in the last byte of a line narrower than its bytes. */
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    /* 60 pixels take 8 bytes, the last only half used. Ink at column 58 lies in the byte that
       starts at 56, so the result is 60 - 56 = 4 pixels wide, not 8, with the dot at column 2. */
    tt_bitmap narrow = tt_bitmap_new(60, 20), want = tt_bitmap_new(4, 1);
    tt_set(&narrow, 58, 5, 1);
    tt_set(&want, 2, 0, 1);
    page_file(&r, &p, r.pageFile0, &narrow, 300);
    r.clipMode = 2;
    TT_CHECK(Clip(&r, &p) == 1 && tt_page_is(r.pageFile0, 300, &want, "narrow page"), "narrow page");

    /* No ink, or no page: 0 and the page as it was. */
    tt_bitmap blank = tt_bitmap_new(64, 40);
    /* The blank page takes the place of the clipped one; the record keeps its clip mode of 2, so
       the 0 comes from the lack of ink. */
    tt_fixture(&blank, r.pageFile0, dir, "page.tif", 300);
    TT_CHECK(Clip(&r, &p) == 0 && tt_page_is(r.pageFile0, 300, &blank, "blank page kept"), "blank page");
    left_only(1, "blank page");
    unlink(r.pageFile0);
    /* The record still names the file that was just removed. */
    TT_CHECK(Clip(&r, &p) == 0, "missing page");
    TT_CHECK(Clip(NULL, &p) == 0 && Clip(&r, NULL) == 0, "null arguments");
    left_only(0, "missing page");
    tt_bitmap_free(&page);
    tt_bitmap_free(&narrow);
    tt_bitmap_free(&want);
    tt_bitmap_free(&blank);
}

static void test_rotate(void)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap page = tt_blocks(24, 16, 1, 1);
    /* The top bit of a byte is its leftmost pixel. The mark helps to tell the corner apart after
       each turn, so that 90 and 270 degrees cannot be confused. */
    page.bits[0] |= 0x80; /* a mark in the top left corner */
    static const int angles[] = {90, 180, 270};
    for (size_t i = 0; i < 3; ++i) {
        page_file(&r, &p, r.pageFile0, &page, 300);
        TT_CHECK(Rotate(&r, &p, angles[i]) == 0, "rotate %d", angles[i]);
        /* The turned page replaces the page file; for 90 and 270 degrees a 24 x 16 page becomes 16
           x 24. */
        page_became(r.pageFile0, 300, tt_turned(&page, angles[i]), "rotate", i);
    }
    /* page_became removed the file in the loop, but the record still has its slot, so only the
       page is written again. */
    tt_fixture(&page, r.pageFile0, dir, "page.tif", 300);
    TT_CHECK(Rotate(&r, &p, 45) == -1 && tt_page_is(r.pageFile0, 300, &page, "45 degrees"), "45 degrees");
    unlink(r.pageFile0);
    TT_CHECK(Rotate(&r, &p, 90) == -1, "missing page");
    left_only(0, "rotate");
    tt_bitmap_free(&page);
}

/* Offset moves the content inside a page of unchanged size: what leaves at one side is lost, and
   the other side fills with white. */
static void test_offset(void)
{
    /* The mode sets only the horizontal direction and the edge only the vertical one, so {13, 6,
       1, 3} moves 13 left and 6 up. With both offsets 0 the call succeeds even though the edge is
       0. */
    static const struct {
        uint32_t x, y, mode, edge;
    } cases[] = {
        {8, 0, 1, 2},   /* band on the right: content moves left */
        {8, 0, 0, 2},   /* band on the left: content moves right */
        {0, 5, 0, 2},   /* band on top: content moves down */
        {0, 5, 0, 3},   /* band at the bottom: content moves up */
        {5, 3, 0, 3},
        {13, 6, 1, 3},
        {13, 6, 1, 2},
        {100, 0, 0, 2}, /* beyond the page: all white */
        {0, 0, 0, 0},   /* nothing to do */
    };
    tt_bitmap page = tt_blocks(64, 40, 2, 1);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        page_file(&r, &p, r.pageTiff, &page, 300);
        r.offsetX = cases[i].x;
        r.offsetY = cases[i].y;
        r.offsetMode = cases[i].mode;
        r.offsetEdge = cases[i].edge;
        TT_CHECK(Offset(&r, &p) == 1, "offset case %zu", i);
        /* The casts to a signed type come before the minus; the fields are unsigned, and negating
           them directly would wrap to a huge positive number. */
        int64_t dx = cases[i].mode == 1 ? -(int64_t)cases[i].x : (int64_t)cases[i].x;
        int64_t dy = cases[i].edge == 3 ? -(int64_t)cases[i].y : (int64_t)cases[i].y;
        page_became(r.pageTiff, 300, tt_placed(&page, 64, 40, dx, dy), "offset", i);
    }
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    page_file(&r, &p, r.pageTiff, &page, 300);
    r.offsetX = 8;
    /* An edge that is neither 2 nor 3 is refused although only a horizontal move is asked for. */
    r.offsetEdge = 1; /* not a vertical side */
    TT_CHECK(Offset(&r, &p) == 0 && tt_page_is(r.pageTiff, 300, &page, "bad side"), "bad side");
    r.offsetEdge = 2;
    /* The result cannot be written to the folder, so the call must fail with the page still whole. */
    snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
    TT_CHECK(Offset(&r, &p) == 0 && tt_page_is(r.pageTiff, 300, &page, "no work folder"), "no work folder");
    /* Setting up the record again clears the offsets and restores the work folder, so the missing
       page is the only thing wrong in this case. */
    tt_init_page(&r, &p, dir, 300);
    snprintf(r.pageTiff, sizeof r.pageTiff, "%s/missing.tif", dir);
    r.offsetX = 8;
    r.offsetEdge = 2;
    /* A page that cannot be read counts as success here, unlike a result that cannot be written.
       The return value alone does not prove that the page was moved. */
    TT_CHECK(Offset(&r, &p) == 1, "missing page is passed on");
    left_only(1, "offset");
    /* page.tif is still on disk from the cases above; the record gets its name back to remove it. */
    snprintf(r.pageTiff, sizeof r.pageTiff, "%s/page.tif", dir);
    unlink(r.pageTiff);
    tt_bitmap_free(&page);
}

/* Margins adds white to the page and keeps all its content, so the page grows: 40 + 5 + 7 = 52
   lines in portrait, 64 + 5 + 7 = 76 columns in landscape. */
static void test_margins(void)
{
    /* dx and dy give the place of the old content on the new page. They equal the margin at the
       top or left, so the swap shows as 7 in place of 5 while the size stays the same. */
    static const struct {
        int16_t landscape;
        uint32_t swap, top, bottom;
        uint32_t w, h;
        long dx, dy;
    } cases[] = {
        {0, 0, 5, 7, 64, 52, 0, 5},
        {0, 1, 5, 7, 64, 52, 0, 7}, /* swapped: the bottom margin on top */
        {0, 0, 0, 9, 64, 49, 0, 0},
        {0, 0, 9, 0, 64, 49, 0, 9},
        {1, 0, 5, 7, 76, 40, 5, 0}, /* landscape: left and right */
        {1, 1, 5, 7, 76, 40, 7, 0},
        {0, 0, 0, 0, 64, 40, 0, 0},
    };
    tt_bitmap page = tt_blocks(64, 40, 3, 1);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        page_file(&r, &p, r.pageTiff, &page, 300);
        r.landscape = cases[i].landscape;
        r.swapMargins = cases[i].swap;
        r.topMargin = cases[i].top;
        r.bottomMargin = cases[i].bottom;
        TT_CHECK(Margins(&r, &p) == 1, "margin case %zu", i);
        page_became(r.pageTiff, 300, tt_placed(&page, cases[i].w, cases[i].h, cases[i].dx, cases[i].dy), "margins", i);
    }
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    page_file(&r, &p, r.pageTiff, &page, 300);
    /* Without a margin there would be nothing to write and the missing folder might go unnoticed. */
    r.topMargin = 5;
    snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
    TT_CHECK(Margins(&r, &p) == 0 && tt_page_is(r.pageTiff, 300, &page, "no work folder"), "no work folder");
    unlink(r.pageTiff);
    tt_bitmap_free(&page);
}

/* A white G4 page of w x h at dpi. */
static void white_page(char *path, uint32_t w, uint32_t h, int dpi)
{
    /* The size is the constant and not sizeof, because path is a pointer here; a caller must pass
       a field of at least TIFFAPI_PATH_MAX bytes. */
    snprintf(path, TIFFAPI_PATH_MAX, "%s/white.tif", dir);
    if (tt_run(NULL, 0, "pbmmake -white %u %u | pnmtotiff -g4 -miniswhite -xresolution %d -yresolution %d > '%s'",
               w, h, dpi, dpi, path) != 0) {
        /* Without its input a kind case means nothing, so the whole program stops. */
        fprintf(stderr, "cannot write %s\n", path);
        exit(2);
    }
}

/* Kind reports the orientation, 1 when the page is at least as wide as it is high, and a code for
   the nearest paper size, from 1 for A0 to 5 for A4. */
static void test_kind(void)
{
    /* Size is judged in length, not pixels: 4961 x 3508 is A3 at 300 dpi. 565 pixels at 20 dpi are
       about 717.5 mm, midway between the short sides of A0 (841) and A1 (594), and the smaller
       sheet wins with code 2. Pages outside the range get the nearest end, 1 or 5. */
    static const struct {
        uint32_t w, h;
        int dpi;
        uint32_t orientation, code;
    } cases[] = {
        {7016, 4961, 600, 1, 5}, /* A4 landscape */
        {565, 600, 20, 0, 2},    /* 7175: halfway between A0 and A1 */
        {100, 100, 300, 1, 5},   /* square; below A4 */
        {1000, 1200, 25, 0, 1},  /* beyond A0 */
        {4961, 3508, 300, 1, 4}, /* A3 */
        {3508, 4961, 300, 0, 4},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_init_page(&r, &p, dir, 300);
        /* The record must agree with the file, as tt_init_page was given 300 for every case. */
        r.dpi = (uint16_t)cases[i].dpi;
        white_page(r.pageTiff, cases[i].w, cases[i].h, cases[i].dpi);
        /* The rendering module stores the answers in the record. */
        r.sheetOrientation = 7;
        /* Both outputs point into the record that is also the input, so the library must work when
           they overlap. */
        TT_CHECK(Kind(&r, &r.sheetOrientation, &r.sheetSizeCode) == 1, "kind case %zu", i);
        TT_CHECK(r.sheetOrientation == cases[i].orientation && r.sheetSizeCode == cases[i].code,
                 "kind case %zu: %u, %u", i, r.sheetOrientation, r.sheetSizeCode);
        unlink(r.pageTiff);
    }
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_init_page(&r, &p, dir, 300);
    snprintf(r.pageTiff, sizeof r.pageTiff, "%s/missing.tif", dir);
    r.sheetOrientation = 7;
    r.sheetSizeCode = 3;
    /* On failure the orientation keeps its old value but the size code becomes 0. EdgeMargin does
       nothing for code 0, so a failed kind check also stops the margin that follows it. */
    TT_CHECK(Kind(&r, &r.sheetOrientation, &r.sheetSizeCode) == 0, "missing page");
    TT_CHECK(r.sheetOrientation == 7 && r.sheetSizeCode == 0, "outputs %u, %u", r.sheetOrientation,
             r.sheetSizeCode);
    TT_CHECK(Kind(&r, NULL, &r.sheetSizeCode) == 0 && Kind(NULL, &r.sheetOrientation, &r.sheetSizeCode) == 0,
             "null arguments");
    left_only(0, "kind");
}

/* EdgeMargin adds one white strip to the page. The side depends on labelMarginSide, size code and
   orientation together; the width depends on the resolution as well. */
static void test_edge_margin(void)
{
    /* side: 0 left, 1 right, 2 top, 3 bottom */
    static const struct {
        /* Mode 1 with code 5 puts the strip on the right in portrait and at the bottom in
           landscape, while code 4 in landscape puts it on the right. The strip keeps its length
           across resolutions: 141 pixels at 300 dpi and 188 at 400, or 590 at 300 and 1181 at 600,
           with fractions dropped. */
        uint32_t mode, code, landscape;
        int dpi;
        int side;
        uint32_t margin;
    } cases[] = {
        {2, 5, 0, 600, 2, 1181}, {1, 4, 1, 400, 1, 188}, {1, 5, 1, 300, 3, 141}, {1, 5, 0, 300, 1, 141},
        {1, 2, 0, 300, 3, 141},  {3, 2, 0, 300, 1, 141}, {3, 4, 1, 300, 3, 141}, {2, 5, 1, 300, 1, 590},
        {3, 1, 1, 300, 1, 141},  {3, 1, 0, 300, 3, 141},
    };
    tt_bitmap page = tt_blocks(64, 40, 4, 1);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        page_file(&r, &p, r.pageTiff, &page, cases[i].dpi);
        r.dpi = (uint16_t)cases[i].dpi;
        r.labelMarginSide = cases[i].mode;
        r.sheetSizeCode = cases[i].code;
        r.sheetOrientation = cases[i].landscape;
        TT_CHECK(EdgeMargin(&r, &p) == 1, "edge case %zu", i);
        int side = cases[i].side;
        uint32_t m = cases[i].margin;
        /* A strip on the right or at the bottom leaves the content at 0,0; only one on the left or
           at the top moves it. */
        tt_bitmap want = tt_placed(&page, side < 2 ? 64 + m : 64, side < 2 ? 40 : 40 + m, side == 0 ? m : 0,
                                   side == 2 ? m : 0);
        page_became(r.pageTiff, cases[i].dpi, want, "edge margin", i);
    }
    /* Off, or no size code: nothing done. */
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    page_file(&r, &p, r.pageTiff, &page, 300);
    r.labelMarginSide = 0;
    r.sheetSizeCode = 5;
    TT_CHECK(EdgeMargin(&r, &p) == 0, "mode 0");
    r.labelMarginSide = 1;
    r.sheetSizeCode = 0;
    /* A valid side is set again, so the 0 comes from the missing size code alone. */
    TT_CHECK(EdgeMargin(&r, &p) == 0, "size code 0");
    TT_CHECK(tt_page_is(r.pageTiff, 300, &page, "untouched"), "untouched");

    /* The page end of the rendering module: page kind, then the margin. */
    r.labelMarginSide = 1;
    /* Kind must run first, since it supplies the code and orientation that choose the side. The 64
       x 40 page is landscape and far below A4, so it gets orientation 1 and code 5, and mode 1
       then adds 141 lines at the bottom. */
    TT_CHECK(Kind(&r, &r.sheetOrientation, &r.sheetSizeCode) == 1 && r.sheetSizeCode == 5, "kind");
    TT_CHECK(EdgeMargin(&r, &p) == 1, "label margin");
    tt_bitmap want = tt_placed(&page, 64, 40 + 141, 0, 0);
    TT_CHECK(tt_page_is(r.pageTiff, 300, &want, "label margin"), "label margin at the bottom");
    tt_bitmap_free(&want);
    unlink(r.pageTiff);
    TT_CHECK(EdgeMargin(&r, &p) == 0, "missing page");
    left_only(0, "edge margin");
    tt_bitmap_free(&page);
}

/* The page scaled to half its size (2x2 cells become pixels). */
static tt_bitmap half(const tt_bitmap *page)
{
    /* Takes the top left pixel of each cell. This is exact only because all four pixels of a cell
       are equal, so the pages must be drawn with cells of 2. */
    tt_bitmap b = tt_bitmap_new(page->width / 2, page->height / 2);
    for (uint32_t y = 0; y < b.height; ++y)
        for (uint32_t x = 0; x < b.width; ++x)
            tt_set(&b, x, y, tt_get(page, 2 * x, 2 * y));
    return b;
}

/* Nup writes a new sheet and leaves the pages alone. Expected sheets are built cell by cell from
   the halved pages. */
static void test_nup(void)
{
    /* Pages of 32 x 48 (portrait) or 48 x 32 (landscape) in 2x2 cells, so that
     * each fills half a cell side at half size. Eight-up takes its last four
     * pages from the second plane's entries; an empty entry is an empty cell. */
    static const struct {
        /* Two-up and eight-up sheets are turned against the record: two halved portrait pages of
           16 x 24 side by side need 32 x 24, while the record says 24 x 32. Four-up keeps the
           record's shape. In cell the index runs along the rows, so four-up by columns reads 0, 2,
           1, 3. The empty mask 0xA has bits 1 and 3 set, which leaves out pages 1 and 3. */
        const char *what;
        uint16_t mode, count;
        int16_t landscape;
        uint32_t out_w, out_h;     /* record sheet */
        uint32_t sheet_w, sheet_h; /* written sheet */
        int cell[8];               /* page in each cell, -1 none */
        uint32_t cols;
        unsigned empty;            /* entries given as empty paths */
    } cases[] = {
        {"2-up portrait", 1, 2, 0, 24, 32, 32, 24, {0, 1, -1, -1, -1, -1, -1, -1}, 2, 0},
        {"2-up landscape", 1, 2, 1, 32, 24, 24, 32, {0, 1, -1, -1, -1, -1, -1, -1}, 1, 0},
        {"2-up, one page", 1, 1, 0, 24, 32, 32, 24, {0, -1, -1, -1, -1, -1, -1, -1}, 2, 0},
        {"2-up, first cell empty", 1, 2, 0, 24, 32, 32, 24, {-1, 1, -1, -1, -1, -1, -1, -1}, 2, 1},
        {"4-up by rows", 2, 4, 0, 32, 48, 32, 48, {0, 1, 2, 3, -1, -1, -1, -1}, 2, 0},
        {"4-up by columns", 3, 4, 0, 32, 48, 32, 48, {0, 2, 1, 3, -1, -1, -1, -1}, 2, 0},
        {"4-up by columns, two pages", 3, 2, 0, 32, 48, 32, 48, {0, -1, 1, -1, -1, -1, -1, -1}, 2, 0},
        {"4-up by rows, three pages", 2, 3, 0, 32, 48, 32, 48, {0, 1, 2, -1, -1, -1, -1, -1}, 2, 0},
        {"4-up, empty cells between", 2, 4, 0, 32, 48, 32, 48, {0, -1, 2, -1, -1, -1, -1, -1}, 2, 0xA},
        {"8-up portrait", 4, 8, 0, 48, 64, 64, 48, {0, 1, 2, 3, 4, 5, 6, 7}, 4, 0},
        {"8-up, five pages", 4, 5, 0, 48, 64, 64, 48, {0, 1, 2, 3, 4, -1, -1, -1}, 4, 0},
        {"8-up landscape", 4, 8, 1, 64, 48, 48, 64, {0, 1, 2, 3, 4, 5, 6, 7}, 2, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap pages[8], small[8];
        tt_init_page(&r, &p, dir, 300);
        uint32_t pw = cases[i].landscape ? 48 : 32, ph = cases[i].landscape ? 32 : 48;
        int files = 0;
        for (int k = 0; k < 8; ++k) {
            char name[32];
            /* Pages 0 to 3 are in the first array and 4 to 7 in the second, each indexed from 0. */
            char *entry = k < 4 ? r.nupFiles0[k] : r.nupFiles1[k - 4];
            pages[k] = tt_blocks(pw, ph, k, 2);
            small[k] = half(&pages[k]);
            snprintf(name, sizeof name, "e%d.tif", k);
            /* A skipped entry keeps its empty path. The same test covers pages beyond the count
               and those marked empty, and files counts only what was really written. */
            if (k < cases[i].count && !(cases[i].empty & (1u << k))) {
                tt_fixture(&pages[k], entry, dir, name, 300);
                ++files;
            }
        }
        r.nupMode = cases[i].mode;
        r.nupPageCount = cases[i].count;
        r.landscape = cases[i].landscape;
        r.outputWidth = cases[i].out_w;
        r.outputHeight = cases[i].out_h;
        r.outputDpi = 300;
        TT_CHECK(Nup(&r, &p) == 0, "%s", cases[i].what);
        TT_CHECK(tt_in_dir(p.path[1], dir, "PRI"), "%s: sheet %s", cases[i].what, p.path[1]);
        /* The turned shape applies to the written sheet only; the record keeps its own width and
           height when no resolution is converted. */
        TT_CHECK(r.outputWidth == cases[i].out_w && r.outputHeight == cases[i].out_h, "%s: sheet fields",
                 cases[i].what);
        tt_bitmap want = tt_bitmap_new(cases[i].sheet_w, cases[i].sheet_h);
        /* Cell c is in column c % cols and row c / cols: with 4 columns, cell 5 is the second of
           the second row. All pages share one size, so small[0] gives the step for every cell. */
        for (int c = 0; c < 8; ++c)
            if (cases[i].cell[c] >= 0)
                tt_paste(&want, &small[cases[i].cell[c]], (uint32_t)(c % cases[i].cols) * small[0].width,
                         (uint32_t)(c / cases[i].cols) * small[0].height);
        TT_CHECK(tt_page_is(p.path[1], 300, &want, cases[i].what), "%s", cases[i].what);
        TT_CHECK(tt_count_entries(dir) == files + 1, "%s: pages kept and the sheet", cases[i].what);
        unlink(p.path[1]);
        for (int k = 0; k < 8; ++k) {
            char *entry = k < 4 ? r.nupFiles0[k] : r.nupFiles1[k - 4];
            /* Nup keeps its input pages, so the test removes them; an empty entry has no file. */
            if (entry[0])
                unlink(entry);
            tt_bitmap_free(&pages[k]);
            tt_bitmap_free(&small[k]);
        }
        tt_bitmap_free(&want);
    }

    /* Resolution conversion rewrites the record's sheet each time. */
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap page = tt_blocks(32, 48, 0, 2);
    tt_init_page(&r, &p, dir, 300);
    tt_fixture(&page, r.nupFiles0[0], dir, "e0.tif", 300);
    r.nupMode = 2;
    r.nupPageCount = 1;
    r.outputWidth = 90;
    r.outputHeight = 120;
    r.sourceDpi = 600;
    r.outputDpi = 400;
    /* 90 x 120 times 400/600 gives 60 x 80, and the record is overwritten with it. The written
       file is nevertheless marked 300 dpi. */
    TT_CHECK(Nup(&r, &p) == 0 && r.outputWidth == 60 && r.outputHeight == 80, "converted sheet");
    TT_CHECK(tt_check_g4_tiff(p.path[1], 300, 60, 80), "converted sheet size");
    unlink(p.path[1]);
    /* The conversion starts from the 60 x 80 left by the first call and gives 40 x 53 (53.33 cut
       down). A caller who wants the same sheet twice must set the width and height again before
       each call. */
    TT_CHECK(Nup(&r, &p) == 0 && r.outputWidth == 40 && r.outputHeight == 53, "converted again");
    unlink(p.path[1]);

    /* A page that cannot be read, or a bad layout: nothing written. */
    p.path[1][0] = 0;
    r.nupPageCount = 2;
    snprintf(r.nupFiles0[1], sizeof r.nupFiles0[1], "%s/missing.tif", dir);
    /* The width stays 40, so the converted size is not kept when a page cannot be read. */
    TT_CHECK(Nup(&r, &p) == -1 && p.path[1][0] == 0 && r.outputWidth == 40, "missing page");
    r.nupPageCount = 1;
    r.nupMode = 0;
    TT_CHECK(Nup(&r, &p) == -1, "no N-up mode");
    r.nupMode = 1;
    /* The count must be at least 1 and no more than the layout's cells: 3 is too many for two-up,
       9 for eight-up. */
    r.nupPageCount = 3;
    TT_CHECK(Nup(&r, &p) == -1, "three pages on two-up");
    r.nupMode = 4;
    r.nupPageCount = 9;
    TT_CHECK(Nup(&r, &p) == -1, "nine pages on eight-up");
    r.nupMode = 1;
    r.nupPageCount = 0;
    TT_CHECK(Nup(&r, &p) == -1, "no pages");
    left_only(1, "N-up");
    unlink(r.nupFiles0[0]);
    tt_bitmap_free(&page);
}

/* Each poster tile is its part of the page, enlarged to the page's size:
 * 2 x 2 tiles of a 32 x 48 page are its quarters at twice the size, and the
 * 3 x 3 tiles of a 30 x 48 page its ninths (10 x 16) at three times. */
static void test_poster(void)
{
    static const struct {
        uint32_t tiles, w, h;
    } cases[] = {{2, 32, 48}, {3, 30, 48}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* The sides must divide evenly by the tile count, as 32 / 2 and 30 / 3 do; otherwise the
           enlarged tile would not have the page's size. */
        const uint32_t n = cases[i].tiles, tw = cases[i].w / n, th = cases[i].h / n;
        tt_bitmap page = tt_blocks(cases[i].w, cases[i].h, (int)i, 2);
        for (uint32_t t = 0; t < n * n; ++t) {
            TIFFPAGEINFO r;
            TIFFWORKPATHS p;
            page_file(&r, &p, r.pageFile0, &page, 300);
            /* The argument packs the tiles per side above the low byte and the tile number,
               counted along the rows from 0, into it. Tile 3 of 2 x 2 is 2 * 256 + 3 = 515, the
               bottom right quarter. */
            TT_CHECK(PosterTile(&r, &p, (int32_t)(n * 256 + t)) == 0, "tile %u of %u x %u", t, n, n);
            tt_bitmap want = tt_bitmap_new(tw * n, th * n);
            /* Each source pixel becomes an n x n block. For tile 3 of 2 x 2, pixel 5,7 comes from
               16 + 2, 24 + 3, which is 18,27 on the page. */
            for (uint32_t y = 0; y < want.height; ++y)
                for (uint32_t x = 0; x < want.width; ++x)
                    tt_set(&want, x, y, tt_get(&page, (t % n) * tw + x / n, (t / n) * th + y / n));
            TT_CHECK(tt_page_is(p.path[1], 300, &want, "poster tile"), "tile %u of %u x %u", t, n, n);
            tt_bitmap_free(&want);
            /* The page is only read, so it stays beside the tile; both are removed before the next
               tile starts afresh. */
            TT_CHECK(tt_count_entries(dir) == 2, "tile %u: the page kept and the tile", t);
            unlink(p.path[1]);
            unlink(r.pageFile0);
        }
        tt_bitmap_free(&page);
    }
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap page = tt_blocks(32, 48, 0, 2);
    page_file(&r, &p, r.pageFile0, &page, 300);
    p.path[1][0] = 0;
    /* The tiles of a 2 x 2 poster are 0 to 3, so 4 is the first number outside it. */
    TT_CHECK(PosterTile(&r, &p, 2 * 256 + 4) == -1 && p.path[1][0] == 0, "a tile beyond the poster");
    TT_CHECK(PosterTile(&r, &p, 1 * 256) == -1 && p.path[1][0] == 0, "a poster of one tile");
    left_only(1, "poster");
    unlink(r.pageFile0);
    tt_bitmap_free(&page);
}

/* A page that is not TIFF, one cut short, and a good page without a work
 * folder: every export fails or passes the page on untouched, and leaves
 * nothing behind. */
static void test_bad_pages(void)
{
    /* The page needs enough lines for a file longer than 300 bytes, because truncate would
       lengthen a shorter one instead of cutting it. */
    tt_bitmap page = tt_blocks(64, 400, 5, 1);
    for (int kind = 0; kind < 3; ++kind) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        char path[TIFFAPI_PATH_MAX];
        uint8_t *before, *after;
        size_t size, size_after;
        tt_init_page(&r, &p, dir, 300);
        if (kind == 0) {
            snprintf(path, sizeof path, "%s/page.tif", dir);
            tt_write_text(path, "II*\0garbage, not a page");
        } else {
            tt_fixture(&page, path, dir, "page.tif", 300);
            if (kind == 1)
                TT_CHECK(truncate(path, 300) == 0, "cut short");
            else
                snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
        }
        /* The bytes are kept rather than the pixels, since two of the three pages cannot be
           decoded for a comparison. */
        before = tt_read_file(path, &size);
        /* The exports read the page from different fields: Clip and Rotate from pageFile0, the
           offset and margin calls from pageTiff, and Nup from its own list. All get the same file. */
        strcpy(r.pageFile0, path);
        strcpy(r.pageTiff, path);
        strcpy(r.nupFiles0[0], path);
        /* Every export is given real work, so a result below cannot come from a call that had
           nothing to do. */
        r.clipMode = 2;
        r.nupMode = 1;
        r.nupPageCount = 1;
        r.outputWidth = 32;
        r.outputHeight = 48;
        r.offsetX = 8;
        r.offsetEdge = 2;
        r.topMargin = 8;
        r.labelMarginSide = 1;
        r.sheetSizeCode = 5;
        TT_CHECK(Clip(&r, &p) == 0, "clip, page %d", kind);
        TT_CHECK(Rotate(&r, &p, 90) == -1, "rotate, page %d", kind);
        TT_CHECK(Nup(&r, &p) == -1 && p.path[1][0] == 0, "N-up, page %d", kind);
        /* Offset and Margins pass an unreadable page on with 1, but return 0 for a good page whose
           result has no folder to go to. EdgeMargin returns 0 in both situations. */
        TT_CHECK(Offset(&r, &p) == (kind == 2 ? 0 : 1), "offset, page %d", kind);
        TT_CHECK(Margins(&r, &p) == (kind == 2 ? 0 : 1), "margins, page %d", kind);
        TT_CHECK(EdgeMargin(&r, &p) == 0, "edge margin, page %d", kind);
        after = tt_read_file(path, &size_after);
        TT_CHECK(before && after && size_after == size && memcmp(before, after, size) == 0, "page %d untouched", kind);
        free(before);
        free(after);
        /* The count is taken in dir itself, also for the last kind, where the record's work folder
           is a missing one below it. */
        left_only(1, "bad page");
        unlink(path);
    }
    tt_bitmap_free(&page);
}

int main(void)
{
    static void (*const tests[])(void) = {test_clip, test_rotate,      test_offset, test_margins,
                                          test_kind, test_edge_margin, test_nup,    test_poster,
                                          test_bad_pages};
    /* All pointers are filled before the runner starts. The casts must match the groups of types
       above: Kind takes two output pointers, Rotate and PosterTile a third integer. */
    void *m = tt_load("peltifffile");
    Clip = (PageFn)tt_sym(m, "N_RST_ClipTiff");
    Rotate = (RotateFn)tt_sym(m, "RotateTIFFFile");
    Nup = (PageFn)tt_sym(m, "CreateNupTIFFFile");
    PosterTile = (RotateFn)tt_sym(m, "CreatePosterTileFile");
    Offset = (PageFn)tt_sym(m, "N_RST_OffsetTiff");
    Margins = (PageFn)tt_sym(m, "N_RST_TopUnderMarginTiff");
    Kind = (KindFn)tt_sym(m, "N_RST_GetTiffFileKind");
    EdgeMargin = (PageFn)tt_sym(m, "N_RST_CreateMargin");
    return tt_run_tests("peltifffile_finish", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
