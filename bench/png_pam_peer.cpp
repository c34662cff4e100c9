// The peer of rasterpam for PNG files in bench/rasterpam_peer.sh: a plain
// libpng program that reads an 8-bit gray or RGB PNG file row by row and
// writes it as a PAM file, gathering rows into 1 MB before each write, as
// rasterpam does.
//
//   png_pam_peer INPUT.png OUTPUT.pam
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Plain data only in this frame: libpng's error exit jumps out of it.
bool convert(FILE* in, FILE* out, std::vector<png_byte>* chunk) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const int colour = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_GRAY) ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const unsigned depth = colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
  const size_t row = size_t{width} * depth;
  std::fprintf(out, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH %u\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", width, height, depth,
               depth == 3 ? "RGB" : "GRAYSCALE");
  const size_t rows = row < (size_t{1} << 20) ? (size_t{1} << 20) / row : 1;
  chunk->resize(rows * row);
  bool ok = true;
  for (png_uint_32 y = 0; y < height && ok;) {
    size_t k = 0;
    for (; k < rows && y < height; ++k, ++y) png_read_row(png, chunk->data() + k * row, nullptr);
    ok = std::fwrite(chunk->data(), 1, k * row, out) == k * row;
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_pam_peer INPUT.png OUTPUT.pam\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = in ? std::fopen(argv[2], "wb") : nullptr;
  std::vector<png_byte> chunk;
  bool ok = out && convert(in, out, &chunk);
  if (out && std::fclose(out) != 0) ok = false;
  if (in) std::fclose(in);
  if (!ok) std::fprintf(stderr, "png_pam_peer: cannot convert %s\n", argv[1]);
  return ok ? 0 : 1;
}
