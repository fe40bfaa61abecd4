// The XQC entry point's object: compiles queries, parses documents and makes sequences.
#pragma once

#include "XQCEngineContext.hpp"

#include <vantor/simple-api/Vantor.hpp>
#include <vantor/xqc/xqc.h>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
XERCES_CPP_NAMESPACE_END

/// The `XQC_Implementation` table, then the library's initialisation,
/// shared with every object made from it: freeing the implementation first
/// leaves them working, and the library ends with the last of them.
class VantorXQCImplementation : public XQC_Implementation {
public:
  VantorXQCImplementation();

private:
  static XQC_Error createContext(XQC_Implementation* impl, XQC_StaticContext** context);
  static XQC_Error prepare(XQC_Implementation* impl, const char* string, const XQC_StaticContext* context,
                           XQC_Expression** expression);
  static XQC_Error prepareFile(XQC_Implementation* impl, FILE* file, const XQC_StaticContext* context,
                               XQC_Expression** expression);
  static XQC_Error prepareStream(XQC_Implementation* impl, XQC_InputStream* stream, const XQC_StaticContext* context,
                                 XQC_Expression** expression);
  static XQC_Error parseDocument(XQC_Implementation* impl, const char* string, XQC_Sequence** sequence);
  static XQC_Error parseDocumentFile(XQC_Implementation* impl, FILE* file, XQC_Sequence** sequence);
  static XQC_Error parseDocumentStream(XQC_Implementation* impl, XQC_InputStream* stream, XQC_Sequence** sequence);
  static XQC_Error createEmptySequence(XQC_Implementation* impl, XQC_Sequence** sequence);
  static XQC_Error createSingletonSequence(XQC_Implementation* impl, XQC_ItemType type, const char* value,
                                          XQC_Sequence** sequence);
  static XQC_Error createStringSequence(XQC_Implementation* impl, const char* values[], unsigned int count,
                                        XQC_Sequence** sequence);
  static XQC_Error createIntegerSequence(XQC_Implementation* impl, int values[], unsigned int count,
                                         XQC_Sequence** sequence);
  static XQC_Error createDoubleSequence(XQC_Implementation* impl, double values[], unsigned int count,
                                        XQC_Sequence** sequence);
  static void* getInterface(const XQC_Implementation* impl, const char* name);
  static XQC_Error free(XQC_Implementation* impl);

  static VantorXQCImplementation* of(XQC_Implementation* impl) { return static_cast<VantorXQCImplementation*>(impl); }

  /// Compiles the text of `source`; `readable` says whether unreadable text
  /// is 8 (files and streams) rather than an engine error; `readFailed`, when
  /// given, says whether the application's stream failed.
  XQC_Error compile(const XERCES_CPP_NAMESPACE::InputSource& source, const XQC_StaticContext* context,
                    bool readable, const bool* readFailed, XQC_Expression** expression) const;
  XQC_Error parse(XERCES_CPP_NAMESPACE::InputSource& source, const bool* readFailed, XQC_Sequence** sequence) const;
  /// A sequence of `count` items, the i-th made by `make(i, context)`.
  template <class Make>
  XQC_Error sequenceOf(unsigned int count, Make make, XQC_Sequence** sequence) const;

  std::shared_ptr<Vantor> library_;
};
