/* Loads pelmgmt.so with dlopen and runs the callers' sequences, printing
   what they read:
     pelmgmt_harness LIBRARY installer ADDRESS KEY...
       set-up with v1, refresh, then each key asked as string, then integer,
       boolean and unsigned while the answer is -5: "KEY=VALUE" or "KEY!STATUS".
     pelmgmt_harness LIBRARY plugin SEARCH-ADDRESS PROTOCOL
       search, then per device: set-up with the caller's records, refresh,
       "ADDRESS|NAME|OBJECTID|CardifExtPDIInfo3|SysDescr". */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pelmgmt/pelmgmt.h"

#define BIND(name) \
  __typeof__(&name) p_##name = (__typeof__(&name))dlsym(lib, #name); \
  if (!p_##name) { fprintf(stderr, "missing %s\n", #name); return 2; }

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: pelmgmt_harness LIBRARY installer|plugin ...\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 2;
  }
  BIND(VDMInit) BIND(VDMUnInit) BIND(VDMCommandString) BIND(VDMInitDevice) BIND(VDMRefreshOptions)
  BIND(VDMGetOptionValueString) BIND(VDMGetOptionValueInteger) BIND(VDMGetOptionValueBoolean)
  BIND(VDMGetOptionValueUInteger) BIND(VDMFindDeviceSNMP) BIND(VDMGetDeviceNext) BIND(VDMInitDeviceGeneric)
  VDMHANDLE h = NULL;
  if (p_VDMInit(&h) != 0) return 3;
  int rc = 0;
  if (strcmp(argv[2], "installer") == 0) {
    uint32_t size = 256;
    long status = p_VDMCommandString(h, "CmdSetCommunityGetOption", "walnut", &size);
    if (status == 0) status = p_VDMInitDevice(h, argv[3], 1, 2000, 1);
    if (status == 0) status = p_VDMRefreshOptions(h);
    printf("setup=%ld\n", status);
    for (int i = 4; i < argc && status == 0; ++i) {
      const char* key = argv[i];
      char text[260];
      int32_t number = 0;
      int16_t flag = 0;
      uint32_t unsigned_number = 0;
      int32_t st = p_VDMGetOptionValueString(h, key, 0, text);
      if (st == 0) { printf("%s=%s\n", key, text); continue; }
      if (st == -5 && (st = p_VDMGetOptionValueInteger(h, key, 0, &number)) == 0) {
        printf("%s=%d\n", key, number);
        continue;
      }
      if (st == -5 && (st = p_VDMGetOptionValueBoolean(h, key, 0, &flag)) == 0) {
        printf("%s=%d\n", key, flag);
        continue;
      }
      if (st == -5 && (st = p_VDMGetOptionValueUInteger(h, key, 0, &unsigned_number)) == 0) {
        printf("%s=%u\n", key, unsigned_number);
        continue;
      }
      printf("%s!%d\n", key, st);
    }
  } else {
    int count = 0;
    long status = p_VDMFindDeviceSNMP(h, argv[3], atoi(argv[4]), 3000, 0, &count);
    printf("search=%ld count=%d\n", status, count);
    char address[64], name[64], reserved[64], object_id[64];
    /* The plug-in's records: a user with the built-in pass phrases, then none. */
    VDMUSMData records[2];
    memset(records, 0, sizeof records);
    records[0].security_level = 2;
    records[0].auth_protocol = 1;
    records[0].priv_protocol = 1;
    /* The plug-in sets up every device only after the search is read out. */
    char found[64][3][64];
    int n = 0;
    while (n < 64 && p_VDMGetDeviceNext(h, address, name, reserved, object_id) == 1) {
      if (reserved[0] != 0) rc = 4;
      strcpy(found[n][0], address);
      strcpy(found[n][1], name);
      strcpy(found[n][2], object_id);
      ++n;
    }
    for (int i = 0; i < n; ++i) {
      int32_t cardif = -1;
      char descr[260] = "";
      int32_t st = p_VDMInitDeviceGeneric(h, found[i][0], atoi(argv[4]), 0, records, 2, 2000, 1);
      if (st == 0) st = p_VDMRefreshOptions(h);
      if (st == 0) st = p_VDMGetOptionValueInteger(h, "CardifExtPDIInfo3", 0, &cardif);
      if (st == 0) st = p_VDMGetOptionValueString(h, "SysDescr", 0, descr);
      printf("%s|%s|%s|%d|%s|%d\n", found[i][0], found[i][1], found[i][2], cardif, descr, st);
    }
  }
  p_VDMUnInit(h);
  /* Like its callers, the harness keeps the library loaded until it exits. */
  fflush(stdout);
  return rc;
}
