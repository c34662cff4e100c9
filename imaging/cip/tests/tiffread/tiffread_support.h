// Reading TIFF pages through the reader for the tests: the corpus with the
// pages libtiff decodes, what our reader should make of them, and small files
// written with libtiff.
#pragma once
#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codec/decode_corpus.h"
#include "codec/decode_test_jobs.h"
#include "core/tiff/cip_readtiff.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "support/cip_test_temp.h"

namespace tiffread {

// The corpus folder and its pages as libtiff decodes them.
struct Corpus {
  decode_corpus::detail::Folder folder;
  std::vector<decode_corpus::Page> pages = decode_corpus::detail::load(folder.path());
};

inline const Corpus& corpus() {
  static Corpus c;
  return c;
}

inline std::string file_of(const decode_corpus::Page& page) { return page.name.substr(0, page.name.find('#')); }
inline uint32_t index_of(const decode_corpus::Page& page) {
  return static_cast<uint32_t>(std::stoul(page.name.substr(page.name.find('#') + 1)));
}

inline std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What the reader's last engine said about its output.
struct Shape {
  uint64_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
  const cip::CIP_ColorType* color = nullptr;
  const cip::CIP_EncodeType* encode = nullptr;
};

struct Read {
  decode_jobs::Outcome outcome;
  Shape shape;
  std::vector<std::vector<uint8_t>> extras;  // one stream per extra-sample engine
  std::vector<Shape> extra_shapes;
};

// The page of the TIFF bytes through CIP_ReadTIFF (page-index form); with
// want_extra the extra-sample engines are read too, after the page.
inline Read read_tiff(const std::vector<uint8_t>& file, uint32_t page, bool to_tzrle = false, bool want_extra = false,
                      uint64_t fail_at = 0) {
  Read r;
  r.outcome = decode_jobs::run(
      [&](cip_test::TestManager& m) -> cip::CIP_Engine* {
        auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                       static_cast<int64_t>(file.size()));
        if (!in) return nullptr;
        cip::CIP_Vector<cip::CIP_Engine*> extra(&m);
        cip::CIP_Engine* e = cip::CIP_ReadTIFF(&m).engine(in, page, want_extra ? &extra : nullptr, to_tzrle);
        // The engines depend on the storage; it ends after the last of them.
        in->destroy();
        if (!e) return nullptr;
        const cip::CIP_Header* h = e->header();
        r.shape = Shape{h->width, h->height, h->bits_per_sample, h->samples_per_pixel, h->color_type(),
                        h->encode_type()};
        r.extras.resize(extra.size());
        for (size_t i = 0; i < extra.size(); ++i) {
          const cip::CIP_Header* x = extra[i]->header();
          r.extra_shapes.push_back(
              Shape{x->width, x->height, x->bits_per_sample, x->samples_per_pixel, x->color_type(), x->encode_type()});
          // A branch reader must not hold the page back: drain each extra fully first.
          cip_test::pull(cip_test::TestSink(&m).engine(extra[i], &r.extras[i]));
        }
        return e;
      },
      fail_at);
  return r;
}

// libtiff's decoded strips of a page as our reader delivers them: samples in
// machine order, planes interleaved, 4-bit samples widened (indices kept for
// palettes).
inline std::vector<uint8_t> expected_pixels(const decode_corpus::Page& page, bool palette, bool big_endian) {
  const uint64_t planes = page.planes;
  const uint64_t per_plane = page.strips.size() / planes;
  std::vector<std::vector<uint8_t>> plane_bytes(planes);
  for (uint64_t p = 0; p < planes; ++p)
    for (uint64_t s = 0; s < per_plane; ++s) {
      const auto& d = page.strips[p * per_plane + s].decoded;
      plane_bytes[p].insert(plane_bytes[p].end(), d.begin(), d.end());
    }
  // The corpus keeps decoded samples in the file's byte order.
  if (big_endian && page.bits == 16)
    for (auto& bytes : plane_bytes) decode_corpus::detail::swap16(bytes);
  std::vector<uint8_t> out;
  if (planes == 1) {
    out = plane_bytes[0];
  } else {
    const uint64_t sample_bytes = page.bits / 8;
    const uint64_t n = page.width * page.height;
    for (uint64_t i = 0; i < n; ++i)
      for (uint64_t p = 0; p < planes; ++p)
        for (uint64_t b = 0; b < sample_bytes; ++b) out.push_back(plane_bytes[p][i * sample_bytes + b]);
  }
  if (page.bits == 4) {
    const uint64_t samples = uint64_t{page.samples} * page.width;
    const uint64_t in_line = (samples * 4 + 7) / 8;
    std::vector<uint8_t> wide;
    for (uint64_t y = 0; y < page.height; ++y)
      for (uint64_t x = 0; x < samples; ++x) {
        uint8_t b = out[y * in_line + x / 2];
        uint8_t v = x % 2 ? b & 0xF : b >> 4;
        wide.push_back(palette ? v : static_cast<uint8_t>(v * 17));
      }
    out = wide;
  }
  return out;
}

// A one-page file written by libtiff: tags set by the caller, then the given
// strips written as they are.
inline std::vector<uint8_t> libtiff_file(const std::string& name, const std::function<void(TIFF*)>& tags,
                                         const std::vector<std::vector<uint8_t>>& strips) {
  std::string path = cip_test::temp_file("libtiff-" + name + ".tif");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return {};
  tags(tif);
  for (size_t i = 0; i < strips.size(); ++i)
    TIFFWriteRawStrip(tif, static_cast<uint32_t>(i), const_cast<uint8_t*>(strips[i].data()),
                      static_cast<tmsize_t>(strips[i].size()));
  TIFFClose(tif);
  std::vector<uint8_t> bytes = file_bytes(path);
  std::remove(path.c_str());
  return bytes;
}

// Every strip of page 0 of the file as libtiff decodes it.
inline std::vector<std::vector<uint8_t>> libtiff_strips(const std::vector<uint8_t>& file) {
  std::string path = cip_test::temp_file("check.tif");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  std::vector<std::vector<uint8_t>> strips;
  TIFFSetWarningHandler(nullptr);
  if (TIFF* tif = TIFFOpen(path.c_str(), "r")) {
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
      std::vector<uint8_t> d(static_cast<size_t>(TIFFStripSize(tif)));
      tmsize_t got = TIFFReadEncodedStrip(tif, s, d.data(), static_cast<tmsize_t>(d.size()));
      d.resize(got > 0 ? static_cast<size_t>(got) : 0);
      strips.push_back(d);
    }
    TIFFClose(tif);
  }
  std::remove(path.c_str());
  return strips;
}

}  // namespace tiffread
