// The option readers' arithmetic, index rule and key answers without a device.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "vdm/CVDMGenericOption.h"

namespace {
// Opens the protected parts that need no device.
class Reader : public CVDMGenericOption {
 public:
  using CVDMDevCommOption::finisher_device_of;
  void set_type(VDMAccessDeviceType type) { access_device_type_ = type; }
  void add_device(int32_t index, int32_t status) {
    devices_[device_count_].index = index;
    devices_[device_count_].status = status;
    ++device_count_;
  }
  void set_finisher(int n) { finisher_[n] = true; }
  void set_booklet(bool stapler, bool unit) {
    available_booklet_stapler_ = stapler;
    available_booklet_unit_ = unit;
  }
};
}  // namespace

TEST(VdmArithmetic, MediumSizeAndDirection) {
  struct Case {
    int32_t unit, feed, cross, size, direction;
  } cases[] = {
      {4, 297000, 210000, 25, 3},     {4, 212000, 296000, 25, 2},   {3, 297000, 210000, 10000, 1},
      {4, -1, 210000, 10000, 1},      {4, 241300, 104800, 10017, 3}, {4, INT32_MAX, INT32_MAX, 10000, 1},
      {4, INT32_MAX, 0, 10000, 1},    {4, 0, 0, 10000, 1},
  };
  for (const Case& c : cases) {
    int32_t size = 10000, direction = 1;
    CVDMDevCommOption::MediaDimensionToMediumSize(c.unit, c.feed, c.cross, &size, &direction);
    EXPECT_EQ(size, c.size) << c.feed << " " << c.cross;
    EXPECT_EQ(direction, c.direction) << c.feed << " " << c.cross;
  }
}

TEST(VdmArithmetic, MediumLevel) {
  struct Case {
    int32_t unit, maximum, current, sheets, percent;
  } cases[] = {
      {8, 250, 125, 250, 50},        {8, 250, -3, 250, -1}, {8, 0, 10, 0, -1}, {7, 250, 125, -1, -1},
      {8, 1, INT32_MAX, 1, -1},      // beyond 32 bits
      {8, INT32_MAX, INT32_MAX, INT32_MAX, 100},
  };
  for (const Case& c : cases) {
    int32_t sheets = -1, percent = -1;
    CVDMDevCommOption::ConvertMediumLevel(c.unit, c.maximum, c.current, &sheets, &percent);
    EXPECT_EQ(sheets, c.sheets) << c.maximum << " " << c.current;
    EXPECT_EQ(percent, c.percent) << c.maximum << " " << c.current;
  }
}

TEST(VdmArithmetic, FinisherIndexRule) {
  struct Case {
    const char* oid;
    int device;
  } cases[] = {
      {"1.3.6.1.2.1.43.30.1.1.9.1.2", 2}, {"1.3.6.1.2.1.43.30.1.1.9.1.20", 20}, {"1.3.6.1.2.1.43.30.1.1.9.1.21", 0},
      {"1.3.6.1.2.1.43.30.1.1.9.1.", 0},  {"1.3.6.1.2.1.43.30.1.1.9.1", 0},     {"1.3.6.1.2.1.43.30.1.1.9", 0},
      {"1.3.6.1.2.1.43.30.1.1.9.1.02", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Reader::finisher_device_of(c.oid), c.device) << c.oid;
}

TEST(VdmKeys, AnswersBeforeAnyRefresh) {
  Reader r;
  r.set_type(0);
  int32_t n = -1;
  const char* text = "unchanged";
  bool flag = true;
  uint32_t u = 7;
  EXPECT_EQ(r.get_option("MonochromeFreemodeSetting", &n, 0), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(r.get_option("SysDescr", &text, 0), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(r.get_option("FAXUNIT", &flag, 0), -5);
  EXPECT_EQ(r.get_option("FAXUnit", &u, 0), -5);
  EXPECT_EQ(r.get_option(nullptr, &n, 0), -2);
  EXPECT_EQ(r.get_option(nullptr, &u, 0), -2);
  text = "unchanged";
  EXPECT_EQ(r.get_option("InputTrayName", &text, 0), -11);
  EXPECT_STREQ(text, "unchanged");
  n = 5;
  EXPECT_EQ(r.get_option("InputTrayType", &n, -1), -11);
  EXPECT_EQ(n, 5);
}

TEST(VdmKeys, DerivedAnswersFromDevicesAndFinishers) {
  Reader r;
  r.set_type(0);
  r.add_device(168, 2);
  r.add_device(184, 2);
  r.add_device(141, 2);
  r.set_finisher(15);
  bool flag = true;
  int32_t n = 0;
  EXPECT_EQ(r.get_option("OutTrayCenter2", &flag, 0), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(r.get_option("Finisher", &flag, 0), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(r.get_option("FinisherType", &n, 0), 0);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(r.get_option("FAXSIPStatus", &n, 0), 0);
  EXPECT_EQ(n, 2);
  bool icp = false, gbc = false;
  EXPECT_EQ(r.get_option("OutTrayICP", &icp, 0), 0);
  EXPECT_EQ(r.get_option("GBCPuncher", &gbc, 0), 0);
  EXPECT_TRUE(icp && gbc);
}

TEST(VdmKeys, NewerLayoutNarrowsTheKeys) {
  for (VDMAccessDeviceType type : {1, -1}) {
    Reader r;
    r.set_type(type);
    int32_t n = 0;
    const char* text = nullptr;
    bool flag = false;
    EXPECT_EQ(r.get_option("Scanner", &flag, 0), -5);
    EXPECT_EQ(r.get_option("NumberOfInputTray", &n, 0), -5);
    EXPECT_EQ(r.get_option("PrinterRomVersion", &text, 0), -5);
    EXPECT_EQ(r.get_option("InputTrayName", &text, 0), -5);
    EXPECT_EQ(r.get_option("SysName", &text, 0), 0);
    r.set_booklet(true, false);
    EXPECT_EQ(r.get_option("AvailableBooklet", &flag, 0), 0);
    EXPECT_FALSE(flag);
    r.set_booklet(true, true);
    EXPECT_EQ(r.get_option("AvailableBooklet", &flag, 0), 0);
    EXPECT_TRUE(flag);
  }
}
