// Starts a page in the TIFF storage, writes its directory and then one strip
// per step. Its output carries no data: one byte per strip written, which the
// engine behind it pulls.
#pragma once
#include "core/tiff/cip_writetiffcodeoption.h"
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

class CIP_WriteTIFFStorage;

class CIP_WriteTIFFCodeEngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_WriteTIFFCodeEngine(CIP_Manager* manager);
  ~CIP_WriteTIFFCodeEngine() override = default;
  using CIP_MultiInputProcessEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer, CIP_WriteTIFFStorage* storage, const CIP_WriteTIFFCodeOption& option);
  bool execute() override;
  bool skip() override { return execute(); }

  // While registered, the output header names the encode type unknown.
  bool hide_encode_type();
  bool restore_header();

 private:
  const CIP_Header* input_header(size_t i) const { return CIP_NBuffersInputEngine::header(i); }
  CIP_SrcBuffer* input_buffer(size_t i) const { return CIP_NBuffersInputEngine::src_buffer(i); }
  bool set_dst_header();
  bool is_supported_input();
  bool start_page();
  bool write_directory();
  bool execute_strip(CIP_SrcBuffer* src, uint32_t index);
  bool execute_for_jpeg_old(CIP_SrcBuffer* src);
  bool write_data_for_jpeg_old(CIP_SrcBuffer* src, uint64_t n);
  bool write_data_all_for_jpeg_old(CIP_SrcBuffer* src);
  bool write_out(const uint8_t* data, uint64_t n, const char* text);

  int32_t strips_written_ = 0;
  CIP_WriteTIFFStorage* storage_ = nullptr;
  CIP_WriteTIFFCodeOption option_;
  CIP_Vector<uint8_t> pending_;
  uint64_t pending_written_ = 0;
  CIP_Header saved_header_;
};

}  // namespace cip
