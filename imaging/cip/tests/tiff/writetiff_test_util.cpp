/*
 * Makes images in memory, sends them through the TIFF writer or through libtiff, and parses the
 * directories that come out. Both writer helpers build their input header with fill_header;
 * write_page works on the caller's manager and storage, while write_file runs a whole job with a
 * manager of its own and checks it for leaks. The parsing functions take the byte order from the
 * caller and do not detect it.
 */
#include "writetiff_test_util.h"

#include <tiffio.h>

#include <cstring>

#include "core/memory/cip_readbytearray.h"
#include "core/operation/cip_rewriteheader.h"
#include "core/tiff/cip_writetiff.h"
#include "framework/io/cip_fileoutputstorage.h"

using namespace cip;

namespace writetiff_test {

Image pattern(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, const CIP_ColorType* color,
              uint32_t seed) {
  Image image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  image.samples = samples;
  image.color = color;
  uint64_t line = image.line_bytes();
  image.data = cip_test::pattern_image(line, height, seed);
  // Bits used in the last byte of a line, 0 when it is full. A 1-bit gray line of 10 pixels uses
  // 2, so the mask is 0xC0 and the 6 pad bits are cleared, which lets whole lines be compared byte
  // by byte.
  uint64_t used = uint64_t{samples} * bits * width % 8;
  if (used != 0)
    for (uint32_t y = 0; y < height; ++y) image.data[(y + 1) * line - 1] &= static_cast<uint8_t>(0xFF << (8 - used));
  return image;
}

// Stops at the first value the header refuses, leaving it partly filled, so callers must not use
// the header after false.
bool fill_header(CIP_Header& header, const Image& image) {
  cip_test::make_header(header, image.width, image.height, image.bits, image.samples);
  if (image.color && !header.color_type(image.color)) return false;
  if (image.encode && !header.encode_type(image.encode)) return false;
  if (!image.palette.empty()) {
    header.palette().bits = image.palette_bits;
    header.palette().channels = image.palette_channels;
    // The entry count follows from the byte size: 768 bytes of 3 channels at 8 bits make 768 / 3 =
    // 256 entries.
    header.palette().entries =
        static_cast<uint32_t>(image.palette.size() / (image.palette_channels * image.palette_bits / 8));
    if (!header.palette().value(image.palette.data(), image.palette.size())) return false;
  }
  return true;
}

bool write_page(CIP_Manager& manager, CIP_WriteTIFFStorage* storage, const Image& image, const OptionEdit& edit,
                CIP_Encode* encoder) {
  CIP_Header header(&manager);
  if (!fill_header(header, image)) return false;
  CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, image.data.data(), image.data.size());
  CIP_WriteTIFFOption option(&manager, 300, 300, encoder, 1);
  if (edit) edit(option);
  CIP_Engine* writer = CIP_WriteTIFF(&manager).engine(input, storage, option);
  cip_test::pull(writer);
  // True says only that the writer was built; an error met while pulling has to be looked up in
  // the manager's status.
  return writer != nullptr;
}

uint32_t write_file(const std::string& path, const Image& image, const OptionEdit& edit, std::string* text) {
  // Starts nonzero, so the check at the end passes only if the manager has reported a count of 0.
  uint64_t leaked = 1;
  uint32_t code = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    EXPECT_NE(file, nullptr);
    CIP_Header header(&manager);
    EXPECT_TRUE(fill_header(header, image));
    CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, image.data.data(), image.data.size());
    CIP_WriteTIFFOption option(&manager, 300, 300, nullptr, 1);
    if (edit) edit(option);
    cip_test::pull(CIP_WriteTIFF(&manager).engine(input, static_cast<CIP_OutputStorage*>(file), option));
    // Code and text are copied out here because the manager does not outlive the block, and before
    // terminate so that they describe the writing itself.
    code = static_cast<uint32_t>(manager.status().code());
    if (text) *text = manager.status().text();
    CIP_Status status(&manager);
    manager.terminate(status);
    // The file was created through the manager, so it is released after the job ends but while the
    // manager still exists.
    cip_destroy(file);
  }
  EXPECT_EQ(leaked, 0u);
  return code;
}

// The mode letter fixes the byte order of the file: b for big-endian, l for little-endian,
// whatever the host uses.
void write_libtiff(const std::string& path, const Image& image, bool big_endian) {
  TIFF* t = TIFFOpen(path.c_str(), big_endian ? "wb" : "wl");
  ASSERT_NE(t, nullptr);
  const CIP_ColorType* c = image.color ? image.color : CIP_ColorType_gray::instance();
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  if (c == CIP_ColorType_gray_reverse::instance()) photometric = PHOTOMETRIC_MINISWHITE;
  // Palette images carry the sRGB color type too; only the presence of a palette tells them from
  // plain RGB.
  if (c == CIP_ColorType_s_rgb::instance()) photometric = image.palette.empty() ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE;
  if (c == CIP_ColorType_cmyk::instance()) photometric = PHOTOMETRIC_SEPARATED;
  if (c == CIP_ColorType_icc_lab::instance()) photometric = PHOTOMETRIC_ICCLAB;
  if (c == CIP_ColorType_itu_lab::instance()) photometric = PHOTOMETRIC_ITULAB;
  TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, image.bits);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, image.samples);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, image.height);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<uint16_t> map;
  if (!image.palette.empty()) {
    size_t n = size_t{1} << image.bits;
    // libtiff takes the map as three arrays of 2^bits values, all reds first, then greens, then
    // blues. With 4 bits n is 16, so the green of entry 2 goes to map[18]. Entries the palette
    // lacks stay 0, and surplus ones are dropped. The factor 257 stretches 8 bits to 16: 255
    // becomes 65535.
    map.assign(3 * n, 0);
    size_t entries = image.palette.size() / 3;
    for (size_t i = 0; i < entries && i < n; ++i)
      for (size_t k = 0; k < 3; ++k) map[k * n + i] = static_cast<uint16_t>(image.palette[3 * i + k] * 257);
    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  if (c == CIP_ColorType_icc_lab::instance() || c == CIP_ColorType_itu_lab::instance())
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
  // libtiff may swap bytes within the buffer it is given, so it gets a copy and the caller's image
  // stays unchanged.
  std::vector<uint8_t> data = image.data;
  EXPECT_EQ(TIFFWriteEncodedStrip(t, 0, data.data(), static_cast<tmsize_t>(data.size())),
            static_cast<tmsize_t>(data.size()));
  TIFFClose(t);
}

// Answers the first match if a tag occurs twice. The pointer leads into entries and is good only
// while that vector is unchanged.
const Entry* Directory::find(uint16_t tag) const {
  for (const Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// Keeps the file's order and any duplicates, so a test can check the sorting of tags as well as
// their presence.
std::vector<uint16_t> Directory::tags() const {
  std::vector<uint16_t> out;
  for (const Entry& e : entries) out.push_back(e.tag);
  return out;
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at, bool big) {
  // A field that would run past the end reads as 0, so a directory offset beyond the file gives no
  // entries and a next of 0.
  if (at + 2 > b.size()) return 0;
  return big ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at, bool big) {
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{b[at + i]} << (big ? 24 - 8 * i : 8 * i);
  return v;
}

Directory read_directory(const std::vector<uint8_t>& file, uint32_t offset, bool big) {
  Directory d;
  uint16_t n = get16(file, offset, big);
  for (uint16_t i = 0; i < n; ++i) {
    // Entries are 12 bytes each after the 2-byte count: for a directory at 8, entry 1 starts at 8
    // + 2 + 12 = 22, and with two entries the next offset is at 34.
    size_t at = offset + 2 + 12 * size_t{i};
    d.entries.push_back({get16(file, at, big), get16(file, at + 2, big), get32(file, at + 4, big),
                         get32(file, at + 8, big)});
  }
  d.next = get32(file, offset + 2 + 12 * size_t{n}, big);
  return d;
}

// A SHORT fills the first two bytes of the field. The value 3 is 00 03 00 00 in a big-endian file,
// read as 0x00030000 and shifted down; in a little-endian file it is already in the low half.
// Other types come back as the whole word.
uint32_t value_of(const Entry& e, bool big) {
  if (e.type != 3) return e.value;
  return big ? e.value >> 16 : e.value & 0xFFFF;
}

CIP_Engine* FakeEncode::engine(CIP_Engine* input) {
  if (!input || !input->header()) return nullptr;
  // Works on a copy of the header, so the new encode type does not show on the input engine.
  CIP_Header coded(manager_);
  if (!(coded = *input->header()) || !coded.encode_type(type_)) return nullptr;
  return CIP_RewriteHeader(manager_).engine(input, &coded);
}

}  // namespace writetiff_test
