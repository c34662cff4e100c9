// A generator of test images, a sink that collects a stream, and status checks.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/engine/cip_enginecreator.h"
#include "framework/engine/cip_generateengine.h"
#include "framework/engine/cip_nooutputengine.h"
#include "framework/manager/cip_manager.h"

namespace cip_test {

// The byte at column x of line y of the generated image.
inline uint8_t pattern_byte(uint64_t x, uint64_t y, uint32_t seed) {
  return static_cast<uint8_t>((x * 7 + y * 13 + seed * 101 + (x >> 8) * 3) & 0xFF);
}
std::vector<uint8_t> pattern_image(uint64_t line_bytes, uint64_t height, uint32_t seed);

class GeneratorEngine : public cip::CIP_GenerateEngine {
 public:
  explicit GeneratorEngine(cip::CIP_Manager* manager) : CIP_GenerateEngine(manager) {}
  using CIP_GenerateEngine::initiate;
  bool initiate(const cip::CIP_Header* header, cip::CIP_DstBuffer* dst, uint32_t seed);
  bool execute() override;
  uint64_t lines() const { return lines_; }

 private:
  uint32_t seed_ = 0;
  uint64_t lines_ = 0;
};

class SinkEngine : public cip::CIP_NoOutputEngine, public cip::CIP_BufferInputEngine {
 public:
  explicit SinkEngine(cip::CIP_Manager* manager)
      : CIP_NoOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  bool initiate(const cip::CIP_Header* header, cip::CIP_SrcBuffer* src, std::vector<uint8_t>* out);
  bool terminate() override { return CIP_BufferInputEngine::terminate(initiated_); }
  bool execute() override;

 private:
  using CIP_NoOutputEngine::manager_;
  std::vector<uint8_t>* out_ = nullptr;
};

// Operations that build the two test engines.
class TestGenerate : public cip::CIP_EngineCreator {
 public:
  explicit TestGenerate(cip::CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  cip::CIP_Engine* engine(const cip::CIP_Header* header, uint32_t seed = 0);
};

class TestSink : public cip::CIP_EngineCreator {
 public:
  explicit TestSink(cip::CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  cip::CIP_Engine* engine(cip::CIP_Engine* input, std::vector<uint8_t>* out);
};

// A raw header (u_integer, gray for one sample) of the given size.
void make_header(cip::CIP_Header& header, uint64_t width, uint64_t height, uint16_t bits = 8,
                 uint16_t samples = 1);

// Runs sink until it answers false; answers the number of steps.
uint64_t pull(cip::CIP_Engine* sink);

}  // namespace cip_test

// The stored status of a manager has this code and text.
#define EXPECT_STATUS(manager, expected_code, expected_text)                                  \
  do {                                                                                        \
    EXPECT_EQ(static_cast<uint32_t>((manager).status().code()), static_cast<uint32_t>(expected_code)); \
    EXPECT_STREQ((manager).status().text(), (expected_text));                                 \
  } while (0)
#define EXPECT_NO_STATUS(manager) EXPECT_EQ((manager).status().code(), 0) << (manager).status().text()
