// Runs a colour operation over images held in memory and collects its output.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/engine/cip_engine.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace colour_test {

// Runs a colour operation on in-memory inputs and returns its bytes, header attributes and final
// status in one Result. For each Input, run makes a header with fill and a reader engine, hands
// the readers to the caller's build function, and drains what that answers into a sink. The
// manager is terminated before the status is read, and it ends before the Result is returned.
// bytes_of and values_of turn typed samples into the raw bytes used here and back.
struct Input {
  uint64_t width = 1;
  uint64_t height = 1;
  uint16_t bits = 8;
  uint16_t samples = 1;
  const cip::CIP_DataType* type = cip::CIP_DataType_u_integer::instance();
  const cip::CIP_ColorType* color = nullptr;  // null: gray, s_rgb or cmyk by samples
  std::vector<uint8_t> data;
  const cip::CIP_EncodeType* encode = cip::CIP_EncodeType_raw::instance();
  // A palette of 8- or 16-bit entries when palette_bits is not 0.
  uint16_t palette_bits = 0;
  uint16_t palette_channels = 0;
  uint32_t palette_entries = 0;
  // Entries follow one another, so two entries of three 8-bit channels take 6 bytes.
  std::vector<uint8_t> palette;
};

struct Result {
  std::vector<uint8_t> bytes;
  bool built = false;  // the operation answered an engine
  bool same = false;   // ... which was its first input
  uint32_t code = 0;   // the manager's status after the run
  std::string text;
  uint64_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
  const cip::CIP_DataType* type = nullptr;
  const cip::CIP_ColorType* color = nullptr;
  bool palette = false;
  uint64_t leaked = 0;
};

typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, std::vector<cip::CIP_Engine*>&)> Build;

inline void fill(cip::CIP_Header& h, const Input& in) {
  cip_test::make_header(h, in.width, in.height, in.bits, in.samples);
  h.data_type(in.type);
  h.encode_type(in.encode);
  // Set after make_header, so a given colour type replaces the one chosen there from the sample
  // count.
  if (in.color) h.color_type(in.color);
  if (in.palette_bits) {
    h.palette().bits = in.palette_bits;
    h.palette().channels = in.palette_channels;
    h.palette().entries = in.palette_entries;
    h.palette().value(in.palette.data(), in.palette.size());
  }
}

// inputs -> build -> sink on a counting manager; fail_at fails that allocation
// counted from just before build.
inline Result run(const std::vector<Input>& inputs, const Build& build, uint64_t fail_at = 0) {
  Result out;
  {
    // The manager keeps the address of out.leaked, so out is declared outside this block and
    // outlives it.
    cip_test::TestManager manager(&out.leaked);
    std::vector<cip::CIP_Engine*> engines;
    for (const Input& in : inputs) {
      cip::CIP_Header header(&manager);
      fill(header, in);
      engines.push_back(cip::CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()));
    }
    // Armed only after the readers exist, so build can use its inputs without testing them for
    // null.
    if (fail_at) manager.memory_manager().fail_allocation(fail_at);
    cip::CIP_Engine* e = build(&manager, engines);
    out.built = e != nullptr;
    out.same = e && !engines.empty() && e == engines[0];
    if (e) {
      // Read before terminate, while the engine is still there; type and color stay plain pointers
      // for comparing with instance().
      const cip::CIP_Header* h = e->header();
      out.width = h->width;
      out.height = h->height;
      out.bits = h->bits_per_sample;
      out.samples = h->samples_per_pixel;
      out.type = h->data_type();
      out.color = h->color_type();
      out.palette = !h->palette().empty();
      cip_test::pull(cip_test::TestSink(&manager).engine(e, &out.bytes));
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    // Taken after draining and terminating, so it also covers errors raised while lines were
    // pulled.
    out.code = static_cast<uint32_t>(status.code());
    out.text = status.text() ? status.text() : "";
  }
  return out;
}

template <class T>
std::vector<uint8_t> bytes_of(const std::vector<T>& values) {
  std::vector<uint8_t> b(values.size() * sizeof(T));
  // Keeps the host's byte order. An empty vector may have a null data pointer, which memcpy must
  // not get.
  if (!b.empty()) std::memcpy(b.data(), values.data(), b.size());
  return b;
}

template <class T>
std::vector<T> values_of(const std::vector<uint8_t>& bytes) {
  // Bytes that do not fill a whole value are dropped: 5 bytes give two uint16_t.
  std::vector<T> v(bytes.size() / sizeof(T));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
  return v;
}

}  // namespace colour_test
