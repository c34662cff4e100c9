// An engine's output held in memory blocks until every reader released them.
#pragma once
#include <utility>

#include "framework/buffer/cip_dstbufferbase.h"
#include "framework/container/cip_list.h"

namespace cip {

class CIP_STBlockDstBuffer : public CIP_DstBufferBase {
 public:
  struct Block {
    uint8_t* memory = nullptr;
    bool owned = false;
  };

  // Keeps at most one spare memory block for reuse.
  class BlockCache : public CIP_Utility {
   public:
    explicit BlockCache(CIP_Manager* manager) : CIP_Utility(manager) {}
    ~BlockCache() override { clear(); }
    bool has() const { return block_.memory != nullptr; }
    Block take() {
      Block b = block_;
      block_ = Block();
      return b;
    }
    void put(const Block& b);
    void clear();

   private:
    Block block_;
  };

  explicit CIP_STBlockDstBuffer(CIP_Manager* manager);
  bool terminate() override;
  uint8_t* get() override;
  uint64_t lent_room() const override { return state_ == kWritingBlock ? room_ : 0; }
  bool release(uint64_t n) override;
  bool src_get(uint8_t* dest, uint64_t pos, uint64_t* length) override;
  bool src_get_lent(uint8_t* dest, uint64_t room, uint64_t pos, uint64_t* length) override;
  const uint8_t* src_get(uint64_t pos, uint64_t* length) override;
  bool src_skip_block(CIP_SrcBuffer* reader, uint64_t pos, uint64_t* length) override;
  bool src_release(CIP_SrcBuffer* reader, uint64_t pos) override;
  bool src_end(CIP_SrcBuffer* reader) override;
  bool create_src_buffer(CIP_Vector<CIP_SrcBuffer*>& out, CIP_DstBuffer* dst, uint64_t n) override;
  CIP_SrcBuffer* create_src_buffer(CIP_DstBuffer* dst) override;
  virtual bool add_block();
  virtual bool drop_block();

  uint64_t mem_block_bytes();
  size_t reader_count() const { return readers_.size(); }
  size_t held_blocks() const { return blocks_.size() - head_; }

 private:
  bool owner_execute();
  bool register_reader(CIP_SrcBuffer* reader);

  uint64_t mem_block_bytes_ = 0;
  uint64_t base_ = 0;
  uint8_t* spill_ = nullptr;
  // The memory a reader lent last and its room; room_ is what the writer's
  // present block may take.
  uint8_t* lent_ = nullptr;
  uint64_t lent_room_ = 0;
  uint64_t room_ = 0;
  BlockCache cache_;
  CIP_Vector<Block> blocks_;
  // Blocks before head_ are dropped, not yet erased.
  size_t head_ = 0;
  CIP_List<std::pair<CIP_SrcBuffer*, uint64_t>> readers_;
};

}  // namespace cip
