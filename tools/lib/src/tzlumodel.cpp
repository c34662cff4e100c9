/*
 * Loads the model-data library and answers questions about its families and entries. The
 * constructor also adds the models found in the engine's INF list, numbered behind the built-in
 * families. A lookup by name returns a family number and keeps the matching entry, while
 * SetModelNo chooses the family; the getters need both and return -1 otherwise. Copies share one
 * loaded library, which lives until the last copy and the last kept entry are gone.
 */
#include "lu/tzlumodel.h"

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winmodule.h"
#include "wide.h"

// The loaded model-data library and its interface, released by the last
// catalogue object that shares them.
struct CTzLuModel::Library {
  HMODULE module = nullptr;
  ITzLuINIData* data = nullptr;
  // Terminate must run before FreeLibrary, because the code it calls lies in that module.
  ~Library() {
    if (data) data->Terminate();
    if (module) FreeLibrary(module);
  }
};

namespace {

// The entry is released while the library that made it is still loaded.
template <typename Library>
std::shared_ptr<ITzLuModelEntry> keep(ITzLuModelEntry* e, std::shared_ptr<Library> library) {
  // The deleter holds its own share of the library, so an entry that outlives its catalogue object
  // still finds the code for Release loaded.
  return std::shared_ptr<ITzLuModelEntry>(e, [library](ITzLuModelEntry* p) {
    if (p) p->Release();
  });
}

// One list for all catalogue objects; every GetSupportModelList call empties and refills it.
CStringList& support_list() {
  static CStringList list;
  return list;
}

}  // namespace

CTzLuModel::CTzLuModel() {
  HMODULE module = LoadLibraryW(u"LuSUTINI.dll");
  // On failure library_ stays empty, GetSUTINIData returns null and the lookups answer with their
  // error codes.
  if (!module) return;
  auto create = reinterpret_cast<PFN_CreateSUTINIData>(GetProcAddress(module, "CreateSUTINIData"));
  ITzLuINIData* data = nullptr;
  if (!create || !create(&data) || !data) {
    // No Library object owns the module yet, so it has to be freed by hand here.
    FreeLibrary(module);
    return;
  }
  library_ = std::make_shared<Library>();
  library_->module = module;
  library_->data = data;
  data->Initialize(0);
  const int64_t count = data->GetFamilyCount();
  CTzLuInst engine;
  CStringList infs;
  engine.GetDrvInfList(infs);
  // Numbered on from the catalogue's own families, so that every lookup
  // over 0 to the count less one reaches them.
  int next = static_cast<int>(count);
  for (const auto& inf : infs) {
    CStringList names;
    int type = 0;
    // An INF that yields no names or no type is skipped before next moves on, so the numbers have
    // no gaps: with 40 families the first accepted INF is 40 and the next accepted one 41.
    if (!engine.GetModelNameListFromINF(inf.c_str(), names) || !engine.GetDriverType(inf.c_str(), &type)) continue;
    // These point into the strings of names, which therefore must stay unchanged until
    // AddInfModels returns.
    std::vector<const WCHAR*> pointers;
    for (const auto& name : names) pointers.push_back(name.c_str());
    data->AddInfModels(inf.c_str(), type, pointers.data(), static_cast<int>(pointers.size()), next++);
  }
}

CTzLuModel::~CTzLuModel() = default;
CTzLuModel::CTzLuModel(const CTzLuModel&) = default;
CTzLuModel& CTzLuModel::operator=(const CTzLuModel&) = default;

ITzLuINIData* CTzLuModel::GetSUTINIData() { return library_ ? library_->data : nullptr; }

void CTzLuModel::SetResHandle(HMODULE module, WORD language) {
  resource_ = module;
  language_ = language;
}

// Takes 0 up to the count less one. Anything else, or a missing catalogue, returns -6 and leaves
// the earlier choice in place.
int CTzLuModel::SetModelNo(int family) {
  ITzLuINIData* data = GetSUTINIData();
  if (family < 0 || !data || family >= data->GetFamilyCount()) return -6;
  family_ = family;
  return 0;
}

int CTzLuModel::GetModelNo(int* out) {
  if (family_ == -1) return -1;
  *out = family_;
  return 0;
}

// The member pointer picks which text of an entry is compared. Families are searched in rising
// order and the first match wins, so a name found in two families gives the lower number. Without
// a match the result is -4, and out and the kept entry are untouched.
int CTzLuModel::FindBy(const WCHAR* ITzLuModelEntry::*field, const WCHAR* name, int* out) {
  ITzLuINIData* data = GetSUTINIData();
  if (!data || !name) return -4;
  const int64_t count = data->GetFamilyCount();
  for (int f = 0; f < count; ++f) {
    ITzLuModelFamily* family = data->GetFamily(f);
    if (!family) continue;
    const int64_t entries = family->GetEntryCount();
    for (int64_t i = 0; i < entries; ++i) {
      ITzLuModelEntry* e = family->GetEntry(i);
      if (!e) continue;
      const WCHAR* text = e->*field;
      if (text && lu::same_nocase(lu::view(text), lu::view(name))) {
        // Only the family is released here. The entry's reference passes to entry_, whose
        // assignment gives up the entry kept before.
        family->Release();
        *out = f;
        entry_ = keep(e, library_);
        return 0;
      }
      e->Release();
    }
    family->Release();
  }
  return -4;
}

int CTzLuModel::GetModelNoByInfModel(const WCHAR* name, int* out) { return FindBy(&ITzLuModelEntry::InfModel, name, out); }
int CTzLuModel::GetModelNoByParam(const WCHAR* name, int* out) { return FindBy(&ITzLuModelEntry::Param, name, out); }
int CTzLuModel::GetModelNoByDispModel(const WCHAR* name, int* out) {
  return FindBy(&ITzLuModelEntry::DispModel, name, out);
}

// The list pointer is set even on failure, then to an empty list. Its contents last only until the
// next call on any catalogue object. A missing family and one without INF names both return -13.
int CTzLuModel::GetSupportModelList(int family, CStringList** out) {
  CStringList& list = support_list();
  list.RemoveAll();
  *out = &list;
  ITzLuINIData* data = GetSUTINIData();
  ITzLuModelFamily* f = data ? data->GetFamily(family) : nullptr;
  if (!f) return -13;
  const int64_t entries = f->GetEntryCount();
  for (int64_t i = 0; i < entries; ++i) {
    ITzLuModelEntry* e = f->GetEntry(i);
    if (!e) continue;
    if (e->InfModel) list.AddTail(lu::view(e->InfModel));
    e->Release();
  }
  f->Release();
  return list.IsEmpty() ? -13 : 0;
}

// A found entry alone is not enough: until a family is chosen this returns null, and the getters
// report -1.
ITzLuModelEntry* CTzLuModel::Entry() const { return family_ == -1 ? nullptr : entry_.get(); }

// Each getter leaves out untouched when it returns -1. The text getters hand out the entry's own
// pointer, good only while that entry is held.
#define LU_ENTRY_GETTER(name, expr, type)  \
  int CTzLuModel::name(type out) {         \
    ITzLuModelEntry* e = Entry();          \
    if (!e) return -1;                     \
    *out = e->expr;                        \
    return 0;                              \
  }
LU_ENTRY_GETTER(GetDrvKind, DrvKind, int*)
LU_ENTRY_GETTER(GetDrvType, DrvType, int*)
LU_ENTRY_GETTER(GetComboNum, ComboNum, int*)
LU_ENTRY_GETTER(GetCheckNum, CheckNum, int*)
LU_ENTRY_GETTER(GetDeviceDLL, DeviceDLL, const WCHAR**)
LU_ENTRY_GETTER(GetSysObjectID, SysObjectID, const WCHAR**)
LU_ENTRY_GETTER(GetDispModel, DispModel, const WCHAR**)
LU_ENTRY_GETTER(GetInfModel, InfModel, const WCHAR**)
#undef LU_ENTRY_GETTER

int CTzLuModel::GetFormName(WCHAR* out) {
  ITzLuModelEntry* e = Entry();
  if (!e) return -1;
  lu::copy(out, e->FormName ? lu::view(e->FormName) : u"");
  return 0;
}

int CTzLuModel::GetModelForVersion(const WCHAR** out) {
  if (!Entry()) return -1;
  *out = u"";
  return 0;
}

// The index is a position in the entry's list, while the text table is indexed by the id found
// there: position 0 with id 3 takes the fourth text. A bad position returns -7.
int CTzLuModel::GetComboInfo(int index, int* comboId, const WCHAR** label) {
  ITzLuModelEntry* e = Entry();
  if (!e) return -1;
  if (index < 0 || index >= e->ComboNum || !e->ComboInfos) return -7;
  *comboId = e->ComboInfos[index].ComboId;
  *label = TzLu_GetResString(resource_, language_, static_cast<UINT>(e->ComboTextIds[*comboId]));
  return 0;
}

// The help table goes by id as well, not by position.
int CTzLuModel::GetComboHelpID(int index, int* out) {
  ITzLuModelEntry* e = Entry();
  if (!e) return -1;
  if (index < 0 || index >= e->ComboNum || !e->ComboInfos) return -7;
  *out = e->ComboHelpIds[e->ComboInfos[index].ComboId];
  return 0;
}

int CTzLuModel::GetCheckInfo(int index, int* checkId, const WCHAR** label) {
  ITzLuModelEntry* e = Entry();
  if (!e) return -1;
  if (index < 0 || index >= e->CheckNum || !e->CheckInfos) return -7;
  *checkId = e->CheckInfos[index].CheckId;
  *label = TzLu_GetResString(resource_, language_, static_cast<UINT>(e->CheckTextIds[*checkId]));
  return 0;
}

int CTzLuModel::GetCheckHelpID(int index, DWORD* out) {
  ITzLuModelEntry* e = Entry();
  if (!e) return -1;
  if (index < 0 || index >= e->CheckNum || !e->CheckInfos) return -7;
  *out = static_cast<DWORD>(e->CheckHelpIds[e->CheckInfos[index].CheckId]);
  return 0;
}

// This catalogue's selection and relation tables have no rows.
int CTzLuModel::NoRows(int) const { return Entry() ? -6 : -1; }

int CTzLuModel::GetComboItemNum(int combo, int*) { return NoRows(combo); }
int CTzLuModel::GetComboItemInfo(int combo, int, int*, const WCHAR**) { return NoRows(combo); }
int CTzLuModel::GetDefaultComboItem(int combo, int*) { return NoRows(combo); }
// The missing entry is reported first, then -8 for an item of -1, and -6 for any other item.
int CTzLuModel::SelectComboItem(int combo, int item) {
  if (!Entry()) return -1;
  return item == -1 ? -8 : -6;
}
int CTzLuModel::GetDefaultCheck(int check, int*) { return NoRows(check); }
// A state other than 0 or 1 gives -8; a proper state still gives -6, as there are no rows.
int CTzLuModel::SetCheck(int check, int state) {
  if (!Entry()) return -1;
  return state != 0 && state != 1 ? -8 : -6;
}
int CTzLuModel::GetConstraintCheckNum(int check, int*) { return NoRows(check); }
int CTzLuModel::GetConstraintCheck(int check, int, int*) { return NoRows(check); }
int CTzLuModel::GetFollowCheckNum(int check, int*) { return NoRows(check); }
int CTzLuModel::GetFollowCheck(int check, int, int*) { return NoRows(check); }
int CTzLuModel::GetSynchroCheckNum(int check, int*) { return NoRows(check); }
int CTzLuModel::GetSynchroCheck(int check, int, int*) { return NoRows(check); }
int CTzLuModel::GetRadioCheck(int check, int*) { return NoRows(check); }
