/* JPEG encoding of one image into the image scratch file, in 4096-byte
   blocks. Plain C: the library's error exit jumps back through C frames only. */
#ifndef CMPJPEGDEST_H
#define CMPJPEGDEST_H

#ifdef __cplusplus
extern "C" {
#endif

#define CMPJPEG_BLOCK 4096

/* The scratch file as the encoder sees it: both answer 0 on success. */
typedef int (*CMPJPEG_SEEK)(void* scratch, unsigned int offset);
typedef int (*CMPJPEG_WRITE)(void* scratch, const unsigned char* bytes, unsigned int n);

/* Rows one after another, width x components bytes each (components 3: RGB
   in stored order, 1: gray). 0 with *total the bytes written from offset 0,
   5 when the library raised an error or the file refused a block. */
int CmpJpeg_Encode(const unsigned char* rows, int width, int height, int components, int quality, void* scratch,
                   CMPJPEG_SEEK seek, CMPJPEG_WRITE write, unsigned int* total);

#ifdef __cplusplus
}
#endif
#endif
