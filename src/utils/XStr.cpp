// UTF-8 to XMLCh through Xerces-C's UTF-8 transcoder.
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUTF8Transcoder.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>
#include <vector>

// Turns a UTF-8 C string into a null-terminated XMLCh buffer that the object owns until its
// destructor frees it or adopt() gives it away.
XERCES_CPP_NAMESPACE_USE

namespace {

XMLCh* allocateUnits(MemoryManager* mm, XMLSize_t n) {
  return mm != nullptr ? static_cast<XMLCh*>(mm->allocate(n * sizeof(XMLCh))) : new XMLCh[n];
}

void freeUnits(MemoryManager* mm, XMLCh* p) {
  if (mm != nullptr)
    mm->deallocate(p);
  else
    delete[] p;
}

}  // namespace

XStr::XStr(const char* text, MemoryManager* mm) : str_(nullptr), mm_(mm) {
  const XMLSize_t length = text == nullptr ? 0 : std::strlen(text);
  // A UTF-8 sequence never makes more UTF-16 units than it has bytes, so 3 bytes get 7 units, 6 of
  // them offered to the transcoder.
  const XMLSize_t capacity = 2 * length + 1;
  str_ = allocateUnits(mm_, capacity);
  str_[0] = 0;
  if (length == 0) return;
  try {
    XMLUTF8Transcoder transcoder(XMLUni::fgUTF8EncodingString, 512, XMLPlatformUtils::fgMemoryManager);
    std::vector<unsigned char> charSizes(capacity);
    XMLSize_t eaten = 0;
    const XMLSize_t made = transcoder.transcodeFrom(reinterpret_cast<const XMLByte*>(text), length, str_,
                                                    capacity - 1, eaten, charSizes.data());
    str_[made] = 0;
  } catch (const XMLException&) {
    // No destructor runs for a constructor that throws, so the buffer is freed here.
    freeUnits(mm_, str_);
    throw;
  }
}

XStr::~XStr() {
  if (str_ != nullptr) freeUnits(mm_, str_);
}

// The caller must free the result through the same manager, or with delete[] if that was null.
XMLCh* XStr::adopt() {
  XMLCh* s = str_;
  str_ = nullptr;
  return s;
}
