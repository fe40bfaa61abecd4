// Sequence and item types: construction, static resolution against the
// context, the static type each stands for and the text form of messages.
#include <vantor/schema/SequenceType.hpp>

#include "schema/BuiltInTypeDerivation.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Implements item tests and the sequence types that add an occurrence to them. Static resolution
// turns prefixes into namespace URIs, checks types and declarations against the context's document
// cache, and descends into the argument and return types of function tests. The static type, the
// scope check for imported modules and a schema test's declaration lookup read the URIs resolution
// leaves behind, so resolution comes first. SequenceType handles the missing item type, which
// stands for empty-sequence(), and the occurrence, and passes the rest to ItemType. Failed checks
// build their text in an XMLBuffer and raise a StaticErrorException.
XERCES_CPP_NAMESPACE_USE

namespace {

// Also stored as typeURI_ by checkType, so this pointer must stay valid for as long as item types
// exist.
const XMLCh* const xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

// A name as messages write it: its own prefix, else "xs:" for the XML Schema
// namespace, else the URI in braces; then the local name.
void outputPrefixOrURI(const QualifiedName* name, const XMLCh* uri, XMLBuffer& buffer) {
  // The prefix wins over the URI: a name written p:a prints as p:a whatever uri holds. With no
  // prefix and no URI, the local name stands alone.
  if (name->getPrefix() != nullptr && *name->getPrefix() != 0) {
    buffer.append(name->getPrefix());
    buffer.append(u':');
  } else if (XMLString::equals(uri, xs)) {
    buffer.append(u"xs:");
  } else if (uri != nullptr && *uri != 0) {
    buffer.append(u'{');
    buffer.append(uri);
    buffer.append(u'}');
  }
  buffer.append(name->getName());
}

// Null and empty text both add nothing, so a name in no namespace shows as {} followed by the name
// in an error text.
void appendOrNothing(XMLBuffer& buffer, const XMLCh* text) {
  if (text != nullptr && *text != 0) buffer.append(text);
}

// "<what>{uri}<sep>name<tail>": the texts of the resolution errors.
void typeError(XMLBuffer& reason, const XMLCh* what, const XMLCh* uri, const XMLCh* separator, const XMLCh* name,
               const XMLCh* tail) {
  // Replaces what the buffer held, so one buffer can serve several messages in turn. With
  // separator "}:" and name foo the result reads "Type {uri}:foo is not defined", with "}" it
  // reads "Type {uri}foo is not defined".
  reason.set(what);
  reason.append(u'{');
  appendOrNothing(reason, uri);
  reason.append(separator);
  reason.append(name);
  reason.append(tail);
}

// Null and empty prefixes both take defaultURI; other prefixes are looked up in the context, with
// location passed along for its errors. The result comes from the memory manager's string pool,
// which is why ItemType keeps the bare pointer and its destructor leaves the URIs alone.
const XMLCh* resolvePrefix(const QualifiedName* name, const XMLCh* defaultURI, const StaticContext* context,
                           const LocationInfo* location) {
  const XMLCh* prefix = name->getPrefix();
  const XMLCh* uri = prefix != nullptr && *prefix != 0 ? context->getUriBoundToPrefix(prefix, location) : defaultURI;
  return context->getMemoryManager()->getPooledString(uri);
}

}  // namespace

// ItemType

SequenceType::ItemType::ItemType(ItemTestType test, QualifiedName* name, QualifiedName* type)
  : test_(test), name_(name), type_(type) {}

// The type URI is already known here, so resolved_ starts true and prefix lookup is skipped;
// staticResolution still runs checkType. The URI pointer is stored as given, not copied, and has
// to outlive the item type.
SequenceType::ItemType::ItemType(const XMLCh* typeURI, const XMLCh* typeName, XPath2MemoryManager* mm)
  : test_(ATOMIC_TYPE_TEST), type_(new (mm) QualifiedName(typeName, mm)), typeURI_(typeURI), resolved_(true) {}

// The test has no name of its own to resolve, hence resolved_ is true. The argument and return
// types are still resolved by staticResolution. A null returnType stands for function(*).
SequenceType::ItemType::ItemType(VectorOfSequenceTypes* argTypes, SequenceType* returnType)
  : test_(FUNCTION_TEST), argTypes_(argTypes), returnType_(returnType), resolved_(true) {}

// The two qualified names and the return type are owned, so a pointer handed to the constructors
// or setters must not be deleted elsewhere or shared with another item type.
SequenceType::ItemType::~ItemType() {
  delete name_;
  delete type_;
  delete returnType_;
}

// Takes ownership of name. The identity test matters: without it, setting the current name again
// would delete it and keep a dangling pointer.
void SequenceType::ItemType::setName(QualifiedName* name) {
  if (name == name_) return;
  delete name_;
  name_ = name;
}

// Takes ownership and frees the previous type, so pointers obtained from the old name may be dead
// afterwards. typeURI_ is left as it is; checkType sets it itself whenever it calls this.
void SequenceType::ItemType::setType(QualifiedName* type) {
  if (type == type_) return;
  delete type_;
  type_ = type;
}

// Works in a fixed order: URIs first, as both checks look names up by URI, then the type, the
// declarations and last the nested types of a function test. Only the prefix lookup is done once;
// the checks run again on each call.
void SequenceType::ItemType::staticResolution(StaticContext* context, const LocationInfo* location) {
  if (!resolved_) {
    resolveNames(context, location);
    // Set only after resolveNames returns, so a lookup that throws leaves the names to be resolved
    // by the next call.
    resolved_ = true;
  }
  if (type_ != nullptr) checkType(context, location);
  checkDeclarations(context, location);
  if (test_ != FUNCTION_TEST) return;
  if (argTypes_ != nullptr) {
    // Each nested sequence type passes itself as the location, so an error in an argument is
    // reported at that argument and not at the whole function test.
    for (SequenceType* argType : *argTypes_) argType->staticResolution(context);
  }
  if (returnType_ != nullptr) returnType_->staticResolution(context);
}

void SequenceType::ItemType::resolveNames(const StaticContext* context, const LocationInfo* location) {
  // A URI that is already set is kept. Unprefixed type names take the default element and type
  // namespace whatever the test kind, unlike the name below.
  if (type_ != nullptr && typeURI_ == nullptr)
    typeURI_ = resolvePrefix(type_, context->getDefaultElementAndTypeNS(), context, location);
  if (name_ == nullptr || nameURI_ != nullptr) return;
  // Unprefixed attribute and processing-instruction names are in no namespace.
  const bool elementName = test_ == ELEMENT_TEST || test_ == SCHEMA_ELEMENT_TEST ||
                           test_ == DOCUMENT_SCHEMA_ELEMENT_TEST || test_ == DOCUMENT_ELEMENT_TEST;
  nameURI_ = resolvePrefix(name_, elementName ? context->getDefaultElementAndTypeNS() : nullptr, context, location);
}

// Validates the type name, then swaps a built-in one for the registry's constants. Needs a
// non-null type_ and a resolved typeURI_. It may clear or replace type_, so callers must read the
// member again afterwards.
void SequenceType::ItemType::checkType(const StaticContext* context, const LocationInfo* location) {
  const DocumentCache* cache = context->getDocumentCache();
  const XMLCh* local = type_->getName();
  XMLBuffer reason(127);
  // An atomic type test reports an unknown type as XPST0051, while a type inside a node test
  // reports XPST0008.
  if (test_ == ATOMIC_TYPE_TEST) {
    if (!cache->isTypeDefined(typeURI_, local)) {
      typeError(reason, u"Type ", typeURI_, u"}:", local, u" is not defined [err:XPST0051]");
      VANTOR_RAISE(StaticErrorException, u"SequenceType::ItemType::staticResolution", reason.getRawBuffer(), location);
    }
    // Being defined is not enough: a complex type from an imported schema passes the test above
    // and is refused here, as it does not derive from the any-atomic type.
    if (!cache->isTypeOrDerivedFromType(typeURI_, local, xs, AnyAtomicType::fgDT_ANYATOMICTYPE)) {
      typeError(reason, u"Type ", typeURI_, u"}:", local, u" is not an atomic type [err:XPST0051]");
      VANTOR_RAISE(StaticErrorException, u"SequenceType::ItemType::staticResolution", reason.getRawBuffer(), location);
    }
  } else {
    // element(N, xs:anyType) is element(N).
    if (XMLString::equals(local, SchemaSymbols::fgATTVAL_ANYTYPE) && XMLString::equals(typeURI_, xs)) {
      // With the type dropped, element(*, xs:anyType) counts as plain in getStaticType and prints
      // as element(). The return is required, because the code below reads type_, which is now
      // null.
      setType(nullptr);
      typeURI_ = nullptr;
      return;
    }
    // A type name the in-scope schema types lack is a static error, not a type mismatch.
    if (!cache->isTypeDefined(typeURI_, local)) {
      typeError(reason, u"Type ", typeURI_, u"}", local, u" is not defined [err:XPST0008]");
      VANTOR_RAISE(StaticErrorException, u"SequenceType::ItemType::staticResolution", reason.getRawBuffer(), location);
    }
  }
  // A built-in type by the registry's own constants, as values name their
  // types: matching a value is then two probes of the derivation table
  // instead of comparisons of texts.
  if (const XMLCh* name = BuiltInTypeDerivation::get().registryName(typeURI_, local)) {
    // Reached only when the registry knows the type; a user-defined type keeps its own URI and
    // name.
    typeURI_ = xs;
    // Compares addresses, not text: a name with equal characters stored elsewhere is still
    // replaced by the registry's constant.
    if (name != local) {
      XPath2MemoryManager* mm = context->getMemoryManager();
      const XMLCh* prefix = type_->getPrefix();
      // The prefix is pooled first because setType deletes the old name that supplied it. Keeping
      // it means messages still show the type as the user wrote it. The new name is built before
      // the old one is freed, so a failed allocation leaves type_ intact.
      setType(new (mm) QualifiedName(prefix == nullptr ? nullptr : mm->getPooledString(prefix), name));
    }
  }
}

// Only the schema tests need a global declaration; element(a) or attribute(a) pass without one.
// For the schema tests name_ must not be null, since it is read without a check.
void SequenceType::ItemType::checkDeclarations(const StaticContext* context, const LocationInfo* location) const {
  const DocumentCache* cache = context->getDocumentCache();
  XMLBuffer reason(127);
  if (test_ == SCHEMA_ATTRIBUTE_TEST && cache->getAttributeDecl(nameURI_, name_->getName()) == nullptr) {
    typeError(reason, u"Attribute ", nameURI_, u"}", name_->getName(),
              u" is not defined as a global attribute [err:XPST0008]");
    VANTOR_RAISE(StaticErrorException, u"SequenceType::ItemType::staticResolution", reason.getRawBuffer(), location);
  }
  if ((test_ == SCHEMA_ELEMENT_TEST || test_ == DOCUMENT_SCHEMA_ELEMENT_TEST) &&
      cache->getElementDecl(nameURI_, name_->getName()) == nullptr) {
    typeError(reason, u"Element ", nameURI_, u"}", name_->getName(),
              u" is not defined as a global element [err:XPST0008]");
    VANTOR_RAISE(StaticErrorException, u"SequenceType::ItemType::staticResolution", reason.getRawBuffer(), location);
  }
}

// Repeats the lookups of resolution against another context, but reports through the return value
// instead of raising. It stops at the first gap and writes it to missing, for example "type
// {uri}foo"; on false, missing is untouched.
bool SequenceType::ItemType::lacksDefinition(const StaticContext* context, XMLBuffer& missing) const {
  // Before resolution the URIs may still be unset, so a lookup would prove nothing.
  if (!resolved_) return false;
  const DocumentCache* cache = context->getDocumentCache();
  if (type_ != nullptr && !cache->isTypeDefined(typeURI_, type_->getName())) {
    typeError(missing, u"type ", typeURI_, u"}", type_->getName(), u"");
    return true;
  }
  if (test_ == SCHEMA_ATTRIBUTE_TEST && cache->getAttributeDecl(nameURI_, name_->getName()) == nullptr) {
    typeError(missing, u"attribute declaration ", nameURI_, u"}", name_->getName(), u"");
    return true;
  }
  if ((test_ == SCHEMA_ELEMENT_TEST || test_ == DOCUMENT_SCHEMA_ELEMENT_TEST) &&
      cache->getElementDecl(nameURI_, name_->getName()) == nullptr) {
    typeError(missing, u"element declaration ", nameURI_, u"}", name_->getName(), u"");
    return true;
  }
  if (argTypes_ != nullptr) {
    for (const SequenceType* argType : *argTypes_) {
      // A nested type without an item type is empty-sequence() and names nothing that could be
      // missing. The recursion reaches function types nested within function types.
      if (argType->itemType_ != nullptr && argType->itemType_->lacksDefinition(context, missing)) return true;
    }
  }
  return returnType_ != nullptr && returnType_->itemType_ != nullptr &&
         returnType_->itemType_->lacksDefinition(context, missing);
}

// Yields the type of a single item; SequenceType::getStaticType applies the occurrence. isExact
// turns true only if the static type expresses the whole test, so a true result means no condition
// was lost.
void SequenceType::ItemType::getStaticType(StaticType& out, const StaticContext* context, bool& isExact,
                                           const LocationInfo* location) const {
  // A static node type holds the node kind alone, so a name or type in the test makes the result
  // inexact: element() is exact, element(a) is not.
  const bool plain = name_ == nullptr && type_ == nullptr;
  switch (test_) {
  case ELEMENT_TEST:
    out = StaticType(StaticType::ELEMENT_TYPE);
    isExact = plain;
    return;
  case ATTRIBUTE_TEST:
    out = StaticType(StaticType::ATTRIBUTE_TYPE);
    isExact = plain;
    return;
  case SCHEMA_ELEMENT_TEST:
    out = StaticType(StaticType::ELEMENT_TYPE);
    isExact = false;
    return;
  case SCHEMA_ATTRIBUTE_TEST:
    out = StaticType(StaticType::ATTRIBUTE_TYPE);
    isExact = false;
    return;
  case DOCUMENT_SCHEMA_ELEMENT_TEST:
    out = StaticType(StaticType::DOCUMENT_TYPE);
    isExact = false;
    return;
  case ANY_NODE_TEST:
    out = StaticType(StaticType::NODE_TYPE);
    isExact = true;
    return;
  case PI_TEST:
    out = StaticType(StaticType::PI_TYPE);
    isExact = plain;
    return;
  case COMMENT_TEST:
    out = StaticType(StaticType::COMMENT_TYPE);
    isExact = true;
    return;
  case TEXT_TEST:
    out = StaticType(StaticType::TEXT_TYPE);
    isExact = true;
    return;
  case DOCUMENT_ELEMENT_TEST:
    out = StaticType(StaticType::DOCUMENT_TYPE);
    isExact = plain;
    return;
  case NAMESPACE_NODE_TEST:
    out = StaticType(StaticType::NAMESPACE_TYPE);
    isExact = true;
    return;
  case ANY_ITEM_TEST:
    out = StaticType(StaticType::ITEM_TYPE);
    isExact = true;
    return;
  case ATOMIC_TYPE_TEST:
    // The atomic case leaves both the type and the exactness to StaticType::create, which needs
    // the URI set by resolution.
    out = StaticType::create(typeURI_, type_->getName(), context, isExact);
    return;
  case FUNCTION_TEST:
    if (returnType_ == nullptr) {
      out = StaticType(StaticType::FUNCTION_TYPE);
      isExact = true;
      return;
    }
    StaticType returnType;
    // Sets isExact for the return type first; the line after the construction then narrows it.
    returnType_->getStaticType(returnType, context, isExact, location);
    const unsigned int numArgs = argTypes_ != nullptr ? static_cast<unsigned int>(argTypes_->size()) : 0;
    out = StaticType(context->getMemoryManager(), numArgs, returnType, 1, 1);
    // Only the number of arguments goes into the static type, not their types. A function of two
    // arguments is therefore inexact even if its return type is exact, while one without arguments
    // keeps the exactness of its return type.
    isExact = isExact && numArgs == 0;
    return;
  }
  VANTOR_UNREACHABLE(u"SequenceType::ItemType::getStaticType: unknown test kind");
}

// Writes what stands between the parentheses: "a" for a name alone, "*, xs:integer" for a type
// alone, "a, xs:integer" for both and nothing for neither.
void SequenceType::ItemType::nameTypeToBuffer(XMLBuffer& buffer) const {
  if (name_ != nullptr) outputPrefixOrURI(name_, nameURI_, buffer);
  if (type_ == nullptr) return;
  if (name_ == nullptr) buffer.append(u'*');
  buffer.append(u", ");
  outputPrefixOrURI(type_, typeURI_, buffer);
}

void SequenceType::ItemType::functionToBuffer(XMLBuffer& buffer, bool addBrackets) const {
  if (returnType_ == nullptr) {
    buffer.append(u"function(*)");
    return;
  }
  // An occurrence indicator after the whole would otherwise read as the return type's.
  const bool brackets = addBrackets && returnType_->getOccurrenceIndicator() == OCCURS_ONCE;
  // For a return type xs:string and an outer '*', this gives (function() as xs:string)*, whereas
  // function() as xs:string* is a single function returning many strings.
  if (brackets) buffer.append(u'(');
  buffer.append(u"function(");
  if (argTypes_ != nullptr) {
    for (auto it = argTypes_->begin(); it != argTypes_->end(); ++it) {
      if (it != argTypes_->begin()) buffer.append(u',');
      (*it)->toBuffer(buffer);
    }
  }
  buffer.append(u") as ");
  returnType_->toBuffer(buffer);
  if (brackets) buffer.append(u')');
}

// Appends to the buffer without clearing it, so nested types can write into the same text.
// addBrackets matters to function tests alone.
void SequenceType::ItemType::toBuffer(XMLBuffer& buffer, bool addBrackets) const {
  switch (test_) {
  case ELEMENT_TEST:
  case ATTRIBUTE_TEST:
    buffer.append(test_ == ELEMENT_TEST ? u"element(" : u"attribute(");
    nameTypeToBuffer(buffer);
    buffer.append(u')');
    return;
  case SCHEMA_ELEMENT_TEST:
  case SCHEMA_ATTRIBUTE_TEST:
    buffer.append(test_ == SCHEMA_ELEMENT_TEST ? u"schema-element(" : u"schema-attribute(");
    outputPrefixOrURI(name_, nameURI_, buffer);
    buffer.append(u')');
    return;
  case DOCUMENT_ELEMENT_TEST:
  case DOCUMENT_SCHEMA_ELEMENT_TEST:
    buffer.append(u"document-node(");
    // The inner element test appears only if there is something to put in it; otherwise the text
    // is document-node().
    if (name_ != nullptr || type_ != nullptr) {
      buffer.append(test_ == DOCUMENT_ELEMENT_TEST ? u"element(" : u"schema-element(");
      nameTypeToBuffer(buffer);
      buffer.append(u')');
    }
    buffer.append(u')');
    return;
  case PI_TEST:
    buffer.append(u"processing-instruction(");
    if (name_ != nullptr) buffer.append(name_->getName());
    buffer.append(u')');
    return;
  case ANY_NODE_TEST:
    buffer.append(u"node()");
    return;
  case COMMENT_TEST:
    buffer.append(u"comment()");
    return;
  case TEXT_TEST:
    buffer.append(u"text()");
    return;
  case NAMESPACE_NODE_TEST:
    buffer.append(u"namespace-node()");
    return;
  case ANY_ITEM_TEST:
    buffer.append(u"item()");
    return;
  case ATOMIC_TYPE_TEST:
    outputPrefixOrURI(type_, typeURI_, buffer);
    return;
  case FUNCTION_TEST:
    functionToBuffer(buffer, addBrackets);
    return;
  }
  VANTOR_UNREACHABLE(u"SequenceType::ItemType::toBuffer: unknown test kind");
}

// SequenceType

SequenceType::SequenceType() = default;

// Takes ownership of itemType. A null pointer makes this empty-sequence(), whatever occurrence is
// passed.
SequenceType::SequenceType(ItemType* itemType, OccurrenceIndicator occurrence)
  : itemType_(itemType), occurrence_(occurrence) {}

SequenceType::SequenceType(const XMLCh* typeURI, const XMLCh* typeName, OccurrenceIndicator occurrence,
                           XPath2MemoryManager* mm)
  // A constructor that fails hands the block back through XMemory's placement delete.
  : itemType_(new (mm) ItemType(typeURI, typeName, mm)), occurrence_(occurrence) {}

SequenceType::~SequenceType() {
  delete itemType_;
}

// Takes ownership and frees the previous item type; the identity test keeps the current one from
// being deleted when it is set again.
void SequenceType::setItemType(ItemType* itemType) {
  if (itemType == itemType_) return;
  delete itemType_;
  itemType_ = itemType;
}

// Meant for a type that is already resolved, with the importing module's context: a type known
// where it was declared may be absent there. An unresolved item type passes without a lookup.
void SequenceType::checkDefinitionsInScope(const StaticContext* context, const LocationInfo* location) const {
  XMLBuffer missing(63);
  if (itemType_ == nullptr || !itemType_->lacksDefinition(context, missing)) return;
  XMLBuffer reason(127);
  reason.set(u"The declaration of an imported module refers to ");
  reason.append(missing.getRawBuffer());
  reason.append(u", which is not among the in-scope schema definitions of the importing module [err:XQST0036]");
  VANTOR_RAISE(StaticErrorException, u"SequenceType::checkDefinitionsInScope", reason.getRawBuffer(), location);
}

void SequenceType::staticResolution(StaticContext* context) {
  // Passes this as the location, so errors in the item type point to this sequence type.
  // empty-sequence() has nothing to resolve.
  if (itemType_ != nullptr) itemType_->staticResolution(context, this);
}

void SequenceType::getStaticType(StaticType& out, const StaticContext* context, bool& isExact,
                                 const LocationInfo* location) const {
  if (itemType_ == nullptr) {
    out = StaticType();
    isExact = true;
    return;
  }
  itemType_->getStaticType(out, context, isExact, location);
  // Scales the single-item type by the occurrence: xs:integer? becomes zero or one, xs:integer+
  // one to unlimited. isExact stays as the item type set it, because the static type can express
  // each of these ranges.
  switch (occurrence_) {
  case OCCURS_ONCE:
    return;
  case OCCURS_ANY:
    out.multiply(0, StaticType::UNLIMITED);
    return;
  case OCCURS_ONE_OR_MORE:
    out.multiply(1, StaticType::UNLIMITED);
    return;
  case OCCURS_OPTIONAL:
    out.multiply(0, 1);
    return;
  }
  VANTOR_UNREACHABLE(u"SequenceType::getStaticType: unknown occurrence");
}

void SequenceType::toBuffer(XMLBuffer& buffer) const {
  if (itemType_ == nullptr) {
    buffer.append(u"empty-sequence()");
    return;
  }
  // Brackets are asked for only if an indicator follows, so a function type that occurs once
  // prints without them.
  itemType_->toBuffer(buffer, occurrence_ != OCCURS_ONCE);
  switch (occurrence_) {
  case OCCURS_ONCE:
    return;
  case OCCURS_ANY:
    buffer.append(u'*');
    return;
  case OCCURS_ONE_OR_MORE:
    buffer.append(u'+');
    return;
  case OCCURS_OPTIONAL:
    buffer.append(u'?');
    return;
  }
  VANTOR_UNREACHABLE(u"SequenceType::toBuffer: unknown occurrence");
}
