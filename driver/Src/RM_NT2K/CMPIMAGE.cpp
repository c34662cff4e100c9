// Image compression front end: picks the lossless codec, JPEG or the outside
// bi-level compressor for each pending image and puts the result in place.
#include "CMPIMAGE.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CmpJpegDest.h"
#include "JobOut.h"
#include "Lcomp.h"
#include "TzDmItem.h"

namespace {

constexpr DWORD kSmallestImage = 1024;
constexpr int kJpegQuality = 83;
// Holds the 0x1000 bit, by which CmpImage_Compress tells a short read, after which the image may
// be partly overwritten, from a plain failure.
constexpr int kShortRead = 0x1005;

// One settings item as an integer; false when it cannot be read.
bool ReadItem(const void* settings, WORD id, LONG* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (CdmDdm_GetItemOrZero(id, const_cast<void*>(settings), nullptr, &type, &size, &cell) != 0) return false;
  *value = CdmDdm_ValueToInt(type, &cell);
  return true;
}

// The set is wider than JpegKind by 8-bit kind 11, which therefore goes lossless even when JPEG
// was asked for.
bool Lossless(LONG kind, LONG bits) {
  return (kind == 4 && bits == 24) || (bits == 8 && (kind == 3 || kind == 11 || kind == 10));
}
bool JpegKind(LONG kind, LONG bits) { return (kind == 4 && bits == 24) || (bits == 8 && (kind == 3 || kind == 10)); }

// Applying it twice restores the data, which is how CmpImage_CompressJpeg undoes it after a
// failure.
void Invert(BYTE* data, size_t n) {
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<BYTE>(255 - data[i]);
}

// Raw bytes an image of this kind needs, or 0 when the arguments cannot hold one.
uint64_t RawBytes(LONG width, LONG height, uint64_t bytesPerPixel) {
  if (width <= 0 || height <= 0) return 0;
  return uint64_t(width) * bytesPerPixel * uint64_t(height);
}

// A scratch file that is already open is reused, so its position can be anywhere and each user
// seeks to 0 first.
bool OpenScratch(SPOOLFILE* scratch) {
  return JobOut_IsSpoolFileOpen(scratch) == 1 || JobOut_CreateSpoolFile(scratch) == 0;
}

// Turns the spool file's answer, the position reached, into the encoder's 0 for success.
int ScratchSeek(void* scratch, unsigned int offset) {
  return JobOut_SeekSpoolFile(static_cast<SPOOLFILE*>(scratch), LONG(offset)) == LONG(offset) ? 0 : -1;
}
int ScratchWrite(void* scratch, const unsigned char* bytes, unsigned int n) {
  return JobOut_WriteSpoolFile(static_cast<SPOOLFILE*>(scratch), bytes, n) == int(n) ? 0 : -1;
}

// The codec takes its room as a signed 32-bit value, so a larger length is cut to the largest one
// instead of turning negative.
LONG Capacity(uint64_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : LONG(n); }

}  // namespace

// Each compressor writes its length and data only on success and reports its method through a
// local that starts at 0. The answer 1 covers both an image that is no candidate and a codec that
// gave up.
int CmpImage_Compress(IMAGECOMPREQ* request, BYTE* data) {
  if (!request || !data || !request->kind || !request->length || !request->compression) return 1;
  // An image of 1023 bytes stays as it is; one of 1024 is tried.
  if (!request->compressible || (request->requested != 4 && request->requested != 8) || *request->length < kSmallestImage)
    return 1;
  const LONG kind = *request->kind;
  const LONG bits = request->bitsPerPixel;
  WORD compression = 0;
  int result = 1;
  // If one of these conditions fails, a JPEG request falls through to the tests below: a 24-bit
  // kind 4 image with another jpegMode goes lossless.
  const bool jpeg = request->requested == 4 && JpegKind(kind, bits) && request->jpegMode == 2 && request->rop == 0xCC &&
                    (kind != 10 || request->grayTable);
  if (jpeg) {
    if (kind == 10) {
      // The printer's JPEG path knows gray only: map the indexes first.
      const uint64_t n = RawBytes(request->width, request->height, 1);
      // Checked before the loop, which rewrites one byte per pixel in place and must not run past
      // the data.
      if (n == 0 || n > *request->length) return 1;
      for (uint64_t i = 0; i < n; ++i) data[i] = request->grayTable[data[i]];
      *request->kind = 3;
    }
    // A kind 10 image is kind 3 by now and stays so if the encoder fails, because its indexes have
    // been replaced by gray values.
    result = CmpImage_CompressJpeg(request->scratch, *request->kind, request->width, request->height, &compression,
                                   request->length, data);
    if (result == 0) *request->kind = 5;
  } else if (Lossless(kind, bits)) {
    result = CmpImage_CompressLossless(request->scratch, kind, request->width, request->height, &compression,
                                       request->length, data);
  } else if (bits == 1 && (kind == 10 || kind == 11)) {
    // This path can answer 0 with no compression set, when the result was larger than the image.
    result = CmpImage_CompressBilevel(request->compressor, request->width, request->height, &compression,
                                      request->length, data);
  } else {
    return 1;
  }
  // Zero means that no codec replaced the data, so the caller's byte keeps what it held.
  if (compression) *request->compression = static_cast<BYTE>(compression);
  // 0x1005 comes out as 0x1000; the other failure codes are folded into 1.
  if (result & 0x1000) return 0x1000;
  return result == 0 ? 0 : 1;
}

// Encodes line by line into a second buffer, so the image stays intact on every failure.
int CmpImage_CompressLossless(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length,
                              BYTE* data) {
  if (!compression || !length || !data) return 16;
  // Lines follow each other without padding: 100 pixels of kind 4 take 300 bytes.
  const uint64_t lineBytes = uint64_t(width > 0 ? width : 0) * (kind == 4 ? 3 : 1);
  const uint64_t raw = RawBytes(width, height, kind == 4 ? 3 : 1);
  if (raw == 0 || raw > *length) return 16;
  LCOMPCODEC* codec = Lcomp_Create(width, height, kind == 4 ? 24 : 8);
  if (!codec) return 2;
  // The buffer is as long as the input, which bounds the result: the encoder is told only the room
  // that is left.
  auto* buffer = static_cast<BYTE*>(std::malloc(*length));
  if (!buffer) {
    // The staged path opens a codec of its own, so this one is closed first.
    Lcomp_Finish(codec, nullptr, 0);
    return CmpImage_CompressLosslessStaged(scratch, kind, width, height, compression, length, data);
  }
  const LONG capacity = Capacity(*length);
  LONG used = 0;
  for (LONG y = 0; y < height; ++y) {
    const LONG n = Lcomp_EncodeLine(codec, data + uint64_t(y) * lineBytes, buffer + used, capacity - used);
    if (n < 0) {
      // Closing the codec may still write a few bytes; they land here and are dropped.
      BYTE spare[16];
      Lcomp_Finish(codec, spare, sizeof spare);
      std::free(buffer);
      return 3;
    }
    used += n;
  }
  // The closing bytes count towards the length like any line's code.
  const LONG last = Lcomp_Finish(codec, buffer + used, capacity - used);
  if (last < 0) {
    std::free(buffer);
    return 3;
  }
  used += last;
  std::memcpy(data, buffer, size_t(used));
  std::free(buffer);
  *length = DWORD(used);
  *compression = CMPIMAGE_LOSSLESS;
  return 0;
}

// Needs memory for one line's code only. The code waits in the scratch file because the image is
// still being read as the source, and it replaces the image once the total is known to be shorter.
int CmpImage_CompressLosslessStaged(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression,
                                    DWORD* length, BYTE* data) {
  if (!compression || !length || !data || !scratch) return 16;
  const uint64_t lineBytes = uint64_t(width > 0 ? width : 0) * (kind == 4 ? 3 : 1);
  const uint64_t raw = RawBytes(width, height, kind == 4 ? 3 : 1);
  if (raw == 0 || raw > *length) return 16;
  LCOMPCODEC* codec = Lcomp_Create(width, height, kind == 4 ? 24 : 8);
  if (!codec) return 2;
  // Two raw lines hold any line's code; the few spare bytes cover the
  // carried bits and a mode switch on very narrow images.
  const LONG workBytes = LONG(2 * lineBytes + 16);
  auto* work = static_cast<BYTE*>(std::malloc(size_t(workBytes)));
  if (!work) {
    Lcomp_Finish(codec, nullptr, 0);
    return 4;
  }
  // For use only before the closing Lcomp_Finish below; after that the codec is gone and failures
  // travel through result instead.
  auto fail = [&](int code) {
    Lcomp_Finish(codec, work, workBytes);
    std::free(work);
    return code;
  };
  if (!OpenScratch(scratch) || JobOut_SeekSpoolFile(scratch, 0) != 0) return fail(5);
  uint64_t staged = 0;
  for (LONG y = 0; y < height; ++y) {
    const LONG n = Lcomp_EncodeLine(codec, data + uint64_t(y) * lineBytes, work, workBytes);
    if (n < 0) return fail(3);
    if (JobOut_WriteSpoolFile(scratch, work, DWORD(n)) != n) return fail(5);
    staged += uint64_t(n);
    // Gives up as soon as the code is no shorter than the image, which has not been touched yet.
    if (staged >= *length) return fail(3);
  }
  const LONG last = Lcomp_Finish(codec, work, workBytes);
  int result = 3;
  // The closing bytes never go through the file; they are appended from the work buffer. With 900
  // bytes staged, 4 closing bytes and an image of 1000, the new length is 904.
  if (last >= 0 && staged + uint64_t(last) < *length) {
    if (JobOut_SeekSpoolFile(scratch, 0) != 0) {
      result = 5;
    } else if (JobOut_ReadSpoolFile(scratch, data, DWORD(staged)) != int(staged)) {
      result = kShortRead;
    } else {
      std::memcpy(data + staged, work, size_t(last));
      *length = DWORD(staged + uint64_t(last));
      *compression = CMPIMAGE_LOSSLESS;
      result = 0;
    }
  }
  std::free(work);
  return result;
}

int CmpImage_CompressJpeg(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length,
                          BYTE* data) {
  if (!scratch || !compression || !length || !data || (kind != 3 && kind != 4 && kind != 10)) return 16;
  const int components = kind == 4 ? 3 : 1;
  const uint64_t raw = RawBytes(width, height, uint64_t(components));
  if (raw == 0 || raw > *length) return 16;
  // Gray goes to the printer as ink amount, not light.
  if (kind == 3) Invert(data, size_t(raw));
  int result = 5;
  unsigned int total = 0;
  if (OpenScratch(scratch) &&
      CmpJpeg_Encode(data, int(width), int(height), components, kJpegQuality, scratch, ScratchSeek, ScratchWrite,
                     &total) == 0) {
    // A result of equal length is refused too, and the image has not been overwritten at this
    // point.
    if (total >= *length) {
      result = 3;
    } else if (JobOut_SeekSpoolFile(scratch, 0) != 0) {
      result = 5;
    } else if (JobOut_ReadSpoolFile(scratch, data, total) != int(total)) {
      result = kShortRead;
    } else {
      *length = total;
      *compression = CMPIMAGE_JPEG;
      result = 0;
    }
  }
  // Raw pixels are still in place after these failures, so a second inversion restores them. After
  // a short read the data may already hold part of the JPEG stream, and inverting it would restore
  // nothing.
  if (result != 0 && result != kShortRead && kind == 3) Invert(data, size_t(raw));
  return result;
}

int CmpImage_CompressBilevel(COMPIFLIB* compressor, LONG width, LONG height, WORD* compression, DWORD* length,
                             BYTE* data) {
  if (!compression || !length || !data) return 16;
  // Eight pixels to a byte, rounded up: a width of 1001 gives 126 bytes.
  const LONG bytesPerLine = width > 0 ? (width + 7) / 8 : 0;
  const uint64_t raw = RawBytes(bytesPerLine, height, 1);
  if (raw == 0 || raw > *length) return 16;
  if (CompIf_InitBitmap(compressor, 1, width, height, bytesPerLine) != 0) return 2;
  DWORD size = 0;
  if (CompIf_CompressBitmap(compressor, data, height, &size) != 0) {
    CompIf_FinishBitmap(compressor);
    return 2;
  }
  // Too large a result is not an error: compression stays unset and the raw bitmap remains in use.
  if (size > *length) {
    CompIf_FinishBitmap(compressor);
    return 0;
  }
  // The length changes only with the data, so a failed copy leaves the
  // caller's record consistent.
  const bool copied = CompIf_GetBitmap(compressor, data) == 0;
  // The compressor is finished even after a failed copy, so that the bitmap does not stay open in
  // it.
  const bool finished = CompIf_FinishBitmap(compressor) == 0;
  if (!copied || !finished) return 2;
  *length = size;
  *compression = CMPIMAGE_OUTSIDE;
  return 0;
}

// Sets which conversions the next source image gets and keeps the outside
// engine's groups of images: a new or broken group flushes the pending ones.
int CmpImage_PrepareColour(COLORCONV* conv, IMAGELINK* pending, const void* jobSettings, PDEV* pdev,
                           SURFOBJ* surface, LONG width, LONG height, LONG bits, LONG kind, ULONG rop, LONG mode) {
  if (!conv || !pending || !jobSettings || !pdev || !surface) return -1;
  LONG gray = 0, engine = 0;
  if (!ReadItem(jobSettings, 270, &gray) || !ReadItem(jobSettings, 291, &engine)) return -1;
  conv->engineMode = static_cast<BYTE>(engine);
  // Only the engine bit survives from the previous image, because it still describes the pending
  // group. The others are rebuilt from what the converter holds now.
  WORD kinds = conv->imageKinds & CCI_ENGINE;
  if (conv->imageMatrix) kinds |= CCI_MATRIX;
  if (conv->monitorProfile) kinds |= CCI_MONITOR;
  if (conv->secondProfile) kinds |= CCI_SECOND_PROFILE;
  conv->imageKinds = kinds;
  bool failed = false;
  if (engine != 0 && conv->engineHandle != 0) {
    switch (ColorCnv_ClassifyForEngine(pending->groupState, width, height, bits, kind, rop, mode)) {
      case 8:
        // The new image does not suit the engine. The pending ones are flushed while the engine
        // bit is still theirs, and only then is it cleared.
        failed = ImgLnk_Flush(pdev, conv, pending) != 0;
        conv->imageKinds &= static_cast<WORD>(~CCI_ENGINE);
        break;
      case 6:
        // The flush converts the previous group with the engine bit it had.
        failed = ImgLnk_Flush(pdev, conv, pending) != 0;
        conv->imageKinds |= CCI_ENGINE;
        break;
      // The image continues the current group, so nothing is flushed.
      case 7:
        conv->imageKinds |= CCI_ENGINE;
        break;
      default:
        failed = true;
        break;
    }
  }
  // ColorCnv_ConvertImage reads this bit to give one gray byte per entry; the conversion of the
  // pending list does not look at it.
  if (gray == 1) conv->imageKinds |= CCI_INVERTED_GRAY;
  return failed ? -1 : 0;
}
