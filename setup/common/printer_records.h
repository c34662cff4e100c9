/* The two printer records the discovery plug-in hands to the installer core
 * library. Both libraries copy them byte for byte, so the layout (reserved
 * fields included) is fixed here once: 4-byte alignment, little-endian,
 * UTF-16 texts zero-terminated and zero-filled behind the text. */
#ifndef PELSETUP_PRINTER_RECORDS_H
#define PELSETUP_PRINTER_RECORDS_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define PELSETUP_ASSERT(cond, text) static_assert(cond, text)
#else
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#define PELSETUP_ASSERT(cond, text) _Static_assert(cond, text)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Driver type codes: one bit per page description language. */
enum {
  PELSETUP_DRIVER_PCL = 0x1,
  PELSETUP_DRIVER_PS_COLOR = 0x2,
  PELSETUP_DRIVER_FAX = 0x4,
  PELSETUP_DRIVER_SCAN = 0x8,
  PELSETUP_DRIVER_PCL_V4 = 0x10,
  PELSETUP_DRIVER_PS_MONO = 0x20,
  PELSETUP_DRIVER_ART_EX = 0x40,
  PELSETUP_DRIVER_XPS = 0x80,
  PELSETUP_DRIVER_HB = 0x100,
  PELSETUP_DRIVER_PS_J2 = 0x200,
  PELSETUP_DRIVER_PS_H2 = 0x400,
  PELSETUP_DRIVER_VPDL = 0x800,
  PELSETUP_DRIVER_PS_H3 = 0x1000,
  PELSETUP_DRIVER_TIFF = 0x2000,
  PELSETUP_DRIVER_PS_J5 = 0x4000,
  PELSETUP_DRIVER_UFAX = 0x8000
};

/* One device. */
typedef struct PhysicalPrinterInfo {
  char16_t szDeviceName[260];    /* base printer name; "-IPv6" marks an IPv6 device */
  char16_t szModelName[260];     /* section of the driver INI file */
  uint32_t dwSearchFlags;
  char16_t szPortName[260];      /* for connection type 2 a UNC path */
  uint32_t dwConnectionType;     /* 1 network, 2 shared by another computer, 3 LPT, 4 USB, 5 WSD */
  char16_t szIPv4Address[129];
  char16_t szIPv6Address[129];
  char16_t szDeviceId[18];
  uint32_t dwLinkLocalAddress;   /* network byte order */
  uint32_t bPortExists;
  uint32_t dwReserved;           /* port naming kind */
  uint32_t bManualEntry;         /* option errors count as success */
  uint32_t bValid;
  uint32_t bUseObjectList;
  char16_t szCommunityName[260];
  uint32_t dwSnmpVersion;        /* 0 community-based, 2 SNMPv3 */
} PhysicalPrinterInfo;

/* One printer object to create. */
typedef struct LogicalPrinterInfo {
  char16_t szReserved[260];      /* the driver name, filled by the installer core */
  uint32_t dwDriverType;         /* one PELSETUP_DRIVER_ code */
  char16_t szPrinterName[260];
  uint32_t bShared;
  char16_t szShareName[260];
  uint32_t bDefault;
  uint32_t dwDeviceDataMode;     /* 2 or 3 write the fax items; 3 also the text */
  char16_t szDeviceDataText[520];
  uint32_t dwPhysicalIndex;      /* owning PhysicalPrinterInfo */
  uint32_t bSelected;
  uint32_t bExistingObject;      /* rename an installed printer instead */
  uint32_t dwStatus;             /* cleared when the installer core takes it */
} LogicalPrinterInfo;

PELSETUP_ASSERT(sizeof(PhysicalPrinterInfo) == 2668, "PhysicalPrinterInfo is 2668 bytes");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szModelName) == 520, "szModelName at 520");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, dwSearchFlags) == 1040, "dwSearchFlags at 1040");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szPortName) == 1044, "szPortName at 1044");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, dwConnectionType) == 1564, "dwConnectionType at 1564");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szIPv4Address) == 1568, "szIPv4Address at 1568");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szIPv6Address) == 1826, "szIPv6Address at 1826");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szDeviceId) == 2084, "szDeviceId at 2084");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, dwLinkLocalAddress) == 2120, "dwLinkLocalAddress at 2120");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, bPortExists) == 2124, "bPortExists at 2124");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, dwReserved) == 2128, "dwReserved at 2128");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, bManualEntry) == 2132, "bManualEntry at 2132");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, bValid) == 2136, "bValid at 2136");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, bUseObjectList) == 2140, "bUseObjectList at 2140");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, szCommunityName) == 2144, "szCommunityName at 2144");
PELSETUP_ASSERT(offsetof(PhysicalPrinterInfo, dwSnmpVersion) == 2664, "dwSnmpVersion at 2664");

PELSETUP_ASSERT(sizeof(LogicalPrinterInfo) == 2632, "LogicalPrinterInfo is 2632 bytes");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, dwDriverType) == 520, "dwDriverType at 520");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, szPrinterName) == 524, "szPrinterName at 524");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, bShared) == 1044, "bShared at 1044");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, szShareName) == 1048, "szShareName at 1048");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, bDefault) == 1568, "bDefault at 1568");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, dwDeviceDataMode) == 1572, "dwDeviceDataMode at 1572");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, szDeviceDataText) == 1576, "szDeviceDataText at 1576");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, dwPhysicalIndex) == 2616, "dwPhysicalIndex at 2616");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, bSelected) == 2620, "bSelected at 2620");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, bExistingObject) == 2624, "bExistingObject at 2624");
PELSETUP_ASSERT(offsetof(LogicalPrinterInfo, dwStatus) == 2628, "dwStatus at 2628");

#ifdef __cplusplus
}
#endif

#undef PELSETUP_ASSERT
#endif
