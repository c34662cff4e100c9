// Records what the drawing state asks of the band layer (the calls are
// wrapped at link time and go on to the band layer itself).
#pragma once
#include <string>
#include <vector>

namespace band_recorder {

// The calls since the recorder was last started, one text each, e.g.
// "mode n o", "solid 128 128 128", "back 255 255 255", "kind 12".
std::vector<std::string>& Calls();
void Start();
void Stop();

// While set, the image writer answers this and records each image.
struct WriterDouble {
  bool active = false;
  std::vector<int> answers;  // one a call, then 0
  int written = 0;
};
WriterDouble& Writer();

}  // namespace band_recorder
