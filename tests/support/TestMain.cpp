// Test entry point: a fixed timezone and locale, and the platform initialised once.
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

class PlatformEnvironment : public ::testing::Environment {
public:
  void SetUp() override { VantorPlatformUtils::initialize(); }
  void TearDown() override { VantorPlatformUtils::terminate(); }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 1);
  tzset();
  setenv("LC_ALL", "C", 1);
  std::setlocale(LC_ALL, "C");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);
  return RUN_ALL_TESTS();
}
