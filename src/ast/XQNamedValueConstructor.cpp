// The name and value parts that attribute and namespace constructors share.
#include <vantor/ast/XQNamedValueConstructor.hpp>

// Holds a name expression and its own copy of the list of value parts for derived constructors,
// and types both together. The destructor releases the list.
XQNamedValueConstructor::XQNamedValueConstructor(ASTNode* name, const VectorOfASTNodes* parts, XPath2MemoryManager* mm)
  : XQDOMConstructor(mm), name_(name), children_(copyList(parts, mm)) {}

XQNamedValueConstructor::~XQNamedValueConstructor() {
  releaseList(children_, getMemoryManager());
}

void XQNamedValueConstructor::setChildren(const VectorOfASTNodes* parts) {
  replaceList(children_, parts);
}

// The analysis is cleared before the parts add to it, and the constructed type is set last.
void XQNamedValueConstructor::typeNameAndParts(const XMLCh* operation, const XMLCh* nameReason, const XMLCh* partReason,
                                               const StaticType& type) {
  staticAnalysis_.clear();
  addPart(name_, operation, nameReason);
  addParts(children_, operation, partReason);
  setConstructedType(type);
}
