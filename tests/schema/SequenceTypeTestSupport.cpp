// Fixture of the sequence type tests.
#include "SequenceTypeTestSupport.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cctype>
#include <cstring>
#include <stdexcept>

// Supplies what the sequence type tests need: a reader from text to type objects, a tree node with
// settable type, text and children, and a fixture that holds the contexts. The constructor
// prepares the static context in a fixed order, first base URI and prefixes, then the schema, and
// last the dynamic context made from it. Tests then call `parse` or `resolved`, which run a
// recursive descent reader whose objects are allocated from the context's memory manager. Items to
// match against these types come from `atomic`, `untyped` or a `TreeNode`.
XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

typedef SequenceType::ItemType ItemType;

/// Reads the query syntax of sequence types into the objects the parser
/// would build; throws `std::runtime_error` on text it does not know.
class TypeReader {
public:
  // Keeps a copy of the text, but only a pointer to the memory manager, which has to outlive the
  // types that are read.
  TypeReader(const std::string& text, XPath2MemoryManager* mm) : text_(text), mm_(mm) {}

  SequenceType* read() {
    SequenceType* type = sequenceType();
    skipSpaces();
    // Text left over after a complete type is an error. This also catches an unknown test such as
    // `foo()`: `foo` is read as an atomic type name, and reading stops at the parenthesis.
    if (pos_ != text_.size()) fail();
    return type;
  }

private:
  // `pos_` never passes the end of the text, so `substr` is valid even when the text has run out.
  // Being `noreturn`, it lets callers go on without a return value.
  [[noreturn]] void fail() const { throw std::runtime_error("cannot read type at " + text_.substr(pos_)); }

  void skipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  // Takes the token if the text continues with it, otherwise leaves everything but the skipped
  // spaces unread, so alternatives can be tried in turn. It matches a plain prefix without looking
  // for a word end; most tokens therefore include their parenthesis.
  bool eat(const char* token) {
    skipSpaces();
    const std::size_t n = std::strlen(token);
    if (text_.compare(pos_, n, token) != 0) return false;
    pos_ += n;
    return true;
  }

  void expect(const char* token) {
    if (!eat(token)) fail();
  }

  std::string name() {
    skipSpaces();
    const std::size_t start = pos_;
    // The colon counts as part of the name, so `p:a` is read in one piece and split later by
    // `QualifiedName`. The cast is needed because `isalnum` is undefined for negative `char`
    // values.
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                   std::strchr(":-_.", text_[pos_]) != nullptr))
      ++pos_;
    if (pos_ == start) fail();
    return text_.substr(start, pos_ - start);
  }

  QualifiedName* qname(const std::string& text) const {
    // An empty text stands for `*` and becomes a null name, which places no condition on the name.
    return text.empty() ? nullptr : new (mm_) QualifiedName(XStr(text.c_str()).str(), mm_);
  }

  SequenceType* sequenceType() {
    // Has to come first: `name` would accept `empty-sequence` as a type name. No occurrence
    // indicator is read after it.
    if (eat("empty-sequence()")) return new (mm_) SequenceType();
    // Read in a statement of its own, because the order in which constructor arguments are
    // evaluated is not fixed and the indicator follows the item type in the text. `this->` is
    // needed as the variable hides the method.
    ItemType* itemType = this->itemType();
    return new (mm_) SequenceType(itemType, occurrence());
  }

  SequenceType::OccurrenceIndicator occurrence() {
    if (eat("?")) return SequenceType::OCCURS_OPTIONAL;
    if (eat("*")) return SequenceType::OCCURS_ANY;
    if (eat("+")) return SequenceType::OCCURS_ONE_OR_MORE;
    return SequenceType::OCCURS_ONCE;
  }

  // Tries the fixed forms first and treats whatever remains as the name of an atomic type.
  ItemType* itemType() {
    struct Plain {
      const char* text;
      ItemType::ItemTestType test;
    };
    static const Plain plain[] = {
        {"item()", ItemType::ANY_ITEM_TEST},       {"node()", ItemType::ANY_NODE_TEST},
        {"text()", ItemType::TEXT_TEST},           {"comment()", ItemType::COMMENT_TEST},
        {"namespace-node()", ItemType::NAMESPACE_NODE_TEST},
    };
    // Parentheses leave no trace in the object. Their effect is that an indicator after the `)` is
    // read by the enclosing `sequenceType`, so in `(function() as xs:string)?` it applies to the
    // function.
    if (eat("(")) {
      ItemType* inner = itemType();
      expect(")");
      return inner;
    }
    for (const Plain& p : plain) {
      if (eat(p.text)) return new (mm_) ItemType(p.test);
    }
    if (eat("processing-instruction(")) return named(ItemType::PI_TEST, /*optional=*/true);
    if (eat("element(")) return elementLike(ItemType::ELEMENT_TEST);
    if (eat("attribute(")) return elementLike(ItemType::ATTRIBUTE_TEST);
    if (eat("schema-element(")) return named(ItemType::SCHEMA_ELEMENT_TEST, /*optional=*/false);
    if (eat("schema-attribute(")) return named(ItemType::SCHEMA_ATTRIBUTE_TEST, /*optional=*/false);
    if (eat("document-node(")) return document();
    if (eat("function(")) return function();
    return new (mm_) ItemType(ItemType::ATOMIC_TYPE_TEST, nullptr, qname(name()));
  }

  // With `optional`, empty parentheses are accepted and give a test without a name, as in
  // `processing-instruction()`; otherwise a name must follow.
  ItemType* named(ItemType::ItemTestType test, bool optional) {
    if (optional && eat(")")) return new (mm_) ItemType(test);
    ItemType* type = new (mm_) ItemType(test, qname(name()));
    expect(")");
    return type;
  }

  // Called with the opening parenthesis already read, and consumes the closing one. `element(p:a,
  // xs:integer?)` gives the name `p:a`, the type `xs:integer` and nilled elements allowed.
  ItemType* elementLike(ItemType::ItemTestType test) {
    if (eat(")")) return new (mm_) ItemType(test);
    const std::string elementName = eat("*") ? "" : name();
    QualifiedName* type = nullptr;
    bool nillable = false;
    if (eat(",")) {
      type = qname(name());
      // This `?` stands inside the parentheses and belongs to the type name; the occurrence
      // indicator is read later, after the `)`.
      nillable = eat("?");
    }
    expect(")");
    ItemType* result = new (mm_) ItemType(test, qname(elementName), type);
    result->setAllowNilled(nillable);
    return result;
  }

  ItemType* document() {
    if (eat(")")) return new (mm_) ItemType(ItemType::DOCUMENT_ELEMENT_TEST);
    ItemType* inner = nullptr;
    if (eat("element(")) {
      // Reads up to and including the inner `)`; the outer one of `document-node(` is left for the
      // `expect` below.
      inner = elementLike(ItemType::DOCUMENT_ELEMENT_TEST);
    } else {
      expect("schema-element(");
      inner = named(ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST, /*optional=*/false);
    }
    expect(")");
    return inner;
  }

  ItemType* function() {
    // A null parameter list means any function, as opposed to the empty vector that `function()`
    // gets. The cast selects the constructor, which a bare `nullptr` would not make clear.
    if (eat("*)")) return new (mm_) ItemType(static_cast<VectorOfSequenceTypes*>(nullptr), nullptr);
    auto* args = new (mm_->allocate(sizeof(VectorOfSequenceTypes)))
        VectorOfSequenceTypes(VantorAllocator<SequenceType*>(mm_));
    if (!eat(")")) {
      // At least one type must follow here, since the empty list was ruled out above;
      // `sequenceType` calls back into this method for nested function tests.
      do {
        args->push_back(sequenceType());
      } while (eat(","));
      expect(")");
    }
    expect("as");
    // The return type takes the first indicator it meets. In `xs:string+*` it keeps the `+` and
    // leaves the `*` for the function test.
    SequenceType* returnType = sequenceType();
    return new (mm_) ItemType(args, returnType);
  }

  std::string text_;
  // Index of the next unread character; it moves forward only.
  std::size_t pos_ = 0;
  XPath2MemoryManager* mm_;
};

}  // namespace

// Missing type arguments are filled in from the kind: elements get `xs:untyped`, attributes
// `xs:untypedAtomic`, other kinds no type name. A type name given without a URI keeps the null
// URI, meaning no namespace. Kinds are compared by address, so callers must pass the `Node`
// constants themselves, not equal strings.
TreeNode::TreeNode(const XMLCh* kind, const XMLCh* nameURI, const std::u16string& name, const XMLCh* typeURI,
                   const XMLCh* typeName)
  : TestNode(kind, 0, nameURI, name, typeURI != nullptr || typeName != nullptr ? typeURI : kXS,
             typeName != nullptr ? typeName
             : kind == Node::element_string ? u"untyped"
             : kind == Node::attribute_string ? u"untypedAtomic"
                                               : nullptr),
    name_(name) {}

bool TreeNode::hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const {
  return context->isTypeOrDerivedFromType(getTypeURI(), getTypeName(), typeURI, typeName);
}

RefCountPointer<const ATQNameOrDerived> TreeNode::dmNodeName(const DynamicContext* context) const {
  // The name of a processing instruction is its target and has no namespace, so it is built from
  // `name_` alone.
  if (dmNodeKind() == Node::processing_instruction_string)
    return RefCountPointer<const ATQNameOrDerived>(new TestQName(nullptr, name_));
  return TestNode::dmNodeName(context);
}

RefCountPointer<const ATBooleanOrDerived> TreeNode::dmNilled(const DynamicContext* context) const {
  // Other kinds give a null pointer, which differs from false: being nilled is not defined for
  // them.
  if (dmNodeKind() != Node::element_string) return RefCountPointer<const ATBooleanOrDerived>();
  return context->getItemFactory()->createBoolean(nilled_, context);
}

const XMLCh* TreeNode::asString(const DynamicContext*) const {
  return text_.c_str();
}

const XMLCh* TreeNode::dmStringValue(const DynamicContext*) const {
  return text_.c_str();
}

// The value is `xs:untypedAtomic` even if the node was given another type, so tests that set a
// type should not expect a typed value to match it.
Sequence TreeNode::dmTypedValue(const DynamicContext* context) const {
  return Sequence(context->getItemFactory()->createUntypedAtomic(text_.c_str(), context), context->getMemoryManager());
}

Result TreeNode::dmChildren(const DynamicContext* context, const LocationInfo*) const {
  Sequence children(context->getMemoryManager());
  for (const Node::Ptr& child : children_) children.addItem(child);
  return Result(children);
}

SequenceTypeTest::SequenceTypeTest()
  : context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {
  const std::u16string base = XStr(("file://" + dataPath("schema/")).c_str()).str();
  // `base` ends with the constructor, so the context gets a copy from its own memory manager's
  // pool. The URI must be set before the relative schema location below is used.
  context.setBaseURI(mm()->getPooledString(base.c_str()));
  context.setNamespaceBinding(u"xs", kXS);
  context.setNamespaceBinding(u"p", u"urn:p");
  context.setNamespaceBinding(u"s", kSubstNS);
  // The extra parentheses keep this from being parsed as a function declaration.
  VectorOfStrings locations((VantorAllocator<const XMLCh*>(mm())));
  locations.push_back(u"substitution.xsd");
  context.getDocumentCache()->addSchemaLocation(kSubstNS, &locations, &context, nullptr);
  // Made last, when the prefixes and the schema are in place in the static context.
  dynamic.reset(context.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
}

SequenceTypeTest::~SequenceTypeTest() = default;

// The result is not resolved, which lets a test set a location or change the context first. The
// reader can go at once, since the objects belong to the memory manager.
SequenceType* SequenceTypeTest::parse(const std::string& text) {
  return TypeReader(text, mm()).read();
}

// Prefixes and the default namespace are those of `context` at the time of the call; an unknown
// name or prefix throws from here.
SequenceType* SequenceTypeTest::resolved(const std::string& text) {
  SequenceType* type = parse(text);
  type->staticResolution(&context);
  return type;
}

std::string SequenceTypeTest::text(const SequenceType* type) {
  XMLBuffer buffer;
  type->toBuffer(buffer);
  return utf8(buffer.getRawBuffer());
}

// Keeps apart a null parameter list and an empty one: with `hasParameterList` false `params` is
// ignored, while true with no entries gives a vector of size 0. An empty `returnType` leaves the
// return type null. Parameters all share the name `a`.
const FunctionSignature* SequenceTypeTest::signature(const std::vector<std::string>& params,
                                                     const std::string& returnType, bool hasParameterList) {
  VectorOfArgumentSpecs* specs = nullptr;
  if (hasParameterList) {
    specs = new (mm()->allocate(sizeof(VectorOfArgumentSpecs)))
        VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm()));
    for (const std::string& param : params) specs->push_back(new (mm()) ArgumentSpec(u"a", resolved(param), mm()));
  }
  return new (mm()) FunctionSignature(specs, returnType.empty() ? nullptr : resolved(returnType), mm());
}

Item::Ptr SequenceTypeTest::atomic(const char* typeName, const char* text) {
  // `typeName` is a local name in the `xs` namespace. It is copied into the pool and stays valid
  // after the call, while the converted `text` lasts only until the end of this statement.
  return context.getItemFactory()->createDerivedFromAtomicType(kXS, mm()->getPooledString(typeName),
                                                               XStr(text).str(), dynamic.get());
}

Item::Ptr SequenceTypeTest::untyped(const char* text) {
  return context.getItemFactory()->createUntypedAtomic(XStr(text).str(), dynamic.get());
}

}  // namespace vt
