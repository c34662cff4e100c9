// Library containers: failures are reported, never thrown.
#include <gtest/gtest.h>

#include <string>

#include "framework/container/cip_autodestroyptr.h"
#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_countedptr.h"
#include "framework/container/cip_exifrational.h"
#include "framework/container/cip_list.h"
#include "framework/container/cip_map.h"
#include "framework/container/cip_vector.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Checks that containers answer failures with a return value and a status in the manager, and that
// they still work afterwards. Memory failures are forced by telling the manager's memory to fail a
// chosen allocation. When both the manager and the container report, the manager's memory error is
// the one that stays. The owning pointers are checked by their use counts and by the leak count
// that the manager writes when it is destroyed.
TEST(Containers, PushBackWithoutMemoryKeepsTheMemoryError) {
  TestManager manager;
  CIP_Vector<int> v(&manager);
  manager.memory_manager().fail_allocation(1);
  EXPECT_FALSE(v.push_back(1));
  EXPECT_TRUE(v.empty());
  // The first push asks for a single int, 4 bytes. Only that one allocation fails, so the push
  // below succeeds without any reset.
  EXPECT_STATUS(manager, 0x80010000u, "CIP_ManagerImpl::allocate() - 4 [bytes] required.");
  EXPECT_TRUE(v.push_back(2));
}

TEST(Containers, FailedOperationsReportTheirText) {
  struct Case {
    // Only labels the case in test output. The container's own text can't be checked in the loop,
    // because the memory report made before it is kept.
    const char* text;
    std::function<bool(TestManager&)> run;
  } cases[] = {
      {"CIP_Vector<T>::assign()", [](TestManager& m) { CIP_Vector<int> v(&m); return v.assign(3, 1); }},
      {"CIP_Vector<T>::resize()", [](TestManager& m) { CIP_Vector<int> v(&m); return v.resize(3); }},
      {"CIP_List<T>::push_back()", [](TestManager& m) { CIP_List<int> l(&m); return l.push_back(1); }},
      {"CIP_Map<Key, T, Compare>::insert()",
       [](TestManager& m) { CIP_Map<int, int> mp(&m); return mp.insert({1, 2}).second; }},
      {"CIP_BasicString<Ch>::assign()",
       [](TestManager& m) { CIP_BasicString<char> s(&m); return s.assign("a long enough text to leave the buffer"); }},
  };
  for (const Case& c : cases) {
    TestManager manager;
    manager.memory_manager().fail_allocation(1);
    EXPECT_FALSE(c.run(manager)) << c.text;
    // The manager's report comes first and stays; the container reported too.
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u) << c.text;
    manager.clear();
    // Turns the forced failure off, so the same operation must now succeed with a new container.
    manager.memory_manager().fail_allocation(0);
    EXPECT_TRUE(c.run(manager)) << c.text;
  }
  // Without an earlier memory report the container's own text is kept.
  TestManager manager;
  CIP_Vector<int> v(&manager);
  // Popping an empty vector needs no memory, so no earlier report hides the container's text.
  v.pop_back();
  EXPECT_STATUS(manager, 0x80000000u, "CIP_Vector<T>::pop_back()");
}

TEST(Containers, AtOutOfRangeAnswersTheSpareElement) {
  TestManager manager;
  CIP_Vector<int> v(&manager, 2, 5);
  // Index 2 is one past the two elements. The reference is still valid to write through, but it
  // leads to a spare element, so the 99 reaches neither v[0] nor v[1].
  int& spare = v.at(2);
  EXPECT_STATUS(manager, 0x80000000u, "CIP_Vector<T>::at() --- out of range");
  spare = 99;
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 5);
  EXPECT_EQ(v.size(), 2u);
}

TEST(Containers, ReserveAboveTheLimitIsAnArgumentError) {
  TestManager manager;
  CIP_Vector<int> v(&manager, 1, 3);
  // Fails as an argument error, not as a memory error, and the contents stay.
  EXPECT_FALSE(v.reserve(v.max_size() + 1));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Vector<T>::reserve()");
  EXPECT_EQ(v.size(), 1u);
}

TEST(Containers, MapInsertOfAnExistingKey) {
  TestManager manager;
  CIP_Map<int, int> m(&manager);
  auto first = m.insert({1, 10});
  auto again = m.insert({1, 20});
  EXPECT_FALSE(again.second);
  // A duplicate key answers the entry already there, keeps its value 10 and is not reported as an
  // error.
  EXPECT_EQ(again.first, first.first);
  EXPECT_EQ(m[1], 10);
  EXPECT_NO_STATUS(manager);
}

TEST(Containers, ExifRational) {
  CIP_ExifRational<unsigned> r;
  EXPECT_EQ(r.numerator, 0u);
  EXPECT_EQ(r.denominator, 1u);
  EXPECT_FALSE(r.set);
  CIP_ExifRational<unsigned> s(3, 4);
  // Assignment carries the set flag over along with the two numbers.
  r = s;
  EXPECT_TRUE(r.set);
  EXPECT_EQ(CIP_EXIF_RATIONAL_UNKNOWN[2].denominator, 0xFFFFFFFFu);
  EXPECT_TRUE(CIP_EXIF_RATIONAL_UNKNOWN[0].set);
}

TEST(Containers, OwningPointersDestroyThroughTheManager) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    {
      CIP_AutoDestroyPtr<CIP_Header> header(manager.create<CIP_Header>());
      ASSERT_TRUE(header);
    }
    CIP_CountedPtr<CIP_Header> a(manager.create<CIP_Header>());
    {
      CIP_CountedPtr<CIP_Header> b(manager.create<CIP_Header>());
      CIP_CountedPtr<CIP_Header> c = b;
      EXPECT_EQ(b.use_count(), 2u);
      // b and c shared the second header. Now c alone keeps it, count 1, while a and b share the
      // first, count 2. Leaving the scope ends the second header and brings a back to 1.
      b = a;  // releases one hold of the second header
      EXPECT_EQ(a.use_count(), 2u);
      EXPECT_EQ(c.use_count(), 1u);
    }
    EXPECT_EQ(a.use_count(), 1u);
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
