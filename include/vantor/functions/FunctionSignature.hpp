// A function's parameter list and result type: what function items carry and
// what function tests are matched against.
#pragma once

#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <vector>

class SequenceType;
class XPath2MemoryManager;

/// One parameter: its QName as written, split into prefix and local name,
/// its namespace URI (null until the name is resolved, and for no
/// namespace) and its declared type (not owned; null means item()*).
class ArgumentSpec : public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// `qname` and its local name are pooled in `mm`.
  ArgumentSpec(const XMLCh* qname, SequenceType* type, XPath2MemoryManager* mm);

  const XMLCh* getQName() const { return qname_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  SequenceType* getType() const { return type_; }

private:
  const XMLCh* qname_;
  const XMLCh* uri_ = nullptr;
  const XMLCh* name_;
  SequenceType* type_;
};

typedef std::vector<ArgumentSpec*, VantorAllocator<ArgumentSpec*>> VectorOfArgumentSpecs;

/// A parameter list (null for a function without one) and a return type
/// (null for item()*). Both live in the query's arena as long as the
/// signature.
class FunctionSignature : public XERCES_CPP_NAMESPACE::XMemory {
public:
  FunctionSignature(VectorOfArgumentSpecs* argSpecs, SequenceType* returnType)
    : argSpecs_(argSpecs), returnType_(returnType) {}

  const VectorOfArgumentSpecs* getArgSpecs() const { return argSpecs_; }
  /// The number of parameters, 0 without a parameter list.
  std::size_t getNumArgs() const { return argSpecs_ != nullptr ? argSpecs_->size() : 0; }
  const SequenceType* getReturnType() const { return returnType_; }

private:
  VectorOfArgumentSpecs* argSpecs_;
  SequenceType* returnType_;
};
