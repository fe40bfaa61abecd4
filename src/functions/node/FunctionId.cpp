// fn:id: a document walk that takes each wanted ID value once.
#include <vantor/functions/node/FunctionId.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <vector>

// Finds the elements carrying the wanted IDs. The ID strings are split into distinct tokens, then
// one walk from the document root tests every element and its attributes, with `wanted` and
// `found` kept in step by index so that a token is used up by its first match.
// FunctionElementWithId shares this code through the second constructor, whose flag changes only
// what an ID element yields.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionId::name[] = u"id";
const char FunctionId::signature[] = "($arg as xs:string*, $node as node()) as element()*";

FunctionId::FunctionId(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionId::FunctionId(const XMLCh* name, bool parentOfIdElements, const VectorOfASTNodes& args,
                       XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm), parentOfIdElements_(parentOfIdElements) {}

FunctionId::~FunctionId() = default;

ASTNode* FunctionId::staticResolution(StaticContext* context) {
  defaultToContextItem(2);
  resolveArguments(context, false);
  return this;
}

namespace {

bool isTrue(const ATBooleanOrDerived::Ptr& value) {
  return value.notNull() && value->isTrue();
}

/// Marks `value` found when it is wanted and not found yet.
bool take(std::vector<const XMLCh*>& wanted, std::vector<bool>& found, const XMLCh* value) {
  // A linear scan, and a value already found no longer matches: the first node met in the walk
  // wins a duplicated ID.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!found[i] && XMLString::equals(wanted[i], value)) {
      found[i] = true;
      return true;
    }
  }
  return false;
}

}  // namespace

Sequence FunctionId::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Resolved ahead of the empty test below, so the node argument is evaluated even when no IDs are
  // given.
  const Node::Ptr root = documentRoot(this, 2, u"FunctionId::createSequence", context);
  Sequence result(mm);
  const Sequence values = getParamNumber(1, context)->toSequence(context);
  if (values.isEmpty()) return result;

  std::vector<const XMLCh*> wanted;
  for (const Item::Ptr& value : values) {
    for (const XMLCh* token : XPath2Utils::getVal(FunctionString::string(value, context), mm)) {
      // Repeats are dropped because take() marks one entry per match: with "a a" kept as two
      // entries, a second node with ID "a" would be accepted too.
      const bool known = std::any_of(wanted.begin(), wanted.end(),
                                     [token](const XMLCh* w) { return XMLString::equals(w, token); });
      if (!known) wanted.push_back(token);
    }
  }
  std::vector<bool> found(wanted.size(), false);

  forEachElement(root, context, this, [&](const Node::Ptr& element) {
    // The ID test must come first, since take() marks the value found: plain text equal to a
    // wanted ID would otherwise use it up.
    if (isTrue(element->dmIsId(context)) && take(wanted, found, element->dmStringValue(context))) {
      if (!parentOfIdElements_) {
        result.addItem(Item::Ptr(element));
        return;
      }
      const Node::Ptr parent = element->dmParent(context);
      // A root ID element has no parent element, so it adds nothing, though its value stays marked
      // as found.
      if (parent.notNull() && parent->dmNodeKind() == Node::element_string) result.addItem(Item::Ptr(parent));
    }
    Result attributes = element->dmAttributes(context, this);
    while (const Item::Ptr item = attributes->next(context)) {
      const Node* attribute = static_cast<const Node*>(item.get());
      if (isTrue(attribute->dmIsId(context)) && take(wanted, found, attribute->dmStringValue(context))) {
        // An ID attribute selects the element that bears it in both modes; the flag matters just
        // for ID elements.
        result.addItem(Item::Ptr(element));
        return;
      }
    }
  });
  // Parents are found after elements inside them, and may hold more than one ID child.
  if (parentOfIdElements_) result.sortIntoDocumentOrder(context);
  return result;
}
