/*
 * Gives C tests a failure count, scratch folders, 1-bit bitmaps and checks of TIFF files that rest
 * on outside command-line tools. Bitmaps are drawn in memory, written as PBM and coded by
 * pnmtotiff; pages come back through tiffcp and tifftopnm and are compared pixel by pixel.
 * Comparisons print what differs and return 0, tt_fail counts a failure and lets the test go on,
 * and tt_finish turns the count into the exit status. Setup that cannot work mostly ends the
 * program with status 2. The macro has to stand before the first header to take effect.
 */
#define _GNU_SOURCE
#include "tiffapi_test_util.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/* Shared by all tests of the program and not reset between them, so tt_finish reports on the whole
   run. */
int tt_failures = 0;

void tt_fail(const char *file, int line, const char *cond, const char *fmt, ...)
{
    va_list ap;
    ++tt_failures;
    fprintf(stderr, "%s:%d: check failed: %s: ", file, line, cond);
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
}

int tt_finish(const char *name)
{
    if (tt_failures) {
        fprintf(stderr, "%s: %d check(s) failed\n", name, tt_failures);
        return 1;
    }
    printf("%s: all checks passed\n", name);
    return 0;
}

/* Runs the tests in order in one shared folder, so a test sees the files earlier ones left unless
   the folder is renewed. dir may be NULL for tests that need none; the folder removed at the end
   is the one the buffer names by then. */
int tt_run_tests(const char *name, char *dir, size_t cap, void (*const *tests)(void), size_t count)
{
    if (dir)
        tt_make_dir(dir, cap);
    for (size_t i = 0; i < count; ++i)
        tests[i]();
    if (dir)
        tt_remove_dir(dir);
    return tt_finish(name);
}

void *tt_load(const char *name)
{
    const char *dir = getenv("TIFFAPI_MODULE_DIR");
    char path[4096];
    void *m;
    snprintf(path, sizeof path, "%s/%s.so", dir ? dir : ".", name);
    /* RTLD_NOW makes an unresolved function fail here and not in the middle of a test. RTLD_LOCAL
       keeps a module's exports out of the lookup of others, so they are fetched by handle through
       tt_sym. */
    m = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        exit(2);
    }
    return m;
}

void *tt_sym(void *module, const char *name)
{
    void *f = dlsym(module, name);
    if (!f) {
        fprintf(stderr, "missing export %s\n", name);
        exit(2);
    }
    return f;
}

void tt_make_dir(char *out, size_t cap)
{
    const char *tmp = getenv("TMPDIR");
    /* An empty TMPDIR counts as unset. If cap is too small the X's are cut off, mkdtemp refuses
       the name and the program ends. */
    snprintf(out, cap, "%s/tiffapi-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(out)) {
        perror("mkdtemp");
        exit(2);
    }
}

static void remove_tree(const char *dir)
{
    DIR *d = opendir(dir);
    struct dirent *e;
    char path[4096];
    if (!d)
        return;
    while ((e = readdir(d)) != NULL) {
        struct stat st;
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
        /* lstat does not follow links, so a link to a folder is unlinked and the folder it points
           to stays. Subfolders are emptied first, as rmdir takes only empty ones. */
        if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
            remove_tree(path);
        else
            unlink(path);
    }
    closedir(d);
    rmdir(dir);
}

/* With TIFFAPI_DIGESTS naming a file, the digests of every file a folder
 * holds are appended to it, with their base names, before the folder goes:
 * two builds can then be compared output by output (harness_digests.sh). */
static void record_digests(const char *dir)
{
    const char *to = getenv("TIFFAPI_DIGESTS");
    if (!to || !*to)
        return;
    /* sed drops the folder, whose random name differs from run to run, and sort is needed because
       find promises no order. The line with -- separates one folder's digests from the next. */
    tt_run(NULL, 0, "{ echo '--'; find '%s' -type f -exec sha256sum {} + | sed 's|  .*/|  |' | sort; } >> '%s'", dir, to);
}

void tt_remove_dir(const char *dir)
{
    record_digests(dir);
    remove_tree(dir);
}

/* The new name replaces the old one in dir, so paths built from it before have to be built again. */
void tt_renew_dir(char *dir, size_t cap)
{
    tt_remove_dir(dir);
    tt_make_dir(dir, cap);
}

/* Returns -1 for a folder that cannot be opened, to tell it from an empty one with 0. Subfolders
   count as one entry each. */
int tt_count_entries(const char *dir)
{
    DIR *d = opendir(dir);
    struct dirent *e;
    int n = 0;
    if (!d)
        return -1;
    while ((e = readdir(d)) != NULL)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            ++n;
    closedir(d);
    return n;
}

int tt_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

/* The mode must be exactly 0600; 0400 fails as well. The mask drops the file type bits. */
int tt_owner_only(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && (st.st_mode & 0777) == 0600;
}

uint8_t *tt_read_file(const char *path, size_t *size)
{
    FILE *f = fopen(path, "rb");
    uint8_t *data = NULL;
    long n;
    *size = 0;
    if (!f)
        return NULL;
    if (fseek(f, 0, SEEK_END) == 0 && (n = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
        /* The extra byte keeps the request above zero, so an empty file gives a buffer and size 0
           while one that cannot be opened gives NULL. The byte is not set, so the data is not a
           string. The caller frees it. */
        data = malloc((size_t)n + 1);
        if (fread(data, 1, (size_t)n, f) == (size_t)n)
            *size = (size_t)n;
    }
    fclose(f);
    return data;
}

void tt_write_text(const char *path, const char *text)
{
    FILE *f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", path);
        exit(2);
    }
    fputs(text, f);
    fclose(f);
}

int tt_run(char *out, size_t cap, const char *fmt, ...)
{
    char cmd[8192];
    va_list ap;
    FILE *p;
    size_t used = 0;
    int status;
    va_start(ap, fmt);
    vsnprintf(cmd, sizeof cmd, fmt, ap);
    va_end(ap);
    p = popen(cmd, "r");
    if (!p)
        return -1;
    for (;;) {
        char chunk[4096];
        size_t n = fread(chunk, 1, sizeof chunk, p);
        if (n == 0)
            break;
        /* Output beyond the buffer is read and dropped, so that the command can run to its end.
           With cap 10 and 6 bytes used, a chunk of 20 adds 3, and the last byte is left for the
           terminator. */
        if (out && used + 1 < cap) {
            size_t take = n < cap - 1 - used ? n : cap - 1 - used;
            memcpy(out + used, chunk, take);
            used += take;
        }
    }
    if (out && cap)
        out[used] = 0;
    status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

tt_bitmap tt_bitmap_new(uint32_t width, uint32_t height)
{
    tt_bitmap b;
    b.width = width;
    b.height = height;
    b.stride = (width + 7) / 8;
    /* calloc makes the bitmap white. The extra byte keeps the request above zero for an empty
       bitmap. */
    b.bits = calloc((size_t)b.stride * height + 1, 1);
    return b;
}

void tt_bitmap_free(tt_bitmap *b)
{
    free(b->bits);
    b->bits = NULL;
}

/* Coordinates are not checked. 1 is black and the leftmost pixel is the high bit, as in a raw PBM
   file. */
int tt_get(const tt_bitmap *b, uint32_t x, uint32_t y)
{
    return (b->bits[(size_t)y * b->stride + x / 8] >> (7 - x % 8)) & 1;
}

void tt_set(tt_bitmap *b, uint32_t x, uint32_t y, int v)
{
    uint8_t *p = &b->bits[(size_t)y * b->stride + x / 8];
    uint8_t m = (uint8_t)(0x80 >> (x % 8));
    *p = v ? (uint8_t)(*p | m) : (uint8_t)(*p & ~m);
}

/* Compares pixels and not bytes, so padding bits at the row ends do not matter. Only the first
   difference is printed; a is the result, b what was expected. */
int tt_bitmap_equal(const tt_bitmap *a, const tt_bitmap *b, const char *what)
{
    if (a->width != b->width || a->height != b->height) {
        fprintf(stderr, "%s: size %ux%u, expected %ux%u\n", what, a->width, a->height, b->width,
                b->height);
        return 0;
    }
    for (uint32_t y = 0; y < a->height; ++y)
        for (uint32_t x = 0; x < a->width; ++x)
            if (tt_get(a, x, y) != tt_get(b, x, y)) {
                fprintf(stderr, "%s: pixel (%u, %u) is %d, expected %d\n", what, x, y,
                        tt_get(a, x, y), tt_get(b, x, y));
                return 0;
            }
    return 1;
}

tt_bitmap tt_blocks(uint32_t w, uint32_t h, int seed, int cell)
{
    tt_bitmap b = tt_bitmap_new(w, h);
    /* cell must not be 0. With seed 0 the top row of cells gives 0, 2, 4, 1, 3, so black, white,
       white, black, white, and then repeats. Seeds 0 and 5 draw the same picture. */
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            tt_set(&b, x, y, (x / cell * 7 + y / cell * 3 + (uint32_t)seed) % 5 < 2);
    return b;
}

/* Moves the picture by dx and dy onto a white page; what falls outside is cut. With dx = 3 column
   3 shows source column 0, with dx = -3 column 0 shows source column 3. */
tt_bitmap tt_placed(const tt_bitmap *src, uint32_t w, uint32_t h, int64_t dx, int64_t dy)
{
    tt_bitmap b = tt_bitmap_new(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            int64_t sx = (int64_t)x - dx, sy = (int64_t)y - dy;
            if (sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
                tt_set(&b, x, y, tt_get(src, (uint32_t)sx, (uint32_t)sy));
        }
    return b;
}

/* White pixels overwrite too, and src must fit into dst at x0, y0, as nothing is clipped. */
void tt_paste(tt_bitmap *dst, const tt_bitmap *src, uint32_t x0, uint32_t y0)
{
    for (uint32_t y = 0; y < src->height; ++y)
        for (uint32_t x = 0; x < src->width; ++x)
            tt_set(dst, x0 + x, y0 + y, tt_get(src, x, y));
}

tt_bitmap tt_stacked(const tt_bitmap *const *parts, int count)
{
    uint32_t h = 0, y0 = 0;
    for (int i = 0; i < count; ++i)
        h += parts[i]->height;
    tt_bitmap b = tt_bitmap_new(parts[0]->width, h);
    for (int i = 0; i < count; ++i) {
        tt_paste(&b, parts[i], 0, y0);
        y0 += parts[i]->height;
    }
    return b;
}

/* Turns clockwise: at 90 the bottom left pixel of the source lands at the top left. Any angle but
   90 and 180 is handled as 270. */
tt_bitmap tt_turned(const tt_bitmap *s, int angle)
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

/* Reads one number of a PBM header, past blanks and # comments. It also takes the one character
   after the number, so after the height the file stands at the first byte of the pixels. */
static int read_token(FILE *f, unsigned *value)
{
    int c;
    do {
        c = fgetc(f);
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = fgetc(f);
    } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    if (c < '0' || c > '9')
        return -1;
    *value = 0;
    while (c >= '0' && c <= '9') {
        *value = *value * 10 + (unsigned)(c - '0');
        c = fgetc(f);
    }
    return 0;
}

/* page counts from 0. On success the caller frees out; on failure there is nothing to free. With
   TIFFAPI_DIGESTS set, the two scratch files are recorded as well when their folder goes. */
int tt_read_tiff_page(const char *tiff, int page, tt_bitmap *out)
{
    char dir[4096], raw[4200], pbm[4200];
    FILE *f;
    unsigned w, h;
    int rc = -1;
    tt_make_dir(dir, sizeof dir);
    snprintf(raw, sizeof raw, "%s/raw.tif", dir);
    snprintf(pbm, sizeof pbm, "%s/page.pbm", dir);
    if (tt_run(NULL, 0, "tiffcp -c none '%s,%d' '%s' 2>&1", tiff, page, raw) != 0 ||
        tt_run(NULL, 0, "tifftopnm '%s' > '%s' 2>/dev/null", raw, pbm) != 0)
        goto done;
    f = fopen(pbm, "rb");
    if (!f)
        goto done;
    if (fgetc(f) == 'P' && fgetc(f) == '4' && read_token(f, &w) == 0 && read_token(f, &h) == 0) {
        *out = tt_bitmap_new(w, h);
        if (fread(out->bits, 1, (size_t)out->stride * h, f) == (size_t)out->stride * h)
            rc = 0;
        else
            tt_bitmap_free(out);
    }
    fclose(f);
done:
    tt_remove_dir(dir);
    return rc;
}

int tt_tiff_pages(const char *tiff)
{
    char out[65536];
    int pages = 0;
    const char *p = out;
    if (tt_run(out, sizeof out, "tiffinfo '%s' 2>&1", tiff) != 0)
        return -1;
    while ((p = strstr(p, "TIFF Directory at offset")) != NULL) {
        ++pages;
        ++p;
    }
    return pages;
}

int tt_write_pbm(const tt_bitmap *b, const char *path)
{
    FILE *f = fopen(path, "wb");
    int rc;
    if (!f)
        return -1;
    fprintf(f, "P4\n%u %u\n", b->width, b->height);
    rc = fwrite(b->bits, 1, (size_t)b->stride * b->height, f) == (size_t)b->stride * b->height ? 0 : -1;
    /* Buffered data may reach the disk only here, so a failed close counts as a failed write. */
    if (fclose(f) != 0)
        rc = -1;
    return rc;
}

/* The PBM file stands beside the target as path.pbm and is removed whether or not the coding
   worked. */
int tt_write_g4_tiff(const tt_bitmap *b, const char *path, int dpi)
{
    char pbm[4200];
    int rc;
    snprintf(pbm, sizeof pbm, "%s.pbm", path);
    rc = tt_write_pbm(b, pbm);
    if (rc == 0)
        rc = tt_run(NULL, 0, "pnmtotiff -g4 -miniswhite -xresolution %d -yresolution %d '%s' > '%s' 2>/dev/null",
                    dpi, dpi, pbm, path);
    unlink(pbm);
    return rc == 0 ? 0 : -1;
}

int tt_check_g4_tiff(const char *tiff, int dpi, uint32_t width, uint32_t height)
{
    char out[8192], want[128];
    const char *lines[4];
    int ok = 1;
    if (tt_run(out, sizeof out, "tiffinfo -D '%s' 2>&1", tiff) != 0) {
        fprintf(stderr, "%s: tiffinfo failed: %s\n", tiff, out);
        return 0;
    }
    {
        const char *first = strstr(out, "TIFF Directory at offset");
        if (!first || strstr(first + 1, "TIFF Directory at offset")) {
            fprintf(stderr, "%s: not one page\n", tiff);
            ok = 0;
        }
    }
    snprintf(want, sizeof want, "Image Width: %u Image Length: %u", width, height);
    /* lines[0] points into want, so the loop has to be done before want is filled again for the
       resolution. */
    lines[0] = want;
    lines[1] = "Bits/Sample: 1";
    lines[2] = "Compression Scheme: CCITT Group 4";
    lines[3] = NULL;
    for (int i = 0; i < 3; ++i)
        if (!strstr(out, lines[i])) {
            fprintf(stderr, "%s: no \"%s\" in:\n%s\n", tiff, lines[i], out);
            ok = 0;
        }
    snprintf(want, sizeof want, "Resolution: %d, %d pixels/inch", dpi, dpi);
    if (!strstr(out, want)) {
        fprintf(stderr, "%s: no \"%s\" in:\n%s\n", tiff, want, out);
        ok = 0;
    }
    /* Without their first letters the words match in upper and lower case. */
    if (strstr(out, "rror") || strstr(out, "arning")) {
        fprintf(stderr, "%s: tiffinfo complains:\n%s\n", tiff, out);
        ok = 0;
    }
    return ok;
}

void tt_fixture(const tt_bitmap *b, char *path, const char *dir, const char *name, int dpi)
{
    snprintf(path, TIFFAPI_PATH_MAX, "%s/%s", dir, name);
    if (tt_write_g4_tiff(b, path, dpi) != 0) {
        fprintf(stderr, "cannot write %s\n", path);
        exit(2);
    }
}

int tt_pixels_are(const char *tiff, int page, const tt_bitmap *want, const char *what)
{
    tt_bitmap got;
    int ok;
    if (tt_read_tiff_page(tiff, page, &got) != 0) {
        fprintf(stderr, "%s: cannot read page %d of %s\n", what, page, tiff);
        return 0;
    }
    ok = tt_bitmap_equal(&got, want, what);
    tt_bitmap_free(&got);
    return ok;
}

int tt_page_is(const char *tiff, int dpi, const tt_bitmap *want, const char *what)
{
    if (!tt_check_g4_tiff(tiff, dpi, want->width, want->height)) {
        fprintf(stderr, "%s: not the file expected\n", what);
        return 0;
    }
    return tt_pixels_are(tiff, 0, want, what);
}

void tt_init_paths(TIFFWORKPATHS *p, const char *dir)
{
    memset(p, 0, sizeof *p);
    snprintf(p->path[0], sizeof p->path[0], "%s", dir);
}

void tt_init_page(TIFFPAGEINFO *r, TIFFWORKPATHS *p, const char *dir, uint16_t dpi)
{
    memset(r, 0, sizeof *r);
    r->dpi = r->sourceDpi = dpi;
    tt_init_paths(p, dir);
}

/* The band passes for one of four equal bands of a page. planeBits[0] points at the bitmap's own
   bits, so the bitmap must live as long as r is used; the other planes stay null. */
void tt_init_band(TIFFPAGEINFO *r, const tt_bitmap *band, uint32_t index, uint16_t dpi)
{
    memset(r, 0, sizeof *r);
    r->dpi = r->sourceDpi = dpi;
    r->xScale = r->yScale = 1000;
    r->pageWidth = r->bandWidth = band->width;
    r->pageHeight = 4 * band->height;
    r->bandHeight = band->height;
    r->bandIndex = index;
    r->planeBits[0] = band->bits;
}

void tt_name_planes(TIFFPAGEINFO *r, const char *dir)
{
    snprintf(r->pageFile0, sizeof r->pageFile0, "%s/plane0.tif", dir);
    snprintf(r->pageFile1, sizeof r->pageFile1, "%s/plane1.tif", dir);
}

/* The names must be set first, by tt_name_planes for instance. */
void tt_write_planes(const TIFFPAGEINFO *r, const tt_bitmap *k, const tt_bitmap *red, int dpi)
{
    if (tt_write_g4_tiff(k, r->pageFile0, dpi) != 0 || tt_write_g4_tiff(red, r->pageFile1, dpi) != 0) {
        fprintf(stderr, "cannot write the plane files\n");
        exit(2);
    }
}

/* dir must come without a trailing slash. The check for '/' keeps /tmp/ab/x from passing as a file
   in /tmp/a. */
int tt_in_dir(const char *path, const char *dir, const char *prefix)
{
    size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && path[n] == '/' && strncmp(path + n + 1, prefix, strlen(prefix)) == 0;
}

/* The name must be the prefix and exactly 8 more characters, whatever they are: 11 in all for a
   prefix of 3. */
int tt_named(const char *path, const char *dir, const char *prefix)
{
    return tt_in_dir(path, dir, prefix) && strlen(path + strlen(dir) + 1) == strlen(prefix) + 8;
}
