/* peltiffedit, page finishing: clip, margins, offset, rotation and N-up on
 * both plane files, called as the rendering module calls them and checked
 * with tiffinfo and the pixels; a step that fails leaves the planes as they were. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tiffapi_test_util.h"

/* Runs the page-finishing steps of the peltiffedit library against small generated bitmaps. The
   tests share a work folder path and five function pointers, which main must fill before it starts
   the test table. A typical case writes fresh plane files, sets the options in the page record,
   calls one step and compares the resulting files with a bitmap computed independently by the tt_
   helpers. The tests then feed a broken input file or settings that ask for nothing, to pin down
   the return value and to show that existing files survive. Counting folder entries after a step
   catches forgotten temporary files. */
typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);
typedef int32_t (*AngleFn)(TIFFPAGEINFO *, TIFFWORKPATHS *, int32_t);

static PageFn Clip, Margins, Offset, Nup;
static AngleFn Rotate;
static char dir[160];

/* Ink only inside the rectangle [x0, x1) x [y0, y1). */
static tt_bitmap ink_in(uint32_t w, uint32_t h, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int seed)
{
    /* Starts from a full pattern and erases what lies outside, so the inside keeps an irregular
       texture that shows a shifted or mirrored result. */
    tt_bitmap b = tt_blocks(w, h, seed, 1);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                tt_set(&b, x, y, 0);
    /* The corners carry ink, so the rectangle is exactly the ink's extent. */
    if (x1 > x0 && y1 > y0) {
        /* Two opposite corners are enough to fix all four edges. The upper bounds are exclusive:
           {13, 10, 30, 20} sets pixels (13, 10) and (29, 19). */
        tt_set(&b, x0, y0, 1);
        tt_set(&b, x1 - 1, y1 - 1, 1);
    }
    return b;
}

/* Fills the records and names the plane files without writing them. The N-up tests use it alone,
   because plane files on disk would upset their file counts. */
static void init(TIFFPAGEINFO *r, TIFFWORKPATHS *p)
{
    tt_init_page(r, p, dir, 600);
    tt_name_planes(r, dir);
}

/* An empty work folder holding only the plane files, with these pixels. */
static void prepare(TIFFPAGEINFO *r, TIFFWORKPATHS *p, const tt_bitmap *k, const tt_bitmap *red)
{
    /* The folder comes first, since init builds the plane names from dir. */
    tt_renew_dir(dir, sizeof dir);
    init(r, p);
    tt_write_planes(r, k, red, 600);
}

/* The step done: both plane files are the wanted pages and nothing else is left. */
static void planes_are(const TIFFPAGEINFO *r, const tt_bitmap *want_k, const tt_bitmap *want_r, const char *what)
{
    TT_CHECK(tt_page_is(r->pageFile0, 600, want_k, what), "%s: black", what);
    TT_CHECK(tt_page_is(r->pageFile1, 600, want_r, what), "%s: red", what);
    /* The folder held only the two planes before the step, so a third entry is a leftover even
       when the pixels are right. */
    TT_CHECK(tt_count_entries(dir) == 2, "%s: %d files", what, tt_count_entries(dir));
}

/* planes_are with k and red placed at (dx, dy) on a white w x h page. */
static void planes_placed(const TIFFPAGEINFO *r, const tt_bitmap *k, const tt_bitmap *red, uint32_t w, uint32_t h,
                          int64_t dx, int64_t dy, const char *what)
{
    /* Negative offsets crop. With a 48 x 30 page and (-8, -10), the pixel at (13, 10) is expected
       at (5, 0), and whatever falls outside the new page is dropped. */
    tt_bitmap want_k = tt_placed(k, w, h, dx, dy), want_r = tt_placed(red, w, h, dx, dy);
    planes_are(r, &want_k, &want_r, what);
    tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
}

/* Makes the red plane unreadable (a TIFF header and nothing behind it). */
static void garble(const char *path)
{
    /* Only red is broken. A step may already have processed black when it meets the bad file, and
       that finished half must not replace the old black plane. */
    tt_write_text(path, "II*\0garbage");
}

/* The step run on a garbled red plane answered `result`: black is as it was
 * (pixels only: the fixtures are pnmtotiff files, not ours), nothing left behind. */
static void black_kept(const TIFFPAGEINFO *r, int result, int want, const tt_bitmap *k, const char *what)
{
    /* The wanted answer differs by step: 0 for clipping and offset, 1 for margins and rotation. A
       caller can't detect the failure from the result alone, hence the check of the pixels. */
    TT_CHECK(result == want, "unreadable red plane: %d", result);
    TT_CHECK(tt_pixels_are(r->pageFile0, 0, k, what), "black kept");
    /* The garbled red file still counts as one of the two. */
    TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
}

static void clipping(void)
{
    /* The kept area covers the ink of both planes together, so they stay in register. Rows are cut
       exactly, columns are widened to multiples of 8: ink from 13 to 50 keeps columns 8 to 56.
       Mode 1 cuts rows, mode 2 both, mode 3 columns; landscape turns mode 1 into a cut of columns. */
    static const struct {
        const char *what;
        int16_t landscape;
        uint16_t mode;
        uint32_t k[4], red[4]; /* ink rectangles; an empty one is no ink */
        /* The part of the 64 x 48 page that remains, as x0, y0, x1, y1 with exclusive upper
           bounds. An uncut direction keeps its full range, 0 to 64 or 0 to 48. */
        uint32_t want[4];
    } cases[] = {
        {"lines only", 0, 1, {13, 10, 30, 20}, {40, 30, 50, 40}, {0, 10, 64, 40}},
        {"lines and columns", 0, 2, {13, 10, 30, 20}, {40, 30, 50, 40}, {8, 10, 56, 40}},
        {"landscape: columns only", 1, 1, {13, 10, 30, 20}, {40, 30, 50, 40}, {8, 0, 56, 48}},
        {"red plane only", 0, 2, {0, 0, 0, 0}, {13, 5, 30, 9}, {8, 5, 32, 9}},
        {"black plane only", 0, 3, {17, 5, 18, 9}, {0, 0, 0, 0}, {16, 0, 24, 48}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const uint32_t *a = cases[i].k, *b = cases[i].red, *u = cases[i].want;
        tt_bitmap k = ink_in(64, 48, a[0], a[1], a[2], a[3], 1), red = ink_in(64, 48, b[0], b[1], b[2], b[3], 2);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        /* The settings go in after prepare, because r is uninitialised until then. */
        r.landscape = cases[i].landscape;
        r.clipMode = cases[i].mode;
        TT_CHECK(Clip(&r, &p) == 1, "%s", cases[i].what);
        /* The cast must come before the minus sign: negating the unsigned 8 would give 4294967288
           instead of -8. */
        planes_placed(&r, &k, &red, u[2] - u[0], u[3] - u[1], -(int64_t)u[0], -(int64_t)u[1], cases[i].what);
        tt_bitmap_free(&k), tt_bitmap_free(&red);
    }
    /* No ink, or an unreadable plane: 0 and nothing changes. */
    {
        tt_bitmap blank = tt_bitmap_new(64, 48), k = ink_in(64, 48, 8, 8, 16, 16, 1);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        /* Both planes must be blank here; ink in either one would give a rectangle to clip to, as
           the single-plane cases above show. */
        prepare(&r, &p, &blank, &blank);
        r.clipMode = 2;
        TT_CHECK(Clip(&r, &p) == 0, "no ink");
        TT_CHECK(tt_pixels_are(r.pageFile0, 0, &blank, "no ink keeps the page"), "no ink");
        prepare(&r, &p, &k, &blank);
        r.clipMode = 2;
        garble(r.pageFile1);
        /* Clip runs while the arguments are evaluated, so the checks inside black_kept see the
           folder as the step left it. */
        black_kept(&r, Clip(&r, &p), 0, &k, "unreadable red plane keeps black");
        tt_bitmap_free(&blank), tt_bitmap_free(&k);
    }
}

static void margins(void)
{
    /* Margins enlarge the page rather than shift its content off the edge: 48 rows with 10 above
       and 6 below become 64. In landscape they go on the left and right instead, so 64 columns
       with 16 and 8 become 88. */
    static const struct {
        const char *what;
        int16_t landscape;
        /* These go into topMargin and bottomMargin. With swap set, the second value leads: 10 and
           6 put the page at row 6 instead of row 10. */
        uint32_t swap, first, second;
        int32_t left, top; /* where the page lands on the result */
        uint32_t w, h;
    } cases[] = {
        {"portrait", 0, 0, 10, 6, 0, 10, 64, 64},
        {"portrait, swapped", 0, 1, 10, 6, 0, 6, 64, 64},
        {"portrait, bottom only", 0, 0, 0, 120, 0, 0, 64, 168},
        {"landscape", 1, 0, 16, 8, 16, 0, 88, 48},
        {"landscape, swapped", 1, 1, 16, 8, 8, 0, 88, 48},
    };
    tt_bitmap k = tt_blocks(64, 48, 1, 3), red = tt_blocks(64, 48, 2, 5);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        r.landscape = cases[i].landscape;
        r.swapMargins = cases[i].swap;
        r.topMargin = cases[i].first;
        r.bottomMargin = cases[i].second;
        TT_CHECK(Margins(&r, &p) == 1, "%s", cases[i].what);
        planes_placed(&r, &k, &red, cases[i].w, cases[i].h, cases[i].left, cases[i].top, cases[i].what);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        TT_CHECK(Margins(&r, &p) == 1 && tt_pixels_are(r.pageFile0, 0, &k, "no margins"), "no margins");
        /* No new prepare is needed, as the call before was checked to leave black alone and red is
           overwritten next. */
        r.topMargin = 8;
        garble(r.pageFile1);
        /* A failed margin step is still expected to answer 1; only the files show that nothing was
           done. */
        black_kept(&r, Margins(&r, &p), 1, &k, "failed margin keeps black");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

static void offsets(void)
{
    /* The amounts are unsigned, and mode and edge choose the direction. Going from mode 0 to 1
       turns a move to the right into one to the left, and edge 3 instead of 2 turns down into up.
       The last case shows mode 1 leaving the vertical direction alone. */
    static const struct {
        const char *what;
        uint32_t mode, edge, dx, dy;
        int32_t shift_x, shift_y; /* how far the content moves */
    } cases[] = {
        {"right by 16", 0, 2, 16, 0, 16, 0},
        {"band on the right: left by 100", 1, 2, 100, 0, -100, 0},
        {"down by 8", 0, 2, 0, 8, 0, 8},
        {"band at the bottom: up by 8", 0, 3, 0, 8, 0, -8},
        {"both", 1, 2, 24, 5, -24, 5},
    };
    tt_bitmap k = tt_blocks(128, 48, 1, 3), red = tt_blocks(128, 48, 2, 5);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        r.offsetMode = cases[i].mode;
        r.offsetEdge = cases[i].edge;
        r.offsetX = cases[i].dx;
        r.offsetY = cases[i].dy;
        TT_CHECK(Offset(&r, &p) == 1, "%s", cases[i].what);
        /* The page keeps its 128 x 48 size, so ink pushed over an edge is lost. Moving left by 100
           leaves only the last 28 columns, now at 0 to 27. */
        planes_placed(&r, &k, &red, 128, 48, cases[i].shift_x, cases[i].shift_y, cases[i].what);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        TT_CHECK(Offset(&r, &p) == 1 && tt_pixels_are(r.pageFile0, 0, &k, "no offset"), "no offset");
        r.offsetX = 8;
        garble(r.pageFile1);
        /* Unlike margins and rotation, a failed offset is reported as 0. */
        black_kept(&r, Offset(&r, &p), 0, &k, "failed offset keeps black");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

static void rotation(void)
{
    static const int angles[] = {90, 180, 270};
    /* Unequal sides make a quarter turn visible in the page size too: 64 x 40 must become 40 x 64. */
    tt_bitmap k = tt_blocks(64, 40, 1, 3), red = tt_blocks(64, 40, 2, 5);
    for (size_t i = 0; i < 3; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap want_k = tt_turned(&k, angles[i]), want_r = tt_turned(&red, angles[i]);
        char what[32];
        snprintf(what, sizeof what, "rotate %d", angles[i]);
        prepare(&r, &p, &k, &red);
        TT_CHECK(Rotate(&r, &p, angles[i]) == 1, "%s", what);
        planes_are(&r, &want_k, &want_r, what);
        tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        /* An angle that is no quarter turn is refused. The planes aren't compared at this point,
           but black_kept below would notice if this call had altered black. */
        TT_CHECK(Rotate(&r, &p, 45) == 0, "angle 45");
        garble(r.pageFile1);
        black_kept(&r, Rotate(&r, &p, 90), 1, &k, "failed rotation keeps black");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

/* An empty work folder and N-up page files named k<i>.tif and r<i>.tif for the
 * first count pages: the black ones written, the red ones only when red is set. */
static void nup_pages(TIFFPAGEINFO *r, TIFFWORKPATHS *p, tt_bitmap pages[2][4], int count, int red)
{
    tt_renew_dir(dir, sizeof dir);
    init(r, p);
    for (int i = 0; i < count; ++i) {
        /* Both names are set for each page even when red is not written, so a red of 0 leaves
           names that point to absent files. */
        snprintf(r->nupFiles0[i], sizeof r->nupFiles0[i], "%s/k%d.tif", dir, i);
        snprintf(r->nupFiles1[i], sizeof r->nupFiles1[i], "%s/r%d.tif", dir, i);
        tt_write_g4_tiff(&pages[0][i], r->nupFiles0[i], 600);
        if (red)
            tt_write_g4_tiff(&pages[1][i], r->nupFiles1[i], 600);
    }
}

/* Pages of the cell size, so the sheet holds them unscaled. */
static void nup(void)
{
    /* The sheet size is what the output size turns into: 2-up swaps the sides, so 64 x 128 gives a
       128 x 64 sheet with two 64 x 64 cells, while 4-up keeps them. */
    static const struct {
        const char *what;
        uint16_t mode, count;
        int16_t landscape;
        uint32_t out_w, out_h;
        uint32_t sheet_w, sheet_h;
        /* Filling by columns puts page 1 below page 0, which is cell 2 in row-major order; cell 1,
           at the top right, waits for page 2. */
        int cells[4]; /* page index in each cell (row-major), -1 empty */
    } cases[] = {
        {"2-up side by side", 1, 2, 0, 64, 128, 128, 64, {0, 1, -1, -1}},
        {"2-up one above the other", 1, 2, 1, 128, 64, 64, 128, {0, 1, -1, -1}},
        {"2-up, one page", 1, 1, 0, 64, 128, 128, 64, {0, -1, -1, -1}},
        {"4-up by rows", 2, 4, 0, 128, 128, 128, 128, {0, 1, 2, 3}},
        {"4-up by columns", 3, 4, 0, 128, 128, 128, 128, {0, 2, 1, 3}},
        {"4-up by columns, two pages", 3, 2, 0, 128, 128, 128, 128, {0, -1, 1, -1}},
        {"4-up by rows, three pages", 2, 3, 0, 128, 128, 128, 128, {0, 1, 2, -1}},
    };
    tt_bitmap pages[2][4];
    /* Seeds 0 to 7 give each page of each plane its own seed, so that a page in the wrong cell or
       plane can be told apart. */
    for (int plane = 0; plane < 2; ++plane)
        for (int i = 0; i < 4; ++i)
            pages[plane][i] = tt_blocks(64, 64, 4 * plane + i, 2 + i);
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        nup_pages(&r, &p, pages, cases[c].count, 1);
        r.nupMode = cases[c].mode;
        r.nupPageCount = cases[c].count;
        r.landscape = cases[c].landscape;
        r.outputWidth = cases[c].out_w;
        r.outputHeight = cases[c].out_h;
        TT_CHECK(Nup(&r, &p) == 1, "%s", cases[c].what);
        for (int plane = 0; plane < 2; ++plane) {
            /* Nup reports its results by name: the black sheet in path[1], the red one in path[2]. */
            const char *sheet = p.path[1 + plane];
            tt_bitmap want = tt_bitmap_new(cases[c].sheet_w, cases[c].sheet_h);
            /* One column for the stacked 2-up, otherwise two. On a 128 wide sheet cell 2 lands at
               x = 2 % 2 * 64 = 0 and y = 2 / 2 * 64 = 64. */
            uint32_t columns = cases[c].sheet_w / 64;
            for (uint32_t cell = 0; cell < 4; ++cell)
                if (cases[c].cells[cell] >= 0)
                    tt_paste(&want, &pages[plane][cases[c].cells[cell]], cell % columns * 64, cell / columns * 64);
            TT_CHECK(plane ? strstr(sheet, "/PRR") != NULL : strstr(sheet, "/PRB") != NULL, "%s: name %s",
                     cases[c].what, sheet);
            TT_CHECK(tt_page_is(sheet, 600, &want, cases[c].what), "%s: plane %d", cases[c].what, plane);
            tt_bitmap_free(&want);
        }
        /* The page files stay: four pages in two planes plus two sheets make 10 entries. */
        TT_CHECK(tt_count_entries(dir) == 2 * cases[c].count + 2, "%s: %d files", cases[c].what,
                 tt_count_entries(dir));
    }
    /* Layouts that do not exist: 0, nothing written. */
    {
        /* Pairs of mode and page count: modes outside 1 to 3, three pages for a two-cell sheet, no
           pages, and five pages for four cells. */
        static const uint16_t bad[][2] = {{0, 2}, {4, 2}, {1, 3}, {2, 0}, {3, 5}};
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        /* One empty folder serves all five attempts, so the single count after the loop covers
           them together. */
        tt_renew_dir(dir, sizeof dir);
        for (size_t i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
            init(&r, &p);
            r.nupMode = bad[i][0];
            r.nupPageCount = bad[i][1];
            r.outputWidth = r.outputHeight = 128;
            TT_CHECK(Nup(&r, &p) == 0, "mode %u with %u pages", bad[i][0], bad[i][1]);
        }
        TT_CHECK(tt_count_entries(dir) == 0, "nothing written");
    }
    /* A page file that cannot be read: no sheet, nothing left behind. */
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        nup_pages(&r, &p, pages, 2, 0);
        r.nupMode = 1;
        r.nupPageCount = 2;
        r.outputWidth = 64;
        r.outputHeight = 128;
        /* The answer is 1 although no sheet results. The empty names checked next are how a caller
           can tell. */
        TT_CHECK(Nup(&r, &p) == 1, "missing red pages");
        TT_CHECK(p.path[1][0] == 0 && p.path[2][0] == 0, "no sheet named");
        /* Just the two black page files; a black sheet made before red failed must be gone again. */
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left: %d", tt_count_entries(dir));
    }
    for (int plane = 0; plane < 2; ++plane)
        for (int i = 0; i < 4; ++i)
            tt_bitmap_free(&pages[plane][i]);
}

int main(void)
{
    static void (*const tests[])(void) = {clipping, margins, offsets, rotation, nup};
    void *m = tt_load("peltiffedit");
    /* The cast is the only statement of the signature here, and the compiler can't compare it with
       the library. If an exported function changes its parameters, the typedef has to follow. */
    Clip = (PageFn)tt_sym(m, "ClipTIFF");
    Margins = (PageFn)tt_sym(m, "TopUnderMarginTIFF");
    Offset = (PageFn)tt_sym(m, "OffsetTIFF");
    Rotate = (AngleFn)tt_sym(m, "RotateTIFF");
    Nup = (PageFn)tt_sym(m, "CreateNupTIFF");
    return tt_run_tests("peltiffedit_finish", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
