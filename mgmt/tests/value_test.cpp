/*
 * Checks the SNMP value types made by the factory: creation by tag, then conversion to and from
 * text, octets, numbers and the arcs of a table index, and last the editing of object identifiers.
 * Most tests walk a table of cases and compare a status and a text. The helpers fold a failure
 * into the text they return, so one comparison covers both outcomes. Values are raw pointers that
 * each test destroys itself, an object identifier by way of as_value().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp/PmsValueFactory.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace {
// The angle brackets keep a status apart from real output: -7 becomes "<-7>", which no identifier
// or number looks like.
std::string status_text(int32_t st) {
  std::string r = "<";
  r += std::to_string(st);
  r += '>';
  return r;
}

std::string text_of(const IPmsSmiValue* v) {
  int32_t st = 0;
  PmcHolder<IPmcByteString> s(v->to_text_object(&st));
  if (st != 0 || !s.get()) return status_text(st);
  // Copies by length so that NULs inside survive, and avoids data() for an empty string, where it
  // can be null.
  return std::string(s->length() ? s->data() : "", s->length());
}

// Appends the index to an empty identifier, so the result is the index alone. The text is copied
// into r before the identifier that owns it is destroyed.
std::string index_of(const IPmsSmiValue* v, bool implied) {
  int32_t st = 0;
  IPmsObjectId* oid = pmc_create_object_id(&st);
  st = v->set_oid_to_index(oid, implied);
  std::string r = st == 0 ? oid->text() : status_text(st);
  oid->as_value()->destroy();
  return r;
}

// The caller owns the result and destroys it through as_value().
IPmsObjectId* oid(const char* text) { return pmc_create_object_id_from_text(text, nullptr); }
}  // namespace

TEST(Values, FactoryTags) {
  struct Case {
    int32_t tag;
    int32_t status;
    int32_t count;
  };
  // The count is 1 for a number and the octets for an address: 4 for IPv4, 16 for IPv6, 6 for IPv4
  // with a port, and 12 for the 4 + 6 + 2 octets of tag 0xFF03. Strings and identifiers start
  // empty at 0. The last three tags are refused.
  for (const Case& c : std::vector<Case>{{0x02, 0, 1},  {0x04, 0, 0},   {0x05, 0, 0},   {0x06, 0, 0},
                                         {0x40, 0, 4},  {0x41, 0, 1},   {0x42, 0, 1},   {0x43, 0, 1},
                                         {0x44, 0, 0},  {0x46, 0, 1},   {0x48, 0, 16},  {0xFF02, 0, 6},
                                         {0xFF03, 0, 12}, {0x80, 0, 0}, {0x82, 0, 0},   {0x47, -2, 0},
                                         {0x45, -2, 0}, {0x03, -2, 0}}) {
    // Starts at a value no case expects, so a factory that leaves the status unwritten is noticed.
    int32_t st = 1;
    IPmsSmiValue* v = pmc_create_value(c.tag, &st);
    EXPECT_EQ(st, c.status) << std::hex << c.tag;
    if (c.status != 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tag(), c.tag);
    EXPECT_EQ(v->count(), c.count) << std::hex << c.tag;
    int32_t cst = 1;
    IPmsSmiValue* copy = v->clone(&cst);
    EXPECT_EQ(cst, 0);
    EXPECT_TRUE(copy->equals(v));
    copy->destroy();
    v->destroy();
  }
}

TEST(Values, TextForms) {
  struct Case {
    int32_t tag;
    const char* in;
    int32_t status;
    const char* out;  // text form after the set
  };
  for (const Case& c : std::vector<Case>{
           {0x02, "-42xyz", 0, "-42"},
           {0x02, "abc", 0, "0"},
           {0x42, "4294967295", 0, "4294967295"},
           {0x43, "17", 0, "17"},
           {0x46, "300", 0, "300"},
           {0x46, "18446744073709551615", 0, "18446744073709551615"},
           {0x46, "18446744073709551616", -2, nullptr},
           {0x46, "12a", -2, "12"},
           {0x46, "", 0, "0"},
           {0x04, "abc", 0, "abc"},
           {0x40, "192.168.0.1", 0, "192.168.0.1"},
           {0x40, "192.168.1.300", -2, "192.168.1.0"},
           {0x40, "4294967297.0.0.1", -2, "0.0.0.0"},
           {0x40, "1.2.3", -2, "1.2.3.0"},
           {0xFF02, "10.0.0.5/161", 0, "10.0.0.5/161"},
           {0xFF02, "10.0.0.5/65536", -2, nullptr},
           {0xFF02, "10.0.0.5", -2, nullptr},
           {0xFF03, "00000001:0000c0a80101/8f0f", 0, "00000001:0000c0a80101/8f0f"},
           {0xFF03, "00000001:0000c0a80101/10000", -2, nullptr},
           {0xFF03, "00000001-0000c0a80101/1", -2, nullptr},
           {0x48, "2001:db8:0:0:0:0:0:1", 0, "2001:db8:0:0:0:0:0:1"},
           {0x48, "2001:db8::1", -2, nullptr},
           {0x48, "10000:0:0:0:0:0:0:1", -2, nullptr},
           {0x06, "1.3.6.1", 0, "1.3.6.1"},
           {0x05, "x", -5, nullptr},
           {0x80, "x", -5, nullptr},
       }) {
    IPmsSmiValue* v = pmc_create_value(c.tag, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->set_from_text(c.in), c.status) << c.in;
    // A null out means that only the status is fixed, not what a refused text leaves behind.
    if (c.out) {
      EXPECT_EQ(text_of(v), c.out) << c.in;
    }
    v->destroy();
  }
  int32_t st = 0;
  // Made from text, a bad identifier gives no object at all; the leading zero in 06 is what spoils
  // it.
  EXPECT_EQ(pmc_create_value_from_text("1.3.06", 6, &st), nullptr);
  EXPECT_EQ(st, -2);
}

// A value's text object read back gives the same text: the bytes of an
// OCTET STRING or Opaque whole, NULs included; the address kinds their form.
TEST(Values, TextObjectsReadBackWhole) {
  // The explicit length of 6 is needed, since the literal alone would end at its first NUL.
  const std::string bytes("a\0b\0\0c", 6);
  struct Case {
    int32_t tag;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {0x04, bytes}, {0x44, bytes}, {0x04, std::string(1, '\0')}, {0x40, "192.0.2.7"}, {0xFF02, "10.0.0.5/161"}}) {
    IPmcByteString* text = pmc_create_byte_string();
    ASSERT_EQ(text->assign(c.text.data(), uint32_t(c.text.size())), 0);
    IPmsSmiValue* v = pmc_create_value(c.tag, nullptr);
    EXPECT_EQ(v->set_from_text_object(text), 0) << c.tag;
    EXPECT_EQ(text_of(v), c.text) << c.tag;
    v->destroy();
    text->destroy();
  }
}

TEST(Values, NumbersAndPorts) {
  IPmsSmiValue* ip = pmc_create_value(0x40, nullptr);
  // The first octet is the most significant: 0xC0, 0xA8, 0x00, 0x01 is 192.168.0.1.
  ip->set_unsigned(0xC0A80001u);
  EXPECT_EQ(text_of(ip), "192.168.0.1");
  EXPECT_EQ(ip->get_unsigned(nullptr), 0xC0A80001u);
  int32_t st = 0;
  // 0xFFFF is also a possible port, so only the status tells that this kind has none.
  EXPECT_EQ(ip->get_port(&st), 0xFFFF);
  EXPECT_EQ(st, -5);
  // An IPv4 address takes exactly four octets.
  EXPECT_EQ(ip->set_octets("abc", 3), -2);
  ip->destroy();

  IPmsSmiValue* udp = pmc_create_value_from_text("10.0.0.5/161", 0xFF02, nullptr);
  EXPECT_EQ(udp->count(), 6);
  EXPECT_EQ(udp->get_port(nullptr), 161);
  EXPECT_EQ(udp->get_unsigned(nullptr), 0x0A000005u);
  void* out = nullptr;
  EXPECT_NE(udp->query_interface(0xF0000040u, &out), 0);  // not an IpAddress
  EXPECT_EQ(udp->query_interface(0xF0000004u, &out), 0);
  udp->destroy();

  IPmsSmiValue* c64 = pmc_create_value(0x46, nullptr);
  c64->set_low(5);
  EXPECT_EQ(text_of(c64), "5");
  c64->set_high(1);
  // The high half counts in units of 2^32: 4294967296 + 5. Setting it keeps the low half.
  EXPECT_EQ(text_of(c64), "4294967301");
  EXPECT_EQ(c64->index_length(false), -5);
  c64->destroy();

  IPmsSmiValue* c32 = pmc_create_value(0x41, nullptr);
  // The counter answers to the same interface id pattern as tag 0x42, so a successful query does
  // not prove the tag; equals and assign below do check it.
  EXPECT_EQ(c32->query_interface(0xF0000042u, &out), 0);
  IPmsSmiValue* g = pmc_create_value(0x42, nullptr);
  EXPECT_FALSE(c32->equals(g));  // same storage, other tag
  EXPECT_EQ(c32->assign(g), -2);
  g->destroy();
  c32->destroy();
}

TEST(Values, IndexForms) {
  struct Case {
    int32_t tag;
    const char* text;
    const char* index;
    const char* implied;
  };
  for (const Case& c : std::vector<Case>{
           {0x02, "-1", "4294967295", "4294967295"},
           {0x42, "7", "7", "7"},
           {0x04, "abc", "3.97.98.99", "97.98.99"},
           {0x40, "10.0.0.5", "4.10.0.0.5", "10.0.0.5"},
           {0xFF02, "10.0.0.5/161", "1.6.10.0.0.5.0.161", "1.10.0.0.5.0.161"},
           {0xFF03, "00000001:0000c0a80101/8f0f", "5.12.0.0.0.1.0.0.192.168.1.1.143.15",
            "5.0.0.0.1.0.0.192.168.1.1.143.15"},
           {0x06, "1.3.6", "3.1.3.6", "1.3.6"},
       }) {
    IPmsSmiValue* v = pmc_create_value_from_text(c.text, c.tag, nullptr);
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(index_of(v, false), c.index) << c.text;
    EXPECT_EQ(index_of(v, true), c.implied) << c.text;
    // Read back from the index form.
    for (bool implied : {false, true}) {
      IPmsObjectId* o = oid(implied ? c.implied : c.index);
      IPmsSmiValue* back = pmc_create_value(c.tag, nullptr);
      // With -1 for the count, the implied form has no length to go by and takes the arcs up to
      // the end.
      EXPECT_EQ(back->set_from_index(o, implied, -1), 0) << c.text << implied;
      EXPECT_TRUE(back->equals(v)) << c.text << implied;
      back->destroy();
      o->as_value()->destroy();
    }
    v->destroy();
  }
}

TEST(Values, BadIndexes) {
  struct Case {
    int32_t tag;
    const char* oid;
    bool implied;
    int32_t count;
    int32_t status;
  };
  // In these cases -7 means the arcs run out and -401 that an arc is wrong. The length 3 in
  // "3.97.98" is no more than the three arcs present, itself included, and fails one short with
  // -7; the 5 in "5.1.2" exceeds them and gives -401. An octet above 255, a wrong address length
  // or a wrong leading arc is -401 too. A count of 5 with only two arcs is accepted in the implied
  // form. Status -5 marks kinds without an index.
  for (const Case& c : std::vector<Case>{
           {0x04, "3.97.98", false, -1, -7},
           {0x04, "5.1.2", false, -1, -401},
           {0x04, "2.97.256", false, -1, -401},
           {0x04, "97.98", true, 5, 0},
           {0x06, "9.1.2", false, -1, -401},
           {0x40, "5.1.2.3.4", false, -1, -401},
           {0x40, "4.1.2.3", false, -1, -7},
           {0xFF02, "2.6.1.2.3.4.0.1", false, -1, -401},
           {0xFF02, "1.7.1.2.3.4.0.1", false, -1, -401},
           {0xFF03, "1.12.0.0.0.0.0.0.0.0.0.0.0.0", false, -1, -401},
           {0x02, "", false, -1, -7},
           {0x46, "1", false, -1, -5},
           {0x05, "1", false, -1, -5},
       }) {
    IPmsObjectId* o = oid(c.oid);
    IPmsSmiValue* v = pmc_create_value(c.tag, nullptr);
    EXPECT_EQ(v->set_from_index(o, c.implied, c.count), c.status) << c.oid;
    v->destroy();
    o->as_value()->destroy();
  }
}

TEST(ObjectId, ValidityAndElements) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Declared outside the loop because the table keeps only pointers into them. The limit lies at
  // 128 arcs.
  std::string max128, over128;
  for (int i = 0; i < 128; ++i) max128 += i ? ".1" : "1";
  over128 = max128 + ".1";
  for (const Case& c : std::vector<Case>{{"", true},           {"0", true},           {"1.3.6.1.2.1.1.2.0", true},
                                         {"1.3.06.1", false},  {"1..3", false},       {"1.3.", false},
                                         {".1", false},        {"1.a", false},        {"4294967295", true},
                                         {"4294967296", false}, {max128.c_str(), true}, {over128.c_str(), false}}) {
    IPmsSmiValue* v = pmc_create_value(6, nullptr);
    // The status is not looked at here, as the verdict on the text is asked of the value itself
    // with is_valid().
    v->set_from_text(c.text);
    EXPECT_EQ(v->is_valid(), c.valid) << c.text;
    v->destroy();
  }
  // Octets with a NUL in them are no identifier, whatever comes before it.
  for (const std::string& bytes : {std::string("\0" "1.3", 4), std::string("1.3\0", 4), std::string("1\0.3", 4)}) {
    IPmsSmiValue* v = pmc_create_value(6, nullptr);
    // Setting octets succeeds for bytes that are no identifier, so a caller has to ask is_valid()
    // afterwards.
    ASSERT_EQ(v->set_octets(bytes.data(), uint32_t(bytes.size())), 0);
    EXPECT_FALSE(v->is_valid()) << bytes.size();
    v->destroy();
  }
  IPmsObjectId* o = oid("1.3.6.1");
  int32_t st = 0;
  // Positions count from 0, so 3 is the last of four arcs. One past it gives -7, while an empty
  // identifier gives -8.
  EXPECT_EQ(o->as_value()->element_at(3, &st), 1u);
  o->as_value()->element_at(4, &st);
  EXPECT_EQ(st, -7);
  IPmsObjectId* empty = oid("");
  empty->as_value()->element_at(0, &st);
  EXPECT_EQ(st, -8);
  empty->as_value()->destroy();
  o->as_value()->destroy();
}

TEST(ObjectId, CompareInCharacterOrder) {
  IPmsObjectId* o = oid("1.3.6.1.2.1.1.2.0");
  struct Case {
    const char* other;
    int32_t code;
  };
  // Code 1 means the other continues this identifier, and 2 that the other is a leading part of
  // it. Otherwise 3 puts this one before the other and 4 after it, by characters and not by
  // number: against 1.10 the '2' is greater than the '1', hence 4. A leading part must end at a
  // dot, so the ending 00 gives 3 and not 1.
  for (const Case& c : std::vector<Case>{{"1.3.6.1.2.1.1.2.0", 0},
                                         {"1.3.6.1.2.1.1.2.0.5", 1},
                                         {"1.3.6.1.2.1", 2},
                                         {"1.3.6.1.2.1.1.3", 3},
                                         {"1.3.6.1.2.1.1.10", 4},
                                         {"1.3.6.1.2.1.1.2.00", 3},
                                         {"1.3.6.1.2.1.1.2", 2}}) {
    int32_t st = 1;
    EXPECT_EQ(o->compare(c.other, &st), c.code) << c.other;
    EXPECT_EQ(st, 0);
  }
  o->as_value()->destroy();
  IPmsObjectId* a = oid("1.3.6.1.10");
  int32_t st = 0;
  // By number 10 would follow 9, but '1' sorts before '9'. Code that needs the order of a MIB walk
  // cannot use this comparison.
  EXPECT_EQ(a->compare("1.3.6.1.9", &st), 3);
  a->as_value()->destroy();
}

TEST(ObjectId, EditingOperations) {
  IPmsObjectId* o = oid("1.3.6.1.2.1");
  EXPECT_EQ(o->strip_prefix("1.3.6"), 0);
  EXPECT_STREQ(o->text(), "1.2.1");
  // A prefix that does not match is refused, and the append below shows the text unchanged.
  EXPECT_EQ(o->strip_prefix("1.3"), -2);
  EXPECT_EQ(o->append_subid(4294967295u), 0);
  EXPECT_STREQ(o->text(), "1.2.1.4294967295");
  EXPECT_EQ(o->as_value()->count(), 4);
  // Takes a position from 0 and a number of arcs: 2.1 goes out of the middle. A number of -1, as
  // below, erases to the end.
  EXPECT_EQ(o->erase(1, 2), 0);
  EXPECT_STREQ(o->text(), "1.4294967295");
  EXPECT_EQ(o->erase(1, -1), 0);
  EXPECT_STREQ(o->text(), "1");
  EXPECT_EQ(o->erase(3, 1), -2);
  EXPECT_EQ(o->append_text(""), 0);
  // Goes on after the 1 still there, so the first two arcs are that 1 and the leading 1 of the
  // address index.
  EXPECT_EQ(o->append_index_from_text("10.0.0.5/161", 0xFF02, false), 0);
  EXPECT_STREQ(o->text(), "1.1.6.10.0.0.5.0.161");
  int32_t st = 0;
  EXPECT_EQ(o->pop_front_number(&st), 1u);
  // Takes exactly the arcs of the index, its leading 1 and length 6 included, and leaves the
  // identifier empty.
  IPmsSmiValue* udp = o->pop_front_value(0xFF02, false, -1, &st);
  ASSERT_NE(udp, nullptr);
  EXPECT_EQ(text_of(udp), "10.0.0.5/161");
  EXPECT_STREQ(o->text(), "");
  udp->destroy();

  o->set_text("3.97.98.99.7");
  // Reads the value without removing its arcs, unlike the pop calls. The length 3 ends it before
  // the 7.
  IPmsSmiValue* s = o->front_value(4, false, &st);
  EXPECT_EQ(text_of(s), "abc");
  EXPECT_STREQ(o->text(), "3.97.98.99.7");
  s->destroy();
  IPmsObjectId* head = o->pop_front_as_oid(2, &st);
  EXPECT_STREQ(head->text(), "3.97");
  EXPECT_STREQ(o->text(), "98.99.7");
  // Only three arcs are left. The failed pop must remove none of them, since the next one still
  // finds 98.99.
  EXPECT_EQ(o->pop_front_as_oid(4, &st), nullptr);
  EXPECT_EQ(st, -7);
  head->as_value()->destroy();
  // Without a length in the arcs, the count of 2 decides where the string ends and keeps the 7 out
  // of it.
  IPmsSmiValue* implied = o->pop_front_value(4, true, 2, &st);
  EXPECT_EQ(text_of(implied), "bc");
  EXPECT_STREQ(o->text(), "7");
  implied->destroy();
  o->as_value()->destroy();
}

TEST(ObjectId, IndexOfItselfAndLimits) {
  IPmsObjectId* o = oid("1.3");
  // Source and target are the same object, so the arcs and their number must be taken before the
  // text grows: 1.3 gains 2.1.3, not an index of something half written.
  ASSERT_EQ(o->append_index(o->as_value(), false), 0);
  EXPECT_STREQ(o->text(), "1.3.2.1.3");
  EXPECT_EQ(o->as_value()->count(), 5);
  o->as_value()->destroy();
  int32_t st = 0;
  // An arc has 32 bits, and 4294967296 is the first number beyond them.
  EXPECT_EQ(pmc_create_object_id_from_text("1.4294967296", &st), nullptr);
  EXPECT_EQ(st, -2);
}
