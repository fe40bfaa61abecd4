// XMLCh to UTF-8 through Xerces-C's UTF-8 transcoder.
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUTF8Transcoder.hpp>
#include <xercesc/util/XMLUni.hpp>

// Converts a UTF-16 string once, at construction, into a zero-terminated UTF-8 buffer that the
// object owns until its destructor releases it.
XERCES_CPP_NAMESPACE_USE

namespace {

char* allocateBytes(MemoryManager* mm, XMLSize_t n) {
  return mm != nullptr ? static_cast<char*>(mm->allocate(n)) : new char[n];
}

// Must get the same manager as allocateBytes, since null selects delete[] to match new[].
void freeBytes(MemoryManager* mm, char* p) {
  if (mm != nullptr)
    mm->deallocate(p);
  else
    delete[] p;
}

}  // namespace

UTF8Str::UTF8Str(const XMLCh* text, MemoryManager* mm) : str_(nullptr), mm_(mm) {
  const XMLSize_t length = text == nullptr ? 0 : XMLString::stringLen(text);
  // A unit needs at most three bytes, and a surrogate pair four for its two units; a lone U+20AC
  // gets 3 + 1 = 4.
  const XMLSize_t capacity = 3 * length + 1;
  str_ = allocateBytes(mm_, capacity);
  if (length == 0) {
    str_[0] = 0;
    return;
  }
  try {
    XMLUTF8Transcoder transcoder(XMLUni::fgUTF8EncodingString, 512, XMLPlatformUtils::fgMemoryManager);
    XMLSize_t eaten = 0;
    const XMLSize_t written = transcoder.transcodeTo(text, length, reinterpret_cast<XMLByte*>(str_), capacity - 1,
                                                     eaten, XMLTranscoder::UnRep_RepChar);
    str_[written] = 0;
  } catch (const XMLException&) {
    // The destructor does not run for an object whose constructor throws, so the buffer is
    // released here.
    freeBytes(mm_, str_);
    throw;
  }
}

UTF8Str::~UTF8Str() {
  freeBytes(mm_, str_);
}
