// Element constructors: the start tag's namespace declarations, the static
// checks on attribute names, and the element's events.
#include <vantor/ast/XQElementConstructor.hpp>

#include "ElemConstructFilter.hpp"

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/events/NoInheritFilter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <optional>
#include <set>
#include <string>

// Resolves, checks and emits element constructors. Static resolution takes the leading namespace
// declarations off the attribute list into namespaces_ and a resolver scope, then resolves
// attributes, name and children under that scope; a tag that declares anything comes back wrapped
// in an XQNamespaceBinding. Nested constructors walk the chain of scopes to gather the bindings of
// enclosing tags into enclosing_. At run time generateEvents evaluates the name and sends the
// start event, namespaces, attributes, children and end event in that order. It reads both tables,
// so resolution must have run first.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh domConstructor[] = u"DOM Constructor";

/// A dynamic context over the static one, made on first use, for reading
/// the constant values of a start tag during static resolution.
class ConstantContext {
public:
  explicit ConstantContext(StaticContext* context) : context_(context) {}

  // A start tag whose declarations all have empty values never gets here, as declaredURI answers
  // those without evaluating anything.
  DynamicContext* get() {
    if (dynamic_.get() == nullptr) {
      dynamic_.set(context_->createDynamicContext(XMLPlatformUtils::fgMemoryManager));
      // The URIs that declaredURI pools through this context are kept in the namespace tables
      // after the context is gone, so they have to come from the static context's manager.
      dynamic_->setMemoryManager(context_->getMemoryManager());
    }
    return dynamic_.get();
  }

private:
  StaticContext* context_;
  AutoDelete<DynamicContext> dynamic_;
};

/// The prefix a namespace declaration attribute declares ("" for xmlns),
/// or null when the attribute is an ordinary one.
const XMLCh* declaredPrefix(const XQAttributeConstructor* constructor, XPath2MemoryManager* mm) {
  if (constructor == nullptr) return nullptr;
  // Works only before the attribute is resolved, because resolution replaces a direct name with a
  // QName literal. A computed name is not a declaration either.
  const XQDirectName* name = astCastIf<XQDirectName>(constructor->getName());
  if (name == nullptr) return nullptr;
  const XMLCh* qname = name->getQName();
  // For example, xmlns gives "", xmlns:p gives "p", and p:a gives null.
  if (XMLString::equals(qname, XMLUni::fgXMLNSString)) return u"";
  if (!XMLString::equals(XPath2NSUtils::getPrefix(qname, mm), XMLUni::fgXMLNSString)) return nullptr;
  return XPath2NSUtils::getLocalName(qname);
}

/// The URI a declaration's value parts give: none is the zero-length URI,
/// one literal (or sequence) its first item; anything else is XQST0022.
/// The URI is pooled.
const XMLCh* declaredURI(const XQAttributeConstructor* declaration, ConstantContext& constants,
                         const LocationInfo* location) {
  static const XMLCh notLiteral[] =
      u"The value of a namespace declaration attribute must be a literal string [err:XQST0022]";
  const VectorOfASTNodes* parts = declaration->getChildren();
  if (parts == nullptr || parts->empty()) return u"";
  const ASTNode* part = parts->front();
  // Two parts, such as text followed by an enclosed expression, are refused even if both are
  // constant.
  if (parts->size() != 1 || !(XQLiteral::isInstance(part) || XQSequence::isInstance(part)))
    VANTOR_RAISE(StaticErrorException, domConstructor, notLiteral, location);
  DynamicContext* dynamic = constants.get();
  const Item::Ptr item = part->createResult(dynamic, 0)->next(dynamic);
  // An empty sequence passes the node test above but yields no item.
  if (item.isNull()) VANTOR_RAISE(StaticErrorException, domConstructor, notLiteral, location);
  return dynamic->getMemoryManager()->getPooledString(item->asString(dynamic));
}

/// The QName literal a resolved direct attribute name became, or null;
/// debugging hooks on the way are looked through.
const XQQNameLiteral* directNameLiteral(const ASTNode* name) {
  // The layers are peeled from the outside in: name expression, type check, atomization. Each may
  // be absent, and a hook may sit before any of them. A name computed at run time ends as null.
  name = ASTDebugHook::unwrap(name);
  if (const XQNameExpression* expression = astCastIf<XQNameExpression>(name))
    name = ASTDebugHook::unwrap(expression->getExpression());
  if (const XQTreatAs* check = astCastIf<XQTreatAs>(name)) name = ASTDebugHook::unwrap(check->getExpression());
  if (const XQAtomize* atomized = astCastIf<XQAtomize>(name)) name = ASTDebugHook::unwrap(atomized->getExpression());
  return astCastIf<XQQNameLiteral>(name);
}

// Null and "" both mean an absent prefix or URI; going through here leaves one form to compare and
// to send in events.
const XMLCh* nullIfEmpty(const XMLCh* text) {
  return text != nullptr && *text != 0 ? text : nullptr;
}

/// The scope of a start tag's declarations. Nested constructors find their
/// enclosing start tags by it, so that bindings of the prolog, which make no
/// namespace nodes, are told from those of the tags.
class StartTagScope : public VantorNSResolverImpl {
public:
  // The parent is the resolver in force outside the tag. collectEnclosingNamespaces follows these
  // links outward.
  StartTagScope(XPath2MemoryManager* mm, const DOMXPathNSResolver* parent, const XQElementConstructor* owner)
    : VantorNSResolverImpl(mm, nullptr, parent), owner_(owner) {}
  ~StartTagScope() override;

  const XQElementConstructor* owner() const { return owner_; }

private:
  const XQElementConstructor* owner_;  // not owned: the constructor outlives its scope's users
};

StartTagScope::~StartTagScope() = default;

bool isElementConstructor(const ASTNode* node) {
  const XQDOMConstructor* constructor = astCastIf<XQDOMConstructor>(node);
  // Compares pointers, not text: getNodeType returns this very constant for an element
  // constructor.
  return constructor != nullptr && constructor->getNodeType() == Node::element_string;
}

}  // namespace

XQElementConstructor::XQElementConstructor(ASTNode* name, const VectorOfASTNodes* attributes,
                                           const VectorOfASTNodes* children, XPath2MemoryManager* mm)
  : XQElementConstructor(name, attributes, children, nullptr, mm) {}

// The lists are copied, so the caller keeps its own vectors, while the namespace table is taken
// over as the pointer given.
XQElementConstructor::XQElementConstructor(ASTNode* name, const VectorOfASTNodes* attributes,
                                           const VectorOfASTNodes* children, NamespaceTable* namespaces,
                                           XPath2MemoryManager* mm)
  : XQDOMConstructor(mm),
    name_(name),
    attributes_(copyList(attributes, mm)),
    children_(copyList(children, mm)),
    namespaces_(namespaces) {}

// Frees the two vectors this object made; the nodes they point to are not touched.
XQElementConstructor::~XQElementConstructor() {
  releaseList(attributes_, getMemoryManager());
  releaseList(children_, getMemoryManager());
}

const XMLCh* XQElementConstructor::getNodeType() const {
  return Node::element_string;
}

// Needs a non-null attribute list and a scope already set on the context. It stops at the first
// ordinary attribute, so it relies on declarations standing first: from xmlns, xmlns:p, a it takes
// two and leaves a.
void XQElementConstructor::takeNamespaceDeclarations(StaticContext* context, VantorNSResolverImpl* scope) {
  XPath2MemoryManager* mm = getMemoryManager();
  ConstantContext constants(context);
  std::size_t taken = 0;
  for (; taken < attributes_->size(); ++taken) {
    const XQAttributeConstructor* declaration = astCastIf<XQAttributeConstructor>((*attributes_)[taken]);
    const XMLCh* prefix = declaredPrefix(declaration, mm);
    if (prefix == nullptr) break;
    const XMLCh* uri = mm->getPooledString(declaredURI(declaration, constants, this));
    VantorNSResolverImpl::forbiddenDeclarationCheck(prefix, uri, this);
    // An empty URI, as in xmlns="", becomes null and so removes the default element namespace for
    // this tag.
    if (*prefix == 0) context->setDefaultElementAndTypeNS(nullIfEmpty(uri));
    scope->addNamespaceBinding(prefix, uri);
    // The table must not adopt its values, because they are pooled strings that belong to the
    // memory manager.
    if (namespaces_ == nullptr) namespaces_ = new (mm) NamespaceTable(5, /*adoptElems=*/false, mm);
    // Tested before the put, which would otherwise replace the first URI of a repeated prefix
    // without notice.
    if (namespaces_->containsKey(prefix))
      VANTOR_RAISE(StaticErrorException, domConstructor,
                   u"Two namespace declaration attributes specified by a direct element constructor do not have "
                   u"distinct names. [err:XQST0071]",
                   this);
    namespaces_->put(const_cast<XMLCh*>(mm->getPooledString(prefix)), const_cast<XMLCh*>(uri));
  }
  // The declarations have to be gone before the attributes are resolved, since XQDirectName raises
  // an error for the prefix xmlns. Erasing once after the loop keeps its indexes valid.
  attributes_->erase(attributes_->begin(), attributes_->begin() + static_cast<std::ptrdiff_t>(taken));
}

// Gathers the bindings of enclosing start tags that this tag does not declare itself. When this
// tag has its own scope, that scope is the first one met; its prefixes are already in namespaces_
// and are skipped.
void XQElementConstructor::collectEnclosingNamespaces(const StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  for (const DOMXPathNSResolver* resolver = context->getNSResolver(); resolver != nullptr;) {
    const VantorNSResolverImpl* table = dynamic_cast<const VantorNSResolverImpl*>(resolver);
    // A resolver of another class offers no parent to follow, so the walk ends there.
    if (table == nullptr) return;
    resolver = table->getParent();
    const StartTagScope* tag = dynamic_cast<const StartTagScope*>(table);
    // Bindings from the prolog make no namespace nodes, but the walk goes on past them.
    if (tag == nullptr) continue;
    // Not null here: a scope is made only for a tag whose first attribute is a declaration, and
    // taking that one creates the table before any child is resolved.
    const NamespaceTable* declared = tag->owner()->getNamespaces();
    RefHashTableOfEnumerator<XMLCh, StringHasher> entries(const_cast<NamespaceTable*>(declared), /*adopt=*/false, mm);
    while (entries.hasMoreElements()) {
      XMLCh* prefix = static_cast<XMLCh*>(entries.nextElementKey());
      if (XMLString::equals(prefix, XMLUni::fgXMLString)) continue;
      if (namespaces_ != nullptr && namespaces_->containsKey(prefix)) continue;
      if (enclosing_ == nullptr) enclosing_ = new (mm) NamespaceTable(5, /*adoptElems=*/false, mm);
      // The walk runs from the inside out, so the first binding found wins: with p bound to u1 on
      // the outer tag and to u2 on the nearer one, u2 is kept.
      if (!enclosing_->containsKey(prefix)) enclosing_->put(prefix, const_cast<XMLCh*>(declared->get(prefix)));
    }
  }
}

// Has to run after the attributes are resolved, as it compares the URIs found for their prefixes.
void XQElementConstructor::checkDistinctAttributes() const {
  std::set<std::u16string> keys;
  for (const ASTNode* attribute : *attributes_) {
    const XQDOMConstructor* constructor = astCastIf<XQDOMConstructor>(attribute);
    const XQQNameLiteral* name = constructor != nullptr ? directNameLiteral(constructor->getName()) : nullptr;
    // A computed name is unknown until run time, so it takes no part in this check.
    if (name == nullptr) continue;
    std::u16string key;
    // An unprefixed attribute is in no namespace and its key is the bare local name. With p and q
    // both bound to u, p:a and q:a share the key {u}a and clash, while a and p:a do not.
    if (nullIfEmpty(name->getPrefix()) != nullptr) {
      key = u"{";
      if (name->getURI() != nullptr) key += name->getURI();
      key += u"}";
    }
    key += name->getLocalName();
    if (!keys.insert(key).second)
      VANTOR_RAISE(StaticErrorException, domConstructor,
                   u"Two attributes specified by a direct element constructor do not have distinct expanded QNames. "
                   u"[err:XQST0040]",
                   this);
  }
}

// The returned node may be a new binding around this one, so the caller must store it. The order
// of steps matters: declarations first, then everything whose prefixes may depend on them.
ASTNode* XQElementConstructor::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  // Declarations come first in the list, so the first attribute tells
  // whether the start tag needs a scope of its own.
  const bool declares = attributes_ != nullptr && !attributes_->empty() &&
                        declaredPrefix(astCastIf<XQAttributeConstructor>(attributes_->front()), mm) != nullptr;
  VantorNSResolverImpl* scope =
      declares ? new (mm) StartTagScope(mm, context->getNSResolver(), this) : nullptr;
  // Without declarations the context keeps the resolver it has. With them, the tag's scope must be
  // in place before any name in the tag is looked up.
  const AutoNsScopeReset reset(context, declares ? scope : context->getNSResolver());
  if (declares) takeNamespaceDeclarations(context, scope);
  // Comes after the tag's own declarations are taken, so that they hide enclosing bindings of the
  // same prefix.
  collectEnclosingNamespaces(context);
  if (declares) {
    // At run time the binding takes its default element namespace from the
    // scope alone, so the one in force here (the prolog's, say) goes in too.
    if (!namespaces_->containsKey(u"") && context->getDefaultElementAndTypeNS() != nullptr)
      scope->addNamespaceBinding(u"", context->getDefaultElementAndTypeNS());
  }
  if (attributes_ != nullptr) {
    for (ASTNode*& attribute : *attributes_) attribute = attribute->staticResolution(context);
    checkDistinctAttributes();
  }
  // Resolved under the tag's own scope, so an element may use a prefix that it declares itself, as
  // in <p:a xmlns:p="u"/>.
  ASTNode* name = new (mm) XQNameExpression(name_, mm);
  name->setLocationInfo(this);
  name_ = name->staticResolution(context);
  if (children_ != nullptr) {
    for (ASTNode*& child : *children_) {
      // Must be asked before the child is resolved: a child that declares namespaces comes back as
      // an XQNamespaceBinding and would no longer be recognised.
      if (isElementConstructor(child)) {
        XQElementConstructor* element = static_cast<XQElementConstructor*>(child);
        // Tells generateNamespaces that this child's events go directly into a parent element,
        // which may already supply the enclosing bindings.
        element->streamsIntoParent_ = true;
        // Not copied in, so no content sequence: it takes this element's copy mode.
        if (element->directChild_) {
          child = child->staticResolution(context);
          continue;
        }
      }
      ASTNode* content = new (mm) XQContentSequence(child, mm);
      content->setLocationInfo(this);
      child = content->staticResolution(context);
    }
  }
  if (!declares) return this;
  // The scope was in force only while resolving; the binding node carries it along for evaluation.
  ASTNode* binding = new (mm) XQNamespaceBinding(scope, this, mm);
  binding->setLocationInfo(this);
  return binding;
}

ASTNode* XQElementConstructor::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  if (attributes_ != nullptr) {
    for (const ASTNode* attribute : *attributes_) staticAnalysis_.add(attribute->getStaticAnalysis());
  }
  addPart(name_, u"XQElementConstructor::staticTyping",
          u"It is a static error for the name expression of an element constructor to be an updating expression "
          u"[err:XUST0001]");
  addParts(children_, u"XQElementConstructor::staticTyping",
           u"It is a static error for a content expression of an element constructor to be an updating expression "
           u"[err:XUST0001]");
  // Comes last, because it replaces whatever type the attributes, name and content left in the
  // analysis.
  setConstructedType(StaticType(StaticType::ELEMENT_TYPE));
  return this;
}

EventGenerator::Ptr XQElementConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                         bool preserveType) const {
  // The first item is cast to a QName without a test. This rests on static resolution having put
  // an XQNameExpression around the name.
  const Item::Ptr nameItem = name_->createResult(context, 0)->next(context);
  const ATQNameOrDerived* name = static_cast<const ATQNameOrDerived*>(nameItem.get());
  const XMLCh* prefix = nullIfEmpty(name->getPrefix());
  const XMLCh* uri = nullIfEmpty(name->getURI());
  const XMLCh* localName = name->getName();
  // Checked here because a computed name is known only at run time.
  if (misusesReservedNamespace(prefix, uri, /*element=*/true))
    VANTOR_RAISE(ASTException, u"DOM Constructor",
                 u"An element name cannot use the prefix xmlns or its namespace, bind the prefix xml to another "
                 u"namespace, or put the XML namespace under another prefix [err:XQDY0096]",
                 this);

  // Stays empty when namespaces are inherited. It is declared at this level because the receiver
  // may point into it until the end event is sent.
  std::optional<NoInheritFilter> noInherit;
  if (!context->getInheritNamespaces()) noInherit.emplace(events, context->getMemoryManager());
  EventHandler* receiver = noInherit.has_value() ? &*noInherit : events;

  // The start and end events bypass the construct filter, which sees only what lies between them,
  // but both still pass through the no-inherit filter when there is one.
  receiver->startElementEvent(prefix, uri, localName);
  ElemConstructFilter filter(receiver, this, context->getMemoryManager(), prefix, uri);
  if (context->getConstructionMode() == StaticContext::CONSTRUCT_PRESERVE)
    filter.checkNamespaceSensitiveCopies(context, context->getPreserveNamespaces());
  // Namespaces go out before attributes and children, so the bindings are known when the content
  // arrives.
  generateNamespaces(&filter, name, context, preserveNS);
  if (attributes_ != nullptr) {
    for (const ASTNode* attribute : *attributes_)
      EventGenerator::run(attribute, &filter, context, preserveNS, preserveType);
  }
  // Enclosed content applies the copy-namespaces mode itself; direct child
  // elements follow this element's copy.
  if (children_ != nullptr) {
    for (const ASTNode* child : *children_) EventGenerator::run(child, &filter, context, preserveNS, preserveType);
  }
  // In preserve mode the element is typed as anyType, otherwise as untyped.
  const XMLCh* typeName = context->getConstructionMode() == StaticContext::CONSTRUCT_PRESERVE
                              ? SchemaSymbols::fgATTVAL_ANYTYPE
                              : DocumentCache::g_szUntyped;
  receiver->endElementEvent(prefix, uri, localName, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName);
  return EventGenerator::Ptr();
}

// An empty prefix can be used only by the element's own name, since unprefixed attributes are in
// no namespace. Attributes with computed names are not counted.
bool XQElementConstructor::usesPrefix(const XMLCh* prefix, const ATQNameOrDerived* name) const {
  if (XMLString::equals(nullIfEmpty(prefix), nullIfEmpty(name->getPrefix()))) return true;
  if (attributes_ == nullptr || nullIfEmpty(prefix) == nullptr) return false;
  for (const ASTNode* attribute : *attributes_) {
    // A query compiled for debugging has its attributes inside hooks.
    const XQDOMConstructor* constructor = astCastIf<XQDOMConstructor>(ASTDebugHook::unwrap(attribute));
    const XQQNameLiteral* literal = constructor != nullptr ? directNameLiteral(constructor->getName()) : nullptr;
    if (literal != nullptr && XMLString::equals(literal->getPrefix(), prefix)) return true;
  }
  return false;
}

// Sends the tag's own declarations first, then those of enclosing tags.
void XQElementConstructor::generateNamespaces(EventHandler* events, const ATQNameOrDerived* name,
                                              DynamicContext* context, bool preserveNS) const {
  XPath2MemoryManager* mm = getMemoryManager();
  if (namespaces_ != nullptr) {
    RefHashTableOfEnumerator<XMLCh, StringHasher> entries(namespaces_, /*adopt=*/false, mm);
    while (entries.hasMoreElements()) {
      const XMLCh* declared = static_cast<const XMLCh*>(entries.nextElementKey());
      // xml is bound everywhere; its declaration is allowed but makes no node.
      if (XMLString::equals(declared, XMLUni::fgXMLString)) continue;
      // When namespaces are not preserved, only the prefixes in use are kept: for <p:a xmlns:p="u"
      // xmlns:q="v"/> p is sent and q is dropped.
      if (!preserveNS && !usesPrefix(declared, name)) continue;
      // A declaration xmlns="" is sent as a null prefix with a null URI.
      events->namespaceEvent(nullIfEmpty(declared), nullIfEmpty(namespaces_->get(declared)));
    }
  }
  // An element that streams into its parent while namespaces are inherited has these bindings from
  // the parent already. One that stands alone, or whose parent does not pass them on, must send
  // them itself.
  if (enclosing_ == nullptr || !preserveNS || (streamsIntoParent_ && context->getInheritNamespaces())) return;
  RefHashTableOfEnumerator<XMLCh, StringHasher> entries(enclosing_, /*adopt=*/false, mm);
  while (entries.hasMoreElements()) {
    // The enclosing table shares no prefix with the tag's own declarations, so nothing sent above
    // is repeated here.
    const XMLCh* inherited = static_cast<const XMLCh*>(entries.nextElementKey());
    // The element's own name keeps its prefix; an enclosing binding of it gives way.
    if (XMLString::equals(nullIfEmpty(inherited), nullIfEmpty(name->getPrefix()))) continue;
    events->namespaceEvent(nullIfEmpty(inherited), nullIfEmpty(enclosing_->get(inherited)));
  }
}
