// Counted start-up and shut-down of the library, and the registration of the
// XPath datatypes with Xerces-C's built-in registry.
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "schema/BuiltInTypeDerivation.hpp"

#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>
#include <vantor/schema/AnyAtomicTypeDatatypeValidator.hpp>
#include <vantor/utils/DateUtils.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/FileManagers/PosixFileMgr.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/KVStringPair.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <sys/stat.h>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isDirectory(const char* path) {
  struct stat status;
  return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

/// Xerces-C leaks a little when a directory is read as a file, so none is
/// opened for reading: the reader then reports the entity as not found.
class NoDirectoryFileMgr : public PosixFileMgr {
public:
  FileHandle fileOpen(const XMLCh* path, bool toWrite, MemoryManager* const manager) override {
    if (!toWrite) {
      char* local = XMLString::transcode(path, manager);
      const ArrayJanitor<char> release(local, manager);
      if (isDirectory(local)) return nullptr;
    }
    return PosixFileMgr::fileOpen(path, toWrite, manager);
  }
  FileHandle fileOpen(const char* path, bool toWrite, MemoryManager* const manager) override {
    if (!toWrite && isDirectory(path)) return nullptr;
    return PosixFileMgr::fileOpen(path, toWrite, manager);
  }
};

// The process-wide initialisation count, set up and read only by the two
// entry points below.
int gInitFlag = 0;

// A built-in datatype derived from `base` by a pattern (none for null). The
// factory puts it into the built-in registry under `name` (static storage),
// and it takes over the facet table.
void registerDerived(DatatypeValidatorFactory& factory, const XMLCh* name, DatatypeValidator* base,
                     const XMLCh* pattern) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  RefHashTableOf<KVStringPair>* facets = nullptr;
  if (pattern != nullptr) {
    facets = new (mm) RefHashTableOf<KVStringPair>(1, /*adoptElems=*/true, mm);
    KVStringPair* facet = new (mm) KVStringPair(SchemaSymbols::fgELT_PATTERN, pattern, mm);
    facets->put(const_cast<XMLCh*>(facet->getKey()), facet);
  }
  factory.createDatatypeValidator(name, base, facets, nullptr, /*isDerivedByList=*/false, /*finalSet=*/0,
                                  /*isUserDefined=*/false, mm);
}

void registerDatatypes() {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  DatatypeValidatorFactory factory(mm);
  RefHashTableOf<DatatypeValidator>* registry = DatatypeValidatorFactory::getBuiltInRegistry();

  auto* anyAtomic = new (mm) AnyAtomicTypeDatatypeValidator(mm);
  anyAtomic->setTypeName(AnyAtomicType::fgDT_ANYATOMICTYPE, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
  registry->put(const_cast<XMLCh*>(AnyAtomicType::fgDT_ANYATOMICTYPE), anyAtomic);

  DatatypeValidator* duration = registry->get(SchemaSymbols::fgDT_DURATION);
  registerDerived(factory, ATDurationOrDerived::fgDT_YEARMONTHDURATION, duration,
                  ATDurationOrDerived::pattern_DT_YEARMONTHDURATION);
  registerDerived(factory, ATDurationOrDerived::fgDT_DAYTIMEDURATION, duration,
                  ATDurationOrDerived::pattern_DT_DAYTIMEDURATION);
  registerDerived(factory, ATUntypedAtomic::fgDT_UNTYPEDATOMIC, anyAtomic, nullptr);
}

}  // namespace

void VantorPlatformUtils::initialize(MemoryManager* memoryManager) {
  if (gInitFlag++ != 0) return;
  XMLPlatformUtils::Initialize(XMLUni::fgXercescDefaultLocale, nullptr, nullptr, memoryManager);
  // Terminate deletes whichever file manager is in place.
  delete XMLPlatformUtils::fgFileMgr;
  XMLPlatformUtils::fgFileMgr = new (XMLPlatformUtils::fgMemoryManager) NoDirectoryFileMgr;
  VantorImplementation::initialize();
  m_apm_library_initialize();
  DateUtils::initialize();
  FunctionLookup::initialize();
  registerDatatypes();
  BuiltInTypeDerivation::initialize();
}

void VantorPlatformUtils::terminate() {
  if (gInitFlag == 0 || --gInitFlag != 0) return;
  BuiltInTypeDerivation::terminate();
  DateUtils::terminate();
  m_apm_library_terminate();
  FunctionLookup::terminate();
  VantorImplementation::terminate();
  // Frees the validators registered above as well.
  XMLPlatformUtils::Terminate();
}

void VantorPlatformUtils::enableExtendedPrecision(bool on) {
  ATDecimalOrDerivedImpl::g_nSignificantDigits = on ? 50 : 18;
  ATFloatOrDerivedImpl::g_nSignificantDigits = on ? 25 : 7;
  ATDoubleOrDerivedImpl::g_nSignificantDigits = on ? 25 : 16;
}
