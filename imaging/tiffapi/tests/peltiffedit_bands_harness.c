/* peltiffedit, band stage: band bitmaps of both planes to band files, white
 * bands joined on top, bands stacked into the page files; called as the
 * rendering module calls them and checked with tiffinfo and the pixels. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <signal.h>
#include <sys/resource.h>

#include "tiffapi_test_util.h"

typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);
typedef int32_t (*TargetFn)(TIFFPAGEINFO *, TIFFWORKPATHS *, int32_t);

static PageFn CreateData, CombineDraw;
static TargetFn CombineWhite;
static char dir[160];

/* A band as the rendering module hands it over: both planes, with the
 * buffer one line longer than the band. */
static void init_record(TIFFPAGEINFO *r, tt_bitmap *black, tt_bitmap *red, uint32_t index)
{
    tt_init_band(r, black, index, 600);
    r->bytesPerLine = black->stride;
    r->bandBufferSize = black->stride * (black->height + 1);
    r->planeBits[1] = red->bits;
}

/* An empty work folder, a band record and paths naming only the folder. */
static void fresh(TIFFPAGEINFO *r, TIFFWORKPATHS *p, tt_bitmap *black, tt_bitmap *red, uint32_t index)
{
    tt_renew_dir(dir, sizeof dir);
    init_record(r, black, red, index);
    tt_init_paths(p, dir);
}

/* A band, then 24 pending white lines joined on top of it in the target's files. */
static void band_and_white(TIFFPAGEINFO *r, TIFFWORKPATHS *p, int32_t target, const char *what)
{
    TT_CHECK(CreateData(r, p) == 1, "%s: band", what);
    r->pendingWhiteLines = 24;
    TT_CHECK(CombineWhite(r, p, target) == 1, "%s: white band, target %d", what, target);
}

/* First band into the page files ("TZ", "TZA"), a later band into slots 3 and 4
 * ("TM1", "TMA1"), a later band of a page without page files into the page files. */
static void band_files(void)
{
    tt_bitmap k1 = tt_blocks(64, 16, 1, 3), r1 = tt_blocks(64, 16, 2, 5);
    tt_bitmap k2 = tt_blocks(64, 16, 3, 2), r2 = tt_blocks(64, 16, 4, 7);
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;

    fresh(&r, &p, &k1, &r1, 1);
    TT_CHECK(CreateData(&r, &p) == 1, "first band");
    TT_CHECK(tt_named(r.pageFile0, dir, "TZ") && tt_named(r.pageFile1, dir, "TZA"), "names %s %s", r.pageFile0,
             r.pageFile1);
    TT_CHECK(tt_page_is(r.pageFile0, 600, &k1, "first band, black"), "black plane");
    TT_CHECK(tt_page_is(r.pageFile1, 600, &r1, "first band, red"), "red plane");
    TT_CHECK(r.dpi == 600, "no conversion keeps the resolution");
    TT_CHECK(tt_owner_only(r.pageFile0), "band file readable by its owner only");

    r.bandIndex = 2;
    r.planeBits[0] = k2.bits;
    r.planeBits[1] = r2.bits;
    TT_CHECK(CreateData(&r, &p) == 1, "second band");
    TT_CHECK(tt_named(p.path[3], dir, "TM1") && tt_named(p.path[4], dir, "TMA1"), "names %s %s", p.path[3], p.path[4]);
    TT_CHECK(tt_page_is(p.path[3], 600, &k2, "second band, black"), "black band");
    TT_CHECK(tt_page_is(p.path[4], 600, &r2, "second band, red"), "red band");
    TT_CHECK(tt_count_entries(dir) == 4, "four files, %d", tt_count_entries(dir));

    /* The first written band of a page whose first bands were empty. */
    fresh(&r, &p, &k1, &r1, 3);
    TT_CHECK(CreateData(&r, &p) == 1, "first written band");
    TT_CHECK(tt_named(r.pageFile0, dir, "TZ") && !tt_named(r.pageFile0, dir, "TZA") &&
                 tt_named(r.pageFile1, dir, "TZ") && !tt_named(r.pageFile1, dir, "TZA") && p.path[3][0] == 0,
             "names %s %s", r.pageFile0, r.pageFile1);
    TT_CHECK(tt_count_entries(dir) == 2, "two files");
    tt_bitmap_free(&k1), tt_bitmap_free(&r1), tt_bitmap_free(&k2), tt_bitmap_free(&r2);
}

/* Scaled band sizes: resolution conversion by each scale method, enlarging
 * (LCAI), per-mille factors with both pairings, the fit step. */
static void band_sizes(void)
{
    static const struct {
        const char *what;
        uint32_t w, h;
        uint16_t src, out, method;
        uint16_t xs, ys;
        uint32_t page_w, page_h;
        int16_t fit, rule;
        double ratio;
        uint32_t fit_w, fit_h;
        uint32_t want_w, want_h, want_dpi;
    } cases[] = {
        {"600 to 400, nearest", 480, 30, 600, 400, 0, 1000, 1000, 480, 120, 0, 0, 0, 0, 0, 320, 20, 400},
        {"600 to 400, rescon", 480, 30, 600, 400, 1, 1000, 1000, 480, 120, 0, 0, 0, 0, 0, 320, 20, 400},
        {"600 to 400, lightness", 480, 30, 600, 400, 2, 1000, 1000, 480, 120, 0, 0, 0, 0, 0, 320, 20, 400},
        {"300 to 600, LCAI", 64, 10, 300, 600, 2, 1000, 1000, 64, 40, 0, 0, 0, 0, 0, 128, 20, 600},
        {"target equal to source", 64, 10, 600, 600, 0, 1000, 1000, 64, 40, 0, 0, 0, 0, 0, 64, 10, 600},
        {"portrait: width by x", 64, 20, 600, 0, 0, 500, 1500, 64, 80, 0, 0, 0, 0, 0, 32, 30, 600},
        {"landscape: width by y", 64, 20, 600, 0, 0, 500, 1500, 64, 20, 0, 0, 0, 0, 0, 96, 10, 600},
        {"fit rule 1, whole page", 200, 40, 600, 400, 0, 1000, 1000, 200, 40, 1, 1, 0.5, 0, 24, 64, 16, 400},
        {"fit rule 2, whole page", 200, 40, 600, 0, 0, 1000, 1000, 200, 40, 1, 2, 0.5, 96, 0, 96, 20, 600},
        {"fit, part of a page", 200, 40, 600, 0, 0, 1000, 1000, 200, 80, 1, 1, 0.5, 0, 99, 96, 20, 600},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        tt_bitmap k = tt_blocks(cases[i].w, cases[i].h, 1, 4), red = tt_blocks(cases[i].w, cases[i].h, 2, 4);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        fresh(&r, &p, &k, &red, 1);
        r.sourceDpi = r.dpi = cases[i].src;
        r.outputDpi = cases[i].out;
        r.scaleMethod = cases[i].method;
        r.xScale = cases[i].xs;
        r.yScale = cases[i].ys;
        r.pageWidth = cases[i].page_w;
        r.pageHeight = cases[i].page_h;
        r.fitToA3 = cases[i].fit;
        r.fitResult = cases[i].rule;
        r.fitRatio = cases[i].ratio;
        r.fitWidth = cases[i].fit_w;
        r.fitHeight = cases[i].fit_h;
        TT_CHECK(CreateData(&r, &p) == 1, "%s", cases[i].what);
        TT_CHECK(r.dpi == cases[i].want_dpi, "%s: dpi %u", cases[i].what, r.dpi);
        for (int plane = 0; plane < 2; ++plane) {
            const char *f = plane ? r.pageFile1 : r.pageFile0;
            TT_CHECK(tt_check_g4_tiff(f, cases[i].want_dpi, cases[i].want_w, cases[i].want_h), "%s: plane %d",
                     cases[i].what, plane);
        }
        /* Unchanged size: the scaler must hand the band through as it is. */
        if (cases[i].want_w == cases[i].w && cases[i].want_h == cases[i].h)
            TT_CHECK(tt_pixels_are(r.pageFile0, 0, &k, cases[i].what), "%s: pixels", cases[i].what);
        tt_bitmap_free(&k), tt_bitmap_free(&red);
    }
}

/* Bad arguments answer -1 and write nothing; no temporary name answers 0. */
static void band_errors(void)
{
    tt_bitmap k = tt_blocks(64, 16, 1, 3), red = tt_blocks(64, 16, 2, 3);
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    fresh(&r, &p, &k, &red, 0);
    TT_CHECK(CreateData(&r, &p) == -1, "band index 0");
    init_record(&r, &k, &red, 1);
    r.planeBits[1] = NULL;
    TT_CHECK(CreateData(&r, &p) == -1, "no red plane");
    init_record(&r, &k, &red, 1);
    r.bandBufferSize = 16;
    TT_CHECK(CreateData(&r, &p) == -1, "band larger than its buffer");
    init_record(&r, &k, &red, 2);
    memset(r.pageFile0, 'a', sizeof r.pageFile0);
    TT_CHECK(CreateData(&r, &p) == -1, "unterminated page file");
    init_record(&r, &k, &red, 1);
    r.xScale = 0;
    TT_CHECK(CreateData(&r, &p) == -1, "zero scale");
    init_record(&r, &k, &red, 1);
    TT_CHECK(CreateData(NULL, &p) == -1 && CreateData(&r, NULL) == -1, "null arguments");
    TT_CHECK(r.pageFile0[0] == 0 && r.pageFile1[0] == 0, "record untouched");
    TT_CHECK(tt_count_entries(dir) == 0, "nothing written");

    snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
    TT_CHECK(CreateData(&r, &p) == 0, "no temporary name");
    TT_CHECK(r.pageFile0[0] == 0 && r.pageFile1[0] == 0, "record untouched");
    TT_CHECK(CombineWhite(&r, &p, 1) == 0 && CombineDraw(&r, &p) == 0, "no folder, no page files");
    tt_bitmap_free(&k), tt_bitmap_free(&red);
}

/* A band file that cannot be written (the file size limit stops the writer)
 * is a failure: 0, the record as it was, no file left behind. */
static void band_write_fails(void)
{
    static const struct {
        rlim_t limit;
        const char *what;
    } cases[] = {{0, "nothing can be written"}, {40, "header only"}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        tt_bitmap k = tt_blocks(256, 64, 1, 3), red = tt_blocks(256, 64, 2, 5);
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        fresh(&r, &p, &k, &red, 1);
        r.outputDpi = 300;
        struct rlimit old, small;
        getrlimit(RLIMIT_FSIZE, &old);
        small = old;
        small.rlim_cur = cases[i].limit;
        void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        int32_t result = CreateData(&r, &p);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, previous);
        TT_CHECK(result == 0, "%s: result %d", cases[i].what, result);
        TT_CHECK(r.pageFile0[0] == 0 && r.pageFile1[0] == 0, "%s: record untouched", cases[i].what);
        TT_CHECK(r.dpi == 600, "%s: resolution untouched (%u)", cases[i].what, r.dpi);
        TT_CHECK(tt_count_entries(dir) == 0, "%s: nothing left", cases[i].what);
        /* The same band writes once the limit is gone. */
        TT_CHECK(CreateData(&r, &p) == 1 && r.dpi == 300, "%s: band written afterwards", cases[i].what);
        tt_bitmap_free(&k), tt_bitmap_free(&red);
    }
}

/* The white band of the pending lines on top of the band, in the page files
 * (target 1) or slots 3 and 4 (target 0). */
static void white_bands(void)
{
    tt_bitmap k = tt_blocks(64, 16, 1, 3), red = tt_blocks(64, 16, 2, 5);
    tt_bitmap white = tt_bitmap_new(64, 24);
    tt_bitmap want_k = tt_stacked((const tt_bitmap *[]){&white, &k}, 2);
    tt_bitmap want_r = tt_stacked((const tt_bitmap *[]){&white, &red}, 2);
    for (int target = 0; target < 2; ++target) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        const char *f0, *f1;
        fresh(&r, &p, &k, &red, target ? 1 : 2);
        if (!target) {
            snprintf(r.pageFile0, sizeof r.pageFile0, "%s/page0", dir);
            snprintf(r.pageFile1, sizeof r.pageFile1, "%s/page1", dir);
        }
        band_and_white(&r, &p, target, "white band");
        f0 = target ? r.pageFile0 : p.path[3];
        f1 = target ? r.pageFile1 : p.path[4];
        TT_CHECK(tt_page_is(f0, 600, &want_k, "white over black"), "target %d black", target);
        TT_CHECK(tt_page_is(f1, 600, &want_r, "white over red"), "target %d red", target);
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left: %d", tt_count_entries(dir));
        TT_CHECK(CombineWhite(&r, &p, 2) == 0, "target 2");
        TT_CHECK(tt_page_is(f0, 600, &want_k, "target 2 changes nothing"), "target 2");
    }
    /* Converted like a band: 600 to 400 dpi makes 24 lines 16. */
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        fresh(&r, &p, &k, &red, 1);
        r.outputDpi = 400;
        r.pageWidth = 96;
        r.bandWidth = 48;
        band_and_white(&r, &p, 1, "at 400 dpi");
        TT_CHECK(tt_check_g4_tiff(r.pageFile0, 400, 32, 16 + 10), "white band 16 lines over a 10-line band");
    }
    /* A fitted band is narrower than the unfitted white band would be: the
     * white band takes the band's width, its height stays unfitted. */
    {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        tt_bitmap got;
        fresh(&r, &p, &k, &red, 1);
        r.fitToA3 = 1;
        r.fitResult = 1;
        r.fitRatio = 0.5;
        band_and_white(&r, &p, 1, "fitted band");
        TT_CHECK(tt_check_g4_tiff(r.pageFile1, 600, 32, 24 + 8), "32 wide, 24 white lines over 8");
        if (tt_read_tiff_page(r.pageFile0, 0, &got) == 0) {
            int white_top = got.width == 32 && got.height == 32;
            for (uint32_t y = 0; white_top && y < 24; ++y)
                for (uint32_t x = 0; x < 32; ++x)
                    white_top &= !tt_get(&got, x, y);
            TT_CHECK(white_top, "white on top of the fitted band");
            tt_bitmap_free(&got);
        }
        TT_CHECK(tt_count_entries(dir) == 2, "no temporary file left");
    }
    tt_bitmap_free(&k), tt_bitmap_free(&red), tt_bitmap_free(&white);
    tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
}

static TIFFBANDNODE *node(TIFFBANDNODE *after, const char *path)
{
    TIFFBANDNODE *n = calloc(1, sizeof *n);
    snprintf(n->path, sizeof n->path, "%s", path);
    if (after)
        after->next = n;
    return n;
}

static void free_list(TIFFBANDNODE *head)
{
    while (head) {
        TIFFBANDNODE *next = head->next;
        free(head);
        head = next;
    }
}

/* Three bands per plane, as the bridge lists them: one file per plane three
 * bands high under the first band's name, the band files gone. An unreadable
 * band keeps every band file and is reported. */
static void stacking(void)
{
    tt_bitmap k[3], red[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = tt_blocks(64, 8 + 4 * i, i, 3);
        red[i] = tt_blocks(64, 8 + 4 * i, i + 5, 2);
    }
    for (int broken = 0; broken < 2; ++broken) {
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        TIFFBANDNODE *heads[2];
        tt_renew_dir(dir, sizeof dir);
        tt_init_paths(&p, dir);
        for (int plane = 0; plane < 2; ++plane)
            heads[plane] = calloc(1, sizeof(TIFFBANDNODE));
        TIFFBANDNODE *tails[2] = {heads[0], heads[1]};
        for (int i = 0; i < 3; ++i) {
            init_record(&r, &k[i], &red[i], i + 1);
            if (i) {
                snprintf(r.pageFile0, sizeof r.pageFile0, "%s", heads[0]->next->path);
                snprintf(r.pageFile1, sizeof r.pageFile1, "%s", heads[1]->next->path);
            }
            TT_CHECK(CreateData(&r, &p) == 1, "band %d", i);
            tails[0] = node(tails[0], i ? p.path[3] : r.pageFile0);
            tails[1] = node(tails[1], i ? p.path[4] : r.pageFile1);
        }
        r.bandList0 = heads[0];
        r.bandList1 = heads[1];
        if (broken) {
            tt_write_text(heads[1]->next->next->path, "not a TIFF");
            TT_CHECK(CombineDraw(&r, &p) == 0, "unreadable red band is reported");
            TT_CHECK(tt_count_entries(dir) == 6, "every band kept: %d", tt_count_entries(dir));
            TT_CHECK(tt_page_is(r.pageFile0, 600, &k[0], "black page file is still the first band"), "black kept");
        } else {
            tt_bitmap want_k = tt_stacked((const tt_bitmap *[]){&k[0], &k[1], &k[2]}, 3);
            tt_bitmap want_r = tt_stacked((const tt_bitmap *[]){&red[0], &red[1], &red[2]}, 3);
            TT_CHECK(CombineDraw(&r, &p) == 1, "stack");
            TT_CHECK(tt_page_is(r.pageFile0, 600, &want_k, "stacked black"), "black");
            TT_CHECK(tt_page_is(r.pageFile1, 600, &want_r, "stacked red"), "red");
            TT_CHECK(tt_count_entries(dir) == 2, "band files deleted: %d", tt_count_entries(dir));
            tt_bitmap_free(&want_k), tt_bitmap_free(&want_r);
        }
        free_list(heads[0]);
        free_list(heads[1]);
    }
    for (int i = 0; i < 3; ++i)
        tt_bitmap_free(&k[i]), tt_bitmap_free(&red[i]);
}

int main(void)
{
    static void (*const tests[])(void) = {band_files, band_sizes, band_errors, band_write_fails, white_bands, stacking};
    void *m = tt_load("peltiffedit");
    CreateData = (PageFn)tt_sym(m, "CreateTIFFData");
    CombineWhite = (TargetFn)tt_sym(m, "CombineWhiteTIFF");
    CombineDraw = (PageFn)tt_sym(m, "CombineDrawTIFF");
    return tt_run_tests("peltiffedit_bands", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
