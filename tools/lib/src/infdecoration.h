// Chooses the platform decoration of an INF's models section that fits the
// running system best: one short-lived object per lookup.
#pragma once
#include <string>

#include "lu/ludll.h"

class CInfDecoration {
 public:
  // Reads the running system's version and WOW64 answer.
  CInfDecoration();
  // A given system: platform 2 is NT.
  CInfDecoration(DWORD platformId, DWORD major, DWORD minor, BOOL wow64);

  // Keeps the token when it fits at least as well as the best so far.
  void Consider(const std::u16string& token);
  std::u16string GetBest() const { return Best; }

  // Takes the text before the first "." off `rest`; all of it when none.
  static std::u16string SplitField(std::u16string& rest);
  int ScorePlatform(const std::u16string& field) const;
  // 1 for no field, -1 for the system's value, 0 for a newer one, below
  // that for older ones.
  static int ScoreVersion(const std::u16string& field, DWORD system);
  int ScoreMajor(const std::u16string& field) const { return ScoreVersion(field, OSMajor); }
  int ScoreMinor(const std::u16string& field) const { return ScoreVersion(field, OSMinor); }
  BOOL IsWow64() const { return Wow64; }

 private:
  std::u16string Best;
  int BestPlatform = 0;
  int BestMajor = 0;
  int BestMinor = 0;
  DWORD OSMajor = 0;
  DWORD OSMinor = 0;
  DWORD PlatformId = 0;
  BOOL Wow64 = FALSE;
};
