/* The printer management library's C interface (pelmgmt.so, loaded by name as
   "pelmgmt.dll"). LONG and ULONG are 32 bits wide on every platform. */
#ifndef PELMGMT_PELMGMT_H
#define PELMGMT_PELMGMT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque session pointer. VDMInit creates it, VDMUnInit deletes it, and the other functions
   that take a handle cast it back without checking its type, so pass only a value that VDMInit
   stored. */
typedef void* VDMHANDLE;

/* SNMPv3 credentials; an empty text or an unknown code keeps the built-in user's. */
typedef struct VDMUSMData {
  /* Callers pass this struct by value or as an array, so its field order and sizes are part of the
     binary interface. */
  char security_name[64];
  int32_t security_level; /* 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv */
  int32_t auth_protocol;  /* 1 MD5, 2 SHA */
  int32_t priv_protocol;  /* 1 DES, 2 AES */
  char auth_pass_phrase[64];
  char priv_pass_phrase[64];
  char context_name[512];
} VDMUSMData;

/* One row of prtInputTable. */
typedef struct VDMINPUTTRAYINFO {
  int32_t type;
  /* In prtInputTable this is the unit of the four feed and cross-feed sizes that follow. */
  int32_t dim_unit;
  int32_t dim_feed_declared;
  int32_t dim_xfeed_declared;
  int32_t dim_feed_chosen;
  int32_t dim_xfeed_chosen;
  /* In prtInputTable this is the unit of both max_capacity and current_level. */
  int32_t capacity_unit;
  int32_t max_capacity;
  /* prtInputTable uses negative numbers here as codes rather than amounts, so test the sign before
     calculating a fill level. */
  int32_t current_level;
  int32_t status;
  char media_name[64];
  char name[64];
  char media_type[256];
  char media_color[64];
  char media_form_parts[64];
} VDMINPUTTRAYINFO;

/* The same row and the maker's tray column (-1 when unknown). */
typedef struct VDMINPUTTRAYINFOEX {
  VDMINPUTTRAYINFO info;
  int32_t maker_type;
  /* Part of the fixed record size: 552 for info, 4 for maker_type and these 8 make 564. */
  uint8_t reserved[8];
} VDMINPUTTRAYINFOEX;

#ifdef __cplusplus
/* The header is compiled as C and as C++, which spell the compile-time assertion differently. */
#define PELMGMT_STATIC_ASSERT static_assert
#else
#define PELMGMT_STATIC_ASSERT _Static_assert
#endif
/* The checks stop the build when a field change would shift what existing callers read. Here 64 +
   3 * 4 + 64 + 64 + 512 = 716, with no padding. */
PELMGMT_STATIC_ASSERT(sizeof(VDMUSMData) == 716, "VDMUSMData is 716 bytes");
PELMGMT_STATIC_ASSERT(offsetof(VDMUSMData, security_level) == 64, "VDMUSMData layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMUSMData, auth_pass_phrase) == 76, "VDMUSMData layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMUSMData, priv_pass_phrase) == 140, "VDMUSMData layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMUSMData, context_name) == 204, "VDMUSMData layout");
/* Ten 32-bit fields take 40 bytes, then 64 + 64 + 256 + 64 + 64 bytes of text bring the record to
   552. */
PELMGMT_STATIC_ASSERT(sizeof(VDMINPUTTRAYINFO) == 552, "VDMINPUTTRAYINFO is 552 bytes");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFO, media_name) == 40, "VDMINPUTTRAYINFO layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFO, name) == 104, "VDMINPUTTRAYINFO layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFO, media_type) == 168, "VDMINPUTTRAYINFO layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFO, media_color) == 424, "VDMINPUTTRAYINFO layout");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFO, media_form_parts) == 488, "VDMINPUTTRAYINFO layout");
PELMGMT_STATIC_ASSERT(sizeof(VDMINPUTTRAYINFOEX) == 564, "VDMINPUTTRAYINFOEX is 564 bytes");
PELMGMT_STATIC_ASSERT(offsetof(VDMINPUTTRAYINFOEX, maker_type) == 552, "VDMINPUTTRAYINFOEX layout");

/* Protocol codes: 1 UDP/IPv4, 2 IPX, 3 (no reader), 5 UDP/IPv6. Versions: 0 v1, 1 v2c, 2 v3. */
int32_t VDMInit(VDMHANDLE* out);
/* Ends the session; the handle must not be used afterwards. A null handle does nothing. */
void VDMUnInit(VDMHANDLE handle);
/* The fourth argument is passed by some callers and not read. */
int32_t VDMCommandString(VDMHANDLE handle, const char* command, const char* value, void* unused);
/* Never succeeds: a null handle or a zero value is a bad argument, and anything else is not
   supported. */
int32_t VDMCommandInteger(VDMHANDLE handle, const char* command, int32_t value);
int32_t VDMFindDeviceSNMP(VDMHANDLE handle, const char* address, int32_t protocol, uint32_t timeout,
                          uint32_t retries, int* count);
/* As VDMFindDeviceSNMPGeneric with user1 set to 1. */
int32_t VDMFindDeviceSNMPEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                            VDMUSMData credentials, uint32_t timeout, uint32_t retries, int* count);
/* Only whether user1 is zero matters; 7 has the same effect as 1. */
int32_t VDMFindDeviceSNMPGeneric(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                 VDMUSMData credentials, uint32_t timeout, uint32_t retries, int* count,
                                 int user1);
/* Filters are held by the finder of this handle's session, so another handle does not see them. */
int32_t VDMFindAddFilter(VDMHANDLE handle, const char* prefix);
int32_t VDMFindExcludeFilter(VDMHANDLE handle, const char* prefix);
/* Clears only the prefixes from VDMFindAddFilter; the excluded ones have their own call below. */
void VDMFindClearFilter(VDMHANDLE handle);
void VDMFindClearExcludeFilter(VDMHANDLE handle);
void VDMFindResetPosition(VDMHANDLE handle);
/* Each buffer holds 64 bytes. 1 when an entry was copied. */
int16_t VDMGetDeviceNext(VDMHANDLE handle, char* address, char* name, char* reserved, char* object_id);
int32_t VDMInitDevice(VDMHANDLE handle, const char* address, int32_t protocol, uint32_t timeout, uint32_t retries);
int32_t VDMInitDeviceEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                        VDMUSMData credentials, uint32_t timeout, uint32_t retries);
/* Tries the credentials in array order and stops at the first that works. With no candidates it
   makes one attempt with blank credentials. */
int32_t VDMInitDeviceGeneric(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                             const VDMUSMData* candidates, uint32_t count, uint32_t timeout, uint32_t retries);
/* 1 supported, 0 not supported or no device set up, -2 for a null handle. A null or empty
   object_id only asks whether there is a device reader. */
int16_t VDMIsSupportedOID(VDMHANDLE handle, const char* object_id);
int32_t VDMRefreshOptions(VDMHANDLE handle);
/* value is written only when the result is 0. */
int32_t VDMGetOptionValueBoolean(VDMHANDLE handle, const char* key, uint16_t index, int16_t* value);
int32_t VDMGetOptionValueInteger(VDMHANDLE handle, const char* key, uint16_t index, int32_t* value);
int32_t VDMGetOptionValueUInteger(VDMHANDLE handle, const char* key, uint16_t index, uint32_t* value);
/* The buffer holds 256 bytes. */
int32_t VDMGetOptionValueString(VDMHANDLE handle, const char* key, uint16_t index, char* buffer);
/* Needs no handle. Returns 1 or 0, and an unknown protocol code gives 0, not an error. */
int16_t VDMTransportAvailable(int32_t protocol);
int32_t VDMGetNumberOfInputTrayInfo(VDMHANDLE handle, int32_t* count);
int32_t VDMGetNumberOfInputTrayInfoEx(VDMHANDLE handle, int32_t* count);
int32_t VDMGetInputTrayInfo(VDMHANDLE handle, uint32_t index, VDMINPUTTRAYINFO* record);
int32_t VDMGetInputTrayInfoEx(VDMHANDLE handle, uint32_t index, VDMINPUTTRAYINFOEX* record);
/* selector must be 0 or 1; other values are bad arguments. */
int32_t VDMGetCharSet(VDMHANDLE handle, int selector, int32_t* charset);

#ifdef __cplusplus
}
#endif

#endif
