// One entry of a function table: an expanded name, an arity range and the
// maker of the call node.
#pragma once

#include <vantor/ast/ASTNode.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class XPath2MemoryManager;

/// Creates the call node of one function for argument counts between
/// `getMinArgs` and `getMaxArgs`. The URI and name are not copied (static or
/// pooled strings); the key text "local name:URI" is the factory's own.
/// Factories live in an arena and are never owned by a table.
class FuncFactory : public XERCES_CPP_NAMESPACE::XMemory {
public:
  FuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t minArgs, std::size_t maxArgs,
              XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Exactly `numArgs` arguments; no name until `setURINameHash`.
  FuncFactory(std::size_t numArgs, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  virtual ~FuncFactory();
  FuncFactory(const FuncFactory&) = delete;
  FuncFactory& operator=(const FuncFactory&) = delete;

  /// A new call node over `args`, allocated in `mm`; errors of the node's constructor pass through.
  virtual ASTNode* createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const = 0;

  /// Names the function and rebuilds the key; a null part counts as empty.
  void setURINameHash(const XMLCh* uri, const XMLCh* name);

  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  std::size_t getMinArgs() const { return minArgs_; }
  std::size_t getMaxArgs() const { return maxArgs_; }
  /// "local name:URI", the table's key.
  const XMLCh* getURINameHash() const { return key_.getRawBuffer(); }

private:
  const XMLCh* uri_;
  const XMLCh* name_;
  std::size_t minArgs_;
  std::size_t maxArgs_;
  XERCES_CPP_NAMESPACE::XMLBuffer key_;
};
