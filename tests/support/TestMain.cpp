// Test entry point: a fixed timezone and locale, and the platform initialised once.
#include <vantor/functions/FunctionLookup.hpp>

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

class PlatformEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    FunctionLookup::initialize();
  }
  void TearDown() override {
    FunctionLookup::terminate();
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  }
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
