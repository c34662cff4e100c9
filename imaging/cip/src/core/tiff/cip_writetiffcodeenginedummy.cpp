/*
 * Drives the page writer from behind: each execute() takes and gives back one block of the code
 * engine's output, which stands for one step of strip writing, and a null block ends the run.
 */
#include "core/tiff/cip_writetiffcodeenginedummy.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_WriteTIFFCodeEngineDummy::initiate(const CIP_Header* header, CIP_SrcBuffer* src_buffer,
                                            CIP_OutputStorage* storage) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_WriteTIFFCode::initiate()");
    return false;
  }
  if (!CIP_WriteEngine::initiate(header, src_buffer, storage)) return false;
  return src_->block_bytes(1);
}

bool CIP_WriteTIFFCodeEngineDummy::execute() {
  uint64_t length = 0;
  if (!src_->get(&length)) return false;
  return src_->release();
}

}  // namespace cip
