// Runs one operation over images held in memory and collects its output; for
// the conversion, halftoning, shift, byte order and pixel operator tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/base/cip_status.h"
#include "framework/engine/cip_engine.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace sample_test {

// Runs one operation on in-memory images and reports its output bytes, sample format, status and
// leaks. Image holds only the header attributes, and Input pairs it with the pixel bytes. The main
// run turns each Input into a reader engine, calls the build function, drains its answer into a
// sink and terminates the manager before reading the status. A second run wraps a single image and
// a one-engine build function around the first.
struct Image {
  uint64_t width = 1;
  uint64_t height = 1;
  uint16_t bits = 8;
  uint16_t samples = 1;
  const cip::CIP_DataType* type = cip::CIP_DataType_u_integer::instance();
  bool palette = false;
  bool encoded = false;
};

struct Outcome {
  std::vector<uint8_t> bytes;
  // False with a code other than 0 means a refusal; nothing was drained then, and bits and type
  // keep their defaults.
  bool built = false;        // the operation answered an engine
  bool same_engine = false;  // ... and it was its (first) input
  uint32_t code = 0;         // the manager's status after the run
  std::string text;
  uint16_t bits = 0;  // output header
  const cip::CIP_DataType* type = nullptr;
  uint64_t leaked = 0;
};

inline void fill_header(cip::CIP_Header& h, const Image& image) {
  cip_test::make_header(h, image.width, image.height, image.bits, image.samples);
  h.data_type(image.type);
  // Two or five samples, for example, get the colour type none; 1, 3 and 4 keep what make_header
  // set.
  if (image.samples != 1 && image.samples != 3 && image.samples != 4) h.color_type(cip::CIP_ColorType_none::instance());
  // Only the header is marked; the data bytes go to the reader as they are.
  if (image.encoded) h.encode_type(cip::CIP_EncodeType_tz_rle::instance());
  if (image.palette) {
    // Names the colour of the entries, not of the indices, and so must come after the choice by
    // sample count above.
    h.color_type(cip::CIP_ColorType_s_rgb::instance());
    h.palette().bits = 8;
    h.palette().channels = 3;
    h.palette().entries = 2;
    // Index 0 is black and index 1 is white, with three 8-bit channels each.
    const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
    h.palette().value(table, sizeof table);
  }
}

struct Input {
  Image image;
  std::vector<uint8_t> data;
};

typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, std::vector<cip::CIP_Engine*>&)> BuildN;

// inputs -> build -> sink on a counting manager; fail_at fails that allocation
// counted from the start of build.
inline Outcome run(const std::vector<Input>& inputs, const BuildN& build, uint64_t fail_at = 0) {
  Outcome out;
  {
    cip_test::TestManager manager(&out.leaked);
    std::vector<cip::CIP_Engine*> engines;
    for (const Input& in : inputs) {
      cip::CIP_Header header(&manager);
      fill_header(header, in.image);
      engines.push_back(cip::CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()));
    }
    // The readers are already built, so the failure cannot leave a null input for build.
    if (fail_at) manager.memory_manager().fail_allocation(fail_at);
    cip::CIP_Engine* e = build(&manager, engines);
    out.built = e != nullptr;
    out.same_engine = e != nullptr && !engines.empty() && e == engines[0];
    if (e) {
      out.bits = e->header()->bits_per_sample;
      out.type = e->header()->data_type();
      // Pulled before terminate, so errors met while draining show in the code as well.
      cip_test::pull(cip_test::TestSink(&manager).engine(e, &out.bytes));
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    out.code = static_cast<uint32_t>(status.code());
    out.text = status.text();
  }
  return out;
}

typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)> Build;

inline Outcome run(const Image& image, const std::vector<uint8_t>& data, const Build& build, uint64_t fail_at = 0) {
  // The list holds exactly one input, so e[0] exists.
  return run({{image, data}}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) { return build(m, e[0]); },
             fail_at);
}

template <class T>
std::vector<uint8_t> bytes_of(const std::vector<T>& values) {
  std::vector<uint8_t> b(values.size() * sizeof(T));
  if (!b.empty()) std::memcpy(b.data(), values.data(), b.size());
  return b;
}

template <class T>
std::vector<T> values_of(const std::vector<uint8_t>& bytes) {
  // Rounds down to whole values, so 7 bytes read as uint32_t give one.
  std::vector<T> v(bytes.size() / sizeof(T));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
  return v;
}

}  // namespace sample_test
