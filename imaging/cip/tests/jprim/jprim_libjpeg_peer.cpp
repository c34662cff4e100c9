/*
 * Writes deterministic test pictures, has the cjpeg tool turn them into JPEG files, and reads a
 * JPEG stream's quantised coefficients and tables through libjpeg. make_jpeg calls write_ppm and
 * returns the path of the JPEG; libjpeg_read works on bytes in memory and uses neither of them. A
 * libjpeg error comes back as text in the result, with ok left false.
 */
#include "jprim_libjpeg_peer.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace jprim_test {

void write_ppm(const std::filesystem::path& path, int w, int h, bool gray) {
  std::ofstream out(path, std::ios::binary);
  out << (gray ? "P5\n" : "P6\n") << w << " " << h << "\n255\n";
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < (gray ? 1 : 3); ++c) {
        seed = seed * 1103515245u + 12345u;
        const double plasma = 128 + 60 * std::sin(x * 0.21 + c) * std::cos(y * 0.13 - c) + ((x / 9 + y / 7) % 2) * 40;
        const int noise = int((seed >> 16) % 61) - 30;
        // noise runs from -30 to 30. Diagonal bands 3 pixels wide in every 23 get up to 90 either
        // way and the rest at most 10, so v can leave 0-255 and is clamped below.
        int v = int(plasma) + ((x + y) % 23 < 3 ? noise * 3 : noise / 3);
        out.put(char(v < 0 ? 0 : v > 255 ? 255 : v));
      }
}

std::filesystem::path make_jpeg(const TempFolder& dir, const std::string& name, const std::string& options, bool gray) {
  const auto ppm = dir.path() / (name + (gray ? ".pgm" : ".ppm"));
  const auto jpg = dir.path() / (name + ".jpg");
  write_ppm(ppm, 67, 45, gray);
  // The quotes keep a path with spaces whole; options stay unquoted so that the shell splits them
  // into separate arguments.
  const std::string command = "cjpeg -quality 90 " + options + " -outfile '" + jpg.string() + "' '" + ppm.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return jpg;
}

namespace {

struct ErrorManager {
  // Must stay first: on_error casts the pointer to this member back to the whole struct.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
  ErrorManager* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  // libjpeg's error_exit must not return, so control jumps back to the setjmp in libjpeg_read.
  std::longjmp(e->jump, 1);
}

}  // namespace

PeerImage libjpeg_read(const std::vector<uint8_t>& bytes) {
  PeerImage image;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = on_error;
  if (setjmp(err.jump)) {
    image.error = err.message;
    jpeg_destroy_decompress(&cinfo);
    return image;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
  for (int t = 0; t < 4; ++t)
    if (cinfo.quant_tbl_ptrs[t])
      image.quant[t].assign(cinfo.quant_tbl_ptrs[t]->quantval, cinfo.quant_tbl_ptrs[t]->quantval + 64);
  const bool interleaved = cinfo.num_components > 1;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& info = cinfo.comp_info[c];
    ComponentBlocks blocks;
    // libjpeg keeps the padding blocks of an interleaved scan in its arrays.
    const int h = interleaved ? info.h_samp_factor : 1, v = interleaved ? info.v_samp_factor : 1;
    // Rounds up to whole MCUs: 9 blocks with a sampling factor of 2 become 10.
    blocks.blocks_wide = (int(info.width_in_blocks) + h - 1) / h * h;
    blocks.blocks_high = (int(info.height_in_blocks) + v - 1) / v * v;
    blocks.coefficients.resize(size_t(blocks.blocks_wide) * blocks.blocks_high * 64);
    for (int by = 0; by < blocks.blocks_high; ++by) {
      // The row pointer holds only until the next access, so each row is copied at once.
      JBLOCKARRAY row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], by, 1, FALSE);
      for (int bx = 0; bx < blocks.blocks_wide; ++bx)
        for (int k = 0; k < 64; ++k) blocks.block(bx, by)[k] = int16_t(row[0][bx][k]);
    }
    image.components.push_back(std::move(blocks));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  image.ok = true;
  return image;
}

}  // namespace jprim_test
