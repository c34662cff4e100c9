/* peltiffedit, page finishing: clip, margins, offset, rotation and N-up on
 * both plane files, called as the rendering module calls them and checked
 * with tiffinfo and the pixels; a step that fails leaves the planes as they were. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tiffapi_test_util.h"
#include "tiffpageinfo.h"

typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);
typedef int32_t (*AngleFn)(TIFFPAGEINFO *, TIFFWORKPATHS *, int32_t);

static PageFn Clip, Margins, Offset, Nup;
static AngleFn Rotate;
static char dir[160];

static tt_bitmap blocks(uint32_t w, uint32_t h, int seed, int cell)
{
    tt_bitmap b = tt_bitmap_new(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            tt_set(&b, x, y, (x / cell * 7 + y / cell * 3 + (uint32_t)seed) % 5 < 2);
    return b;
}

/* Ink only inside the rectangle [x0, x1) x [y0, y1). */
static tt_bitmap ink_in(uint32_t w, uint32_t h, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int seed)
{
    tt_bitmap b = blocks(w, h, seed, 1);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                tt_set(&b, x, y, 0);
    /* The corners carry ink, so the rectangle is exactly the ink's extent. */
    if (x1 > x0 && y1 > y0) {
        tt_set(&b, x0, y0, 1);
        tt_set(&b, x1 - 1, y1 - 1, 1);
    }
    return b;
}

/* The part [x, x + w) x [y, y + h) of src; pixels outside src are white. */
static tt_bitmap part(const tt_bitmap *src, int64_t x, int64_t y, uint32_t w, uint32_t h)
{
    tt_bitmap b = tt_bitmap_new(w, h);
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) {
            int64_t sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
                tt_set(&b, i, j, tt_get(src, (uint32_t)sx, (uint32_t)sy));
        }
    return b;
}

/* Turned clockwise by a quarter turns. */
static tt_bitmap turned(const tt_bitmap *s, int angle)
{
    int odd = angle != 180;
    tt_bitmap b = tt_bitmap_new(odd ? s->height : s->width, odd ? s->width : s->height);
    for (uint32_t y = 0; y < b.height; ++y)
        for (uint32_t x = 0; x < b.width; ++x) {
            uint32_t sx, sy;
            if (angle == 90)
                sx = y, sy = s->height - 1 - x;
            else if (angle == 180)
                sx = s->width - 1 - x, sy = s->height - 1 - y;
            else
                sx = s->width - 1 - y, sy = x;
            tt_set(&b, x, y, tt_get(s, sx, sy));
        }
    return b;
}

static void init(TIFFPAGEINFO *r, TIFFWORKPATHS *p)
{
    memset(r, 0, sizeof *r);
    memset(p, 0, sizeof *p);
    r->dpi = r->sourceDpi = 600;
    snprintf(p->path[0], sizeof p->path[0], "%s", dir);
    snprintf(r->pageFile0, sizeof r->pageFile0, "%s/plane0.tif", dir);
    snprintf(r->pageFile1, sizeof r->pageFile1, "%s/plane1.tif", dir);
}

/* Fresh plane files with these pixels. */
static void planes(TIFFPAGEINFO *r, const tt_bitmap *k, const tt_bitmap *red)
{
    tt_remove_dir(dir);
    tt_make_dir(dir, sizeof dir);
    TIFFWORKPATHS p;
    init(r, &p);
    if (tt_write_g4_tiff(k, r->pageFile0, 600) != 0 || tt_write_g4_tiff(red, r->pageFile1, 600) != 0) {
        fprintf(stderr, "cannot write the plane files\n");
        exit(2);
    }
}

static void prepare(TIFFPAGEINFO *r, TIFFWORKPATHS *p, const tt_bitmap *k, const tt_bitmap *red)
{
    planes(r, k, red);
    init(r, p);
}

static int page_is(const char *path, const tt_bitmap *want, const char *what)
{
    tt_bitmap got;
    int ok;
    if (!tt_check_g4_tiff(path, 600, want->width, want->height))
        return 0;
    if (tt_read_tiff_page(path, 0, &got) != 0) {
        fprintf(stderr, "%s: cannot read %s\n", what, path);
        return 0;
    }
    ok = tt_bitmap_equal(&got, want, what);
    tt_bitmap_free(&got);
    return ok;
}

/* Pixels only (the fixtures are pnmtotiff files, not ours). */
static int pixels_are(const char *path, const tt_bitmap *want, const char *what)
{
    tt_bitmap got;
    int ok;
    if (tt_read_tiff_page(path, 0, &got) != 0) {
        fprintf(stderr, "%s: cannot read %s\n", what, path);
        return 0;
    }
    ok = tt_bitmap_equal(&got, want, what);
    tt_bitmap_free(&got);
    return ok;
}

static void garble(const char *path)
{
    FILE *f = fopen(path, "wb");
    fputs("II*\0garbage", f);
    fclose(f);
}

static void clipping(void)
{
    static const struct {
        const char *what;
        int16_t landscape;
        uint16_t mode;
        uint32_t k[4], red[4]; /* ink rectangles; an empty one is no ink */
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
        tt_bitmap want_k = part(&k, u[0], u[1], u[2] - u[0], u[3] - u[1]);
        tt_bitmap want_r = part(&red, u[0], u[1], u[2] - u[0], u[3] - u[1]);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        r.landscape = cases[i].landscape;
        r.clipMode = cases[i].mode;
        TT_CHECK(Clip(&r, &p) == 1, "%s", cases[i].what);
        TT_CHECK(page_is(r.pageFile0, &want_k, cases[i].what), "%s: black", cases[i].what);
        TT_CHECK(page_is(r.pageFile1, &want_r, cases[i].what), "%s: red", cases[i].what);
        TT_CHECK(tt_count_entries(dir) == 2, "%s: %d files", cases[i].what, tt_count_entries(dir));
        tt_bitmap_free(&k), tt_bitmap_free(&red), tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
    }
    /* No ink, or an unreadable plane: 0 and nothing changes. */
    {
        tt_bitmap blank = tt_bitmap_new(64, 48), k = ink_in(64, 48, 8, 8, 16, 16, 1);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &blank, &blank);
        r.clipMode = 2;
        TT_CHECK(Clip(&r, &p) == 0, "no ink");
        TT_CHECK(pixels_are(r.pageFile0, &blank, "no ink keeps the page"), "no ink");
        prepare(&r, &p, &k, &blank);
        r.clipMode = 2;
        garble(r.pageFile1);
        TT_CHECK(Clip(&r, &p) == 0, "unreadable red plane");
        TT_CHECK(pixels_are(r.pageFile0, &k, "unreadable red plane keeps black"), "black kept");
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
        tt_bitmap_free(&blank), tt_bitmap_free(&k);
    }
}

static void margins(void)
{
    static const struct {
        const char *what;
        int16_t landscape;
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
    tt_bitmap k = blocks(64, 48, 1, 3), red = blocks(64, 48, 2, 5);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap want_k = part(&k, -cases[i].left, -cases[i].top, cases[i].w, cases[i].h);
        tt_bitmap want_r = part(&red, -cases[i].left, -cases[i].top, cases[i].w, cases[i].h);
        prepare(&r, &p, &k, &red);
        r.landscape = cases[i].landscape;
        r.swapMargins = cases[i].swap;
        r.topMargin = cases[i].first;
        r.bottomMargin = cases[i].second;
        TT_CHECK(Margins(&r, &p) == 1, "%s", cases[i].what);
        TT_CHECK(page_is(r.pageFile0, &want_k, cases[i].what), "%s: black", cases[i].what);
        TT_CHECK(page_is(r.pageFile1, &want_r, cases[i].what), "%s: red", cases[i].what);
        TT_CHECK(tt_count_entries(dir) == 2, "%s: %d files", cases[i].what, tt_count_entries(dir));
        tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        TT_CHECK(Margins(&r, &p) == 1 && pixels_are(r.pageFile0, &k, "no margins"), "no margins");
        r.topMargin = 8;
        garble(r.pageFile1);
        TT_CHECK(Margins(&r, &p) == 1, "unreadable red plane");
        TT_CHECK(pixels_are(r.pageFile0, &k, "failed margin keeps black"), "black kept");
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

static void offsets(void)
{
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
    tt_bitmap k = blocks(128, 48, 1, 3), red = blocks(128, 48, 2, 5);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap want_k = part(&k, -cases[i].shift_x, -cases[i].shift_y, 128, 48);
        tt_bitmap want_r = part(&red, -cases[i].shift_x, -cases[i].shift_y, 128, 48);
        prepare(&r, &p, &k, &red);
        r.offsetMode = cases[i].mode;
        r.offsetEdge = cases[i].edge;
        r.offsetX = cases[i].dx;
        r.offsetY = cases[i].dy;
        TT_CHECK(Offset(&r, &p) == 1, "%s", cases[i].what);
        TT_CHECK(page_is(r.pageFile0, &want_k, cases[i].what), "%s: black", cases[i].what);
        TT_CHECK(page_is(r.pageFile1, &want_r, cases[i].what), "%s: red", cases[i].what);
        TT_CHECK(tt_count_entries(dir) == 2, "%s: %d files", cases[i].what, tt_count_entries(dir));
        tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        TT_CHECK(Offset(&r, &p) == 1 && pixels_are(r.pageFile0, &k, "no offset"), "no offset");
        r.offsetX = 8;
        garble(r.pageFile1);
        TT_CHECK(Offset(&r, &p) == 0, "unreadable red plane");
        TT_CHECK(pixels_are(r.pageFile0, &k, "failed offset keeps black"), "black kept");
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

static void rotation(void)
{
    static const int angles[] = {90, 180, 270};
    tt_bitmap k = blocks(64, 40, 1, 3), red = blocks(64, 40, 2, 5);
    for (size_t i = 0; i < 3; ++i) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap want_k = turned(&k, angles[i]), want_r = turned(&red, angles[i]);
        char what[32];
        snprintf(what, sizeof what, "rotate %d", angles[i]);
        prepare(&r, &p, &k, &red);
        TT_CHECK(Rotate(&r, &p, angles[i]) == 1, "%s", what);
        TT_CHECK(page_is(r.pageFile0, &want_k, what), "%s: black", what);
        TT_CHECK(page_is(r.pageFile1, &want_r, what), "%s: red", what);
        TT_CHECK(tt_count_entries(dir) == 2, "%s: %d files", what, tt_count_entries(dir));
        tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
    }
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        prepare(&r, &p, &k, &red);
        TT_CHECK(Rotate(&r, &p, 45) == 0, "angle 45");
        garble(r.pageFile1);
        TT_CHECK(Rotate(&r, &p, 90) == 1, "unreadable red plane");
        TT_CHECK(pixels_are(r.pageFile0, &k, "failed rotation keeps black"), "black kept");
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

/* Pages of the cell size, so the sheet holds them unscaled. */
static void nup(void)
{
    static const struct {
        const char *what;
        uint16_t mode, count;
        int16_t landscape;
        uint32_t out_w, out_h;
        uint32_t sheet_w, sheet_h;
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
    for (int plane = 0; plane < 2; ++plane)
        for (int i = 0; i < 4; ++i)
            pages[plane][i] = blocks(64, 64, 4 * plane + i, 2 + i);
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_remove_dir(dir);
        tt_make_dir(dir, sizeof dir);
        init(&r, &p);
        for (int i = 0; i < cases[c].count; ++i) {
            snprintf(r.nupFiles0[i], sizeof r.nupFiles0[i], "%s/k%d.tif", dir, i);
            snprintf(r.nupFiles1[i], sizeof r.nupFiles1[i], "%s/r%d.tif", dir, i);
            tt_write_g4_tiff(&pages[0][i], r.nupFiles0[i], 600);
            tt_write_g4_tiff(&pages[1][i], r.nupFiles1[i], 600);
        }
        r.nupMode = cases[c].mode;
        r.nupPageCount = cases[c].count;
        r.landscape = cases[c].landscape;
        r.outputWidth = cases[c].out_w;
        r.outputHeight = cases[c].out_h;
        TT_CHECK(Nup(&r, &p) == 1, "%s", cases[c].what);
        for (int plane = 0; plane < 2; ++plane) {
            const char *sheet = p.path[1 + plane];
            tt_bitmap want = tt_bitmap_new(cases[c].sheet_w, cases[c].sheet_h);
            uint32_t columns = cases[c].sheet_w / 64;
            for (int cell = 0; cell < 4; ++cell) {
                int page = cases[c].cells[cell];
                if (page < 0)
                    continue;
                for (uint32_t y = 0; y < 64; ++y)
                    for (uint32_t x = 0; x < 64; ++x)
                        tt_set(&want, (uint32_t)cell % columns * 64 + x, (uint32_t)cell / columns * 64 + y,
                               tt_get(&pages[plane][page], x, y));
            }
            TT_CHECK(plane ? strstr(sheet, "/PRR") != NULL : strstr(sheet, "/PRB") != NULL, "%s: name %s",
                     cases[c].what, sheet);
            TT_CHECK(page_is(sheet, &want, cases[c].what), "%s: plane %d", cases[c].what, plane);
            tt_bitmap_free(&want);
        }
        TT_CHECK(tt_count_entries(dir) == 2 * cases[c].count + 2, "%s: %d files", cases[c].what,
                 tt_count_entries(dir));
    }
    /* Layouts that do not exist: 0, nothing written. */
    {
        static const uint16_t bad[][2] = {{0, 2}, {4, 2}, {1, 3}, {2, 0}, {3, 5}};
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_remove_dir(dir);
        tt_make_dir(dir, sizeof dir);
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
        tt_remove_dir(dir);
        tt_make_dir(dir, sizeof dir);
        init(&r, &p);
        for (int i = 0; i < 2; ++i) {
            snprintf(r.nupFiles0[i], sizeof r.nupFiles0[i], "%s/k%d.tif", dir, i);
            snprintf(r.nupFiles1[i], sizeof r.nupFiles1[i], "%s/r%d.tif", dir, i);
            tt_write_g4_tiff(&pages[0][i], r.nupFiles0[i], 600);
        }
        r.nupMode = 1;
        r.nupPageCount = 2;
        r.outputWidth = 64;
        r.outputHeight = 128;
        TT_CHECK(Nup(&r, &p) == 1, "missing red pages");
        TT_CHECK(p.path[1][0] == 0 && p.path[2][0] == 0, "no sheet named");
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left: %d", tt_count_entries(dir));
    }
    for (int plane = 0; plane < 2; ++plane)
        for (int i = 0; i < 4; ++i)
            tt_bitmap_free(&pages[plane][i]);
}

int main(void)
{
    void *m = tt_load("peltiffedit");
    Clip = (PageFn)tt_sym(m, "ClipTIFF");
    Margins = (PageFn)tt_sym(m, "TopUnderMarginTIFF");
    Offset = (PageFn)tt_sym(m, "OffsetTIFF");
    Rotate = (AngleFn)tt_sym(m, "RotateTIFF");
    Nup = (PageFn)tt_sym(m, "CreateNupTIFF");
    tt_make_dir(dir, sizeof dir);
    clipping();
    margins();
    offsets();
    rotation();
    nup();
    tt_remove_dir(dir);
    return tt_finish("peltiffedit_finish");
}
