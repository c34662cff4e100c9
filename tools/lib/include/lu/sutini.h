// The model-data library's interfaces (LuSUTINI.so). Abstract classes whose
// slots are in the order callers use them; an entry's data members follow its
// table pointer and are read directly.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct TZLU_FAMILYINFO {
  int32_t Family;
  const WCHAR* VersionUp;  // the version-up command line, at most 259 characters
  const WCHAR* Name1;
  const WCHAR* Name2;
};

struct TZLU_COMBOINFO {
  int32_t ComboId;
  int32_t DefaultItem;
  int32_t ItemNum;
  const int32_t* ItemIds;
  const int32_t* ItemTextIds;
};

struct TZLU_CHECKINFO {
  int32_t CheckId;
  int32_t DefaultState;
};

class ITzLuModelEntry {
 public:
  virtual void Release() = 0;

  int32_t DrvKind = 0;
  int32_t DrvType = 0;
  int32_t ComboNum = 0;
  const int32_t* ComboTextIds = nullptr;
  const int32_t* ComboHelpIds = nullptr;
  const TZLU_COMBOINFO* ComboInfos = nullptr;
  int32_t CheckNum = 0;
  const int32_t* CheckTextIds = nullptr;
  const int32_t* CheckHelpIds = nullptr;
  const TZLU_CHECKINFO* CheckInfos = nullptr;
  const void* ConstraintRows = nullptr;
  const void* FollowRows = nullptr;
  const void* SynchroRows = nullptr;
  const WCHAR* DeviceDLL = nullptr;
  const WCHAR* SysObjectID = nullptr;
  const WCHAR* Param = nullptr;
  const WCHAR* DispModel = nullptr;
  const WCHAR* InfModel = nullptr;
  const WCHAR* FormName = nullptr;

 protected:
  ~ITzLuModelEntry() = default;
};

class ITzLuModelFamily {
 public:
  virtual int GetFamilyInfo(TZLU_FAMILYINFO* info) = 0;
  // Five driver versions, indexed by OS kind 0 to 4.
  virtual int GetOsVersions(const WCHAR* versions[5]) = 0;
  virtual int IsQrl2() = 0;
  virtual int IsiVqr() = 0;
  virtual int IsTIFF() = 0;
  virtual int IsZelfax() = 0;
  virtual int IsVPDL() = 0;
  virtual int IsQwProduct() = 0;
  virtual int IsQKV() = 0;
  virtual int GetUserPaperForm() = 0;
  virtual int64_t GetEntryCount() = 0;
  virtual ITzLuModelEntry* GetEntry(int64_t index) = 0;
  virtual void Release() = 0;

 protected:
  ~ITzLuModelFamily() = default;
};

class ITzLuINIData {
 public:
  virtual int Initialize(int reserved) = 0;
  // Registers an INF of the program folder as family `family`.
  virtual int AddInfModels(const WCHAR* infPath, int driverType, const WCHAR* const* models, int count,
                           int family) = 0;
  // 0: the model file was not read.
  virtual int64_t GetFamilyCount() = 0;
  virtual int GetSpecialFamily() = 0;
  virtual ITzLuModelFamily* GetFamily(int family) = 0;
  virtual void Terminate() = 0;

 protected:
  ~ITzLuINIData() = default;
};

// The library's one export: nonzero with the interface in *out.
typedef int (*PFN_CreateSUTINIData)(ITzLuINIData** out);
