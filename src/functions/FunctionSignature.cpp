// Function parameters: the written name kept and split once.
#include <vantor/functions/FunctionSignature.hpp>

#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

ArgumentSpec::ArgumentSpec(const XMLCh* qname, SequenceType* type, XPath2MemoryManager* mm)
  : qname_(mm->getPooledString(qname)), name_(QualifiedName(qname, mm).getName()), type_(type) {}
