// Entry point of the DOM application tests: the library initialised once, as an application does.
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <gtest/gtest.h>

namespace {

class LibraryEnvironment : public ::testing::Environment {
public:
  void SetUp() override { VantorPlatformUtils::initialize(); }
  void TearDown() override { VantorPlatformUtils::terminate(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);
  return RUN_ALL_TESTS();
}
