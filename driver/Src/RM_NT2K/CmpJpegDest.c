/* JPEG encoding into the image scratch file through an own destination
   manager. */
#include "CmpJpegDest.h"

#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>

#include <jerror.h>
#include <jpeglib.h>

/* The library sees only pub and the callbacks cast that pointer back, so pub must stay the first
   member. */
typedef struct {
  struct jpeg_destination_mgr pub;
  unsigned int total; /* bytes produced */
  void* scratch;
  unsigned int blockPosition; /* file offset of the next block */
  JOCTET* buffer;
  CMPJPEG_SEEK seek;
  CMPJPEG_WRITE write;
} CMPJPEGDEST;

/* pub comes first here as well, since ErrorExit casts cinfo->err back to this type. */
typedef struct {
  struct jpeg_error_mgr pub;
  jmp_buf back;
} CMPJPEGERR;

/* The library does not expect this call to return, so it jumps to the setjmp in CmpJpeg_Encode. */
static void ErrorExit(j_common_ptr cinfo) {
  CMPJPEGERR* err = (CMPJPEGERR*)cinfo->err;
  longjmp(err->back, 1);
}

/* Errors go back to the caller as a result; nothing is printed. */
static void OutputMessage(j_common_ptr cinfo) { (void)cinfo; }

/* The buffer comes from the library's image pool and is released with it, so no code here frees
   it. */
static void InitDestination(j_compress_ptr cinfo) {
  CMPJPEGDEST* dest = (CMPJPEGDEST*)cinfo->dest;
  dest->buffer = (JOCTET*)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_IMAGE, CMPJPEG_BLOCK);
  dest->total = 0;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = CMPJPEG_BLOCK;
}

/* Seeks before each write, so the block's place does not depend on the file's current position.
   ERREXIT does not return. */
static void WriteBlock(j_compress_ptr cinfo, CMPJPEGDEST* dest, unsigned int n) {
  if (dest->seek(dest->scratch, dest->blockPosition) != 0 || dest->write(dest->scratch, dest->buffer, n) != 0)
    ERREXIT(cinfo, JERR_FILE_WRITE);
}

/* The library calls this with the buffer full, so the whole block is written whatever
   free_in_buffer says. TRUE tells it that the buffer is empty again. */
static boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  CMPJPEGDEST* dest = (CMPJPEGDEST*)cinfo->dest;
  WriteBlock(cinfo, dest, CMPJPEG_BLOCK);
  dest->blockPosition += CMPJPEG_BLOCK;
  dest->total += CMPJPEG_BLOCK;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = CMPJPEG_BLOCK;
  return TRUE;
}

/* Writes the remainder: a stream of 10000 bytes is two full blocks and a last one of 1808. */
static void TermDestination(j_compress_ptr cinfo) {
  CMPJPEGDEST* dest = (CMPJPEGDEST*)cinfo->dest;
  const unsigned int n = (unsigned int)(CMPJPEG_BLOCK - dest->pub.free_in_buffer);
  if (n > 0) {
    WriteBlock(cinfo, dest, n);
    dest->total += n;
  }
}

/* The permanent pool keeps the manager alive until jpeg_destroy_compress, after the image pool has
   gone. */
static void SetDestination(j_compress_ptr cinfo, void* scratch, CMPJPEG_SEEK seek, CMPJPEG_WRITE write) {
  CMPJPEGDEST* dest =
      (CMPJPEGDEST*)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(CMPJPEGDEST));
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;
  dest->total = 0;
  dest->scratch = scratch;
  dest->blockPosition = 0;
  dest->buffer = NULL;
  dest->seek = seek;
  dest->write = write;
  cinfo->dest = &dest->pub;
}

int CmpJpeg_Encode(const unsigned char* rows, int width, int height, int components, int quality, void* scratch,
                   CMPJPEG_SEEK seek, CMPJPEG_WRITE write, unsigned int* total) {
  struct jpeg_compress_struct cinfo;
  CMPJPEGERR err;
  if (!rows || width <= 0 || height <= 0 || (components != 1 && components != 3) || !seek || !write || !total)
    return 5;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;
  /* Errors raised by the library calls below land here, so this must come before the first of
     them. */
  if (setjmp(err.back)) {
    jpeg_destroy_compress(&cinfo);
    return 5;
  }
  jpeg_create_compress(&cinfo);
  SetDestination(&cinfo, scratch, seek, write);
  cinfo.image_width = (JDIMENSION)width;
  cinfo.image_height = (JDIMENSION)height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  /* Huffman tables are fitted to this image, so the library holds its coefficients in memory until
     jpeg_finish_compress. */
  cinfo.optimize_coding = TRUE;
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = (size_t)width * (size_t)components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)(rows + (size_t)cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  /* Finishing runs TermDestination, so the total is complete only now. It must be read before the
     destroy call, which frees the manager. */
  jpeg_finish_compress(&cinfo);
  *total = ((CMPJPEGDEST*)cinfo.dest)->total;
  jpeg_destroy_compress(&cinfo);
  return 0;
}
