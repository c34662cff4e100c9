// The catalogue of supported models the tools see: the model-data library's
// families, the driver INFs of the program's folders added as further
// families, and lookups by INF name, parameter or display name. Results are
// 0 or a negative code: -1 no model selected, -4 no family holds the name,
// -6 a number out of range or no such option, -7 an index out of range, -8 a
// value not allowed, -13 the family lists no models.
#pragma once
#include <memory>
#include <vector>

#include "lu/ludll.h"
#include "lu/stringlist.h"
#include "lu/sutini.h"

class LU_API CTzLuModel {
 public:
  CTzLuModel();
  virtual ~CTzLuModel();
  // Copies share the library, its interface and the current entry; the last
  // copy to go releases them, once.
  CTzLuModel(const CTzLuModel&);
  CTzLuModel& operator=(const CTzLuModel&);

  virtual ITzLuINIData* GetSUTINIData();
  void SetResHandle(HMODULE module, WORD language);

  int SetModelNo(int family);
  int GetModelNo(int* out);
  int GetModelNoByInfModel(const WCHAR* name, int* out);
  int GetModelNoByParam(const WCHAR* name, int* out);
  int GetModelNoByDispModel(const WCHAR* name, int* out);
  // The InfModel of each entry of the family, in a list all objects share.
  int GetSupportModelList(int family, CStringList** out);

  int GetDrvKind(int* out);
  int GetDrvType(int* out);
  int GetComboNum(int* out);
  int GetCheckNum(int* out);
  int GetDeviceDLL(const WCHAR** out);
  int GetSysObjectID(const WCHAR** out);
  int GetDispModel(const WCHAR** out);
  int GetInfModel(const WCHAR** out);
  // `out` holds TZLU_MAX_PATH characters.
  int GetFormName(WCHAR* out);
  int GetModelForVersion(const WCHAR** out);

  int GetComboInfo(int index, int* comboId, const WCHAR** label);
  int GetComboHelpID(int index, int* out);
  int GetCheckInfo(int index, int* checkId, const WCHAR** label);
  int GetCheckHelpID(int index, DWORD* out);
  int GetComboItemNum(int combo, int* out);
  int GetComboItemInfo(int combo, int item, int* itemId, const WCHAR** label);
  int GetDefaultComboItem(int combo, int* out);
  int SelectComboItem(int combo, int item);
  int GetDefaultCheck(int check, int* out);
  int SetCheck(int check, int state);
  int GetConstraintCheckNum(int check, int* out);
  int GetConstraintCheck(int check, int index, int* out);
  int GetFollowCheckNum(int check, int* out);
  int GetFollowCheck(int check, int index, int* out);
  int GetSynchroCheckNum(int check, int* out);
  int GetSynchroCheck(int check, int index, int* out);
  int GetRadioCheck(int check, int* out);

 private:
  struct Library;
  int FindBy(const WCHAR* ITzLuModelEntry::*field, const WCHAR* name, int* out);
  ITzLuModelEntry* Entry() const;
  int NoRows(int number) const;

  int32_t family_ = -1;
  std::vector<int32_t> combos_;
  std::vector<int32_t> checks_;
  std::shared_ptr<Library> library_;  // before the entry, which keeps it too
  std::shared_ptr<ITzLuModelEntry> entry_;
  HMODULE resource_ = nullptr;
  WORD language_ = 0;
};
