// Counted platform initialisation and the datatypes it registers with Xerces-C.
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <vantor/schema/AnyAtomicTypeDatatypeValidator.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <gtest/gtest.h>

#include <memory>

// Starts and stops Xerces-C through counted initialize and terminate calls and checks the
// datatypes that are registered while it runs. The tests share process-wide state: the built-in
// registry and `fgMemoryManager`, which is null while Xerces-C is down. The first two rely on the
// initialisation the test environment holds. The last one gives it up, counts from zero and takes
// it again at its end.
XERCES_CPP_NAMESPACE_USE

namespace {

DatatypeValidator* registered(const XMLCh* name) {
  return DatatypeValidatorFactory::getBuiltInRegistry()->get(name);
}

// Turns the validator's exception into false. The name must be registered, as the lookup result is
// used without a null check.
bool accepts(const XMLCh* type, const XMLCh* text) {
  try {
    registered(type)->validate(text, nullptr, XMLPlatformUtils::fgMemoryManager);
  } catch (const XMLException&) {
    return false;
  }
  return true;
}

TEST(VantorPlatformUtils, RegistersTheFourXPathDatatypes) {
  for (const XMLCh* name : {u"anyAtomicType", u"yearMonthDuration", u"dayTimeDuration", u"untypedAtomic"}) {
    SCOPED_TRACE(vt::utf8(name));
    DatatypeValidator* validator = registered(name);
    // ASSERT ends the test here, since the next lines dereference the pointer.
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(vt::utf8(validator->getTypeLocalName()), vt::utf8(name));
    EXPECT_TRUE(validator->isAtomic());
  }
  // Compares pointers: the base has to be the registered `duration` object itself, not an equal
  // one.
  EXPECT_EQ(registered(u"yearMonthDuration")->getBaseValidator(), registered(u"duration"));
  EXPECT_EQ(vt::utf8(registered(u"anyAtomicType")->getTypeUri()), "http://www.w3.org/2001/XMLSchema");

  EXPECT_TRUE(accepts(u"yearMonthDuration", u"P1Y2M"));
  EXPECT_FALSE(accepts(u"yearMonthDuration", u"P1D"));
  EXPECT_FALSE(accepts(u"yearMonthDuration", u"PT1H"));
  EXPECT_TRUE(accepts(u"dayTimeDuration", u"P1DT2H"));
  EXPECT_TRUE(accepts(u"dayTimeDuration", u"PT5M"));
  EXPECT_FALSE(accepts(u"dayTimeDuration", u"P1Y"));
  // One year part is enough to reject the value, although its day part alone would pass.
  EXPECT_FALSE(accepts(u"dayTimeDuration", u"P1Y2D"));
  EXPECT_TRUE(accepts(u"anyAtomicType", u"anything at all"));
}

TEST(VantorPlatformUtils, AnyAtomicTypeValidatorMakesNewInstances) {
  AnyAtomicTypeDatatypeValidator validator;
  const std::unique_ptr<DatatypeValidator> copy(
      validator.newInstance(nullptr, nullptr, 0, XMLPlatformUtils::fgMemoryManager));
  // The cast also yields null for a null result, so this guards the next line too.
  ASSERT_NE(dynamic_cast<AnyAtomicTypeDatatypeValidator*>(copy.get()), nullptr);
  EXPECT_TRUE(copy->isAtomic());
}

// A memory manager that only tells whether Xerces-C took it.
class MarkedMemoryManager : public MemoryManager {
public:
  MemoryManager* getExceptionMemoryManager() override { return this; }
  void* allocate(XMLSize_t size) override { return ::operator new(size); }
  void deallocate(void* p) override { ::operator delete(p); }
};

TEST(VantorPlatformUtils, CountedPairsInitialiseXercesOnceInEitherOrder) {
  // The test environment holds one initialisation; drop it to start from zero.
  VantorPlatformUtils::terminate();
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);
  VantorPlatformUtils::terminate();  // beyond the count: nothing

  // Both managers must outlive the initialisations that use them, so the count returns to zero
  // before they leave scope.
  MarkedMemoryManager first, second;
  VantorPlatformUtils::initialize(&first);
  VantorPlatformUtils::initialize(&second);
  // The count is 2 now, but only the step from 0 to 1 installs a manager, so `second` is ignored.
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, &first);
  VantorPlatformUtils::terminate();
  // From 2 to 1 nothing is shut down; the next terminate reaches 0.
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, &first);
  EXPECT_NE(registered(u"untypedAtomic"), nullptr);
  VantorPlatformUtils::terminate();
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);

  // The other order: the later user finishes first.
  VantorPlatformUtils::initialize(&second);
  VantorPlatformUtils::initialize();
  VantorPlatformUtils::terminate();
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, &second);
  VantorPlatformUtils::terminate();
  EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);

  // Gives the environment back its one initialisation and shows that the datatypes are registered
  // again after a full shutdown.
  VantorPlatformUtils::initialize();
  EXPECT_NE(registered(u"anyAtomicType"), nullptr);
}

}  // namespace
