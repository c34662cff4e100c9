// What the JFIF, Adobe, Exif and multi-picture tests share: files written
// through libjpeg's API, reads through the raster front end with a chosen
// format list, and loads of one info with what they leave behind.
#pragma once
#include <jpeglib.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec/decode_test_jobs.h"
#include "core/readraster/cip_readraster.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "jpeg_support.h"

namespace jpeg_family {

// The page-file order of the front end.
inline const std::vector<uint32_t>& page_file_formats() {
  static const std::vector<uint32_t> list = {
      cip::CIP_FORMAT_SUNRAS, cip::CIP_FORMAT_BMP, cip::CIP_FORMAT_JPEG_ADOBE, cip::CIP_FORMAT_JFIF,
      cip::CIP_FORMAT_MPF, cip::CIP_FORMAT_EXIF_JPEG, cip::CIP_FORMAT_JPEG, cip::CIP_FORMAT_INTERNAL,
      cip::CIP_FORMAT_PNG, cip::CIP_FORMAT_PNM, cip::CIP_FORMAT_EXIF_TIFF, cip::CIP_FORMAT_TIFF};
  return list;
}

struct Read {
  decode_jobs::Outcome outcome;
  uint32_t format = 0;  // the id that read it, 0 for none
  uint64_t width = 0, height = 0;
  uint16_t samples = 0;
  const cip::CIP_ColorType* colour = nullptr;
};

// The file through the front end trying the ids one by one, so the one that
// took it is known.
inline Read read(const std::vector<uint8_t>& file, const std::vector<uint32_t>& formats = page_file_formats(),
                 uint32_t page = 0) {
  Read r;
  r.outcome = decode_jobs::run([&](cip_test::TestManager& m) -> cip::CIP_Engine* {
    auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                  static_cast<int64_t>(file.size()));
    if (!in) return nullptr;
    cip::CIP_Engine* e = nullptr;
    for (uint32_t id : formats) {
      e = cip::CIP_ReadRaster(&m, {id}).engine(in, page);
      if (e) {
        r.format = id;
        break;
      }
      // The front end's own "no format" report is not the job's result.
      if (m.status().code() == cip::CIP_STATUS_ERROR_UNSUPPORTED &&
          std::string(m.status().text()) == "CIP_ReadRaster::engine()")
        m.clear();
    }
    in->destroy();
    if (e) {
      r.width = e->header()->width;
      r.height = e->header()->height;
      r.samples = e->header()->samples_per_pixel;
      r.colour = e->header()->color_type();
    }
    return e;
  });
  return r;
}

// One info loaded from the data at start: whether it loaded, the status and
// where the storage stands afterwards; inspect sees the loaded info.
template <class Info>
struct Probe {
  bool loaded = false;
  uint32_t code = 0;
  std::string text;
  int64_t position = -1;
  uint64_t leaked = 0;
};

template <class Info, class Load, class Inspect>
Probe<Info> probe(const std::vector<uint8_t>& data, int64_t start, Load load, Inspect inspect) {
  Probe<Info> p;
  {
    cip_test::TestManager m(&p.leaked);
    static const uint8_t none = 0;
    auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(
        data.empty() ? static_cast<const void*>(&none) : static_cast<const void*>(data.data()),
        static_cast<int64_t>(data.size()));
    if (in) {
      in->seek(start);
      Info info(&m);
      p.loaded = load(info, in);
      p.position = in->position();
      p.code = static_cast<uint32_t>(m.status().code());
      p.text = m.status().text();
      inspect(info);
      in->destroy();
    }
    cip::CIP_Status status(&m);
    m.terminate(status);
  }
  return p;
}

template <class Info>
Probe<Info> probe(const std::vector<uint8_t>& data, int64_t start = 0,
                  std::function<void(Info&)> inspect = [](Info&) {}) {
  return probe<Info>(
      data, start, [](Info& info, cip::CIP_InputStorage* in) { return info.load(in); }, inspect);
}

// A picture of one colour (or of noise when value is empty) written through
// libjpeg's API in the given colour spaces, with Adobe and JFIF markers as
// asked; quality 100 keeps flat pictures exact.
inline std::vector<uint8_t> libjpeg_write(int width, int height, int components, J_COLOR_SPACE in_space,
                                          J_COLOR_SPACE jpeg_space, std::vector<uint8_t> value, bool adobe,
                                          bool jfif, int quality = 100) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = in_space;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, jpeg_space);
  jpeg_set_quality(&info, quality, TRUE);
  info.write_Adobe_marker = adobe ? TRUE : FALSE;
  info.write_JFIF_header = jfif ? TRUE : FALSE;
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * components);
  uint32_t seed = 99;
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < row.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = value.empty() ? uint8_t(seed >> 24) : value[i % value.size()];
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The output of a shell command; empty when it fails.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
  return pclose(p) == 0 ? out : std::string();
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A segment inserted right behind SOI.
inline std::vector<uint8_t> with_segment(std::vector<uint8_t> file, uint8_t marker, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> seg = {0xFF, marker, uint8_t((data.size() + 2) >> 8), uint8_t(data.size() + 2)};
  seg.insert(seg.end(), data.begin(), data.end());
  file.insert(file.begin() + 2, seg.begin(), seg.end());
  return file;
}

}  // namespace jpeg_family
