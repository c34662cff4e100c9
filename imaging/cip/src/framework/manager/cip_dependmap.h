// Which object uses which: an object is destroyed by the last end made for it.
#pragma once
#include "framework/container/cip_map.h"

namespace cip {

class CIP_DependMap : public CIP_Utility {
 public:
  class KeyType {
   public:
    KeyType(const CIP_Object* object = nullptr, uint32_t index = 0) : object(object), index(index) {}
    virtual ~KeyType() = default;
    KeyType(const KeyType&) = default;
    KeyType& operator=(const KeyType&) = default;
    bool operator<(const KeyType& other) const {
      if (object != other.object) return std::less<const CIP_Object*>()(object, other.object);
      return index < other.index;
    }
    const CIP_Object* object;
    uint32_t index;
  };

  explicit CIP_DependMap(CIP_Manager* manager) : CIP_Utility(manager), edges_(manager), counts_(manager) {}
  bool depend(const CIP_Object* object, const CIP_Object* on);
  bool end(const CIP_Object* object);
  size_t edge_count() const { return edges_.size(); }
  size_t count_entries() const { return counts_.size(); }

 private:
  CIP_Map<KeyType, const CIP_Object*> edges_;
  CIP_Map<const CIP_Object*, unsigned int> counts_;
};

}  // namespace cip
