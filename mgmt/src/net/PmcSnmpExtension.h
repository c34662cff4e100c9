// Records of the in-process SNMP extension-agent interface (the MIB-II agent
// the local tables can be read from). Arrays and octet streams handed across
// are allocated with calloc and released with free on both sides.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct PmcAsnOid {
  UINT idLength;
  UINT* ids;
};

struct PmcAsnOctets {
  BYTE* stream;
  UINT length;
  BOOL dynamic;
};

struct PmcAsnAny {
  BYTE asnType;
  union {
    int32_t number;
    uint32_t unsigned32;
    PmcAsnOctets string;
    PmcAsnOid object;
  } asnValue;
};

struct PmcSnmpVarBind {
  PmcAsnOid name;
  PmcAsnAny value;
};

struct PmcSnmpVarBindList {
  PmcSnmpVarBind* list;
  UINT len;
};

namespace pmc_asn {
constexpr BYTE kInteger = 0x02;
constexpr BYTE kOctetString = 0x04;
constexpr BYTE kNull = 0x05;
constexpr BYTE kObjectId = 0x06;
constexpr BYTE kSequence = 0x30;
constexpr BYTE kIpAddress = 0x40;
constexpr BYTE kCounter32 = 0x41;
constexpr BYTE kGauge32 = 0x42;
constexpr BYTE kTimeTicks = 0x43;
constexpr BYTE kOpaque = 0x44;
constexpr BYTE kGetNext = 0xA1;
}  // namespace pmc_asn

typedef BOOL (*PFN_SnmpExtensionInit)(DWORD time_zero, HANDLE* trap_event, PmcAsnOid* view);
typedef BOOL (*PFN_SnmpExtensionInitEx)(PmcAsnOid* view);
typedef BOOL (*PFN_SnmpExtensionQuery)(BYTE request, PmcSnmpVarBindList* list, int32_t* error_status,
                                       int32_t* error_index);
typedef BOOL (*PFN_SnmpExtensionTrap)(PmcAsnOid* enterprise, int32_t* generic, int32_t* specific,
                                      uint32_t* time_stamp, PmcSnmpVarBindList* list);
