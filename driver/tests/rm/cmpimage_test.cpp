/*
 * Feeds small synthetic images to the image compression calls and hand-built colour state to
 * CmpImage_PrepareColour, then checks return codes, output fields and buffers. Compression works
 * in place, so the tests keep an untouched copy of the image and compare against it whenever a
 * call must refuse. CmpImage_Compress answers 0 for compressed and 1 for left alone, while the
 * direct paths also use 3 for no gain, 5 for a failed write and 16 for bad arguments. The fixture
 * owns the scratch file and an optional bilevel compressor that the tests share through one
 * request helper. The colour tests build a list of pending images and watch whether a call flushes
 * it.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CMPIMAGE.h"
#include "COMPIF.h"
#include "ColorCnv.h"
#include "Enable.h"
#include "IMAGELNK.h"
#include "JobOut.h"
#include "ddd_env.h"
#include "item_device.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winmem.h"
#include "rm_env.h"

namespace {

using Bytes = std::vector<BYTE>;

// Diagonal ramp, one byte per pixel: neighbours differ by 2, so both the lossless coder and JPEG
// can shrink it. Values wrap at 256, so x + y = 127 gives 254 and x + y = 128 gives 0.
Bytes Gray(LONG width, LONG height) {
  Bytes image(size_t(width) * size_t(height));
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) image[size_t(y * width + x)] = BYTE((x + y) * 2);
  return image;
}
// Three bytes per pixel in red, green, blue order, the order djpeg writes, so decoded samples can
// be compared byte by byte. At the largest size used, 48 x 40, the channels end at 141, 156 and
// 169, so none of them wraps and the ramps stay smooth.
Bytes Colour(LONG width, LONG height) {
  Bytes image;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      image.push_back(BYTE(x * 3));
      image.push_back(BYTE(y * 4));
      image.push_back(BYTE(255 - x - y));
    }
  return image;
}
// Bytes without structure, which no coder here can shrink. A fixed seed gives the same image on
// each run, so the refusals the tests expect do not depend on chance.
Bytes Noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes image(n);
  for (BYTE& b : image) b = BYTE(rng());
  return image;
}

// One line of 1024 literals whose code fills exactly 1024 bytes: 252 of 11
// bits (+21, then +20), 772 of 7 bits (+2), the table switch and the end.
Bytes ExactlyRawLength() {
  Bytes line;
  int value = 21;
  for (int x = 0; x < 1024; ++x) {
    // The cast wraps the running sum to a byte, so the step between neighbours stays 20 or 2
    // modulo 256 however large value grows. The codes take 252 * 11 + 772 * 7 = 8176 bits, which
    // leaves 16 of the 8192 for the table switch and the end.
    line.push_back(BYTE(value));
    value += x < 251 ? 20 : 2;
  }
  return line;
}

// Gives each test its own scratch file record and, on request, the bilevel compressor. TearDown
// runs before the members are destroyed, so env is still alive while the file is deleted and the
// library is freed.
class CmpImageTest : public ::testing::Test {
 protected:
  void SetUp() override { JobOut_InitSpoolFile(&scratch, 0, nullptr); }
  void TearDown() override {
    // Many tests never open the file, and some delete it themselves, so only one that is still
    // open is deleted here.
    if (JobOut_IsSpoolFileOpen(&scratch) == 1) JobOut_DeleteSpoolFile(&scratch);
    if (compressor) CompIf_Free(compressor);
  }

  struct Outcome {
    int result;
    BYTE kind;
    BYTE compression;
    DWORD length;
  };
  // Runs one request through CmpImage_Compress and replaces the contents of data. The defaults
  // jpegMode 2 and rop 0xCC are the values under which method 4 really yields a JPEG;
  // ChoosesTheCompressor shows either one, when changed, falling back to method 8.
  Outcome Compress(Bytes& data, BYTE kind, BYTE bits, LONG width, LONG height, BYTE method, BYTE jpegMode = 2,
                   DWORD rop = 0xCC, const BYTE* grayTable = nullptr, LONG compressible = 1) {
    // The request points at the fields of o, so the call writes its results straight into the
    // outcome. They start as the uncompressed state: the given kind, compression 0 and the full
    // data size. A refusal must leave them that way.
    Outcome o{0, kind, 0, DWORD(data.size())};
    IMAGECOMPREQ request{};
    request.compressible = compressible;
    request.bitsPerPixel = bits;
    request.width = width;
    request.height = height;
    request.compression = &o.compression;
    request.requested = method;
    request.kind = &o.kind;
    request.length = &o.length;
    request.scratch = &scratch;
    request.jpegMode = jpegMode;
    request.rop = rop;
    request.grayTable = grayTable;
    request.compressor = compressor;
    o.result = CmpImage_Compress(&request, data.data());
    return o;
  }
  // Tests that need compression 7 must call this first; without it compressor stays null and 1-bit
  // images are left uncompressed. ASSERT_NE needs a function returning void, so the library goes
  // into the member instead of being returned.
  void LoadCompressor() {
    std::u16string path;
    pel::utf8_to_utf16(PEL_TZCMP_DOUBLE, path);
    compressor = CompIf_Load(path.c_str());
    ASSERT_NE(compressor, nullptr);
  }
  // What djpeg makes of the bytes: the samples of its PNM output.
  Bytes Djpeg(const BYTE* jpeg, size_t n, int components, LONG width, LONG height) {
    // TMPDIR must be set. mkstemp replaces the six X characters inside path itself, so the same
    // string afterwards names the real file for djpeg and for unlink.
    std::string path = std::string(getenv("TMPDIR")) + "/jpegXXXXXX";
    const int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, jpeg, n), ssize_t(n));
    close(fd);
    FILE* pipe = popen(("djpeg -pnm '" + path + "'").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string pnm;
    char buffer[4096];
    for (size_t got; pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) pnm.append(buffer, got);
    if (pipe) {
      // pclose returns the exit status, so a JPEG that djpeg rejects fails here even if it printed
      // some samples first.
      EXPECT_EQ(pclose(pipe), 0);
    }
    unlink(path.c_str());
    std::istringstream header(pnm);
    std::string magic;
    LONG w = 0, h = 0;
    int max = 0;
    header >> magic >> w >> h >> max;
    EXPECT_EQ(magic, components == 3 ? "P6" : "P5");
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    // Exactly one whitespace byte separates the maximum value from the samples. For a 64 x 48 gray
    // image the header text ends at offset 12 and the samples start at 13. Skipping all whitespace
    // would swallow samples whose value happens to be a space or line break.
    const size_t start = size_t(header.tellg()) + 1;
    const size_t bytes = size_t(width) * size_t(height) * size_t(components);
    // Too little output gives an empty vector, so the caller's size assertion stops the test
    // before Psnr could read past the end.
    if (pnm.size() < start + bytes) return {};
    return Bytes(pnm.begin() + long(start), pnm.begin() + long(start + bytes));
  }

  RmEnv env;
  SPOOLFILE scratch{};
  COMPIFLIB* compressor = nullptr;
};

// Peak signal-to-noise ratio in decibels. Here b must be at least as long as a. Identical input
// has no error to divide by and yields 99. The limit of 30 used below means a mean squared error
// of about 65, or roughly 8 levels per sample.
double Psnr(const Bytes& a, const Bytes& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// Pins the size threshold: 1023 bytes stay as they are and 1024 are compressed, although both rows
// hold the same kind of ramp. The noise rows are above the threshold and stay because coding them
// brings no gain; kind, length and bytes must then be unchanged.
TEST_F(CmpImageTest, SmallImagesStayAndNothingGrows) {
  struct Case {
    const char* name;
    Bytes image;
    BYTE kind, bits;
    LONG width, height;
    bool compressed;
  } cases[] = {
      {"1023 bytes", Gray(1023, 1), 3, 8, 1023, 1, false},
      {"1024 bytes", Gray(1024, 1), 3, 8, 1024, 1, true},
      {"gray 64x32", Gray(64, 32), 3, 8, 64, 32, true},
      {"colour 40x20", Colour(40, 20), 4, 24, 40, 20, true},
      {"gray noise", Noise(2048, 1), 3, 8, 64, 32, false},
      {"colour noise", Noise(3 * 1024, 2), 4, 24, 32, 32, false},
  };
  for (Case& c : cases) {
    Bytes data = c.image;
    const Outcome o = Compress(data, c.kind, c.bits, c.width, c.height, 8);
    EXPECT_EQ(o.result, c.compressed ? 0 : 1) << c.name;
    EXPECT_EQ(o.compression, c.compressed ? 8 : 0) << c.name;
    EXPECT_EQ(o.kind, c.kind) << c.name;
    if (c.compressed) {
      EXPECT_LT(o.length, c.image.size()) << c.name;
    } else {
      EXPECT_EQ(o.length, c.image.size()) << c.name;
      EXPECT_EQ(data, c.image) << c.name;
    }
  }
}

// The two lossless paths differ at one point: a result as long as the image is accepted in memory
// but refused with 3 by way of the scratch file. Below that length both must give identical bytes.
TEST_F(CmpImageTest, ExactRawLengthKeptInMemoryRefusedThroughTheScratchFile) {
  const Bytes image = ExactlyRawLength();
  Bytes data = image;
  WORD compression = 0;
  DWORD length = DWORD(data.size());
  ASSERT_EQ(CmpImage_CompressLossless(&scratch, 3, 1024, 1, &compression, &length, data.data()), 0);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(compression, 8);
  // Kept for the last check: the length is 1024 before and after, so only the changed bytes prove
  // that the in-memory path really replaced the image.
  const Bytes inMemory = data;

  data = image;
  compression = 0;
  length = DWORD(data.size());
  EXPECT_EQ(CmpImage_CompressLosslessStaged(&scratch, 3, 1024, 1, &compression, &length, data.data()), 3);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(compression, 0);
  EXPECT_EQ(data, image);

  // A shorter result comes back from the file as it would from memory.
  for (const auto& [kind, width, height, raw] :
       {std::tuple{BYTE(3), 64, 32, Gray(64, 32)}, std::tuple{BYTE(4), 40, 20, Colour(40, 20)}}) {
    Bytes viaMemory = raw, viaFile = raw;
    DWORD memoryLength = DWORD(raw.size()), fileLength = DWORD(raw.size());
    WORD c1 = 0, c2 = 0;
    ASSERT_EQ(CmpImage_CompressLossless(&scratch, kind, width, height, &c1, &memoryLength, viaMemory.data()), 0);
    ASSERT_EQ(CmpImage_CompressLosslessStaged(&scratch, kind, width, height, &c2, &fileLength, viaFile.data()), 0);
    EXPECT_EQ(c2, 8);
    ASSERT_EQ(fileLength, memoryLength);
    // Only the first fileLength bytes are the result; what follows in either buffer is not part of
    // it. The length assertion above keeps the comparison within both.
    EXPECT_TRUE(std::equal(viaFile.begin(), viaFile.begin() + fileLength, viaMemory.begin()));
  }
  EXPECT_NE(inMemory, image);
}

// Has an independent decoder read the output, so a mistake in the encoder cannot cancel out
// against a matching one in a decoder of our own. Both gray and colour input come back as kind 5.
TEST_F(CmpImageTest, DjpegReadsOurJpeg) {
  struct Case {
    const char* name;
    Bytes image;
    BYTE kind, bits;
    LONG width, height;
    int components;
  } cases[] = {{"gray", Gray(64, 48), 3, 8, 64, 48, 1}, {"colour", Colour(48, 40), 4, 24, 48, 40, 3}};
  for (Case& c : cases) {
    Bytes data = c.image;
    const Outcome o = Compress(data, c.kind, c.bits, c.width, c.height, 4);
    ASSERT_EQ(o.result, 0) << c.name;
    EXPECT_EQ(o.compression, 4) << c.name;
    EXPECT_EQ(o.kind, 5) << c.name;
    ASSERT_LT(o.length, c.image.size()) << c.name;
    Bytes expected = c.image;
    if (c.kind == 3)  // gray goes to the printer inverted
      for (BYTE& b : expected) b = BYTE(255 - b);
    const Bytes decoded = Djpeg(data.data(), o.length, c.components, c.width, c.height);
    ASSERT_EQ(decoded.size(), expected.size()) << c.name;
    EXPECT_GE(Psnr(decoded, expected), 30.0) << c.name;
  }
}

// Calls the JPEG path directly, which reports 3, and then the front end, which turns the refusal
// into 1 and keeps kind 3. Gray is encoded inverted, so comparing the bytes also catches a buffer
// that was left inverted.
TEST_F(CmpImageTest, JpegNoSmallerThanTheImageIsRefusedAndGrayRestored) {
  // Two lines of noise: every 8 x 8 block is busy, so the JPEG grows.
  const Bytes image = Noise(1024, 7);
  Bytes data = image;
  WORD compression = 0;
  DWORD length = DWORD(data.size());
  EXPECT_EQ(CmpImage_CompressJpeg(&scratch, 3, 512, 2, &compression, &length, data.data()), 3);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(compression, 0);
  EXPECT_EQ(data, image);

  // Through the front end the refused image is left as it was.
  const Outcome o = Compress(data, 3, 8, 512, 2, 4);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.kind, 3);
  EXPECT_EQ(o.compression, 0);
  EXPECT_EQ(data, image);
}

// Table of which request ends in which compression. Method 4 falls back to 8 when the raster
// operation, the JPEG mode or the image kind rules JPEG out. Indexed 1-bit images get 7 whether 8
// or 4 was asked for, while 1-bit gray of kind 3 stays raw even with the compressor loaded.
TEST_F(CmpImageTest, ChoosesTheCompressor) {
  LoadCompressor();
  BYTE table[256];
  for (int i = 0; i < 256; ++i) table[i] = BYTE(255 - i);
  struct Case {
    const char* name;
    BYTE kind, bits, method, jpegMode;
    DWORD rop;
    LONG compressible;
    BYTE compression, kindAfter;
  } cases[] = {
      {"gray lossless", 3, 8, 8, 2, 0xCC, 1, 8, 3},
      {"gray JPEG", 3, 8, 4, 2, 0xCC, 1, 4, 5},
      {"JPEG under another raster operation", 3, 8, 4, 2, 0x8888, 1, 8, 3},
      {"JPEG mode not 2", 3, 8, 4, 1, 0xCC, 1, 8, 3},
      {"colour JPEG", 4, 24, 4, 2, 0xCC, 1, 4, 5},
      {"indexed, no JPEG", 11, 8, 4, 2, 0xCC, 1, 8, 11},
      {"gray-table indexed JPEG", 10, 8, 4, 2, 0xCC, 1, 4, 5},
      {"1-bit indexed, method 8", 11, 1, 8, 2, 0xCC, 1, 7, 11},
      {"1-bit gray-table, method 4", 10, 1, 4, 2, 0xCC, 1, 7, 10},
      {"no compression asked", 3, 8, 1, 2, 0xCC, 1, 0, 3},
      {"not compressible", 3, 8, 8, 2, 0xCC, 0, 0, 3},
      {"1-bit gray", 3, 1, 8, 2, 0xCC, 1, 0, 3},
  };
  for (const Case& c : cases) {
    // Each size reaches the 1024-byte threshold, so a refusal comes from the choice under test and
    // not from the length: 32 * 16 * 3 = 1536 for colour, 64 * 32 = 2048 for 8 bits and 256 * 32 /
    // 8 = 1024 for 1 bit.
    const LONG width = c.bits == 24 ? 32 : c.bits == 8 ? 64 : 256, height = c.bits == 24 ? 16 : 32;
    Bytes image = c.bits == 24 ? Colour(width, height) : c.bits == 8 ? Gray(width, height) : Noise(1024, 3);
    Bytes data = image;
    const Outcome o = Compress(data, c.kind, c.bits, width, height, c.method, c.jpegMode, c.rop, table, c.compressible);
    EXPECT_EQ(o.compression, c.compression) << c.name;
    EXPECT_EQ(o.kind, c.kindAfter) << c.name;
    EXPECT_EQ(o.result, c.compression ? 0 : 1) << c.name;
    if (c.compression == 7) {  // the test compressor keeps each line's first byte
      ASSERT_EQ(o.length, DWORD(height));
      // A 1-bit line of 256 pixels takes 32 bytes, so output byte y must equal input byte y * 32,
      // and 1024 bytes shrink to 32.
      for (LONG y = 0; y < height; ++y) EXPECT_EQ(data[size_t(y)], image[size_t(y) * 32]) << c.name;
    }
    if (!c.compression) {
      EXPECT_EQ(data, image) << c.name;
    }
  }
}

// LoadCompressor is not called, so the request carries a null library. The front end reports 1;
// the direct call tells a missing library, 2, from bad arguments, 16.
TEST_F(CmpImageTest, BilevelWithoutACompressorStays) {
  Bytes image = Noise(1024, 4), data = image;
  const Outcome o = Compress(data, 11, 1, 256, 32, 8);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.compression, 0);
  EXPECT_EQ(o.length, 1024u);
  EXPECT_EQ(data, image);
  WORD compression = 0;
  DWORD length = 1024;
  EXPECT_EQ(CmpImage_CompressBilevel(nullptr, 256, 32, &compression, &length, data.data()), 2);
  // 256 x 64 pixels need 2048 bytes but length says 1024. The answer is 16 although the library is
  // missing too, so the arguments are checked first.
  EXPECT_EQ(CmpImage_CompressBilevel(nullptr, 256, 64, &compression, &length, data.data()), 16);  // too short
}

}  // namespace

namespace {

TEST_F(CmpImageTest, ImageWriterCompressesInPlace) {
  auto pdev = std::make_unique<PDEV>();
  scratch.imageCompression = 8;
  pdev->imageScratch = &scratch;
  const Bytes image = Gray(64, 32);
  Bytes data = image;
  IMAGEWRITEREC record{};
  const RECTL pixels{0, 0, 64, 32};
  const LONG bytes = 2048;
  // The record keeps its rectangles and sizes in a plain byte array, hence memcpy. The rectangle
  // goes to offset 0 and the byte count, 64 * 32 = 2048, behind room for four rectangles, at
  // offset 64.
  std::memcpy(record.transform, &pixels, sizeof pixels);
  std::memcpy(record.transform + 4 * sizeof(RECTL), &bytes, sizeof bytes);
  record.pixels = data.data();
  record.imageKind = 3;
  record.imageBits = 8;
  EXPECT_EQ(ImgLnk_WriteNodes(pdev.get(), &record), 0);
  EXPECT_NE(data, image);
  record.pixels = nullptr;
  EXPECT_EQ(ImgLnk_WriteNodes(pdev.get(), &record), IMGLNK_WRITE_FAILED);
  // The scratch file belongs to the fixture, so the device lets go of it before being destroyed at
  // the end of the test.
  pdev->imageScratch = nullptr;
}

}  // namespace

namespace {

// A full disk whose prompt is not answered with a retry: the file refuses
// the block, the library's error comes back as 5 and the image stays.
TEST_F(CmpImageTest, ScratchFileRefusalLeavesTheImage) {
  using Path = int (*)(SPOOLFILE*, LONG, LONG, LONG, WORD*, DWORD*, BYTE*);
  struct Case {
    const char* name;
    Path path;
    BYTE kind;
  } cases[] = {{"JPEG gray", CmpImage_CompressJpeg, 3},
               {"JPEG colour", CmpImage_CompressJpeg, 4},
               {"staged lossless", CmpImage_CompressLosslessStaged, 3}};
  for (const Case& c : cases) {
    const Bytes image = c.kind == 4 ? Colour(32, 16) : Gray(64, 32);
    const LONG width = c.kind == 4 ? 32 : 64, height = c.kind == 4 ? 16 : 32;
    Bytes data = image;
    WORD compression = 0;
    DWORD length = DWORD(data.size());
    // The file must exist before writes start to fail; otherwise creating it could be what fails,
    // not the block written by the path under test.
    ASSERT_EQ(JobOut_CreateSpoolFile(&scratch), 0);
    pel_fail_writes_after(0);
    // EXPECT instead of ASSERT lets the test go on after a mismatch, so the next line still ends
    // the simulated failure and later tests can write.
    EXPECT_EQ(c.path(&scratch, c.kind, width, height, &compression, &length, data.data()), 5) << c.name;
    pel_fail_writes_after(-1);
    EXPECT_EQ(compression, 0) << c.name;
    EXPECT_EQ(length, image.size()) << c.name;
    EXPECT_EQ(data, image) << c.name;
    JobOut_DeleteSpoolFile(&scratch);
  }
}

// Every call shares one buffer and one compression field, so the checks at the end cover all the
// rejected calls together. Kind 11 is refused by the JPEG path itself, and a null request gives
// the front end's ordinary 1.
TEST_F(CmpImageTest, BadArgumentsChangeNothing) {
  Bytes data = Gray(64, 32);
  const Bytes image = data;
  WORD compression = 0;
  DWORD length = DWORD(data.size());
  DWORD shortLength = 100;
  using Path = int (*)(SPOOLFILE*, LONG, LONG, LONG, WORD*, DWORD*, BYTE*);
  for (Path path : {Path(CmpImage_CompressLossless), Path(CmpImage_CompressLosslessStaged), Path(CmpImage_CompressJpeg)}) {
    EXPECT_EQ(path(&scratch, 3, 64, 32, nullptr, &length, data.data()), 16);
    EXPECT_EQ(path(&scratch, 3, 64, 32, &compression, nullptr, data.data()), 16);
    EXPECT_EQ(path(&scratch, 3, 64, 32, &compression, &length, nullptr), 16);
    EXPECT_EQ(path(&scratch, 3, 0, 32, &compression, &length, data.data()), 16);
    EXPECT_EQ(path(&scratch, 3, 64, -1, &compression, &length, data.data()), 16);
    EXPECT_EQ(path(&scratch, 3, 64, 32, &compression, &shortLength, data.data()), 16);  // data shorter than the image
  }
  EXPECT_EQ(CmpImage_CompressJpeg(&scratch, 11, 64, 32, &compression, &length, data.data()), 16);
  EXPECT_EQ(CmpImage_Compress(nullptr, data.data()), 1);
  EXPECT_EQ(compression, 0);
  EXPECT_EQ(shortLength, 100u);
  EXPECT_EQ(data, image);
}

}  // namespace

namespace {

// Job settings of a colour model (item 293 = 2 offers the colour items).
struct ColourJob : ItemDevice {
  ColourJob() { set({{293, 2}}); }
  const void* job() const { return &pdev->settings; }
};

// Owns a list of pending images for the colour tests. Nodes added here are handed over to the list
// and are released through the ImgLnk calls, not by this struct.
struct PendingList {
  IMAGELINK* list = nullptr;
  PendingList() { EXPECT_EQ(ImgLnk_Create(&list), 0); }
  ~PendingList() { ImgLnk_Destroy(&list); }
  void add() {
    auto* node = static_cast<IMAGENODE*>(std::calloc(1, sizeof(IMAGENODE)));
    // A movable block is known by its handle, not by a pointer to its bytes. Three bytes hold the
    // single 24-bit pixel of the 1 x 1 rectangle set below.
    node->pixels = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3);
    node->transformRects[0] = {0, 0, 1, 1};
    node->transformValues[0] = 3;
    // Appends at the tail. Both link directions, the first and last pointers and count must stay
    // in step, since the engine test reads count to see whether a flush took place.
    node->previous = list->last;
    if (list->last) list->last->next = node;
    else list->first = node;
    list->last = node;
    ++list->count;
  }
};

// The low bits are rebuilt from what exists: 0x002 for the image matrix, 0x008 for the monitor
// profile, 0x010 for the second profile and 0x020 for gray output. Stale ones vanish, so 0x0FF
// becomes 0. Bit 0x100 survives because there is no engine to reclassify the image; with all three
// sources present that gives 0x11A.
TEST(CmpImagePrepareColour, ImageKindsFromWhatExists) {
  RmEnv env;
  struct Case {
    const char* name;
    bool matrix, monitor, second;
    WORD before;
    Items items;
    WORD after;
  } cases[] = {
      {"nothing", false, false, false, 0x0FF, {}, 0x000},
      {"engine bit kept", false, false, false, 0x1FF, {}, 0x100},
      {"image matrix", true, false, false, 0x000, {}, 0x002},
      {"monitor", false, true, false, 0x020, {}, 0x008},
      {"second profile", false, false, true, 0x000, {}, 0x010},
      {"all three", true, true, true, 0x100, {}, 0x11A},
      {"gray output", false, false, false, 0x000, {{270, 1}}, 0x020},
      {"gray output with a matrix", true, false, false, 0x000, {{270, 1}}, 0x022},
      {"colour mode 2 is no gray", true, false, false, 0x000, {{270, 2}}, 0x002},
      // No engine handle: item 291 is stored but nothing is classified.
      {"engine asked, none loaded", false, false, false, 0x100, {{291, 2}}, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourJob s;
    s.set(c.items);
    auto conv = std::make_unique<COLORCONV>();
    if (c.matrix) conv->imageMatrix = &conv->matrices[2];
    if (c.monitor) conv->monitorProfile = &conv->profileA;
    if (c.second) conv->secondProfile = &conv->profileB;
    conv->imageKinds = c.before;
    // A value that no row expects, so the check below proves the field was written even where the
    // result is 0.
    conv->engineMode = 9;
    PendingList pending;
    SURFOBJ surface{};
    EXPECT_EQ(CmpImage_PrepareColour(conv.get(), pending.list, s.job(), s.pdev.get(), &surface, 10, 10, 24, 4, 204, 3), 0);
    EXPECT_EQ(conv->imageKinds, c.after);
    LONG engine = 0;
    for (const auto& [id, value] : c.items)
      if (id == 291) engine = LONG(value);
    EXPECT_EQ(conv->engineMode, engine);
  }
}

// The settings and the matrix are chosen so that a full run would show: it would turn 0x1C1 into
// 0x122 and engineMode 7 into 0. Finding both unchanged proves the call returned before touching
// the object.
TEST(CmpImagePrepareColour, MissingArgumentChangesNothing) {
  RmEnv env;
  ColourJob s;
  s.set({{270, 1}, {291, 2}});
  COLORCONV conv{};
  conv.imageMatrix = &conv.matrices[2];
  PendingList pending;
  SURFOBJ surface{};
  struct Case {
    const char* name;
    COLORCONV* conv;
    IMAGELINK* list;
    const void* job;
    PDEV* pdev;
    SURFOBJ* surface;
  } cases[] = {
      {"no colour object", nullptr, pending.list, s.job(), s.pdev.get(), &surface},
      {"no pending list", &conv, nullptr, s.job(), s.pdev.get(), &surface},
      {"no settings", &conv, pending.list, nullptr, s.pdev.get(), &surface},
      {"no device", &conv, pending.list, s.job(), nullptr, &surface},
      {"no surface", &conv, pending.list, s.job(), s.pdev.get(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conv.imageKinds = 0x1C1;
    conv.engineMode = 7;
    EXPECT_EQ(CmpImage_PrepareColour(c.conv, c.list, c.job, c.pdev, c.surface, 10, 10, 24, 2, 204, 3), -1);
    EXPECT_EQ(conv.imageKinds, 0x1C1);
    EXPECT_EQ(conv.engineMode, 7);
  }
}

// A printer whose data file names the test colour engine.
struct EnginePrinter {
  DddFixture f{"7905"};
  std::unique_ptr<FixturePrinter> printer;
  EnginePrinter() {
    const std::string json = f.dir() + "/engine.json";
    const std::string edit = "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                             "d['tables']['21']=['qce_double.dll']; json.dump(d,open(sys.argv[2],'w'))\" " +
                             std::string(PEL_DDD_FIXTURES) + "/model7905.json " + json;
    const std::string gen = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json + " " + f.dir();
    if (std::system(edit.c_str()) != 0 || std::system(gen.c_str()) != 0) return;
    std::filesystem::copy_file(PEL_QCE_DOUBLE, f.dir() + "/qce_double.so");
    printer = std::make_unique<FixturePrinter>(f, "PW7905.DDD", "Colour engine");
  }
  HANDLE handle() const { return printer && printer->ok() ? printer->handle() : nullptr; }
};

TEST(CmpImagePrepareColour, EngineGroupsFlushAndSetTheEngineBit) {
  EnginePrinter p;
  ASSERT_NE(p.handle(), nullptr);
  ColourJob s;
  s.set({{291, 3}});
  COLORCONV* conv = nullptr;
  ASSERT_EQ(ColorCnv_Create(&conv, s.job(), nullptr, p.handle()), 0);
  // Without an engine handle the engine bit is just carried over, as the table above shows, and
  // the steps below would test nothing.
  ASSERT_NE(conv->engineHandle, 0u);
  PendingList pending;
  SURFOBJ surface{};
  // One pending image before each step; a flush tries to write it and
  // cannot (the bare device has no virtual printer), so the list empties
  // and the preparation fails.
  struct Step {
    // The steps depend on their order, because conv remembers the last group. Step two starts from
    // 0x000 like step one, yet does not flush: 100 x 80 has the width of the 100 x 50 image before
    // it. 30 x 30 matches neither side and flushes. The last three rows leave the engine path,
    // which flushes as well and clears the bit.
    const char* name;
    LONG width, height, bits, kind;
    ULONG rop;
    WORD before;
    int result;
    WORD after;
    bool flushed;
  } steps[] = {
      {"new group", 100, 50, 24, 2, 204, 0x000, -1, 0x100, true},
      {"same width continues", 100, 80, 24, 2, 204, 0x000, 0, 0x100, false},
      {"another width and height starts anew", 30, 30, 24, 2, 204, 0x100, -1, 0x100, true},
      {"not source copy", 30, 30, 24, 2, 0x66, 0x100, -1, 0x000, true},
      {"8 bits", 30, 30, 8, 2, 204, 0x100, -1, 0x000, true},
      {"kind of a blit", 30, 30, 24, 4, 204, 0x100, -1, 0x000, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    pending.add();
    conv->imageKinds = st.before;
    EXPECT_EQ(CmpImage_PrepareColour(conv, pending.list, s.job(), s.pdev.get(), &surface, st.width, st.height, st.bits,
                                     st.kind, st.rop, 3),
              st.result);
    // The bit is checked for failed flushes too: it takes its new value even when the call returns
    // -1.
    EXPECT_EQ(conv->imageKinds, st.after);
    EXPECT_EQ(pending.list->count, st.flushed ? 0 : 1);
    // A step that does not flush leaves its image behind; removing it lets the next step start
    // with exactly one.
    ImgLnk_RemoveAll(pending.list);
  }
  // An empty list flushes cleanly: 8 and 6 succeed.
  conv->imageKinds = 0x100;
  EXPECT_EQ(CmpImage_PrepareColour(conv, pending.list, s.job(), s.pdev.get(), &surface, 30, 30, 24, 4, 204, 3), 0);
  EXPECT_EQ(conv->imageKinds, 0x000);
  // 32-bit images are taken by the engine just as 24-bit ones are, while 8-bit ones were turned
  // away above.
  EXPECT_EQ(CmpImage_PrepareColour(conv, pending.list, s.job(), s.pdev.get(), &surface, 40, 40, 32, 2, 204, 3), 0);
  EXPECT_EQ(conv->imageKinds, 0x100);
  EXPECT_EQ(conv->engineMode, 3);
  // Gray output with the engine.
  s.set({{270, 1}});
  EXPECT_EQ(CmpImage_PrepareColour(conv, pending.list, s.job(), s.pdev.get(), &surface, 40, 20, 32, 2, 204, 3), 0);
  EXPECT_EQ(conv->imageKinds, 0x120);
  EXPECT_EQ(conv->engineMode, 0);  // item 291 reads 0 under gray output
  // The engine comes from the printer's directory, so the colour object is destroyed here, while p
  // is still alive.
  ASSERT_EQ(ColorCnv_Destroy(&conv), 0);
}

}  // namespace
