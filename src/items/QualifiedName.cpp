// Splitting a lexical QName at its first colon.
#include <vantor/items/QualifiedName.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Cuts a lexical QName into a prefix and a local name, and joins them again on request. Both
// constructors that take a single text go through split, whose copying branch alone sets owned_,
// so the destructor knows whether the parts are its to release. A null prefix_ means that the text
// had no colon, and getFullName relies on this.
XERCES_CPP_NAMESPACE_USE

QualifiedName::QualifiedName(const XMLCh* qualifiedName, XPath2MemoryManager* mm) {
  split(qualifiedName, mm);
}

QualifiedName::QualifiedName(const XMLCh* qualifiedName) {
  split(qualifiedName, nullptr);
}

// Keeps the pointers as given, so both texts must outlive this object.
QualifiedName::QualifiedName(const XMLCh* prefix, const XMLCh* name) : prefix_(prefix), name_(name) {}

QualifiedName::~QualifiedName() {
  if (!owned_) return;
  XMLPlatformUtils::fgMemoryManager->deallocate(const_cast<XMLCh*>(prefix_));
  XMLPlatformUtils::fgMemoryManager->deallocate(const_cast<XMLCh*>(name_));
}

// Without `mm` the parts are copies on the global memory manager, owned here.
void QualifiedName::split(const XMLCh* qualifiedName, XPath2MemoryManager* mm) {
  // The empty name is static text, so this path must leave owned_ alone or the destructor would
  // try to free it.
  if (qualifiedName == nullptr || *qualifiedName == 0) {
    name_ = XMLUni::fgZeroLenString;
    return;
  }
  // "a:b:c" gives "a" and "b:c", and ":x" gives an empty prefix that is not null.
  const int colon = XMLString::indexOf(qualifiedName, u':');
  const XMLCh* localName = colon < 0 ? qualifiedName : qualifiedName + colon + 1;
  if (mm != nullptr) {
    if (colon >= 0) prefix_ = mm->getPooledString(qualifiedName, static_cast<unsigned int>(colon));
    name_ = mm->getPooledString(localName);
    return;
  }
  MemoryManager* global = XMLPlatformUtils::fgMemoryManager;
  XMLCh* name = XMLString::replicate(localName, global);
  if (colon >= 0) {
    XMLCh* prefix = nullptr;
    try {
      prefix = static_cast<XMLCh*>(global->allocate((colon + 1) * sizeof(XMLCh)));
    } catch (const OutOfMemoryException&) {
      // The destructor does not run when a constructor throws, and name_ is not set yet, so the
      // copy must be released here.
      global->deallocate(name);
      throw;
    }
    XMLString::copyNString(prefix, qualifiedName, static_cast<XMLSize_t>(colon));
    prefix[colon] = 0;
    prefix_ = prefix;
  }
  name_ = name;
  owned_ = true;
}

const XMLCh* QualifiedName::getFullName(XPath2MemoryManager* mm) const {
  if (prefix_ == nullptr) return mm->getPooledString(name_);
  return XPath2Utils::concatStrings(prefix_, u":", name_, mm);
}
