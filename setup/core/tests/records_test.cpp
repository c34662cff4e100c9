// The records as a C program lays them out are the ones the engine copies.
#include <gtest/gtest.h>

#include "printer_records.h"

extern "C" unsigned setupcore_test_physical_size(void);
extern "C" unsigned setupcore_test_logical_size(void);
extern "C" unsigned setupcore_test_community_offset(void);

TEST(PrinterRecords, CAndCppAgreeOnTheLayout) {
  EXPECT_EQ(setupcore_test_physical_size(), sizeof(PhysicalPrinterInfo));
  EXPECT_EQ(setupcore_test_logical_size(), sizeof(LogicalPrinterInfo));
  EXPECT_EQ(setupcore_test_community_offset(), offsetof(PhysicalPrinterInfo, szCommunityName));
  EXPECT_EQ(sizeof(PhysicalPrinterInfo), 2668u);
  EXPECT_EQ(sizeof(LogicalPrinterInfo), 2632u);
}
