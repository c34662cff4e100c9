#include <gtest/gtest.h>

#include "lu/strindexlist.h"
#include "lu_test.h"

namespace {

TEST(StrIndexList, ListsByKey) {
  CStrIndexList lists;
  lists.RemoveAll();
  lists.AddString(3, u"a");
  lists.AddString(5, u"z");
  lists.AddString(3, u"b");
  EXPECT_EQ(lists.GetCount(), 2u);
  CStringList out;
  out.AddTail(u"old");
  lists.GetList(3, out);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(out.GetAt(0), u"a");
  EXPECT_EQ(out.GetAt(1), u"b");
  lists.GetList(4, out);
  EXPECT_TRUE(out.IsEmpty());
  CStringList more;
  more.AddTail(u"c");
  more.AddTail(u"d");
  lists.AddList(5, more);
  EXPECT_EQ(lists.Find(5)->GetCount(), 3u);
  lists.RemoveHead();
  EXPECT_EQ(lists.Find(3), nullptr);
  EXPECT_EQ(lists.Find(5)->GetIndex(), 5);
  lists.RemoveAll();
  EXPECT_EQ(lists.GetCount(), 0u);
}

}  // namespace
