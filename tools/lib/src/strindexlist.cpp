#include "lu/strindexlist.h"

#include <new>

CStrIndexList::~CStrIndexList() { RemoveAll(); }

CStrIndex* CStrIndexList::Find(int key) const {
  for (const auto& l : lists_)
    if (l->GetIndex() == key) return l.get();
  return nullptr;
}

void CStrIndexList::AddString(int key, std::u16string_view text) {
  CStringList one;
  one.AddTail(text);
  AddList(key, one);
}

void CStrIndexList::AddList(int key, const CStringList& list) {
  // Out of memory, the collection stays as it was.
  try {
    if (CStrIndex* found = Find(key)) {
      CStrIndex grown(*found);
      for (const auto& s : list) grown.AddTail(s);
      *found = std::move(grown);
      return;
    }
    auto made = std::make_unique<CStrIndex>(key);
    for (const auto& s : list) made->AddTail(s);
    lists_.reserve(lists_.size() + 1);
    lists_.push_back(std::move(made));
  } catch (const std::bad_alloc&) {
  }
}

void CStrIndexList::GetList(int key, CStringList& out) const {
  out.RemoveAll();
  if (const CStrIndex* found = Find(key))
    for (const auto& s : *found) out.AddTail(s);
}

void CStrIndexList::RemoveHead() {
  if (!lists_.empty()) lists_.erase(lists_.begin());
}

void CStrIndexList::RemoveAll() { lists_.clear(); }
