/* pelmono: both exports against a plain model of luminance, darkness and the
 * three bi-level stages, for widths 1, 8 and 13 and a few phases. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tiffapi_test_util.h"

/* Builds the expected 1-bit plane for a BGR image in plain C and holds it against what the two
   exports of pelmono write. main resolves the exports into mono and density before the tests
   start, since they call through these pointers. A typical case makes an image, prefills a plane,
   calls an export and passes the result and the bytes to compare. For the fixed threshold and the
   16 x 16 dither the expected bytes come from model; the other tests use constants, level counts
   or known matrix rows. */
typedef int (*mono_fn)(const unsigned char *, unsigned, unsigned, unsigned char *, int, int, int, int);
typedef int (*density_fn)(const unsigned char *, unsigned, unsigned, unsigned char *, int, int, int,
                          const unsigned char *);

static mono_fn mono;
static density_fn density;

/* Darkness of a blue, green, red pixel: 255 - round(0.2126 R + 0.7152 G + 0.0722 B). */
static int darkness(const unsigned char *bgr)
{
    /* The 0.5 rounds to nearest because the cast truncates: blue 255, green 255, red 254 gives
       254.79 + 0.5 = 255.29, so luminance 255 and darkness 0. */
    double l = 0.21264952610441767 * bgr[2] + 0.7151686934404285 * bgr[1] + 0.07218178045515392 * bgr[0] + 0.5;
    int v = l < 0 ? 0 : l > 255 ? 255 : (int)l;
    return 255 - v;
}

/* The 16 x 16 matrix from its 8 x 8 two-centre cell and quadrant offsets. */
static int matrix16(int r, int c)
{
    static const int cell[8][8] = {{0, 2, 11, 54, 56, 58, 42, 23},  {6, 4, 19, 46, 62, 60, 50, 15},
                                   {21, 13, 29, 32, 52, 44, 39, 31}, {41, 49, 37, 24, 8, 16, 26, 34},
                                   {57, 59, 43, 22, 1, 3, 10, 55},   {63, 61, 51, 14, 7, 5, 18, 47},
                                   {53, 45, 38, 30, 20, 12, 28, 33}, {9, 17, 27, 35, 40, 48, 36, 25}};
    /* The offsets keep the four copies of a cell apart: cell 0 becomes 1 top left, 3 top right, 4
       bottom left and 2 bottom right. */
    static const int offset[2][2] = {{1, 3}, {4, 2}};
    int v = 4 * cell[r % 8][c % 8] + offset[r / 8][c / 8];
    /* The last entry stands outside the formula, which would give 4 * 25 + 2 = 102 here. */
    if (r == 15 && c == 15)
        return 10;
    /* Entries stay within 1 to 254, so darkness 0 never exceeds one and darkness 255 always does.
       Cell 63 with offset 4 gives 256 and is capped. */
    return v > 254 ? 254 : v;
}

static unsigned char *random_image(unsigned w, unsigned h, unsigned seed)
{
    unsigned char *p = malloc((size_t)w * h * 3 + 1);
    for (size_t i = 0; i < (size_t)w * h * 3; ++i) {
        /* The pixels depend on the seed alone, so a failing case can be repeated. Bytes are taken
           from bit 16 up because the low bits of such a generator repeat after short periods. */
        seed = seed * 1103515245u + 12345u;
        p[i] = (unsigned char)(seed >> 16);
    }
    return p;
}

static unsigned char *uniform_image(unsigned w, unsigned h, unsigned char b, unsigned char g, unsigned char r)
{
    unsigned char *p = malloc((size_t)w * h * 3 + 1);
    for (size_t i = 0; i < (size_t)w * h; ++i) {
        p[3 * i] = b;
        p[3 * i + 1] = g;
        p[3 * i + 2] = r;
    }
    return p;
}

/* Expected plane: ink where the pixel's darkness (through table, if any) exceeds threshold(x, y). */
typedef int (*threshold_fn)(unsigned x, unsigned y, const void *arg);
static unsigned char *model(const unsigned char *src, unsigned w, unsigned h, const unsigned char *table,
                            threshold_fn t, const void *arg)
{
    unsigned stride = (w + 7) / 8;
    /* Lines are padded to whole bytes, 2 for 13 pixels. calloc leaves the padding bits 0, so the
       export has to write them as 0 too. */
    unsigned char *out = calloc((size_t)stride * h + 1, 1);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            int d = darkness(src + ((size_t)y * w + x) * 3);
            /* The table maps luminance to luminance, hence the turn from darkness and back: an
               entry of 100 at index 200 makes darkness 55 into 155. */
            if (table)
                d = 255 - table[255 - d];
            /* Darkness equal to the threshold stays white. The leftmost pixel is the top bit, so x
               = 9 sets 0x40 in the line's second byte. */
            if (d > t(x, y, arg))
                out[(size_t)y * stride + x / 8] |= (unsigned char)(0x80 >> (x % 8));
        }
    return out;
}

static int fixed(unsigned x, unsigned y, const void *arg)
{
    (void)x;
    (void)y;
    return *(const int *)arg;
}

struct phase {
    int px, py;
};
static int dither16(unsigned x, unsigned y, const void *arg)
{
    const struct phase *p = arg;
    /* The unsigned sum wraps at a multiple of 16, so negative phases work: px = -1 at x = 0
       selects column 15, and px = 19 acts like 3. */
    return matrix16((int)((y + (unsigned)p->py) & 15), (int)((x + (unsigned)p->px) & 15));
}

/* Runs f into a plane pre-filled with 0xA5 and compares it with want (NULL: untouched). */
static void compare(const char *what, unsigned w, unsigned h, int result, int want_result, const unsigned char *got,
                    const unsigned char *want)
{
    /* Whole bytes are counted, padding included. A zero w or h gives n = 0, so the division by the
       stride below is not reached. */
    size_t n = (size_t)((w + 7) / 8) * h;
    TT_CHECK(result == want_result, "%s: result %d", what, result);
    if (!want) {
        for (size_t i = 0; i < n; ++i)
            if (got[i] != 0xA5) {
                TT_CHECK(0, "%s: plane written at byte %zu", what, i);
                break;
            }
        return;
    }
    for (size_t i = 0; i < n; ++i)
        if (got[i] != want[i]) {
            TT_CHECK(0, "%s: byte %zu (line %zu) is 0x%02X, expected 0x%02X", what, i, i / ((w + 7) / 8), got[i],
                     want[i]);
            break;
        }
}

static unsigned char *plane(unsigned w, unsigned h)
{
    size_t n = (size_t)((w + 7) / 8) * h + 1;
    unsigned char *p = malloc(n);
    /* The fill makes writes visible: a refused call must leave it alone, and a successful one must
       replace it up to the last byte of the plane. */
    memset(p, 0xA5, n);
    return p;
}

/* ChangeColorToMono on a random w x h image against the model with threshold t. */
static void against_model(const char *what, unsigned w, unsigned h, unsigned seed, const struct phase *phase, int mode,
                          int threshold, threshold_fn t, const void *arg)
{
    unsigned char *src = random_image(w, h, seed), *dst = plane(w, h);
    unsigned char *want = model(src, w, h, NULL, t, arg);
    /* The export gets threshold while the model gets arg, so a caller can pass a raw value and the
       value it should act as. The export runs while the arguments are evaluated, so compare sees
       the finished plane. */
    compare(what, w, h, mono(src, w, h, dst, phase->px, phase->py, mode, threshold), 1, dst, want);
    free(src);
    free(dst);
    free(want);
}

static void threshold_mode(void)
{
    static const unsigned widths[] = {1, 8, 13, 40};
    /* Each pair is the value for the export and the value for the model: -5 acts as 0 and 1000 as
       254. Capped at 254, the threshold still lets black, darkness 255, become ink. */
    static const int thresholds[][2] = {{0, 0}, {128, 128}, {-5, 0}, {1000, 254}, {254, 254}, {37, 37}};
    for (size_t i = 0; i < sizeof widths / sizeof *widths; ++i)
        for (size_t j = 0; j < sizeof thresholds / sizeof *thresholds; ++j) {
            static const struct phase none = {0, 0};
            char what[96];
            snprintf(what, sizeof what, "mode 2 width %u threshold %d", widths[i], thresholds[j][0]);
            against_model(what, widths[i], 7, (unsigned)(i * 31 + j), &none, 2, thresholds[j][0], fixed,
                          &thresholds[j][1]);
        }
    /* (254, 255, 255) has luminance 255: white even at threshold 0; (0, 0, 0) is ink at 254. */
    {
        /* out starts as 0xFF, so the six padding bits must be cleared as well for 0x40 to remain. */
        unsigned char px[6] = {255, 255, 254, 0, 0, 0}, out[1] = {0xFF};
        TT_CHECK(mono(px, 2, 1, out, 0, 0, 2, -5) == 1 && out[0] == 0x40, "near-white pixel: 0x%02X", out[0]);
    }
}

static void dither_mode(void)
{
    static const unsigned sizes[][2] = {{1, 1}, {8, 3}, {13, 16}, {37, 21}};
    static const struct phase phases[] = {{0, 0}, {3, 5}, {19, -1}, {-1, 16}};
    /* These three modes are expected to give the same 16 x 16 dither. */
    static const int modes[] = {0, 3, -1};
    for (size_t i = 0; i < sizeof sizes / sizeof *sizes; ++i)
        for (size_t j = 0; j < sizeof phases / sizeof *phases; ++j) {
            unsigned w = sizes[i][0], h = sizes[i][1];
            int mode = modes[j % 3];
            char what[96];
            snprintf(what, sizeof what, "mode %d %ux%u phase %d,%d", mode, w, h, phases[j].px, phases[j].py);
            /* The model knows nothing of the 99, so a plane that depended on the threshold in
               these modes would differ. */
            against_model(what, w, h, (unsigned)(i * 7 + j + 100), &phases[j], mode, 99, dither16, &phases[j]);
        }
}

/* White stays white and black becomes ink in every mode. */
static void extremes(void)
{
    const unsigned w = 13, h = 4;
    unsigned char *white = uniform_image(w, h, 255, 255, 255), *black = uniform_image(w, h, 0, 0, 0);
    unsigned char none[8], all[8], identity[256], *dst = plane(w, h);
    for (int i = 0; i < 4; ++i) {
        none[2 * i] = 0;
        none[2 * i + 1] = 0;
        /* 13 pixels fill one byte and the top five bits of the next, 0xF8. */
        all[2 * i] = 0xFF;
        all[2 * i + 1] = 0xF8;
    }
    for (int i = 0; i < 256; ++i)
        identity[i] = (unsigned char)i;
    /* The thresholds sit at the tight ends: 0 is not above 0, and 255 is just above 254. dst is
       not refilled between calls, so a white run must also clear the ink left by the black run
       before it. */
    for (int mode = 0; mode < 3; ++mode) {
        char what[64];
        snprintf(what, sizeof what, "white, mode %d", mode);
        compare(what, w, h, mono(white, w, h, dst, 0, 0, mode, 0), 1, dst, none);
        snprintf(what, sizeof what, "black, mode %d", mode);
        compare(what, w, h, mono(black, w, h, dst, 0, 0, mode, 254), 1, dst, all);
    }
    for (int type = 0; type < 3; ++type) {
        char what[64];
        snprintf(what, sizeof what, "white, matrix %d", type);
        compare(what, w, h, density(white, w, h, dst, 5, 9, type, identity), 1, dst, none);
        snprintf(what, sizeof what, "black, matrix %d", type);
        compare(what, w, h, density(black, w, h, dst, 5, 9, type, identity), 1, dst, all);
    }
    free(white);
    free(black);
    free(dst);
}

/* Over a whole 64 x 64 tile a uniform darkness d inks the entries below d:
 * the level counts give their number whatever the phase. */
static void density_counts(void)
{
    const unsigned n = 64;
    unsigned char table[256];
    static const int grays[] = {255, 200, 137, 128, 64, 1, 0};
    for (int i = 0; i < 256; ++i)
        table[i] = (unsigned char)i;
    for (int type = 0; type < 3; ++type)
        for (size_t g = 0; g < sizeof grays / sizeof *grays; ++g) {
            int d = 255 - grays[g], below = 0, ink = 0;
            unsigned char *src = uniform_image(n, n, (unsigned char)grays[g], (unsigned char)grays[g],
                                               (unsigned char)grays[g]);
            unsigned char *dst = plane(n, n);
            /* The 4096 cells hold 16 of each level from 1 to 253, one more for the sixteen levels
               8, 24 and so on to 248, and 32 of level 254: 4048 + 16 + 32 = 4096. Gray 200 is
               darkness 55 and counts levels 1 to 54, 864 + 3 = 867. */
            for (int level = 1; level < d && level <= 254; ++level)
                below += level == 254 ? 32 : level % 16 == 8 ? 17 : 16;
            TT_CHECK(density(src, n, n, dst, 17 * type, -3, type, table) == 1, "density type %d", type);
            for (unsigned i = 0; i < n * n / 8; ++i)
                ink += __builtin_popcount(dst[i]);
            TT_CHECK(ink == below, "matrix %d darkness %d: %d ink, expected %d", type, d, ink, below);
            free(src);
            free(dst);
        }
}

/* The rows of each 64 x 64 matrix that are known, through a 16 x 2 image and
 * uniform darkness: the kernel is cut to the image. */
static void density_rows(void)
{
    static const unsigned char rows[3][2][16] = {
        {{23, 62, 170, 226, 233, 194, 88, 32, 24, 64, 168, 224, 232, 192, 87, 31},
         {102, 118, 130, 146, 154, 138, 127, 111, 104, 119, 129, 145, 152, 137, 126, 110}},
        {{158, 119, 137, 77, 179, 101, 155, 70, 186, 125, 131, 66, 190, 104, 152, 71},
         {55, 201, 13, 243, 38, 218, 6, 250, 61, 195, 2, 254, 41, 215, 8, 248}},
        {{178, 48, 200, 17, 86, 215, 24, 249, 110, 41, 198, 27, 114, 231, 3, 202},
         {38, 230, 99, 132, 188, 60, 176, 127, 191, 71, 129, 164, 61, 150, 124, 70}}};
    unsigned char table[256];
    for (int type = 0; type < 3; ++type)
        for (int d = 1; d < 255; d += 23) {
            /* The table maps every luminance to 255 - d. */
            unsigned char *src = uniform_image(16, 2, 128, 128, 128), *dst = plane(16, 2), want[4] = {0};
            char what[64];
            /* With one value in all entries the gray of the image has no effect. d runs 1, 24, 47
               and on to 254: at 24 the entry 23 of matrix 0 inks, while the entry 254 of matrix 1
               stays white even at the end. */
            memset(table, 255 - d, sizeof table);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 16; ++x)
                    if (d > rows[type][y][x])
                        want[y * 2 + x / 8] |= (unsigned char)(0x80 >> (x % 8));
            snprintf(what, sizeof what, "matrix %d rows at darkness %d", type, d);
            /* Both phases are multiples of 64, so they must act like 0 and show rows 0 and 1 from
               column 0. */
            compare(what, 16, 2, density(src, 16, 2, dst, 64, -128, type, table), 1, dst, want);
            free(src);
            free(dst);
        }
}

static void refusals(void)
{
    /* One plane serves all the refusals, since none of them may write to it. */
    unsigned char px[3 * 16] = {0}, table[256] = {0}, *dst = plane(16, 1);
    compare("width 0", 0, 1, mono(px, 0, 1, dst, 0, 0, 0, 0), 0, dst, NULL);
    compare("height 0", 16, 0, mono(px, 16, 0, dst, 0, 0, 2, 0), 0, dst, NULL);
    /* compare gets the plane's own size while the export gets width 0, so the two filled bytes are
       really checked. */
    compare("density width 0", 16, 1, density(px, 0, 1, dst, 0, 0, 0, table), 0, dst, NULL);
    compare("matrix type 3", 16, 1, density(px, 16, 1, dst, 0, 0, 3, table), 0, dst, NULL);
    compare("matrix type -1", 16, 1, density(px, 16, 1, dst, 0, 0, -1, table), 0, dst, NULL);
    compare("no table", 16, 1, density(px, 16, 1, dst, 0, 0, 0, NULL), 0, dst, NULL);
    compare("no source", 16, 1, mono(NULL, 16, 1, dst, 0, 0, 0, 0), 0, dst, NULL);
    TT_CHECK(mono(px, 16, 1, NULL, 0, 0, 0, 0) == 0, "no plane");
    free(dst);
}

int main(void)
{
    static void (*const tests[])(void) = {threshold_mode, dither_mode,  extremes,
                                          density_counts, density_rows, refusals};
    void *m = tt_load("pelmono");
    /* The compiler cannot check these casts against the exports, so a changed parameter list has
       to be carried into the typedefs by hand. */
    mono = (mono_fn)tt_sym(m, "ChangeColorToMono");
    density = (density_fn)tt_sym(m, "ChangeColorToMonoDensity");
    return tt_run_tests("pelmono_convert_harness", NULL, 0, tests, sizeof tests / sizeof *tests);
}
