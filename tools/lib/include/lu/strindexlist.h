// The owning collection of tagged lists, searched by key (first match).
#pragma once
#include <memory>
#include <vector>

#include "lu/strindex.h"

class LU_API CStrIndexList {
 public:
  CStrIndexList() = default;
  CStrIndexList(const CStrIndexList&) = delete;
  CStrIndexList& operator=(const CStrIndexList&) = delete;
  virtual ~CStrIndexList();

  CStrIndex* Find(int key) const;
  void AddString(int key, std::u16string_view text);
  void AddList(int key, const CStringList& list);
  // Empties `out`, then copies the texts of `key` into it.
  void GetList(int key, CStringList& out) const;
  void RemoveHead();
  void RemoveAll();
  size_t GetCount() const { return lists_.size(); }

 private:
  std::vector<std::unique_ptr<CStrIndex>> lists_;
};
