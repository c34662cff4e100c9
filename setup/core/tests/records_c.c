/* The records header compiled as C: its layout asserts hold there too. */
#include "printer_records.h"

unsigned setupcore_test_physical_size(void) { return (unsigned)sizeof(PhysicalPrinterInfo); }
unsigned setupcore_test_logical_size(void) { return (unsigned)sizeof(LogicalPrinterInfo); }
unsigned setupcore_test_community_offset(void) { return (unsigned)offsetof(PhysicalPrinterInfo, szCommunityName); }
