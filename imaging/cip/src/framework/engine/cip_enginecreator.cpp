/*
 * Settles who cleans up after an operation tries to build an engine: a built engine is registered
 * as the writer of its destination, and a null engine means its unused buffers are destroyed here.
 */
#include "framework/engine/cip_enginecreator.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_EngineCreator::regist_engine(CIP_Engine* engine, CIP_SrcBuffer* src, CIP_DstBuffer* dst) {
  if (engine) {
    if (manager_->regist(engine, dst)) return engine;
    // The engine holds its buffers by now, so destroying them here as well would end them twice.
    engine->destroy();
    return nullptr;
  }
  cip_destroy(src);
  cip_destroy(dst);
  return nullptr;
}

CIP_Engine* CIP_EngineCreator::regist_multi_input_engine(CIP_Engine* engine, CIP_Vector<CIP_SrcBuffer*>& srcs,
                                                         CIP_DstBuffer* dst) {
  if (engine) {
    if (manager_->regist(engine, dst)) return engine;
    engine->destroy();
    return nullptr;
  }
  for (size_t i = 0; i < srcs.size(); ++i) cip_destroy(srcs[i]);
  // Emptied so the caller's vector keeps no pointers to destroyed readers.
  srcs.clear();
  cip_destroy(dst);
  return nullptr;
}

bool CIP_EngineCreator::depend(CIP_Engine* engine, const CIP_Object* object) {
  return engine && manager_->depend(engine, object);
}

}  // namespace cip
