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

void *tt_load(const char *name)
{
    const char *dir = getenv("TIFFAPI_MODULE_DIR");
    char path[4096];
    void *m;
    snprintf(path, sizeof path, "%s/%s.so", dir ? dir : ".", name);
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
    snprintf(out, cap, "%s/tiffapi-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(out)) {
        perror("mkdtemp");
        exit(2);
    }
}

void tt_remove_dir(const char *dir)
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
        if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
            tt_remove_dir(path);
        else
            unlink(path);
    }
    closedir(d);
    rmdir(dir);
}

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
    b.bits = calloc((size_t)b.stride * height + 1, 1);
    return b;
}

void tt_bitmap_free(tt_bitmap *b)
{
    free(b->bits);
    b->bits = NULL;
}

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

/* Added for the peltifffile harnesses. */
int tt_write_g4_tiff(const tt_bitmap *b, const char *path, int dpi)
{
    char pbm[4200];
    FILE *f;
    int rc;
    snprintf(pbm, sizeof pbm, "%s.pbm", path);
    f = fopen(pbm, "wb");
    if (!f)
        return -1;
    fprintf(f, "P4\n%u %u\n", b->width, b->height);
    rc = fwrite(b->bits, 1, (size_t)b->stride * b->height, f) == (size_t)b->stride * b->height ? 0 : -1;
    if (fclose(f) != 0)
        rc = -1;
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
    if (strstr(out, "rror") || strstr(out, "arning")) {
        fprintf(stderr, "%s: tiffinfo complains:\n%s\n", tiff, out);
        ok = 0;
    }
    return ok;
}
