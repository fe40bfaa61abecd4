// DOM-store annotations, string values and typed values: the PSVI type of a
// node decides, read through the context's document cache.
#include "xerces/XercesTypedValue.hpp"

#include "schema/SimpleTypedValue.hpp"

#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMPSVITypeInfo.hpp>
#include <xercesc/dom/DOMTypeInfo.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/framework/psvi/PSVIItem.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Works out which schema type a DOM node carries and turns that, with the node's text, into a
// string value or a typed value. String values consult typeUriAndName to find dates and times that
// need their canonical form; typed values consult memberTypeUriAndName and then pick a datatype
// validator or a complex type from the context's document cache. Types are handed back through the
// uri and name reference parameters as borrowed pointers, whereas string values are pooled in the
// context's memory manager. Nothing is remembered between calls, but building a typed value may
// change the context's namespace scope for the length of the call.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* const XS = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
// Both routes into simpletype::typedValue, a simple type and a complex type with simple content,
// pass this same operation text.
const XMLCh listOperation[] = u"XercesNodeImpl::getListTypeTypedValue";

bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

// The pointer test settles shared constants without reading characters, and two null names count
// as equal.
bool sameName(const XMLCh* a, const XMLCh* b) {
  return a == b || XMLString::equals(a, b);
}

// Both halves must match: a user's own type called date in another namespace is not xs:date.
bool isSchemaType(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return sameName(name, expected) && XMLString::equals(uri, XS);
}

// The PSVI type information of an element or attribute, or null; Xerces-C
// answers some nodes with an error rather than with none.
const DOMPSVITypeInfo* psviOf(const DOMNode* node) {
  try {
    // getFeature returns an untyped pointer, so the cast is right only for this one feature name.
    return static_cast<const DOMPSVITypeInfo*>(node->getFeature(XMLUni::fgXercescInterfacePSVITypeInfo, nullptr));
  } catch (const DOMException&) {
    // Counts as having no PSVI, so callers fall back to the untyped annotations instead of
    // failing.
    return nullptr;
  }
}

// Sets uri and name only when it returns true; after false the caller has to fill them in itself.
bool validPSVIType(const DOMNode* node, const XMLCh*& uri, const XMLCh*& name, const XMLCh* anyName) {
  const DOMPSVITypeInfo* info = psviOf(node);
  // Anything but full validity, such as a failed or skipped assessment, is treated as if there
  // were no type.
  if (info == nullptr || info->getNumericProperty(DOMPSVITypeInfo::PSVI_Validity) != PSVIItem::VALIDITY_VALID)
    return false;
  name = info->getStringProperty(DOMPSVITypeInfo::PSVI_Type_Definition_Name);
  // A null name means an anonymous type, reported as `anyName` in the schema namespace: xs:anyType
  // for an element, xs:anySimpleType for an attribute. The namespace must be chosen before the
  // next line replaces the null name.
  uri = name != nullptr ? info->getStringProperty(DOMPSVITypeInfo::PSVI_Type_Definition_Namespace) : XS;
  if (name == nullptr) name = anyName;
  return true;
}

// DOMNode itself has no getSchemaTypeInfo; elements and attributes each declare their own, hence
// the two casts.
const DOMTypeInfo* schemaTypeInfo(const DOMNode* node) {
  if (node->getNodeType() == DOMNode::ELEMENT_NODE) return static_cast<const DOMElement*>(node)->getSchemaTypeInfo();
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) return static_cast<const DOMAttr*>(node)->getSchemaTypeInfo();
  return nullptr;
}

// The DTD type an attribute carries without a schema type.
const XMLCh* tokenizedType(const XMLCh* name) {
  static const XMLCh* const types[] = {XMLUni::fgIDString,      XMLUni::fgIDRefString,    XMLUni::fgIDRefsString,
                                       XMLUni::fgEntityString,  XMLUni::fgEntitiesString, XMLUni::fgNmTokenString,
                                       XMLUni::fgNmTokensString};
  // Returns the static constant rather than the argument, so the result does not depend on the
  // document's lifetime. A type outside the table, such as CDATA, gives null.
  for (const XMLCh* type : types)
    if (sameName(name, type)) return type;
  return nullptr;
}

// A DTD's identity type (ID, IDREF, IDREFS) as the node's DOM type information names it.
bool hasDTDType(const DOMNode* node, const XMLCh* type) {
  const DOMTypeInfo* info = schemaTypeInfo(node);
  if (info == nullptr || !sameName(info->getTypeName(), type)) return false;
  const XMLCh* ns = info->getTypeNamespace();
  // The name may come without a namespace, in the schema's or in the infoset's. A type called ID
  // in any other namespace is a user's own and does not count.
  return isEmpty(ns) || XMLString::equals(ns, XS) || XMLString::equals(ns, XMLUni::fgInfosetURIName);
}

bool annotatedAs(const DOMNode* node, const XMLCh* typeName, const DynamicContext* context) {
  const int type = node->getNodeType();
  // Must precede typeUriAndName, which raises for comments, processing instructions and documents.
  if (type != DOMNode::ELEMENT_NODE && type != DOMNode::ATTRIBUTE_NODE) return false;
  const XMLCh* uri;
  const XMLCh* name;
  xercesstore::typeUriAndName(node, uri, name);
  return context->isTypeOrDerivedFromType(uri, name, XS, typeName);
}

// The descendant text of `node`, entity references entered, comments and
// processing instructions left out. Walked without recursion.
const XMLCh* descendantText(const DOMNode* node, const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Holds the first non-empty text uncopied; the buffer comes into use when a second one turns up.
  // For x, an empty text and y: `only` is x, the empty one is passed over, then x and y are
  // appended and the result is xy.
  const XMLCh* only = nullptr;
  XMLBuffer joined(1023, mm);
  bool several = false;
  const DOMNode* current = node->getFirstChild();
  while (current != nullptr) {
    const int type = current->getNodeType();
    if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
      const XMLCh* value = current->getNodeValue();
      if (!isEmpty(value)) {
        if (only == nullptr && !several) {
          only = value;
        } else {
          if (!several) joined.append(only);
          several = true;
          joined.append(value);
        }
      }
    } else if (type != DOMNode::DOCUMENT_TYPE_NODE && current->getFirstChild() != nullptr) {
      // Goes down before going sideways, skipping the sibling step below. A document type node is
      // not entered, so nothing beneath it counts as text.
      current = current->getFirstChild();
      continue;
    }
    while (current != node && current->getNextSibling() == nullptr) current = current->getParentNode();
    // The climb above stops at `node` when the subtree is exhausted, which keeps the walk from
    // straying into the siblings of `node`.
    current = current == node ? nullptr : current->getNextSibling();
  }
  // The buffer ends with this call, so joined text has to be copied to the pool.
  if (several) return mm->getPooledString(joined.getRawBuffer());
  return only != nullptr ? mm->getPooledString(only) : XMLUni::fgZeroLenString;
}

// Matches the three built-in types by exact name. A type derived from xs:date has another name, so
// its nodes keep the text as written.
bool isDateOrTime(const XMLCh* uri, const XMLCh* name) {
  return isSchemaType(uri, name, SchemaSymbols::fgDT_DATETIME) || isSchemaType(uri, name, SchemaSymbols::fgDT_DATE) ||
         isSchemaType(uri, name, SchemaSymbols::fgDT_TIME);
}

// Parses the text into an atomic value of the type and prints it back. The value is released on
// return, so its text is pooled first.
const XMLCh* canonical(const XMLCh* uri, const XMLCh* name, const XMLCh* text, const DynamicContext* context) {
  const AnyAtomicType::Ptr value = context->getItemFactory()->createDerivedFromAtomicType(uri, name, text, context);
  return context->getMemoryManager()->getPooledString(value->asString(context));
}

const XMLCh* elementStringValue(const DOMNode* element, const DynamicContext* context) {
  const XMLCh* uri;
  const XMLCh* name;
  // Asks for the annotation, not the union member: an element whose union type settled on xs:date
  // still gives the text as written.
  xercesstore::typeUriAndName(element, uri, name);
  // Only the three date and time types give another text than the one written.
  const XMLCh* text = descendantText(element, context);
  return isDateOrTime(uri, name) ? canonical(uri, name, text, context) : text;
}

const XMLCh* attributeStringValue(const DOMNode* attr, const DynamicContext* context) {
  const XMLCh* uri;
  const XMLCh* name;
  xercesstore::typeUriAndName(attr, uri, name);
  const XMLCh* value = attr->getNodeValue();
  if (isDateOrTime(uri, name)) return canonical(uri, name, value, context);
  // The copy keeps the result independent of the DOM's own string, which an update can replace
  // through setNodeValue.
  return context->getMemoryManager()->getPooledString(value != nullptr ? value : XMLUni::fgZeroLenString);
}

// The node's in-scope namespaces for the QNames of one typed value, its
// default namespace the one unprefixed names take.
class TypingScope {
public:
  // The const_cast is needed because callers hold a const context while the namespace scope has to
  // change on it.
  TypingScope(const DOMNode* node, const DynamicContext* context)
    : context_(const_cast<DynamicContext*>(context)),
      resolver_(context_->getMemoryManager(), node, context_->getNSResolver()),
      scope_(context_, &resolver_) {
    // Runs after scope_ has been constructed, so scope_ still met the context with its earlier
    // default namespace.
    context_->setDefaultElementAndTypeNS(resolver_.lookupNamespaceURI(nullptr));
  }

private:
  DynamicContext* context_;
  // Declared before scope_, which is given its address: members are built in this order and
  // destroyed in reverse, so the resolver outlives the scope using it.
  VantorNSResolverImpl resolver_;
  AutoNsScopeReset scope_;
};

// Yields exactly one item even for empty text, so an untyped empty element has the value "" and
// not the empty sequence.
Sequence untypedAtomic(const XMLCh* text, const DynamicContext* context) {
  return Sequence(Item::Ptr(context->getItemFactory()->createUntypedAtomic(text, context)),
                  context->getMemoryManager());
}

// The type names stay with the items, so they are pooled where the items live.
Sequence simpleValue(DatatypeValidator* validator, const XMLCh* uri, const XMLCh* name, const XMLCh* text,
                     const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  return simpletype::typedValue(validator, mm->getPooledString(uri), mm->getPooledString(name), text, context,
                                listOperation);
}

Sequence elementTypedValue(const DOMNode* element, const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Comes before any look at the type: the missing content of a nilled xs:integer element would
  // otherwise be handed to the integer validator.
  if (xercesstore::isNilled(element)) return Sequence(mm);
  const XMLCh* uri;
  const XMLCh* name;
  xercesstore::memberTypeUriAndName(element, uri, name);
  // Elements with an anonymous type end here too, since validPSVIType reports them as xs:anyType.
  // Leaving now spares the cache lookup and the namespace scope.
  if (isSchemaType(uri, name, DocumentCache::g_szUntyped) || isSchemaType(uri, name, SchemaSymbols::fgATTVAL_ANYTYPE))
    return untypedAtomic(xercesstore::stringValue(element, context), context);
  DocumentCache* cache = context->getDocumentCache();
  // A named local, so the scope lasts through each conversion below; an unnamed temporary would
  // end at this statement.
  const TypingScope scope(element, context);
  // Simple types are tried first; a name without a datatype validator is then looked up as a
  // complex type.
  if (DatatypeValidator* validator = cache->getDatatypeValidator(uri, name))
    return simpleValue(validator, uri, name, xercesstore::stringValue(element, context), context);
  ComplexTypeInfo* complexType = cache->getComplexTypeInfo(uri, name);
  if (complexType == nullptr) return untypedAtomic(xercesstore::stringValue(element, context), context);
  switch (complexType->getContentType()) {
    case SchemaElementDecl::Simple: {
      DatatypeValidator* validator = complexType->getDatatypeValidator();
      const XMLCh* text = xercesstore::stringValue(element, context);
      if (validator == nullptr) return untypedAtomic(text, context);
      // The items take the type of the content, not of the element: a complex type extending
      // xs:decimal with attributes gives an xs:decimal.
      return simpletype::typedValue(validator, validator->getTypeUri(), validator->getTypeLocalName(), text, context,
                                    listOperation);
    }
    case SchemaElementDecl::Empty:
      // Empty content gives no item at all, unlike mixed content without text, which gives one
      // empty xs:untypedAtomic.
      return Sequence(mm);
    case SchemaElementDecl::Mixed_Simple:
    case SchemaElementDecl::Mixed_Complex:
      return untypedAtomic(xercesstore::stringValue(element, context), context);
    case SchemaElementDecl::Children:
      VANTOR_RAISE(ItemException, u"XercesNodeImpl::dmTypedValue",
                   u"Attempt to get typed value from a complex type with non-mixed complex content [err:FOTY0012]",
                   nullptr);
    default:
      return Sequence(mm);
  }
}

Sequence attributeTypedValue(const DOMNode* attr, const DynamicContext* context) {
  const XMLCh* uri;
  const XMLCh* name;
  xercesstore::memberTypeUriAndName(attr, uri, name);
  const XMLCh* text = xercesstore::stringValue(attr, context);
  if (isSchemaType(uri, name, ATUntypedAtomic::fgDT_UNTYPEDATOMIC)) return untypedAtomic(text, context);
  // Attributes have simple types only, so there is no complex type to try. A DTD type such as
  // NMTOKENS arrives in the schema namespace and is looked up like the rest.
  DatatypeValidator* validator = context->getDocumentCache()->getDatatypeValidator(uri, name);
  if (validator == nullptr) return untypedAtomic(text, context);
  // Built only once a validator is going to read the text; untyped attributes have returned by
  // now.
  const TypingScope scope(attr, context);
  return simpleValue(validator, uri, name, text, context);
}

}  // namespace

namespace xercesstore {

// The pointers handed out belong to the node's type information or are static constants; a caller
// that keeps them longer must pool them.
void typeUriAndName(const DOMNode* node, const XMLCh*& uri, const XMLCh*& name) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      if (validPSVIType(node, uri, name, SchemaSymbols::fgATTVAL_ANYTYPE)) return;
      uri = XS;
      name = DocumentCache::g_szUntyped;
      return;
    case DOMNode::ATTRIBUTE_NODE: {
      if (validPSVIType(node, uri, name, SchemaSymbols::fgDT_ANYSIMPLETYPE)) return;
      uri = XS;
      name = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
      // A DTD's type in no namespace is an annotation; one in the infoset's
      // namespace only marks IDs and references.
      const DOMTypeInfo* info = static_cast<const DOMAttr*>(node)->getSchemaTypeInfo();
      if (info != nullptr && isEmpty(info->getTypeNamespace())) {
        // The schema namespace set above stays, so a DTD's NMTOKENS is reported as xs:NMTOKENS.
        // CDATA is not in the table and leaves xs:untypedAtomic.
        if (const XMLCh* dtdType = tokenizedType(info->getTypeName())) name = dtdType;
      }
      return;
    }
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
      uri = XS;
      name = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
      return;
    default:
      break;
  }
  VANTOR_RAISE(ItemException, u"XercesNodeImpl::getTypeUriAndName",
               u"Tried to get type informations on Node other than DOMElement, DOMAttribute or DOMText", nullptr);
}

const XMLCh* untypedAttributeText(const DOMNode* node) {
  if (node->getNodeType() != DOMNode::ATTRIBUTE_NODE) return nullptr;
  const XMLCh* uri;
  const XMLCh* name;
  memberTypeUriAndName(node, uri, name);
  // Uses the same type lookup as attributeTypedValue, so an attribute accepted here has the typed
  // value that function builds from the same text.
  if (!isSchemaType(uri, name, ATUntypedAtomic::fgDT_UNTYPEDATOMIC)) return nullptr;
  const XMLCh* value = node->getNodeValue();
  // Not pooled, for there is no context: the pointer is the DOM's own and lasts only as long as
  // the attribute keeps this value.
  return value != nullptr ? value : XMLUni::fgZeroLenString;
}

void memberTypeUriAndName(const DOMNode* node, const XMLCh*& uri, const XMLCh*& name) {
  const int type = node->getNodeType();
  if (type == DOMNode::ELEMENT_NODE || type == DOMNode::ATTRIBUTE_NODE) {
    if (const DOMPSVITypeInfo* info = psviOf(node)) {
      // Present when a union type settled on a member. With a union of xs:integer and xs:date, the
      // content 12 is reported as xs:integer.
      const XMLCh* member = info->getStringProperty(DOMPSVITypeInfo::PSVI_Member_Type_Definition_Name);
      if (member != nullptr) {
        uri = info->getStringProperty(DOMPSVITypeInfo::PSVI_Member_Type_Definition_Namespace);
        name = member;
        return;
      }
    }
  }
  // Text nodes come this way as well, and node types without an annotation raise here.
  typeUriAndName(node, uri, name);
}

bool isNilled(const DOMNode* element) {
  const DOMPSVITypeInfo* info = psviOf(element);
  // The nil property counts only on a valid element; without validation xsi:nil has no effect on
  // the typed value.
  return info != nullptr && info->getNumericProperty(DOMPSVITypeInfo::PSVI_Validity) == PSVIItem::VALIDITY_VALID &&
         info->getNumericProperty(DOMPSVITypeInfo::PSVI_Nil) != 0;
}

bool isId(const DOMNode* node, const DynamicContext* context) {
  const int type = node->getNodeType();
  if (type != DOMNode::ELEMENT_NODE && type != DOMNode::ATTRIBUTE_NODE) return false;
  // xml:id is an ID whatever schema or DTD the document has, or lacks.
  if (type == DOMNode::ATTRIBUTE_NODE && XMLString::equals(node->getNamespaceURI(), XMLUni::fgXMLURIName) &&
      XMLString::equals(node->getLocalName(), u"id"))
    return true;
  // The plain name comparison runs first and can spare the derivation lookup, which is what finds
  // types derived from xs:ID.
  return hasDTDType(node, XMLUni::fgIDString) || annotatedAs(node, XMLUni::fgIDString, context);
}

bool isIdRefs(const DOMNode* node, const DynamicContext* context) {
  const int type = node->getNodeType();
  if (type != DOMNode::ELEMENT_NODE && type != DOMNode::ATTRIBUTE_NODE) return false;
  // xs:IDREFS is a list type and no restriction of xs:IDREF, so each name is asked for separately.
  return hasDTDType(node, XMLUni::fgIDRefString) || hasDTDType(node, XMLUni::fgIDRefsString) ||
         annotatedAs(node, XMLUni::fgIDRefString, context) || annotatedAs(node, XMLUni::fgIDRefsString, context);
}

const XMLCh* stringValue(const DOMNode* node, const DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      return elementStringValue(node, context);
    case DOMNode::ATTRIBUTE_NODE:
      return attributeStringValue(node, context);
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
    case DOMNode::COMMENT_NODE: {
      const XMLCh* value = node->getNodeValue();
      return value != nullptr ? mm->getPooledString(value) : XMLUni::fgZeroLenString;
    }
    case DOMNode::DOCUMENT_NODE:
      return descendantText(node, context);
    default:
      break;
  }
  // Tested outside the switch because this node type is declared by XPathNamespaceImpl and not by
  // DOMNode. The string value of a namespace node is its URI.
  if (node->getNodeType() == XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT) {
    const XMLCh* uri = node->getTextContent();
    return uri != nullptr ? mm->getPooledString(uri) : XMLUni::fgZeroLenString;
  }
  return XMLUni::fgZeroLenString;
}

Sequence typedValue(const DOMNode* node, const DynamicContext* context) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      return elementTypedValue(node, context);
    case DOMNode::ATTRIBUTE_NODE:
      return attributeTypedValue(node, context);
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::DOCUMENT_NODE:
      return untypedAtomic(stringValue(node, context), context);
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
    case DOMNode::COMMENT_NODE:
      break;
    default:
      if (node->getNodeType() != XPathNamespaceImpl::XPATH_NAMESPACE_OBJECT)
        return Sequence(context->getMemoryManager());
      break;
  }
  // Comments, processing instructions and namespace nodes have an xs:string as typed value, not
  // the xs:untypedAtomic of text and documents.
  return Sequence(Item::Ptr(context->getItemFactory()->createString(stringValue(node, context), context)),
                  context->getMemoryManager());
}

}  // namespace xercesstore
