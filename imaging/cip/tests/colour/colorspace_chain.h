// Runs the colour-space conversion over an image in memory and names the
// engines it chained, from the first step to the last.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/colorspace/cip_colorspace.h"
#include "framework/buffer/cip_srcbufferimpl.h"
#include "pixel/colour_run.h"

namespace colour_test {

// A short name for the kind of an engine.
inline std::string engine_kind(cip::CIP_Engine* e) {
  const char* mangled = typeid(*e).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  const std::string name = status == 0 ? plain.get() : mangled;
  static const std::pair<const char*, const char*> kinds[] = {
      {"RewriteHeader", "relabel"}, {"OpNot", "not"},        {"DLutTetrahedron", "grid"}, {"ColorMatrix", "matrix"},
      {"Lut", "lut"},               {"PtoP", "pixel"},       {"GrayToRGB", "replicate"},
  };
  for (const auto& k : kinds)
    if (name.find(k.first) != std::string::npos) return k.second;
  return name;
}

// The engine whose output e reads, or null.
inline cip::CIP_Engine* upstream(cip::CIP_Manager* m, cip::CIP_Engine* e) {
  auto* input = dynamic_cast<cip::CIP_BufferInputEngine*>(e);
  auto* src = input ? dynamic_cast<cip::CIP_SrcBufferImpl*>(input->input_buffer()) : nullptr;
  return src ? m->engine(src->dst_buffer()) : nullptr;
}

// "lut>matrix": the kinds from source (not named) to end; "input" when end is source.
inline std::string chain(cip::CIP_Manager* m, cip::CIP_Engine* end, cip::CIP_Engine* source) {
  if (!end) return "null";
  if (end == source) return "input";
  std::string out;
  for (cip::CIP_Engine* e = end; e && e != source; e = upstream(m, e)) out = engine_kind(e) + (out.empty() ? "" : ">") + out;
  return out;
}

struct Conversion {
  Result result;
  std::string chain;
};

// input -> CIP_ColorSpace::engine(target) -> sink.
inline Conversion convert(const Input& in, const cip::CIP_ColorType* target, uint64_t fail_at = 0) {
  Conversion c;
  c.result = run(
      {in},
      [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
        cip::CIP_Engine* out = cip::CIP_ColorSpace(m).engine(e[0], target);
        c.chain = chain(m, out, e[0]);
        return out;
      },
      fail_at);
  return c;
}

inline Input image(uint64_t width, uint16_t bits, const cip::CIP_ColorType* color, std::vector<uint8_t> data) {
  Input in;
  in.width = width;
  in.bits = bits;
  in.samples = color->channels();
  in.color = color;
  in.data = std::move(data);
  return in;
}

// An image of 16-bit samples.
inline Input image16(uint64_t width, const cip::CIP_ColorType* color, const std::vector<uint16_t>& samples) {
  return image(width, 16, color, bytes_of(samples));
}

}  // namespace colour_test
