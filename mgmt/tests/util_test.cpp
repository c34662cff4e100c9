/*
 * Exercises the byte string, the growing text string and the linked list with its two ownership
 * policies. The string tests compare contents, lengths and capacities after each edit, with
 * embedded NULs, null pointers and arguments that alias the string itself. The list tests count
 * destroy calls in a static counter, which each test sets to zero before it relies on it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/CPmcString.h"

TEST(ByteString, CountsBytesNotTerminator) {
  PmcHolder<IPmcByteString> s(pmc_create_byte_string());
  const char bytes[] = {'A', 0, 'B'};
  ASSERT_EQ(s->assign(bytes, 3), 0);
  EXPECT_EQ(s->length(), 3u);
  // A comparison that stopped at the first NUL would call these equal; the stored length of 3 has
  // to count.
  EXPECT_FALSE(s->equals_text("A"));
  EXPECT_TRUE(s->equals_bytes(bytes, 3));
  ASSERT_EQ(s->append_text("cd"), 0);
  EXPECT_EQ(s->length(), 5u);
  // The byte after the contents is a NUL that length() leaves out.
  EXPECT_EQ(s->data()[5], 0);
  // Appending null succeeds and adds nothing, while comparing with null below is false.
  EXPECT_EQ(s->append_text(nullptr), 0);
  EXPECT_EQ(s->append_string(nullptr), 0);
  EXPECT_FALSE(s->equals_text(nullptr));
  EXPECT_FALSE(s->equals_string(nullptr));
  ASSERT_EQ(s->assign(nullptr, 0), 0);
  // An emptied string may have no buffer at all, so data() must not be read without looking at the
  // length.
  EXPECT_EQ(s->data(), nullptr);
}

TEST(ByteString, CloneOfEmptyIsEmpty) {
  PmcHolder<IPmcByteString> s(pmc_create_byte_string());
  IPmcByteString* copy = nullptr;
  ASSERT_EQ(s->clone(&copy), 0);
  PmcHolder<IPmcByteString> hold(copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->length(), 0u);
  EXPECT_TRUE(copy->equals_bytes("", 0));
  ASSERT_EQ(s->assign_text("xyz"), 0);
  IPmcByteString* copy2 = nullptr;
  ASSERT_EQ(s->clone(&copy2), 0);
  PmcHolder<IPmcByteString> hold2(copy2);
  EXPECT_TRUE(copy2->equals_string(s.get()));
}

TEST(TextString, GrowsInPowerStepsThenExactly) {
  CPmcString s;
  std::vector<uint32_t> caps;
  for (int i = 0; i < 1100; ++i) {
    s.append('x');
    // Records a capacity only when it changes. The terminator needs a place too: 63 characters
    // fill 64, and the 64th moves the string to 128.
    if (caps.empty() || caps.back() != s.capacity()) caps.push_back(s.capacity());
  }
  // From 1024 characters on, each append allocates exactly length + 1.
  std::vector<uint32_t> head(caps.begin(), caps.begin() + 6);
  EXPECT_EQ(head, (std::vector<uint32_t>{64, 128, 256, 512, 1024, 1025}));
  EXPECT_EQ(caps.back(), 1101u);
  EXPECT_EQ(s.length(), 1100u);
}

TEST(TextString, EraseFindCompareAndSelfAssign) {
  struct Case {
    uint32_t pos, n;
    const char* want;
  };
  // A position at the end erases nothing, and a count past the end is cut: position 4 with 10
  // leaves "abcd".
  for (const Case& c : std::vector<Case>{{2, CPmcString::npos, "ab"},
                                         {0, CPmcString::npos, ""},
                                         {1, 2, "adef"},
                                         {6, 1, "abcdef"},
                                         {4, 10, "abcd"}}) {
    CPmcString s("abcdef");
    s.erase(c.pos, c.n);
    EXPECT_STREQ(s.c_str(), c.want) << c.pos << "," << c.n;
  }
  CPmcString s("abcdef");
  s.erase(0, CPmcString::npos);
  // Erasing everything gives the storage back as well.
  EXPECT_EQ(s.capacity(), 0u);

  CPmcString t("a.b.c");
  EXPECT_EQ(t.find('.', 0), 1u);
  EXPECT_EQ(t.find('.', 2), 3u);
  EXPECT_EQ(t.find('.', 4), CPmcString::npos);
  // The terminator is not part of the text, so looking for NUL finds nothing.
  EXPECT_EQ(t.find(0, 0), CPmcString::npos);
  EXPECT_EQ(t.compare("a.b.c"), 0);
  EXPECT_EQ(t.compare("a.b.d"), -1);
  // 'a' is 97 and the other byte 255; as signed chars the latter would be -1 and the order would
  // turn round.
  EXPECT_EQ(t.compare("\xff"), -1);  // unsigned bytes
  t.assign(t);
  EXPECT_STREQ(t.c_str(), "a.b.c");
  // The source lies inside the string's own buffer, so it must stay readable until the copy is
  // done.
  t.assign(t.c_str(), 3);
  EXPECT_STREQ(t.c_str(), "a.b");
}

namespace {
// Deletes itself when destroyed, so an object on the stack may only go into a list that borrows.
struct Counted {
  static int destroyed;
  void destroy() {
    ++destroyed;
    delete this;
  }
};
int Counted::destroyed = 0;
}  // namespace

TEST(List, OwningAndBorrowingPolicies) {
  Counted::destroyed = 0;
  auto* list = new CPmcList<Counted, PmcOwningPolicy<Counted>>;
  auto* a = new Counted;
  auto* b = new Counted;
  EXPECT_EQ(list->push_back(nullptr), -2);
  ASSERT_EQ(list->push_back(a), 0);
  ASSERT_EQ(list->push_front(b), 0);
  EXPECT_EQ(list->count(), 2);
  int32_t st = -1;
  auto* it = list->create_iterator(&st);
  EXPECT_EQ(list->current(it), b);
  list->next(it);
  EXPECT_EQ(list->current(it), a);
  list->next(it);
  EXPECT_EQ(list->current(it), nullptr);
  list->next(it);  // stays at the end
  EXPECT_EQ(list->current(it), nullptr);
  list->rewind(it);
  list->erase(it);  // unlinks b without destroying it
  EXPECT_EQ(Counted::destroyed, 0);
  EXPECT_EQ(list->count(), 1);
  // Erasing moves the iterator on to the following element, so it stays usable.
  EXPECT_EQ(list->current(it), a);
  list->destroy_iterator(it);
  // A plain delete leaves the counter alone; the 1 expected below is a, destroyed along with the
  // list.
  delete b;
  list->destroy();
  EXPECT_EQ(Counted::destroyed, 1);

  Counted::destroyed = 0;
  auto* factories = new CPmcList<Counted, PmcBorrowingPolicy<Counted>>;
  Counted keep;
  ASSERT_EQ(factories->push_back(&keep), 0);
  EXPECT_EQ(factories->remove_back(), 0);
  EXPECT_EQ(factories->remove_back(), 0);  // empty list
  ASSERT_EQ(factories->push_back(&keep), 0);
  factories->destroy();
  EXPECT_EQ(Counted::destroyed, 0);
}

TEST(List, EraseOnlyElementLeavesEmptyList) {
  Counted::destroyed = 0;
  CPmcList<Counted, PmcOwningPolicy<Counted>> list;
  auto* a = new Counted;
  list.push_back(a);
  auto* it = list.create_iterator(nullptr);
  // Taken before the erase, after which the iterator no longer leads to the element and the test
  // has to destroy it.
  Counted* taken = list.current(it);
  list.erase(it);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.current(it), nullptr);
  list.erase(it);  // on the sentinel: nothing
  list.destroy_iterator(it);
  EXPECT_EQ(Counted::destroyed, 0);
  taken->destroy();
}
