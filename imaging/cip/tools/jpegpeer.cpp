// The test peer: Debian's libjpeg decodes a JPEG file, or the raw strips of a
// JPEG-compressed TIFF page with its JPEGTables, into a PAM file in the
// stream's own colour space (YCbCr, gray or CMYK as stored), without fancy
// upsampling.
//
//   jpegpeer [--ifast] [--scale DENOMINATOR] INPUT.jpg|INPUT.tif OUTPUT.pam
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

namespace {

// Decodes a JPEG stream, or each strip of a TIFF page in turn, into one growing sample buffer and
// writes it as a PAM file. main picks the path by the first bytes of the input; decode_tiff
// fetches the shared tables and raw strips through libtiff and passes each strip to decode, which
// appends its rows. The output file is opened only after all decoding has succeeded.
struct Options {
  bool ifast = false;
  unsigned denominator = 1;
};

// Width 0 marks an image that has received no stream yet; height grows by one with each decoded
// row.
struct Image {
  unsigned width = 0, height = 0, components = 0;
  std::vector<uint8_t> samples;
};

// The manager has to stay the first member: the error handler gets a pointer to it and casts that
// back to the whole struct.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

// Appends the decoded rows of one stream (after tables, when given) to image.
bool decode(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tables, const Options& options,
            Image& image) {
  jpeg_decompress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  // The library's default handler ends the process; this one keeps the message and jumps back into
  // decode, since error_exit must not return.
  error.manager.error_exit = [](j_common_ptr common) {
    auto* e = reinterpret_cast<ErrorJump*>(common->err);
    common->err->format_message(common, e->message);
    std::longjmp(e->jump, 1);
  };
  if (setjmp(error.jump)) {
    std::fprintf(stderr, "jpegpeer: %s\n", error.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  // A tables-only stream holds no image, hence FALSE. The tables it defines stay in info and serve
  // the strip read next.
  if (!tables.empty()) {
    jpeg_mem_src(&info, tables.data(), static_cast<unsigned long>(tables.size()));
    jpeg_read_header(&info, FALSE);
  }
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, because reading it fills in the defaults; equal input and output
  // spaces mean no colour conversion.
  info.out_color_space = info.jpeg_color_space;
  info.dct_method = options.ifast ? JDCT_IFAST : JDCT_ISLOW;
  info.do_fancy_upsampling = FALSE;
  info.scale_num = 1;
  info.scale_denom = options.denominator;
  jpeg_start_decompress(&info);
  // The first stream fixes width and components; later strips must match, or their rows would not
  // line up in the buffer.
  if (image.width == 0) {
    image.width = info.output_width;
    image.components = unsigned(info.output_components);
  } else if (image.width != info.output_width || image.components != unsigned(info.output_components)) {
    std::fprintf(stderr, "jpegpeer: strips of different shapes\n");
    jpeg_destroy_decompress(&info);
    return false;
  }
  const size_t line = size_t(info.output_width) * unsigned(info.output_components);
  while (info.output_scanline < info.output_height) {
    // Resizing may move the buffer, so the row pointer is taken afresh each time. A row of 4
    // pixels with 3 components adds 12 bytes.
    image.samples.resize(image.samples.size() + line);
    JSAMPROW row = image.samples.data() + image.samples.size() - line;
    jpeg_read_scanlines(&info, &row, 1);
    ++image.height;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool decode_tiff(const char* path, const Options& options, Image& image) {
  TIFF* tif = TIFFOpen(path, "r");
  if (!tif) return false;
  uint32_t count = 0;
  void* data = nullptr;
  std::vector<uint8_t> tables;
  // The table memory belongs to the TIFF handle, so it is copied. Without the tag, tables stays
  // empty and decode skips that step.
  if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &data) && data)
    tables.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + count);
  bool ok = true;
  for (uint32_t s = 0; ok && s < TIFFNumberOfStrips(tif); ++s) {
    std::vector<uint8_t> raw(size_t(TIFFRawStripSize(tif, s)));
    // Reads the strip still compressed, so that libjpeg and not libtiff's codec decodes it.
    const tmsize_t got = TIFFReadRawStrip(tif, s, raw.data(), tmsize_t(raw.size()));
    ok = got > 0;
    if (ok) {
      raw.resize(size_t(got));
      ok = decode(raw, tables, options, image);
    }
  }
  TIFFClose(tif);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: jpegpeer [--ifast] [--scale DENOMINATOR] INPUT.jpg|INPUT.tif OUTPUT.pam\n", stdout);
    return 0;
  }
  Options options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (!std::strcmp(argv[i], "--ifast")) {
      options.ifast = true;
    } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      // The extra step takes the value as well, so the loop goes on behind it.
      options.denominator = unsigned(std::strtoul(argv[++i], nullptr, 10));
    } else {
      break;
    }
  }
  // Wrong usage exits with 2, a failed decode or write with 1.
  if (argc - i != 2) {
    std::fprintf(stderr, "usage: jpegpeer [--ifast] [--scale DENOMINATOR] INPUT.jpg|INPUT.tif OUTPUT.pam\n");
    return 2;
  }
  std::ifstream in(argv[i], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  Image image;
  const bool tiff = bytes.size() >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M'));
  if (!(tiff ? decode_tiff(argv[i], options, image) : decode(bytes, {}, options, image))) return 1;
  FILE* f = std::fopen(argv[i + 1], "wb");
  if (!f) return 1;
  const char* tuple = image.components == 1 ? "GRAYSCALE" : image.components == 4 ? "CMYK" : "YCBCR";
  std::fprintf(f, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH %u\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", image.width, image.height,
               image.components, tuple);
  const bool written = std::fwrite(image.samples.data(), 1, image.samples.size(), f) == image.samples.size();
  // fclose runs even after a short write, and its own result counts because buffered bytes may
  // fail only then.
  return std::fclose(f) == 0 && written ? 0 : 1;
}
