#include <gtest/gtest.h>
TEST(SpoolBuild, Links) {}
