// Lexical QName parts and the XPath parent of a DOM node.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class XPath2MemoryManager;

class XPath2NSUtils {
public:
  /// The text after the first ':' (a pointer into `qname`), or `qname` itself; null for null.
  static const XMLCh* getLocalName(const XMLCh* qname);
  /// The pooled text before the first ':'; the zero-length string when there is none.
  static const XMLCh* getPrefix(const XMLCh* qname, XPath2MemoryManager* mm);
  /// `local` itself when `prefix` is null, else "prefix:local" pooled.
  static const XMLCh* qualifyName(const XMLCh* prefix, const XMLCh* local, XPath2MemoryManager* mm);
  /// The owner element of an attribute, else the parent node.
  static XERCES_CPP_NAMESPACE::DOMNode* getParent(const XERCES_CPP_NAMESPACE::DOMNode* node);
};
