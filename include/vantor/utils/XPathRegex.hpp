// Compiles XPath regular expressions on Xerces-C's engine, mending where its
// syntax differs: the x flag and back-references to groups not yet closed.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
class RegularExpression;
XERCES_CPP_NAMESPACE_END

class XPathRegex {
public:
  /// A new expression for `pattern` under `flags` (not checked here: the
  /// callers raise their own flag errors), allocated from `mm` and owned by
  /// the caller. Xerces-C's option "H" is always added. The x flag is done
  /// here, removing whitespace outside character classes only, because
  /// Xerces-C also strips it inside them and takes "#" as a comment. A
  /// back-reference to a group that is not closed before it raises
  /// Xerces-C's `ParseException` ("invalid reference number"), as do its own errors.
  static XERCES_CPP_NAMESPACE::RegularExpression* compile(const XMLCh* pattern, const XMLCh* flags,
                                                         XERCES_CPP_NAMESPACE::MemoryManager* mm);
};
