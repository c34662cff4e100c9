// Pipelines over images in memory for the viewer's image operations: inputs
// with their own data and colour types, and the full report (code, text,
// file, line) of the job's first problem.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/base/cip_status.h"
#include "pixel/netpbm_check.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace viewer_check {

using netpbm_check::Image;

struct Input {
  Image image;
  const cip::CIP_DataType* type = cip::CIP_DataType_u_integer::instance();
  const cip::CIP_ColorType* color = nullptr;  // null: gray, sRGB or CMYK by samples
  const cip::CIP_EncodeType* encode = cip::CIP_EncodeType_raw::instance();
};

struct Result {
  Image image;
  uint32_t code = 0;
  std::string text;
  std::string file;
  int32_t line = 0;
  bool returned_input = false;  // the pipeline answered its first input
  uint64_t leaked = 0;
  const cip::CIP_ColorType* color = nullptr;
  const cip::CIP_EncodeType* encode = nullptr;
};

// An expected report: code, text, source file (without folder) and line.
struct Report {
  uint32_t code;
  const char* text;
  const char* file;
  int32_t line;
};

inline void expect_report(const Result& r, const Report& e) {
  EXPECT_EQ(r.code, e.code) << r.text;
  EXPECT_EQ(r.text, e.text);
  if (e.file) {
    EXPECT_EQ(r.file, std::string(e.file) + ".cpp");
  }
  if (e.line) {
    EXPECT_EQ(r.line, e.line);
  }
}

typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, std::vector<cip::CIP_Engine*>&)> Build;

inline Result run(const std::vector<Input>& inputs, const Build& build) {
  Result result;
  {
    cip_test::TestManager manager(&result.leaked);
    std::vector<cip::CIP_Engine*> engines;
    for (const Input& in : inputs) {
      cip::CIP_Header header(&manager);
      netpbm_check::set_header(header, in.image);
      header.data_type(in.type);
      if (in.color) header.color_type(in.color);
      header.encode_type(in.encode);
      engines.push_back(
          cip::CIP_ReadByteArray(&manager).engine(&header, in.image.data.data(), in.image.data.size()));
    }
    cip::CIP_Engine* out = build(&manager, engines);
    result.returned_input = out && !engines.empty() && out == engines[0];
    if (out && out->header()) {
      const cip::CIP_Header* h = out->header();
      result.image = Image{h->width, h->height, h->bits_per_sample, h->samples_per_pixel, {}};
      result.color = h->color_type();
      result.encode = h->encode_type();
      cip_test::pull(cip_test::TestSink(&manager).engine(out, &result.image.data));
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    result.code = static_cast<uint32_t>(status.code());
    result.text = status.text();
    result.file = status.file();
    result.line = status.line();
  }
  return result;
}

inline Result run(const std::vector<Image>& images, const Build& build) {
  std::vector<Input> inputs;
  for (const Image& im : images) inputs.push_back(Input{im});
  return run(inputs, build);
}

// 16-bit samples of an image as numbers.
inline uint16_t sample16(const Image& im, uint64_t i) {
  return static_cast<uint16_t>(im.data[2 * i] | im.data[2 * i + 1] << 8);
}

}  // namespace viewer_check
