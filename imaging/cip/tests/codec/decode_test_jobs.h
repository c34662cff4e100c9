// Runs decoding pipelines on a counting manager for the codec tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode/cip_decodelzwoption.h"
#include "core/lzw/cip_decodelzwengine.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "core/storage/cip_dstengineinputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace decode_jobs {

struct Outcome {
  std::vector<uint8_t> bytes;
  uint32_t code = 0;
  std::string text;
  bool built = false;  // the pipeline had an end to pull
  bool ok = false;     // the job ended without error
  uint64_t leaked = 0;
  uint64_t allocations = 0;
  uint64_t largest = 0;  // the largest block asked for
};

// build(manager) answers the last engine of a pipeline (or null); it is pulled
// through a sink and the job ended. fail_at fails that allocation of the job.
template <class Build>
Outcome run(Build build, uint64_t fail_at = 0) {
  Outcome o;
  {
    cip_test::TestManager manager(&o.leaked);
    uint64_t before = manager.memory_manager().allocations();
    manager.memory_manager().fail_allocation(fail_at);
    cip::CIP_Engine* last = build(manager);
    cip::CIP_Engine* sink = last ? cip_test::TestSink(&manager).engine(last, &o.bytes) : nullptr;
    o.built = sink != nullptr;
    cip_test::pull(sink);
    o.code = static_cast<uint32_t>(manager.status().code());
    o.text = manager.status().text();
    cip::CIP_Status status(&manager);
    o.ok = manager.terminate(status);
    o.allocations = manager.memory_manager().allocations() - before;
    o.largest = manager.memory_manager().largest_request();
  }
  return o;
}

// Fails every allocation of the job in turn: each failure is reported as the
// manager's memory error and nothing leaks; answers how many were tried.
template <class Build>
uint64_t sweep_allocation_failures(Build build) {
  uint64_t n = 1;
  for (;; ++n) {
    Outcome o = run(build, n);
    EXPECT_EQ(o.leaked, 0u) << "failing allocation " << n;
    if (o.allocations < n) {
      EXPECT_TRUE(o.ok) << o.text;
      break;
    }
    EXPECT_FALSE(o.ok) << "failing allocation " << n;
    EXPECT_EQ(o.code, 0x80010000u) << "failing allocation " << n << ": " << o.text;
  }
  return n;
}

// A header of the given coding; samples 1 is gray, 3 s_rgb.
inline void coded_header(cip::CIP_Header& header, const cip::CIP_EncodeType* type, uint64_t width, uint64_t height,
                         uint16_t bits, uint16_t samples) {
  cip_test::make_header(header, width, height, bits, samples);
  header.encode_type(type);
}

// The caller's bytes as the output of an engine.
inline cip::CIP_Engine* bytes_engine(cip::CIP_Manager& manager, const cip::CIP_Header& header,
                                     const std::vector<uint8_t>& data) {
  return cip::CIP_ReadByteArray(&manager).engine(&header, data.data(), data.size());
}

// Builds the LZW engine the way the TIFF reader will.
class LZWJob : public cip::CIP_EngineCreator {
 public:
  explicit LZWJob(cip::CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  cip::CIP_Engine* engine(cip::CIP_InputStorage* storage, const cip::CIP_Header* header,
                          const cip::CIP_DecodeLZWOption* option) {
    if (!storage) return nullptr;
    cip::CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    cip::CIP_Engine* e =
        dst ? manager_->create_initiated<cip::CIP_DecodeLZWEngine>(storage, header, dst, option) : nullptr;
    cip::CIP_Engine* registered = regist_engine(e, nullptr, dst);
    // The engine holds the storage from now on.
    storage->destroy();
    return registered;
  }
};

// LZW data straight from the caller's bytes.
inline cip::CIP_Engine* lzw_from_bytes(cip::CIP_Manager& manager, const cip::CIP_Header& raw_header,
                                       const std::vector<uint8_t>& data, const cip::CIP_DecodeLZWOption& option) {
  auto* storage = manager.create_initiated<cip::CIP_ByteArrayInputStorage>(
      static_cast<const void*>(data.data()), static_cast<int64_t>(data.size()));
  return LZWJob(&manager).engine(storage, &raw_header, &option);
}

// LZW data read from the output of a byte-array engine.
inline cip::CIP_Engine* lzw_from_engine(cip::CIP_Manager& manager, const cip::CIP_Header& raw_header,
                                        const std::vector<uint8_t>& data, const cip::CIP_DecodeLZWOption& option) {
  cip::CIP_Header coded(&manager);
  coded = raw_header;
  coded.encode_type(cip::CIP_EncodeType_lzw::instance());
  cip::CIP_Engine* in = bytes_engine(manager, coded, data);
  auto* storage = in ? manager.create_initiated<cip::CIP_DstEngineInputStorage>(in) : nullptr;
  return LZWJob(&manager).engine(storage, &raw_header, &option);
}

}  // namespace decode_jobs
