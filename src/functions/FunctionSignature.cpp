// Function signatures: parameters resolved once with the duplicate-name
// check, deep copies for fitted and partially applied signatures, and the
// text form of messages and plans.
#include <vantor/functions/FunctionSignature.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>

// Resolves a function's parameters and return type, copies signatures and renders them as text.
// Static resolution expands each parameter's name and types it, and only then compares the names
// pairwise, so the URIs are known by the time a duplicate is looked for. Copies get their own
// parameter objects but share the types and name strings with the source. A signature ends through
// release, which gives up the parameters first, then the list, then itself.
XERCES_CPP_NAMESPACE_USE

namespace {

// Facts about order and grouping that a sequence of at most one item satisfies trivially;
// ArgumentSpec::staticResolution adds them for such parameters.
constexpr unsigned int allNodeOrderProperties =
    StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER | StaticAnalysis::PROP_SUBTREE |
    StaticAnalysis::PROP_GROUPED | StaticAnalysis::PROP_SAME_DOCUMENT | StaticAnalysis::PROP_ONE_NODE |
    StaticAnalysis::PROP_SELF;

bool sameName(const ArgumentSpec* a, const ArgumentSpec* b) {
  // XMLString::equals counts null and "" as equal.
  return XMLString::equals(a->getURI(), b->getURI()) && XMLString::equals(a->getName(), b->getName());
}

// Reports the later of the two parameters, so the error points at the repetition. A null URI
// leaves the braces empty, giving '{}x' for a name x without one.
[[noreturn]] void raiseDuplicate(const ArgumentSpec* later) {
  XMLBuffer reason(127);
  reason.set(u"Two parameters have the same expanded QName '{");
  if (later->getURI() != nullptr) reason.append(later->getURI());
  reason.append(u'}');
  if (later->getName() != nullptr) reason.append(later->getName());
  reason.append(u"' [err:XQST0039]");
  VANTOR_RAISE(StaticErrorException, u"XQUserFunction::staticResolution", reason.getRawBuffer(), later);
}

// Placement new on a block from the manager, which is why FunctionSignature::release calls the
// destructor by hand and then deallocates.
VectorOfArgumentSpecs* newArgSpecs(XPath2MemoryManager* mm) {
  return new (mm->allocate(sizeof(VectorOfArgumentSpecs))) VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm));
}

}  // namespace

// ArgumentSpec

ArgumentSpec::ArgumentSpec(const XMLCh* qname, SequenceType* type, XPath2MemoryManager* mm)
  : qname_(mm->getPooledString(qname)), type_(type), staticAnalysis_(mm) {}

// The type pointer is shared, while the static analysis starts fresh on the new manager, so a copy
// has to be resolved again before its static type is of use.
ArgumentSpec::ArgumentSpec(const ArgumentSpec* other, XPath2MemoryManager* mm)
  : qname_(other->qname_),
    uri_(other->uri_),
    name_(other->name_),
    used_(other->used_),
    type_(other->type_),
    defaultValue_(other->defaultValue_),
    staticAnalysis_(mm) {}

ArgumentSpec::~ArgumentSpec() = default;

void ArgumentSpec::staticResolution(StaticContext* context) {
  if (qname_ != nullptr) {
    const QualifiedName split(qname_, context->getMemoryManager());
    uri_ = context->getUriBoundToPrefix(split.getPrefix(), this);
    name_ = split.getName();
  }
  StaticType& type = staticAnalysis_.getStaticType();
  // No declared type stands for item()*, from zero items to no upper limit.
  if (type_ == nullptr) {
    type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    return;
  }
  type_->staticResolution(context);
  bool isExact = false;
  type_->getStaticType(type, context, isExact, type_);
  // With at most one item there is nothing to be out of order, so the node-order properties can be
  // added; a type such as node()* gets none here.
  const SequenceType::OccurrenceIndicator occurrence = type_->getOccurrenceIndicator();
  if (occurrence == SequenceType::OCCURS_ONCE || occurrence == SequenceType::OCCURS_OPTIONAL)
    staticAnalysis_.setProperties(staticAnalysis_.getProperties() | allNodeOrderProperties);
}

// Made with XMemory's `new (mm)`, which records the manager: `delete` gives the block back to it.
void ArgumentSpec::release(XPath2MemoryManager*) {
  staticAnalysis_.release();
  delete this;
}

// FunctionSignature

FunctionSignature::FunctionSignature(XPath2MemoryManager* mm) : memMgr_(mm) {}

FunctionSignature::FunctionSignature(VectorOfArgumentSpecs* argSpecs, SequenceType* returnType,
                                     XPath2MemoryManager* mm)
  : argSpecs_(argSpecs), returnType_(returnType), memMgr_(mm) {}

FunctionSignature::FunctionSignature(const FunctionSignature* other, XPath2MemoryManager* mm)
  : updating_(other->updating_),
    nondeterministic_(other->nondeterministic_),
    privateOption_(other->privateOption_),
    returnType_(other->returnType_),
    memMgr_(mm) {
  // The argument count lies past the last index, so no parameter is skipped: with three, skipIndex
  // 3 never equals 0, 1 or 2.
  copyArgSpecs(other, other->getNumArgs());
}

// Leaves out the parameter at skipIndex: skipping 1 of a, b, c gives a, c in the same order.
FunctionSignature::FunctionSignature(const FunctionSignature* other, std::size_t skipIndex, XPath2MemoryManager* mm)
  : updating_(other->updating_),
    nondeterministic_(other->nondeterministic_),
    privateOption_(other->privateOption_),
    returnType_(other->returnType_),
    memMgr_(mm) {
  copyArgSpecs(other, skipIndex);
}

FunctionSignature::~FunctionSignature() = default;

void FunctionSignature::copyArgSpecs(const FunctionSignature* other, std::size_t skipIndex) {
  if (other->argSpecs_ == nullptr) return;
  argSpecs_ = newArgSpecs(memMgr_);
  argSpecs_->reserve(other->argSpecs_->size());
  for (std::size_t i = 0; i < other->argSpecs_->size(); ++i) {
    if (i != skipIndex) argSpecs_->push_back(new (memMgr_) ArgumentSpec((*other->argSpecs_)[i], memMgr_));
  }
}

void FunctionSignature::staticResolution(StaticContext* context) {
  if (argSpecs_ != nullptr) {
    // All names are expanded before the comparison, since two different prefixes bound to one URI
    // make the same name.
    for (ArgumentSpec* spec : *argSpecs_) spec->staticResolution(context);
    // For a, b, a the pair 0 and 2 matches, and the third parameter is reported.
    for (std::size_t later = 1; later < argSpecs_->size(); ++later) {
      for (std::size_t earlier = 0; earlier < later; ++earlier) {
        if (sameName((*argSpecs_)[earlier], (*argSpecs_)[later])) raiseDuplicate((*argSpecs_)[later]);
      }
    }
  }
  if (returnType_ != nullptr) returnType_->staticResolution(context);
}

// Each parameter is released before the vector holding its pointer is destroyed, and the delete
// comes last because memMgr_ is a member. The shared types are not released here.
void FunctionSignature::release() {
  if (argSpecs_ != nullptr) {
    for (ArgumentSpec* spec : *argSpecs_) spec->release(memMgr_);
    argSpecs_->~VectorOfArgumentSpecs();
    memMgr_->deallocate(argSpecs_);
    argSpecs_ = nullptr;
  }
  delete this;
}

void FunctionSignature::toBuffer(XMLBuffer& buffer, bool typesOnly) const {
  buffer.append(u"function(");
  if (argSpecs_ != nullptr) {
    for (auto it = argSpecs_->begin(); it != argSpecs_->end(); ++it) {
      if (it != argSpecs_->begin()) buffer.append(u", ");
      const ArgumentSpec* spec = *it;
      if (!typesOnly) {
        buffer.append(u'$');
        if (spec->getQName() != nullptr) {
          buffer.append(spec->getQName());
        } else {
          if (spec->getURI() != nullptr) {
            buffer.append(u'{');
            buffer.append(spec->getURI());
            buffer.append(u'}');
          }
          if (spec->getName() != nullptr) buffer.append(spec->getName());
        }
        buffer.append(u" as ");
      }
      if (spec->getType() != nullptr)
        spec->getType()->toBuffer(buffer);
      else
        buffer.append(u"item()*");
    }
  }
  buffer.append(u") as ");
  if (returnType_ != nullptr)
    returnType_->toBuffer(buffer);
  else
    buffer.append(u"item()*");
}
