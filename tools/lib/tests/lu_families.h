// A stand-in model catalogue for the engine's tests, benchmarks and fuzz
// targets.
#pragma once
#include <cstdint>

#include "lu/sutini.h"

// A catalogue of `count` families with no entries; each family's device-mode
// version for every OS kind is "1.00".
class LuFamilies : public ITzLuINIData {
 public:
  // Family `ivqr` is an iVqr family, `qrl2` a Qrl2 one, `zelfax` a Zelfax
  // one, the others TIFF.
  explicit LuFamilies(int count, int ivqr = -1, int qrl2 = -1, int zelfax = -1)
      : count_(count), ivqr_(ivqr), qrl2_(qrl2), zelfax_(zelfax) {}
  int Initialize(int) override { return 1; }
  int AddInfModels(const WCHAR*, int, const WCHAR* const*, int, int) override { return 0; }
  int64_t GetFamilyCount() override { return count_; }
  int GetSpecialFamily() override { return -1; }
  ITzLuModelFamily* GetFamily(int f) override {
    return f >= 0 && f < count_ ? new Family(f == ivqr_, f == qrl2_, f == zelfax_) : nullptr;
  }
  void Terminate() override {}

 private:
  class Family final : public ITzLuModelFamily {
   public:
    Family(bool ivqr, bool qrl2, bool zelfax) : ivqr_(ivqr), qrl2_(qrl2), zelfax_(zelfax) {}
    int GetFamilyInfo(TZLU_FAMILYINFO*) override { return 0; }
    int GetOsVersions(const WCHAR** v) override {
      for (int i = 0; i < 5; ++i) v[i] = u"1.00";
      return 1;
    }
    int IsQrl2() override { return qrl2_ ? 1 : 0; }
    int IsiVqr() override { return ivqr_ ? 1 : 0; }
    int IsTIFF() override { return ivqr_ || qrl2_ || zelfax_ ? 0 : 1; }
    int IsZelfax() override { return zelfax_ ? 1 : 0; }
    int IsVPDL() override { return 0; }
    int IsQwProduct() override { return 0; }
    int IsQKV() override { return 0; }
    int GetUserPaperForm() override { return 0; }
    int64_t GetEntryCount() override { return 0; }
    ITzLuModelEntry* GetEntry(int64_t) override { return nullptr; }
    void Release() override { delete this; }

   private:
    bool ivqr_, qrl2_, zelfax_;
  };
  int count_;
  int ivqr_, qrl2_, zelfax_;
};
