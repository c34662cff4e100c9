// Linked into a test program run in shards: once GoogleTest has picked this
// shard's cases, the programs a case starts (often this one again, with a
// filter) must run whole, not as a shard of their own.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class ShardEnd : public ::testing::Environment {
 public:
  void SetUp() override {
    ::unsetenv("GTEST_TOTAL_SHARDS");
    ::unsetenv("GTEST_SHARD_INDEX");
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ShardEnd);

}  // namespace
