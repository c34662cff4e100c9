// A window's picture against its golden PNG in the tests' golden folder;
// PEL_RECORD_GOLDEN set records the golden from the picture first.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/present.h"

namespace goldentest {

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the picture of `window` to DIR/NAME and expects it to equal the
// golden NAME; returns the golden's path for further checks.
inline std::string ExpectPictureEqualsGolden(HWND window, const std::string& dir, const std::string& name) {
  PelFrame frame;
  EXPECT_TRUE(pel_render(window, frame));
  const std::string made = dir + "/" + name;
  EXPECT_TRUE(pel_write_png(frame, made));
  const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
  if (std::getenv("PEL_RECORD_GOLDEN"))
    std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(Bytes(made), Bytes(golden)) << name << " differs from its golden";
  return golden;
}

}  // namespace goldentest
