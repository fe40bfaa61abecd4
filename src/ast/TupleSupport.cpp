// Helpers the FLWOR clauses share.
#include "TupleSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>


namespace tuple_support {

bool usesVariable(const StaticAnalysis& analysis, const XMLCh* uri, const XMLCh* name) {
  return name != nullptr && analysis.isVariableUsed(uri, name);
}

void resolveName(StaticContext* context, const XMLCh* qname, const XMLCh*& uri, const XMLCh*& name,
                 const LocationInfo* location) {
  if (qname == nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(qname, mm);
  uri = prefix != nullptr && *prefix != 0 ? context->getUriBoundToPrefix(prefix, location) : nullptr;
  name = mm->getPooledString(XPath2NSUtils::getLocalName(qname));
}

void refuseUpdating(const ASTNode* expression, const XMLCh* operation, const XMLCh* reason,
                    const LocationInfo* location) {
  if (expression->getStaticAnalysis().isUpdating()) VANTOR_RAISE(StaticErrorException, operation, reason, location);
}

void multiplyEstimate(unsigned int& min, unsigned int& max, unsigned int exprMin, unsigned int exprMax) {
  if (max == 0 || exprMax == 0) {
    min = max = 0;
    return;
  }
  // The static type's cardinality arithmetic already saturates.
  StaticType product(StaticType::ITEM_TYPE, min, max);
  product.multiply(exprMin, exprMax);
  min = product.getMin();
  max = product.getMax();
}

Item::Ptr integerItem(std::uint64_t n, DynamicContext* context) {
  // The int form comes from the memory manager's cache, which keeps every
  // value it has made until the arena goes: only small counts may use it,
  // so that a long stream of tuples does not grow memory.
  constexpr std::uint64_t cachedCounts = 1024;
  ItemFactory* factory = context->getItemFactory();
  if (n <= cachedCounts) return factory->createInteger(static_cast<int>(n), context);
  return factory->createInteger(MAPM(static_cast<long long>(n)), context);
}

}  // namespace tuple_support
