// A lexical QName split into prefix and local name, for the parser and the sequence types.
#pragma once

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

class XPath2MemoryManager;

/// The text before the first ':' is the prefix (null when there is none),
/// the rest the local name; a null or empty text gives a null prefix and the
/// empty name. Sequence types own theirs and delete them; `new (mm)` puts
/// one in an arena.
class QualifiedName : public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// Both parts pooled in `mm`, which must outlive this object.
  QualifiedName(const XMLCh* qualifiedName, XPath2MemoryManager* mm);
  /// Both parts copied on Xerces-C's global memory manager, owned and freed here.
  explicit QualifiedName(const XMLCh* qualifiedName);
  /// The two pointers as given; not owned.
  QualifiedName(const XMLCh* prefix, const XMLCh* name);
  ~QualifiedName();
  QualifiedName(const QualifiedName&) = delete;
  QualifiedName& operator=(const QualifiedName&) = delete;

  const XMLCh* getPrefix() const { return prefix_; }
  const XMLCh* getName() const { return name_; }
  /// "prefix:name", or the name when there is no prefix; pooled in `mm`.
  const XMLCh* getFullName(XPath2MemoryManager* mm) const;

private:
  void split(const XMLCh* qualifiedName, XPath2MemoryManager* mm);

  const XMLCh* prefix_ = nullptr;
  const XMLCh* name_ = nullptr;
  bool owned_ = false;
};
