/* peltifffile, band and page creation: band bitmaps to band files, white
 * bands, band stacking and file conversion, called as the rendering module
 * calls them, checked with tiffinfo and a bitmap comparison. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tiffapi_test_util.h"

/* The entry points are looked up by name at run time and cast to these types, so the compiler
   cannot compare them with the library. A changed parameter or return type there must be changed
   here by hand. */
typedef int32_t (*PageFn)(TIFFPAGEINFO *, TIFFWORKPATHS *);
typedef int32_t (*TargetFn)(TIFFPAGEINFO *, TIFFWORKPATHS *, int32_t);
typedef int32_t (*ConvertFn)(const char *, const char *);

/* Empty until main fills them; no test may run before that. */
static PageFn FromMemory, CreateWhite, Comb;
static TargetFn CombWhite;
static ConvertFn Convert;
/* The work folder shared by the tests. Nearly all of them end by counting its entries, so a case
   that leaves a file behind makes later counts wrong. */
static char dir[160];

/* One record is carried through the first two calls on purpose: the page file name set by the
   first call is what sends the second band to slot 2. */
static void test_band_files(void)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    /* 64 pixels are 8 bytes a line, so each band takes 8 * 20 = 160 bytes. The two differ in
       content, so a mix-up of the files would show in the pixels. */
    tt_bitmap band = tt_blocks(64, 20, 0, 1), band2 = tt_blocks(64, 20, 3, 1);

    /* First band of a page: the page file. */
    tt_init_band(&r, &band, 1, 300);
    tt_init_paths(&p, dir);
    TT_CHECK(FromMemory(&r, &p) == 0, "first band");
    TT_CHECK(tt_named(r.pageFile0, dir, "TZ"), "page file %s", r.pageFile0);
    TT_CHECK(tt_page_is(r.pageFile0, 300, &band, "first band"), "pixels");
    TT_CHECK(p.path[2][0] == 0 && r.dpi == 300, "nothing else set");

    /* A later band goes to slot 2, the page file stays. */
    char page[TIFFAPI_PATH_MAX];
    strcpy(page, r.pageFile0);
    /* Only the index and the bitmap change; pageFile0 stays filled from the first call. */
    r.bandIndex = 2;
    r.planeBits[0] = band2.bits;
    TT_CHECK(FromMemory(&r, &p) == 0, "second band");
    TT_CHECK(tt_named(p.path[2], dir, "TM1"), "band file %s", p.path[2]);
    TT_CHECK(strcmp(r.pageFile0, page) == 0, "page file kept");
    TT_CHECK(tt_page_is(p.path[2], 300, &band2, "second band"), "pixels");
    TT_CHECK(tt_count_entries(dir) == 2, "two files, %d", tt_count_entries(dir));
    /* Both files go before the next case, which needs an empty folder for the final count. */
    unlink(p.path[2]);
    unlink(r.pageFile0);

    /* The first written band of a page that began with empty bands. */
    tt_init_band(&r, &band, 3, 300);
    tt_init_paths(&p, dir);
    TT_CHECK(FromMemory(&r, &p) == 0 && tt_named(r.pageFile0, dir, "TZ") && p.path[2][0] == 0, "first written band");
    unlink(r.pageFile0);

    /* Bad arguments: nothing written, the record untouched. */
    tt_init_band(&r, &band, 0, 300);
    tt_init_paths(&p, dir);
    TT_CHECK(FromMemory(&r, &p) == -1, "band index 0");
    r.bandIndex = 1;
    r.planeBits[0] = NULL;
    TT_CHECK(FromMemory(&r, &p) == -1, "no bitmap");
    r.planeBits[0] = band.bits;
    TT_CHECK(FromMemory(NULL, &p) == -1 && FromMemory(&r, NULL) == -1, "null record or paths");
    /* The whole array is filled without a terminating zero, so the name has no end inside its
       field and must be refused before it is used as a string. */
    memset(p.path[0], 'a', sizeof p.path[0]);
    TT_CHECK(FromMemory(&r, &p) == -1, "unterminated work folder");
    tt_init_paths(&p, dir);
    memset(r.pageFile0, 'a', sizeof r.pageFile0);
    TT_CHECK(FromMemory(&r, &p) == -1, "unterminated page file");
    tt_init_band(&r, &band, 1, 300);
    /* A target resolution asks for a conversion, and its ratio is taken against the source
       resolution, which is zero here. With a target of 0, as in the size table below, nothing is
       converted. */
    r.outputDpi = 400;
    r.sourceDpi = 0;
    TT_CHECK(FromMemory(&r, &p) == -1, "conversion from 0 dpi");
    tt_init_band(&r, &band, 1, 300);
    /* One byte less than the 160 the band needs, the closest size that must be refused. */
    r.bandBufferSize = 8 * 20 - 1;
    TT_CHECK(FromMemory(&r, &p) == -1, "bitmap smaller than the band");
    /* The arguments are good but the file cannot be created. The record must not keep the name of
       a page file that does not exist, or the next band would be treated as a later one. */
    snprintf(p.path[0], sizeof p.path[0], "%s/missing", dir);
    tt_init_band(&r, &band, 1, 300);
    TT_CHECK(FromMemory(&r, &p) == -1 && r.pageFile0[0] == 0, "no work folder");
    TT_CHECK(tt_count_entries(dir) == 0, "nothing left, %d", tt_count_entries(dir));
    tt_bitmap_free(&band);
    tt_bitmap_free(&band2);
}

/* One row of scaling input with the expected result. Width, height and dpi describe the file; with
   exact at 0 only these are checked, as the pixels then depend on the scaler. */
struct size_case {
    const char *what;
    int method;
    uint16_t source, target, x_scale, y_scale;
    int16_t fit, fit_result;
    double fit_ratio;
    uint32_t page_height; /* 0: four bands */
    uint32_t width, height, dpi;
    int exact;            /* the pixels are the 2x2 cells reduced or the cells doubled */
};

/* Each row starts from a fresh record, so no setting of one row reaches the next. */
static void test_band_sizes(void)
{
    /* Sizes are cut down to whole pixels: 600 to 400 dpi turns 64 x 20 into 42 x 13 (42.67 and
       13.33). A fit multiplies first, so 0.5 and then 600 to 300 gives 16 x 5. When the band is
       the whole page, rule 1 takes the height from fitHeight (32 x 12) and rule 3 takes both sides
       from the fit box (24 x 12). */
    static const struct size_case cases[] = {
        {"600 to 300 dpi", 0, 600, 300, 1000, 1000, 0, 0, 0, 0, 32, 10, 300, 1},
        {"same dpi", 0, 300, 300, 1000, 1000, 0, 0, 0, 0, 64, 20, 300, 0},
        {"no conversion", 0, 600, 0, 1000, 1000, 0, 0, 0, 0, 64, 20, 300, 0},
        {"half by per mille", 0, 300, 0, 500, 500, 0, 0, 0, 0, 32, 10, 300, 1},
        {"double by per mille", 0, 300, 0, 2000, 2000, 0, 0, 0, 0, 128, 40, 300, 2},
        {"lightness halves", 2, 600, 300, 1000, 1000, 0, 0, 0, 0, 32, 10, 300, 1},
        {"lcai doubles", 2, 300, 600, 1000, 1000, 0, 0, 0, 0, 128, 40, 600, 0},
        {"rescon 600 to 400", 1, 600, 400, 1000, 1000, 0, 0, 0, 0, 42, 13, 400, 0},
        {"fit a band", 0, 300, 0, 1000, 1000, 1, 1, 0.5, 0, 32, 10, 300, 1},
        {"fit rounds to 8", 0, 300, 0, 1000, 1000, 1, 1, 0.75, 0, 48, 15, 300, 0},
        {"fit whole page, rule 1", 0, 300, 0, 1000, 1000, 1, 1, 0.5, 20, 32, 12, 300, 0},
        {"fit whole page, rule 3", 0, 300, 0, 1000, 1000, 1, 3, 0.5, 20, 24, 12, 300, 0},
        {"fit then convert", 0, 600, 300, 1000, 1000, 1, 1, 0.5, 0, 16, 5, 300, 0},
    };
    /* 2x2 cells: a reduction by two keeps every cell whatever pixel a scaler picks. */
    tt_bitmap band = tt_blocks(64, 20, 1, 2);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct size_case *c = &cases[i];
        TIFFPAGEINFO r;
        TIFFWORKPATHS p;
        /* The 300 dpi given here is what the rows without a target expect back; a row with a
           target expects r.dpi to become that target. */
        tt_init_band(&r, &band, 1, 300);
        tt_init_paths(&p, dir);
        r.scaleMethod = (uint16_t)c->method;
        r.sourceDpi = c->source;
        r.outputDpi = c->target;
        r.xScale = c->x_scale;
        r.yScale = c->y_scale;
        r.fitToA3 = c->fit;
        r.fitResult = c->fit_result;
        r.fitRatio = c->fit_ratio;
        /* The fit box is set for every row, but only the whole-page rows show it in their expected
           size. */
        r.fitWidth = 24;
        r.fitHeight = 12;
        if (c->page_height)
            r.pageHeight = c->page_height;
        /* Without a file the checks below would have nothing to read, so the row ends here. */
        if (FromMemory(&r, &p) != 0) {
            TT_CHECK(0, "%s: failed", c->what);
            continue;
        }
        TT_CHECK(r.dpi == c->dpi, "%s: dpi %u", c->what, r.dpi);
        if (c->exact) {
            /* The band has cells of 2 pixels. Halved, they become cells of 1 on 32 x 10; doubled,
               cells of 4 on 128 x 40. The pattern number stays 1, so the wanted bitmap can be
               drawn directly instead of scaled. */
            tt_bitmap want = c->exact == 1 ? tt_blocks(32, 10, 1, 1) : tt_blocks(128, 40, 1, 4);
            TT_CHECK(tt_page_is(r.pageFile0, (int)c->dpi, &want, c->what), "%s", c->what);
            tt_bitmap_free(&want);
        } else {
            TT_CHECK(tt_check_g4_tiff(r.pageFile0, (int)c->dpi, c->width, c->height), "%s", c->what);
        }
        unlink(r.pageFile0);
    }
    TT_CHECK(tt_count_entries(dir) == 0, "nothing left, %d", tt_count_entries(dir));
    tt_bitmap_free(&band);
}

/* Relies on a new bitmap starting without ink, so that it can serve as the expected page as it is. */
static int all_white(const char *path, int dpi, uint32_t w, uint32_t h)
{
    tt_bitmap white = tt_bitmap_new(w, h);
    int ok = tt_page_is(path, dpi, &white, "white band");
    tt_bitmap_free(&white);
    return ok;
}

/* The white band takes its height from pendingWhiteLines and its width from the band's width, run
   through the same conversion as the bands. Otherwise the two could not be stacked. */
static void test_white_bands(void)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap band = tt_blocks(64, 20, 2, 1);
    tt_init_band(&r, &band, 2, 300);
    tt_init_paths(&p, dir);

    /* The pending lines, converted like a band; dpi stays. */
    r.pendingWhiteLines = 30;
    r.sourceDpi = 600;
    r.outputDpi = 300;
    /* 64 x 30 at 600 to 300 dpi gives 32 x 15. */
    TT_CHECK(CreateWhite(&r, &p) == 0, "white band");
    TT_CHECK(tt_named(p.path[4], dir, "WHT"), "white band name %s", p.path[4]);
    TT_CHECK(all_white(p.path[4], 300, 32, 15), "converted white band");
    TT_CHECK(r.dpi == 300, "dpi kept");
    unlink(p.path[4]);

    /* Source and target are equal, so the size stays 64 x 30. The file is still marked 300 dpi,
       the record's dpi, and not the target of 600. */
    r.outputDpi = 600;
    TT_CHECK(CreateWhite(&r, &p) == 0 && all_white(p.path[4], 300, 64, 30), "same dpi");
    unlink(p.path[4]);

    /* A fitted page: the white band is as wide as the fitted bands; its
     * lines are not fitted. */
    r.outputDpi = 0;
    r.fitToA3 = 1;
    r.fitRatio = 0.75;
    r.fitResult = 1;
    /* 64 * 0.75 = 48 pixels wide, while the 30 lines keep their number. */
    TT_CHECK(CreateWhite(&r, &p) == 0 && all_white(p.path[4], 300, 48, 30), "fitted white band");
    unlink(p.path[4]);

    r.fitToA3 = 0;
    r.pendingWhiteLines = 0;
    /* The name left by the call before is cleared first; otherwise the check could not tell a
       stale name from a new one. */
    p.path[4][0] = 0;
    TT_CHECK(CreateWhite(&r, &p) == -1 && p.path[4][0] == 0, "no pending lines");
    TT_CHECK(tt_count_entries(dir) == 0, "nothing left, %d", tt_count_entries(dir));
    tt_bitmap_free(&band);
}

/* A join puts the white band above the existing one, writes the result under the existing name and
   deletes the white file. The wanted page has 6 + 20 = 26 lines. */
static void test_white_joins(void)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap band = tt_blocks(64, 20, 4, 1), white = tt_bitmap_new(64, 6), narrow = tt_bitmap_new(32, 6);
    const tt_bitmap *parts[] = {&white, &band};
    tt_bitmap want = tt_stacked(parts, 2);
    tt_init_band(&r, &band, 2, 300);

    /* Target 0: the band in slot 2; target 1: the page file. */
    for (int target = 0; target <= 1; ++target) {
        tt_init_paths(&p, dir);
        /* The name is taken as a pointer into the paths or the record, so the fixture fills the
           very field that the call will read. */
        char *existing = target == 0 ? p.path[2] : r.pageFile0;
        tt_fixture(&band, existing, dir, "band.tif", 300);
        tt_fixture(&white, p.path[4], dir, "white.tif", 300);
        TT_CHECK(CombWhite(&r, &p, target) == 0, "target %d", target);
        TT_CHECK(tt_page_is(existing, 300, &want, "white on top"), "target %d", target);
        TT_CHECK(!tt_exists(p.path[4]), "white band used up");
        /* One entry means that the white band is gone and no intermediate file remains beside the
           result. */
        TT_CHECK(tt_count_entries(dir) == 1, "one file, %d", tt_count_entries(dir));
        unlink(existing);
    }
    /* The loop ended with target 1, so the record still names a file that was just removed. */
    r.pageFile0[0] = 0;

    /* Target 2 touches nothing. */
    tt_init_paths(&p, dir);
    tt_fixture(&band, p.path[2], dir, "band.tif", 300);
    tt_fixture(&white, p.path[4], dir, "white.tif", 300);
    /* An unknown target is refused before any file is touched, so here the white band survives.
       The failed join further down does use it up. */
    TT_CHECK(CombWhite(&r, &p, 2) == -1, "target 2");
    TT_CHECK(tt_page_is(p.path[2], 300, &band, "target 2 keeps the band") && tt_exists(p.path[4]), "untouched");

    /* A white band that does not fit: the band stays as it was. */
    tt_fixture(&narrow, p.path[4], dir, "white.tif", 300);
    TT_CHECK(CombWhite(&r, &p, 0) == -1, "narrow white band");
    TT_CHECK(tt_page_is(p.path[2], 300, &band, "failed join keeps the band"), "kept");
    /* A failed join still deletes the white band, so a caller cannot try the same join again
       without creating it anew. */
    TT_CHECK(tt_count_entries(dir) == 1, "no white band or result left, %d", tt_count_entries(dir));

    /* An unreadable band. */
    tt_fixture(&white, p.path[4], dir, "white.tif", 300);
    snprintf(p.path[2], sizeof p.path[2], "%s/missing.tif", dir);
    TT_CHECK(CombWhite(&r, &p, 0) == -1, "missing band");
    /* The outcome for the white band is left open in this case: unlink does no harm if the file is
       already gone. */
    unlink(p.path[4]);
    /* band.tif is still on disk from the target 2 case; slot 2 gets its name back so that it can
       be removed. */
    snprintf(p.path[2], sizeof p.path[2], "%s/band.tif", dir);
    unlink(p.path[2]);
    TT_CHECK(tt_count_entries(dir) == 0, "nothing left, %d", tt_count_entries(dir));
    tt_bitmap_free(&band);
    tt_bitmap_free(&white);
    tt_bitmap_free(&narrow);
    tt_bitmap_free(&want);
}

/* The list has a head node without a band: nodes[0] only points on, and the files hang on nodes[1]
   to nodes[3]. The wanted page has 20 + 12 + 7 = 39 lines. */
static void test_stacking(void)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap b[3] = {tt_blocks(64, 20, 0, 1), tt_blocks(64, 12, 1, 1), tt_blocks(64, 7, 2, 1)};
    const tt_bitmap *parts[] = {&b[0], &b[1], &b[2]};
    tt_bitmap want = tt_stacked(parts, 3);
    TIFFBANDNODE nodes[4];
    memset(nodes, 0, sizeof nodes);
    for (int i = 0; i < 3; ++i) {
        char name[32];
        snprintf(name, sizeof name, "b%d.tif", i);
        tt_fixture(&b[i], nodes[i + 1].path, dir, name, 300);
        /* The last node's next stays NULL from the memset, which ends the list. */
        nodes[i].next = &nodes[i + 1];
    }
    tt_init_band(&r, &b[0], 0, 300);
    tt_init_paths(&p, dir);
    /* The page file is also the first band in the list. The stacked page ends up under this name,
       and the other band files are deleted. */
    strcpy(r.pageFile0, nodes[1].path);
    r.bandList0 = &nodes[0];

    /* A missing band: every band kept. */
    char second[TIFFAPI_PATH_MAX];
    strcpy(second, nodes[2].path);
    /* Only the name in the list is changed; the second band's file stays on disk, so three entries
       still count as all bands kept. */
    snprintf(nodes[2].path, sizeof nodes[2].path, "%s/missing.tif", dir);
    TT_CHECK(Comb(&r, &p) == -1, "missing band");
    TT_CHECK(tt_count_entries(dir) == 3, "bands kept, %d", tt_count_entries(dir));
    TT_CHECK(tt_page_is(r.pageFile0, 300, &b[0], "page kept"), "kept");
    strcpy(nodes[2].path, second);

    TT_CHECK(Comb(&r, &p) == 0, "three bands");
    TT_CHECK(tt_page_is(r.pageFile0, 300, &want, "stacked page"), "stacked");
    TT_CHECK(tt_count_entries(dir) == 1, "bands deleted, %d", tt_count_entries(dir));

    r.bandList0 = NULL;
    TT_CHECK(Comb(&r, &p) == -1, "no list");
    nodes[0].next = NULL;
    r.bandList0 = &nodes[0];
    TT_CHECK(Comb(&r, &p) == -1, "empty list");
    nodes[0].next = &nodes[1];
    /* The node points to itself. Its file is the stacked page and can be read, so only a check for
       loops ends the walk; the page must survive the refusal. */
    nodes[1].next = &nodes[1];
    TT_CHECK(Comb(&r, &p) == -1, "list that loops");
    TT_CHECK(tt_count_entries(dir) == 1, "page only, %d", tt_count_entries(dir));
    unlink(r.pageFile0);
    for (int i = 0; i < 3; ++i)
        tt_bitmap_free(&b[i]);
    tt_bitmap_free(&want);
}

/* The rendering module's band steps for one page of five bands, the second
 * and fourth empty: the page comes out whole. With a fit the bands shrink and
 * the white lines keep their height. */
static void page_flow(double fit)
{
    TIFFPAGEINFO r;
    TIFFWORKPATHS p;
    tt_bitmap page = tt_blocks(64, 100, 5, 1);
    /* Room for the head and more nodes than needed: three bands with ink use nodes[1] to nodes[3]. */
    TIFFBANDNODE nodes[8];
    int used = 0;
    memset(nodes, 0, sizeof nodes);
    for (uint32_t y = 20; y < 40; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            tt_set(&page, x, y, 0);
            tt_set(&page, x, y + 40, 0);
        }
    tt_init_band(&r, &page, 0, 300);
    r.pageHeight = 100;
    r.bandHeight = 20;
    r.fitToA3 = fit != 0;
    r.fitRatio = fit;
    r.fitResult = 1;
    for (uint32_t index = 1; index <= 5; ++index) {
        uint32_t top = (index - 1) * 20;
        int has_ink = index != 2 && index != 4;
        r.bandIndex = index;
        r.bandTop = (int32_t)top;
        if (!has_ink) {
            /* An empty band writes no file; its lines are only added up until a band with ink
               follows. The fifth band has ink, so nothing is pending when the loop ends. */
            r.pendingWhiteLines += 20;
            continue;
        }
        /* New paths for each written band, while the record keeps its page file name and pending
           lines from band to band. */
        tt_init_paths(&p, dir);
        r.planeBits[0] = page.bits + (size_t)top * 8;
        /* Must be read before FromMemory, which fills pageFile0 and so would hide that this is the
           page's first file. */
        int first = r.pageFile0[0] == 0;
        TT_CHECK(FromMemory(&r, &p) == 0, "band %u", index);
        /* The white lines come above this band on the page, but they are joined after it is
           written, because CombWhite needs an existing file. That file is the page file for the
           first written band and slot 2 for a later one. */
        if (r.pendingWhiteLines) {
            TT_CHECK(CreateWhite(&r, &p) == 0, "white before band %u", index);
            TT_CHECK(CombWhite(&r, &p, first ? 1 : 0) == 0, "white joined to band %u", index);
        }
        if (!first) {
            /* The list starts only when a second file exists. The page file must go in first, then
               the band: here band 3 fills nodes[1] and nodes[2], and band 5 fills nodes[3]. */
            if (used == 0) {
                used = 1;
                strcpy(nodes[1].path, r.pageFile0);
                nodes[0].next = &nodes[1];
            }
            strcpy(nodes[used + 1].path, p.path[2]);
            nodes[used].next = &nodes[used + 1];
            ++used;
        }
        /* Reset only after the lines are joined; kept any longer, they would be added again above
           the next band. */
        r.pendingWhiteLines = 0;
    }
    r.bandList0 = &nodes[0];
    tt_init_paths(&p, dir);
    TT_CHECK(Comb(&r, &p) == 0, "page end");
    if (fit == 0)
        TT_CHECK(tt_page_is(r.pageFile0, 300, &page, "page of five bands"), "page");
    else
        TT_CHECK(tt_check_g4_tiff(r.pageFile0, 300, 48, 3 * 15 + 2 * 20), "fitted page of five bands");
    TT_CHECK(tt_count_entries(dir) == 1, "only the page, %d", tt_count_entries(dir));
    unlink(r.pageFile0);
    tt_bitmap_free(&page);
}

static void test_page_flow(void)
{
    /* A ratio of 0 switches the fit off, so the result can be compared pixel by pixel. */
    page_flow(0);
    page_flow(0.75);
}

static void test_convert(void)
{
    char pbm[TIFFAPI_PATH_MAX], in[TIFFAPI_PATH_MAX], out[TIFFAPI_PATH_MAX], other[TIFFAPI_PATH_MAX];
    tt_bitmap b = tt_blocks(40, 30, 6, 1);
    snprintf(pbm, sizeof pbm, "%s/in.pbm", dir);
    snprintf(in, sizeof in, "%s/in.tif", dir);
    snprintf(out, sizeof out, "%s/out.tif", dir);
    /* An uncompressed 72 dpi input comes out as MMR at 300 dpi. */
    TT_CHECK(tt_write_pbm(&b, pbm) == 0 &&
                 tt_run(NULL, 0, "pnmtotiff -none -miniswhite '%s' > '%s' 2>/dev/null", pbm, in) == 0,
             "fixture");
    /* The intermediate file goes now, so that the last count sees only the two TIFF inputs. */
    unlink(pbm);
    TT_CHECK(Convert(in, out) == 0, "convert");
    TT_CHECK(tt_page_is(out, 300, &b, "converted"), "converted");
    /* Removed so that the checks below can take a present output as proof that a failed call wrote
       one. */
    unlink(out);
    TT_CHECK(Convert(in, NULL) == -1 && Convert(NULL, out) == -1, "null paths");
    snprintf(other, sizeof other, "%s/missing.tif", dir);
    TT_CHECK(Convert(other, out) == -1 && !tt_exists(out), "missing input");
    /* Eight-bit gray cannot be MMR coded: no output at all. */
    snprintf(other, sizeof other, "%s/gray.tif", dir);
    TT_CHECK(tt_run(NULL, 0, "pgmramp -lr 16 16 | pnmtotiff -none > '%s' 2>/dev/null", other) == 0, "gray fixture");
    TT_CHECK(Convert(other, out) == -1 && !tt_exists(out), "gray input");
    TT_CHECK(tt_count_entries(dir) == 2, "inputs only, %d", tt_count_entries(dir));
    unlink(in);
    unlink(other);
    tt_bitmap_free(&b);
}

/* One-bit pages of every raster format the front end tries become MMR pages
   whose bitmaps equal the source; damaged PNG pages write nothing. */
static void test_convert_formats(void)
{
    static const struct {
        const char *name, *command; /* the command makes the page from in.pbm */
    } forms[] = {
        {"png", "pnmtopng in.pbm"},
        {"interlaced png", "pnmtopng -interlace in.pbm"},
        /* The text reader wants whitespace after every 1, which netpbm's packed digits lack. */
        {"plain pbm", "pnmtoplainpnm in.pbm | sed 's/[01]/& /g'"},
        {"raw pbm", "cat in.pbm"},
        {"bmp", "ppmtobmp -windows -bpp 1 in.pbm"},
        {"os2 bmp", "ppmtobmp -os2 -bpp 1 in.pbm"},
        {"sun raster", "pnmtorast -standard in.pbm"},
    };
    char pbm[TIFFAPI_PATH_MAX], page[TIFFAPI_PATH_MAX], out[TIFFAPI_PATH_MAX];
    /* 56 pixels: seven bytes a line, so BMP and Sun raster lines are padded
       (pnmtorast drops the last pixels of some other odd widths). */
    tt_bitmap b = tt_blocks(56, 21, 11, 1);
    snprintf(pbm, sizeof pbm, "%s/in.pbm", dir);
    /* The page has no file name extension, so the format must be recognised from its content. */
    snprintf(page, sizeof page, "%s/page", dir);
    snprintf(out, sizeof out, "%s/out.tif", dir);
    TT_CHECK(tt_write_pbm(&b, pbm) == 0, "fixture");
    for (size_t i = 0; i < sizeof forms / sizeof *forms; ++i) {
        /* The commands use relative names and therefore run inside the work folder. Each
           overwrites the same page file, so one input path serves all formats. */
        TT_CHECK(tt_run(NULL, 0, "cd '%s' && %s > page 2>/dev/null", dir, forms[i].command) == 0, "%s fixture",
                 forms[i].name);
        TT_CHECK(Convert(page, out) == 0, "%s converted", forms[i].name);
        TT_CHECK(tt_page_is(out, 300, &b, forms[i].name), "%s page", forms[i].name);
        unlink(out);
    }
    /* Damaged PNG pages: IHDR's CRC, a zero width with a sound CRC, a broken signature. */
    static const char *const damage[] = {
        "pnmtopng in.pbm | perl -0777 -pe 'substr($_, 29, 1) ^= chr(1)'",
        "pnmtopng in.pbm | /usr/bin/python3 -c \"import sys, zlib, struct; d = bytearray(sys.stdin.buffer.read()); "
        "d[16:20] = bytes(4); d[29:33] = struct.pack('>I', zlib.crc32(bytes(d[12:29]))); "
        "sys.stdout.buffer.write(bytes(d))\"",
        "pnmtopng in.pbm | perl -0777 -pe 'substr($_, 1, 1) = \"X\"'",
    };
    /* A PNG starts with 8 signature bytes, and the IHDR chunk has its type at 12, width at 16 and
       CRC at 29. The CRC covers bytes 12 to 28, so the second command must recompute it; otherwise
       the CRC and not the zero width would cause the refusal. */
    for (size_t i = 0; i < sizeof damage / sizeof *damage; ++i) {
        TT_CHECK(tt_run(NULL, 0, "cd '%s' && %s > page", dir, damage[i]) == 0, "damage %zu", i);
        TT_CHECK(Convert(page, out) == -1 && !tt_exists(out), "damaged page %zu refused", i);
    }
    unlink(page);
    unlink(pbm);
    tt_bitmap_free(&b);
}

int main(void)
{
    /* Each test is self-contained and leaves the folder empty, so the order is free. */
    static void (*const tests[])(void) = {test_band_files, test_band_sizes,   test_white_bands, test_white_joins,
                                          test_stacking,   test_page_flow,    test_convert,
                                          test_convert_formats};
    /* The lookups must come before tt_run_tests, as the tests call through the static pointers.
       The local names are shorter than the exported ones, so a new entry point needs both a
       pointer and a lookup here. */
    void *m = tt_load("peltifffile");
    FromMemory = (PageFn)tt_sym(m, "CreateTIFFFileFromMemory");
    CreateWhite = (PageFn)tt_sym(m, "CreateWhiteTIFFFile");
    Comb = (PageFn)tt_sym(m, "CombTIFFFile");
    CombWhite = (TargetFn)tt_sym(m, "CombWhiteTIFFFile");
    Convert = (ConvertFn)tt_sym(m, "CreateTIFFFile");
    /* Nothing else here writes dir, so it is passed with its size for the runner. */
    return tt_run_tests("peltifffile_bands", dir, sizeof dir, tests, sizeof tests / sizeof *tests);
}
