// A presenter that shows nothing and writes down what the window layer
// tells it of shapes, moves, iconifying and keeping above.
#pragma once
#include <string>
#include <vector>

#include "platform/present.h"

namespace peltest {

class RecordingPresenter : public PelPresenter {
 public:
  struct Shape {
    HWND window;
    std::vector<RECT> rects;
  };
  std::vector<Shape>* shapes = nullptr;
  std::vector<std::string>* log = nullptr;  // "moved x,y", "minimize 1", "keep_above 0"
  std::vector<UINT>* cursors = nullptr;     // the shapes asked for
  struct Image {
    int width, height;
    std::vector<uint32_t> argb;
    POINT hot;
  };
  std::vector<Image>* images = nullptr;  // the program's own cursors shown
  RECT screenRect{};
  bool hasScreen = false;

  void show(const PelFrame&) override {}
  bool wait_input(HWND) override { return false; }
  void shape(HWND window, const std::vector<RECT>& rects) override {
    if (shapes) shapes->push_back(Shape{window, rects});
  }
  void moved(HWND, int x, int y) override { note("moved " + std::to_string(x) + "," + std::to_string(y)); }
  void minimize(HWND, bool on) override { note("minimize " + std::to_string(on)); }
  void keep_above(HWND, bool on) override { note("keep_above " + std::to_string(on)); }
  void cursor(HWND, UINT shape) override {
    if (cursors) cursors->push_back(shape);
  }
  void cursor_image(HWND window, int width, int height, const std::vector<uint32_t>& argb, POINT hot) override {
    if (images) images->push_back(Image{width, height, argb, hot});
    else PelPresenter::cursor_image(window, width, height, argb, hot);
  }
  bool screen(RECT& out) const override {
    if (hasScreen) out = screenRect;
    return hasScreen;
  }

 private:
  void note(const std::string& line) {
    if (log) log->push_back(line);
  }
};

}  // namespace peltest
