// The schema validation filter: a Xerces-C scanner fed by events, which runs
// the schema validator over element starts, attributes, text and element ends.
#include <vantor/schema/SchemaValidatorFilter.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLContentModel.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/ContentLeafNameTypeVector.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>
#include <xercesc/validators/schema/SchemaValidator.hpp>
#include <xercesc/validators/schema/SubstitutionGroupComparator.hpp>
#include <xercesc/validators/schema/identity/IdentityConstraintHandler.hpp>

#include <algorithm>

// Validates a stream of document events against schema grammars and passes it on with type names
// added. `startElementEvent` records a start and attributes are collected; the next event of
// another kind, namespaces aside, makes `processStartElement` find the declaration, validate the
// element and send the attributes. Text is checked and normalized, and `endElementEvent` checks
// the content, settles the type and restores the parent's state. `levels_` grows and shrinks with
// `fElemStack` and keeps content-model positions and errors. Strict mode raises a reported error
// at once; lax mode holds a validity error until the element ends.
XERCES_CPP_NAMESPACE_USE

namespace {

constexpr XMLSize_t kBufferCapacity = 1023;
constexpr XMLSize_t kUndeclaredBuckets = 29;
constexpr XMLSize_t kUndeclaredRoom = 128;
const XMLByte kNoBytes[] = {0};

// Events on their way out use null for an absent prefix or namespace, where Xerces-C hands back an
// empty string.
const XMLCh* nullIfEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0 ? nullptr : s;
}

// The reverse, for names on their way into buffers and the string pool, which need a real string.
const XMLCh* emptyIfNull(const XMLCh* s) {
  return s == nullptr ? XMLUni::fgZeroLenString : s;
}

// The kinds of content whose model has leaves that a child element can be matched against.
bool isElementContent(int contentType) {
  return contentType == SchemaElementDecl::Mixed_Simple || contentType == SchemaElementDecl::Mixed_Complex ||
         contentType == SchemaElementDecl::Children;
}

// The processContents of a wildcard leaf: 0 strict, 1 lax, 2 skip; -1 for a
// leaf that is not a wildcard.
int wildcardMode(ContentSpecNode::NodeTypes type) {
  switch (type) {
    case ContentSpecNode::Any:
    case ContentSpecNode::Any_Other:
    case ContentSpecNode::Any_NS:
      return 0;
    case ContentSpecNode::Any_Lax:
    case ContentSpecNode::Any_Other_Lax:
    case ContentSpecNode::Any_NS_Lax:
      return 1;
    case ContentSpecNode::Any_Skip:
    case ContentSpecNode::Any_Other_Skip:
    case ContentSpecNode::Any_NS_Skip:
      return 2;
    default:
      return -1;
  }
}

void appendNumber(XMLBuffer& buffer, XMLFileLoc number) {
  // Room for 31 digits and the terminator; a 64-bit number needs at most 20.
  XMLCh digits[32];
  XMLString::sizeToText(static_cast<XMLSize_t>(number), digits, 31, 10);
  buffer.append(digits);
}

// The registry is shared and keeps its validators, so callers must not delete the result.
DatatypeValidator* builtInValidator(const XMLCh* name) {
  return DatatypeValidatorFactory::getBuiltInRegistry()->get(name);
}

}  // namespace

SchemaValidatorFilter::SchemaValidatorFilter(bool strict, EventHandler* next, GrammarResolver* grammarResolver,
                                             MemoryManager* mm, const LocationInfo* location)
  : EventFilter(next),
    XMLScanner(nullptr, grammarResolver, mm),
    location_(location),
    schemaValidator_(new (mm) SchemaValidator(nullptr, mm)),
    emptyGrammar_(new (fGrammarPoolMemoryManager) SchemaGrammar(fGrammarPoolMemoryManager)),
    contentBuffer_(kBufferCapacity, mm),
    identityConstraints_(new (mm) IdentityConstraintHandler(this, mm)),
    undeclared_(
        new (mm) RefHash3KeysIdPool<SchemaElementDecl>(kUndeclaredBuckets, /*adoptElems=*/true, kUndeclaredRoom, mm)),
    strict_(strict),
    prefix_(kBufferCapacity),
    uri_(kBufferCapacity),
    localname_(kBufferCapacity),
    textBuffer_(kBufferCapacity, mm) {
  // Declarations are looked up by URI number, so the scanner has to number URIs in the same pool
  // as the grammars.
  setURIStringPool(grammarResolver->getStringPool());
  // The validator's character tests and error positions read the current
  // reader; an empty one stands in for the document the events replace.
  const MemBufInputSource empty(kNoBytes, 0, XMLUni::fgZeroLenString, /*adoptBuffer=*/false, mm);
  XMLReader* reader = fReaderMgr.createReader(empty, /*xmlDecl=*/false, XMLReader::RefFrom_NonLiteral,
                                              XMLReader::Type_General, XMLReader::Source_External,
                                              /*calcSrsOfs=*/false);
  if (reader == nullptr) {
    vantorRaiseInternal(u"SchemaValidatorFilter: no reader over an empty input", __FILE__, __LINE__);
  }
  // Selects the XML 1.1 character tables for the tests the validator makes through this reader.
  reader->setXMLVersion(XMLReader::XMLV1_1);
  // The reader manager owns the reader from here on.
  fReaderMgr.pushReader(reader, nullptr);

  // QName values are resolved through this stack, so they see the prefixes that the events add to
  // it.
  fValidationContext->setElemStack(&fElemStack);
  fValidationContext->setScanner(this);
  // The base neither sets nor owns a validator it is not given at construction.
  initValidator(schemaValidator_.get());
  // `fValidator` is a plain pointer to what `schemaValidator_` owns; the two must stay the same
  // object.
  fValidator = schemaValidator_.get();
  // Text that the validator produces itself comes back through `docCharacters`, and its reports
  // through `error`.
  setDocHandler(this);
  setErrorReporter(this);
  setDoNamespaces(true);
  setDoSchema(true);
  // When this is on, the validator throws after reporting a validity error, and lax validation
  // could not go on past one.
  setValidationConstraintFatal(false);
  // The identity constraints report their violations only under this scheme.
  setValidationScheme(Val_Always);
  reset();
}

SchemaValidatorFilter::~SchemaValidatorFilter() = default;

// Returns to the state before a document. The constructor and `startDocumentEvent` both rely on
// it, so per-document state added to the class belongs here.
void SchemaValidatorFilter::reset() {
  // The empty grammar stands in until an element's namespace selects a real one.
  fGrammar = emptyGrammar_.get();
  fValidate = true;
  schemaValidator_->reset();
  schemaValidator_->setGrammar(fGrammar);
  schemaValidator_->setErrorReporter(this);
  schemaValidator_->setExitOnFirstFatal(true);
  schemaValidator_->setGrammarResolver(fGrammarResolver);
  // Imported schemas live in the resolver's pool, whatever the last parse
  // of the cache set.
  fGrammarResolver->useCachedGrammarInParse(true);
  resetValidationContext();
  // Drops the entries that may still point at made-up declarations before the pool that owns those
  // is emptied below.
  fElemStack.reset(fEmptyNamespaceId, fUnknownNamespaceId, fXMLNamespaceId, fXMLNSNamespaceId);
  identityConstraints_->reset();
  undeclared_->removeAll();
  levels_.clear();
  rootAssessed_ = false;
  startPending_ = false;
  errorSeen_ = false;
}

// Events

void SchemaValidatorFilter::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  reset();
  next_->startDocumentEvent(documentURI, encoding);
}

void SchemaValidatorFilter::endDocumentEvent() {
  // An ID may come after the reference to it, so references can be checked only at the end.
  // `levels_` is empty by then, which is how `error` knows that a report concerns the whole
  // document.
  if (fValidate) checkIDRefs();
  next_->endDocumentEvent();
}

void SchemaValidatorFilter::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  // Completes the parent's start first: the new element's declaration depends on the parent's
  // type, scope and grammar.
  processStartElement();
  // Copied, because the names are needed again when a later event completes this start.
  prefix_.set(emptyIfNull(prefix));
  uri_.set(emptyIfNull(uri));
  localname_.set(localname);
  startPending_ = true;
  attrCount_ = 0;
  xsiType_ = nullptr;
  errorSeen_ = false;
  // Clears the nil flag an earlier element may have left in the validator.
  schemaValidator_->resetNillable();

  // Taken before `addLevel`, after which the top of the stack is the new element itself.
  parentEntry_ = fElemStack.isEmpty() ? nullptr : fElemStack.topElement();
  level_ = static_cast<int>(fElemStack.addLevel());
  // The element begins with its parent's setting; a wildcard may still turn it off in
  // `processStartElement`.
  fElemStack.setValidationFlag(fValidate);
  // Bound at once, so that an xsi:type on this very element can use the prefix.
  fElemStack.addPrefix(prefix_.getRawBuffer(), fURIStringPool->addOrFind(uri_.getRawBuffer()));
  // Must stay in step with `addLevel`: `levels_.back()` and the top of the stack are taken to be
  // the same element.
  levels_.emplace_back();
  // The start goes on at once while the attributes wait, since their types are not known until the
  // element is validated.
  next_->startElementEvent(prefix, uri, localname);
}

void SchemaValidatorFilter::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                           const XMLCh* value, const XMLCh*, const XMLCh*) {
  // An attribute with no element open stands alone and goes on untyped. With an element open, its
  // content has already begun, and that is an error of the caller.
  if (!startPending_) {
    if (!fElemStack.isEmpty()) {
      vantorRaiseInternal(u"SchemaValidatorFilter::attributeEvent: an attribute after the element's content", __FILE__,
                          __LINE__);
    }
    next_->attributeEvent(prefix, uri, localname, value, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                          ATUntypedAtomic::fgDT_UNTYPEDATOMIC);
    return;
  }
  const unsigned int uriId = fURIStringPool->addOrFind(emptyIfNull(uri));
  // An unprefixed attribute is in no namespace and says nothing of the default one.
  if (prefix != nullptr) fElemStack.addPrefix(prefix, uriId);

  XMLAttr* attr = nullptr;
  // Entries are reused from element to element. `attrCount_` says how many belong to this one;
  // those beyond it are left over.
  if (attrCount_ < fAttrList->size()) {
    attr = fAttrList->elementAt(attrCount_);
    attr->set(uriId, localname, emptyIfNull(prefix), emptyIfNull(value), XMLAttDef::CData);
    // A reused entry may have held a default, which is marked as not specified.
    attr->setSpecified(true);
  } else {
    attr = new (fMemoryManager) XMLAttr(uriId, localname, emptyIfNull(prefix), emptyIfNull(value), XMLAttDef::CData,
                                        /*specified=*/true, fMemoryManager);
    fAttrList->addElement(attr);
  }
  ++attrCount_;

  if (XMLString::equals(uri, SchemaSymbols::fgURI_XSI)) {
    if (XMLString::equals(localname, SchemaSymbols::fgXSI_TYPE)) {
      // Points at the copy in the attribute entry and not at the event's string, because it is
      // read when the start is completed.
      xsiType_ = attr->getValue();
    } else if (XMLString::equals(localname, SchemaSymbols::fgATT_NILL) &&
               XMLString::equals(value, SchemaSymbols::fgATTVAL_TRUE)) {
      // Noted twice: the validator reads its flag in `validateElement`, and `checkContent` needs
      // the level's own note at the end.
      schemaValidator_->setNillable(true);
      levels_.back().nilled = true;
    }
  }
}

void SchemaValidatorFilter::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  // Leaves the start pending, so namespaces and attributes may come in either order.
  if (!fElemStack.isEmpty()) fElemStack.addPrefix(emptyIfNull(prefix), fURIStringPool->addOrFind(emptyIfNull(uri)));
  next_->namespaceEvent(prefix, uri);
}

void SchemaValidatorFilter::piEvent(const XMLCh* target, const XMLCh* value) {
  // Sends the waiting attributes first; they would otherwise arrive after the element's content
  // had begun.
  processStartElement();
  next_->piEvent(target, value);
}

void SchemaValidatorFilter::commentEvent(const XMLCh* value) {
  processStartElement();
  next_->commentEvent(value);
}

void SchemaValidatorFilter::textEvent(const XMLCh* value) {
  // Comes before the test of `fValidate`, which completing the start can switch off.
  processStartElement();
  if (!fValidate || fElemStack.isEmpty()) {
    next_->textEvent(value);
    return;
  }
  validateText(value, static_cast<unsigned int>(XMLString::stringLen(value)));
}

// A length of 0 is an empty text: the characters need not be terminated.
void SchemaValidatorFilter::textEvent(const XMLCh* chars, unsigned int length) {
  processStartElement();
  if (!fValidate || fElemStack.isEmpty()) {
    next_->textEvent(chars, length);
    return;
  }
  // The validator reads terminated strings, so the counted characters are copied into a buffer
  // that ends them.
  textBuffer_.reset();
  if (length != 0) textBuffer_.append(chars, length);
  validateText(textBuffer_.getRawBuffer(), length);
}

// Element starts

void SchemaValidatorFilter::processStartElement() {
  // Callers need not know whether a start is waiting: without one this does nothing, and clearing
  // the flag makes it run once per element. The order below matters, as the declaration gives the
  // type, the type gives the scope and the attribute declarations, and the constraints read the
  // finished attributes.
  if (!startPending_) return;
  startPending_ = false;
  const unsigned int uriId = fURIStringPool->addOrFind(uri_.getRawBuffer());
  // From here the buffer gathers this element's own text for the identity constraints.
  contentBuffer_.reset();

  bool lax = false;
  if (parentEntry_ != nullptr) {
    lax = laxElementValidation(uriId);
  } else {
    // A root has no parent to inherit a grammar from, so its namespace selects the first one.
    switchGrammar(uri_.getRawBuffer());
  }
  SchemaElementDecl* decl = createElementDecl(uriId, lax);
  if (!strict_) {
    // Lax: an undeclared root is not assessed (unless an xsi:type names its
    // type), and its missing declaration is no error; below the root an
    // element is assessed when it is validated at all.
    LevelState& own = levels_.back();
    own.assessed = fValidate && (parentEntry_ != nullptr || decl->isDeclared() || xsiType_ != nullptr);
    if (parentEntry_ == nullptr) {
      // Drops what `createElementDecl` may have reported about the missing declaration.
      if (!decl->isDeclared()) own.invalid.clear();
      // Kept apart from `levels_`, which is empty when the ID references are checked.
      rootAssessed_ = own.assessed;
    }
  }

  fElemStack.setElement(decl, fReaderMgr.getCurrentReaderNum());
  fElemStack.setCurrentURI(uriId);
  if (fValidate) {
    // Given only now, so that an element left unvalidated does not pass its
    // xsi:type on to the next validated one.
    if (xsiType_ != nullptr) {
      int colon = -1;
      // Yields the URI number and leaves the prefix in `fPrefixBuf`. For "xs:int" `colon` is 2 and
      // the local part starts at 3; without a prefix it stays -1, and the name starts at 0.
      const unsigned int typeUriId = resolveQName(xsiType_, fPrefixBuf, ElemStack::Mode_Element, colon);
      schemaValidator_->setXsiType(fPrefixBuf.getRawBuffer(), xsiType_ + colon + 1, typeUriId);
    }
    schemaValidator_->validateElement(decl);
  }

  // An unvalidated element still needs a scope, so its declared type is used in place of the
  // validator's.
  ComplexTypeInfo* type = fValidate ? schemaValidator_->getCurrentTypeInfo() : decl->getComplexTypeInfo();
  // Without a complex type the element opens no scope, and its children are looked up in the
  // parent's.
  unsigned int scope = parentEntry_ != nullptr ? parentEntry_->fCurrentScope : Grammar::TOP_LEVEL_SCOPE;
  if (type != nullptr) {
    scope = type->getScopeDefined();
    switchToTypeGrammar(type, lax);
  }
  // Children read the scope from here, and `endElementEvent` takes the grammar back from here once
  // a child is done.
  fElemStack.setCurrentScope(static_cast<int>(scope));
  fElemStack.setCurrentGrammar(fGrammar);
  // The parent counts the child even when a wildcard skips the child itself.
  if (parentEntry_ != nullptr && parentEntry_->fValidationFlag) fElemStack.addChild(decl->getElementName(), true);

  // Includes the defaults added on the way, so that the identity constraints below see them as
  // well.
  const XMLSize_t attrCount = processAttrs(decl);
  if (fValidate) {
    identityConstraints_->activateIdentityConstraint(decl, level_, uriId, prefix_.getRawBuffer(), *fAttrList, attrCount,
                                                     fValidationContext);
  }
  // Saved in the level because `errorSeen_` is cleared when the next child starts.
  if (errorSeen_) levels_.back().error = true;
}

// Whether the element is validated laxly, from the leaves of its parent's
// content model; a skip wildcard turns validation off for its subtree.
bool SchemaValidatorFilter::laxElementValidation(unsigned int uriId) {
  // Called before the new element is validated, so the validator's current type is still the
  // parent's.
  const SchemaElementDecl* parent = static_cast<const SchemaElementDecl*>(parentEntry_->fThisElement);
  ComplexTypeInfo* parentType = nullptr;
  // Stands when a validated parent has no complex type.
  int contentType = SchemaElementDecl::Any;
  if (fValidate) {
    parentType = schemaValidator_->getCurrentTypeInfo();
    if (parentType != nullptr) contentType = parentType->getContentType();
  } else {
    parentType = parent->getComplexTypeInfo();
    contentType = parent->getModelType();
  }
  if (contentType == SchemaElementDecl::Any) return true;
  // With no model to match, the child is treated strictly; the parent's content check at its end
  // deals with it.
  if (!isElementContent(contentType) || parentType == nullptr) return false;
  // The last level is the new element, so its parent is one below; a parent entry guarantees that
  // both exist.
  return matchLeaves(uriId, parentType, levels_[levels_.size() - 2]);
}

bool SchemaValidatorFilter::matchLeaves(unsigned int uriId, ComplexTypeInfo* parentType, LevelState& parentState) {
  // Once a child has left the model, there is no position to go on from, and later children count
  // as strict.
  if (parentState.state == XMLContentModel::gInvalidTrans) return false;
  const XMLContentModel* model = parentType->getContentModel();
  const ContentLeafNameTypeVector* leaves = model != nullptr ? model->getContentLeafNameTypeVector() : nullptr;
  if (leaves == nullptr) return false;

  SubstitutionGroupComparator comparator(fGrammarResolver, fURIStringPool);
  const QName element(prefix_.getRawBuffer(), localname_.getRawBuffer(), uriId, fMemoryManager);
  const XMLSize_t count = leaves->getLeafCount();
  XMLSize_t i = 0;
  unsigned int nextState = XMLContentModel::gInvalidTrans;
  for (; i < count; ++i) {
    const QName* leaf = leaves->getLeafNameAt(i);
    const ContentSpecNode::NodeTypes type = leaves->getLeafTypeAt(i);
    // The low four bits give the kind of wildcard, the bits above them its processContents, so one
    // test covers strict, lax and skip.
    const int kind = type & 0x0f;
    bool matches = false;
    if (type == ContentSpecNode::Leaf) {
      // Besides the same name, a member of the leaf's substitution group matches.
      matches = (leaf->getURI() == uriId && XMLString::equals(leaf->getLocalPart(), element.getLocalPart())) ||
                comparator.isEquivalentTo(&element, leaf);
    } else if (kind == ContentSpecNode::Any) {
      matches = true;
    } else if (kind == ContentSpecNode::Any_Other) {
      // Admits neither the namespace named by the leaf nor an element in no namespace.
      matches = leaf->getURI() != uriId && uriId != fEmptyNamespaceId;
    } else if (kind == ContentSpecNode::Any_NS) {
      matches = leaf->getURI() == uriId;
    }
    if (!matches) continue;
    // A matching name is not enough: the same name can stand at several places in the model, and
    // the leaf must be reachable from the present state.
    nextState = model->getNextState(parentState.state, i);
    if (nextState != XMLContentModel::gInvalidTrans) break;
  }
  unsigned int nextLoop = 0;
  // The bounds test goes first because `i` is used as a leaf index in the call. That call applies
  // the occurrence counts and may change `nextState`.
  if (i == count ||
      !model->handleRepetitions(&element, parentState.state, parentState.loop, nextState, nextLoop, i, &comparator)) {
    // Nothing is reported here; the parent's content check does that when the parent ends.
    parentState.state = XMLContentModel::gInvalidTrans;
    parentState.loop = 0;
    return false;
  }
  parentState.state = nextState;
  parentState.loop = nextLoop;

  const int mode = wildcardMode(leaves->getLeafTypeAt(i));
  // Skip. The flag belongs to this element's entry and is inherited below it, while the parent's
  // stays as it was and is read back at the end.
  if (mode == 2) {
    fValidate = false;
    fElemStack.setValidationFlag(false);
  }
  return mode == 1;
}

// The element's declaration, made up (and kept in the undeclared pool) when
// the grammars have none; may switch the current grammar.
SchemaElementDecl* SchemaValidatorFilter::createElementDecl(unsigned int uriId, bool lax) {
  // Looks in turn in the current grammar at the parent's scope, in the grammar of the element's
  // namespace, among the global declarations, and for the name in the other form. If all fail, a
  // declaration is made up.
  const unsigned int scope = parentEntry_ != nullptr ? parentEntry_->fCurrentScope : Grammar::TOP_LEVEL_SCOPE;
  // Remembered because the search may switch grammars and has to be able to go back.
  const XMLCh* originalUri = emptyIfNull(fGrammar->getTargetNamespace());
  const unsigned int originalUriId = grammarUriId();

  SchemaElementDecl* decl = findElementDecl(uriId, scope);
  if (decl == nullptr && originalUriId != uriId) {
    if (!switchGrammar(uri_.getRawBuffer()) && fValidate && !lax) {
      schemaValidator_->emitError(XMLValid::GrammarNotFound, uri_.getRawBuffer());
    }
    decl = static_cast<SchemaElementDecl*>(fGrammar->getElemDecl(uriId, localname_.getRawBuffer(), nullptr, scope));
  }
  if (decl == nullptr && scope != Grammar::TOP_LEVEL_SCOPE) {
    decl = findElementDecl(uriId, Grammar::TOP_LEVEL_SCOPE);
    if (decl == nullptr) decl = findQualificationMismatch(uriId, scope, originalUri);
  }

  bool madeUp = false;
  if (decl == nullptr) {
    // The element's namespace offered no declaration, so the grammar in force before the search is
    // taken up again.
    if (originalUriId != uriId) switchGrammar(originalUri);
    decl = new (fMemoryManager)
        SchemaElementDecl(prefix_.getRawBuffer(), localname_.getRawBuffer(), static_cast<int>(uriId),
                          SchemaElementDecl::Any, Grammar::TOP_LEVEL_SCOPE, fMemoryManager);
    // The pool owns the declaration and finds it again by name and namespace, so a repeated
    // unknown element does not create another.
    decl->setId(static_cast<XMLSize_t>(undeclared_->put(const_cast<XMLCh*>(decl->getBaseName()),
                                                        static_cast<int>(uriId), Grammar::TOP_LEVEL_SCOPE, decl)));
    madeUp = true;
  }
  // The second test covers a declaration made up earlier and found again in the pool.
  if (madeUp || !decl->isDeclared()) {
    // Under lax processing a missing declaration is no error; the element and all below it go
    // unvalidated.
    if (lax) {
      fValidate = false;
      fElemStack.setValidationFlag(false);
    } else if (fValidate) {
      if (madeUp) decl->setCreateReason(XMLElementDecl::JustFaultIn);
      schemaValidator_->emitError(XMLValid::ElementNotDefined, decl->getFullName());
    }
  }
  return decl;
}

SchemaElementDecl* SchemaValidatorFilter::findElementDecl(unsigned int uriId, unsigned int scope) {
  XMLElementDecl* decl = fGrammar->getElemDecl(uriId, localname_.getRawBuffer(), nullptr, scope);
  if (decl != nullptr) return static_cast<SchemaElementDecl*>(decl);
  // Made-up declarations are stored at the top-level scope, whatever scope was asked for.
  return undeclared_->getByKey(localname_.getRawBuffer(), static_cast<int>(uriId), Grammar::TOP_LEVEL_SCOPE);
}

// A local declaration of the name in the other form (qualified for an
// unqualified element, and the reverse), reported and used when validating.
SchemaElementDecl* SchemaValidatorFilter::findQualificationMismatch(unsigned int uriId, unsigned int scope,
                                                                    const XMLCh* grammarUri) {
  const XMLCh* local = localname_.getRawBuffer();
  // Say a type declares a local unqualified `a` and the document has `a` in a namespace. The error
  // is reported, and the element is then checked against that declaration instead of counting as
  // unknown.
  if (uriId != fEmptyNamespaceId) {
    XMLElementDecl* decl = fGrammar->getElemDecl(fEmptyNamespaceId, local, nullptr, scope);
    if (decl == nullptr || decl->getCreateReason() == XMLElementDecl::JustFaultIn || !fValidate) return nullptr;
    schemaValidator_->emitError(XMLValid::ElementNotUnQualified, decl->getFullName());
    return static_cast<SchemaElementDecl*>(decl);
  }
  const unsigned int grammarUriIdValue = fURIStringPool->getId(grammarUri);
  // Without a target namespace the qualified and unqualified forms are the same, and 0 means that
  // the pool does not know the URI.
  if (grammarUriIdValue == fEmptyNamespaceId || grammarUriIdValue == 0) return nullptr;
  // The search has moved on to the grammar of the element's own namespace; the local declaration
  // is in the one before it.
  if (!switchGrammar(grammarUri)) {
    if (fValidate) schemaValidator_->emitError(XMLValid::GrammarNotFound, grammarUri);
    return nullptr;
  }
  XMLElementDecl* decl = fGrammar->getElemDecl(grammarUriIdValue, local, nullptr, scope);
  if (decl == nullptr || decl->getCreateReason() == XMLElementDecl::JustFaultIn || !fValidate) return nullptr;
  schemaValidator_->emitError(XMLValid::ElementNotQualified, decl->getFullName());
  return static_cast<SchemaElementDecl*>(decl);
}

// A named type of another namespace (an xsi:type, say) brings its grammar.
void SchemaValidatorFilter::switchToTypeGrammar(const ComplexTypeInfo* type, bool lax) {
  // Type names have the form namespace, comma, local name. "urn:a,T" has its comma at 5, so the
  // first five characters select the grammar; a comma at 0 means no namespace.
  const XMLCh* typeName = type->getTypeName();
  const int comma = XMLString::indexOf(typeName, chComma);
  if (comma < 0) return;
  fURIBuf.reset();
  if (comma > 0) fURIBuf.append(typeName, static_cast<XMLSize_t>(comma));
  if (!switchGrammar(fURIBuf.getRawBuffer()) && fValidate && !lax) {
    schemaValidator_->emitError(XMLValid::GrammarNotFound, fURIBuf.getRawBuffer());
  }
}

// An unknown namespace selects the empty grammar and still answers true. False means that the
// grammar found is not a schema grammar, and then nothing has changed.
bool SchemaValidatorFilter::switchGrammar(const XMLCh* uri) {
  Grammar* grammar = fGrammarResolver->getGrammar(uri);
  if (grammar == nullptr) grammar = emptyGrammar_.get();
  if (grammar->getGrammarType() != Grammar::SchemaGrammarType) return false;
  fGrammar = grammar;
  // The scanner and its validator each hold the current grammar, and the two must agree.
  schemaValidator_->setGrammar(grammar);
  return true;
}

unsigned int SchemaValidatorFilter::grammarUriId() const {
  // Looks the URI up without adding it to the pool.
  return fURIStringPool->getId(emptyIfNull(fGrammar->getTargetNamespace()));
}

// Attributes

// Sends the given attributes, then the declared defaults; answers how many
// attributes the element has now.
XMLSize_t SchemaValidatorFilter::processAttrs(SchemaElementDecl* decl) {
  ComplexTypeInfo* type = nullptr;
  bool simpleType = false;
  if (fValidate) {
    type = schemaValidator_->getCurrentTypeInfo();
    // A simple type allows no attributes of its own, which later keeps `findAttDef` from trying a
    // wildcard.
    simpleType = type == nullptr && schemaValidator_->getCurrentDatatypeValidator() != nullptr;
  }
  // Filled by `findAttDef` and read by `processMissingAttrs`, for one element at a time.
  givenAttDefs_.clear();
  for (XMLSize_t i = 0; i < attrCount_; ++i) processAttr(*fAttrList->elementAt(i), decl, type, simpleType);
  // Two given attributes and one default answer 3, while `attrCount_` itself stays 2.
  return attrCount_ + processMissingAttrs(decl, type);
}

void SchemaValidatorFilter::processAttr(const XMLAttr& attr, SchemaElementDecl* decl, ComplexTypeInfo* type,
                                        bool simpleType) {
  if (!fValidate) {
    sendUntyped(attr);
    return;
  }
  // These attributes need no declaration in the element's type, so they are dealt with before the
  // search for one.
  if (processXsiAttr(attr)) return;

  WildcardMatch match = WildcardMatch::None;
  const SchemaAttDef* def = findAttDef(attr, decl, type, simpleType, match);
  if (def == nullptr) {
    // A lax or skip wildcard admits an undeclared attribute silently. A strict one does not, and
    // neither does the lack of a wildcard.
    if (match != WildcardMatch::Lax && match != WildcardMatch::Skip) {
      XMLBuffer name(kBufferCapacity, fMemoryManager);
      // Names the attribute as {namespace}local in the message, or by its local name alone when it
      // has no namespace.
      if (attr.getURIId() != fEmptyNamespaceId) {
        name.append(chOpenCurly);
        name.append(getURIText(attr.getURIId()));
        name.append(chCloseCurly);
      }
      name.append(attr.getName());
      schemaValidator_->emitError(XMLValid::AttNotDefinedForElement, name.getRawBuffer(), decl->getFullName());
    }
    sendUntyped(attr);
    return;
  }

  const XMLCh* value = attr.getValue();
  DatatypeValidator* datatype = def->getDatatypeValidator();
  // The normalized value is both validated and sent on. It lies in a buffer shared with other
  // normalizations, so it must be used before the next one.
  if (datatype != nullptr && datatype->getWSFacet() != DatatypeValidator::PRESERVE) {
    schemaValidator_->normalizeWhiteSpace(datatype, value, fWSNormalizeBuf, /*bStandalone=*/true);
    value = fWSNormalizeBuf.getRawBuffer();
  }
  const XMLCh* typeURI = nullptr;
  const XMLCh* typeName = nullptr;
  validateAttrValue(*def, value, decl, typeURI, typeName);
  sendAttribute(attr, value, typeURI, typeName);
}

// The xsi attributes the validator reads; false for any other attribute.
bool SchemaValidatorFilter::processXsiAttr(const XMLAttr& attr) {
  if (!XMLString::equals(getURIText(attr.getURIId()), SchemaSymbols::fgURI_XSI)) return false;
  const XMLCh* local = attr.getName();
  if (XMLString::equals(local, SchemaSymbols::fgXSI_SCHEMALOCACTION) ||
      XMLString::equals(local, SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCACTION)) {
    // The locations are passed on as plain strings; no schema is loaded from them here.
    sendAttribute(attr, attr.getValue(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_ANYSIMPLETYPE);
    return true;
  }
  DatatypeValidator* datatype = nullptr;
  if (XMLString::equals(local, SchemaSymbols::fgATT_NILL)) {
    datatype = builtInValidator(SchemaSymbols::fgDT_BOOLEAN);
  } else if (XMLString::equals(local, SchemaSymbols::fgXSI_TYPE)) {
    datatype = builtInValidator(SchemaSymbols::fgDT_QNAME);
  } else {
    // Other names in this namespace take the ordinary path and need a declaration.
    return false;
  }
  // Only the check uses the normalized text; the event carries the value as it was given.
  schemaValidator_->normalizeWhiteSpace(datatype, attr.getValue(), fWSNormalizeBuf, /*bStandalone=*/true);
  bool valid = true;
  // A datatype validator reports a bad value by throwing. Turning that into a validator error puts
  // it under the same strict and lax rules as the rest.
  try {
    datatype->validate(fWSNormalizeBuf.getRawBuffer(), getValidationContext(), fMemoryManager);
  } catch (const XMLException& e) {
    valid = false;
    schemaValidator_->emitError(XMLValid::DatatypeError, e.getCode(), e.getMessage());
  }
  if (valid) {
    sendAttribute(attr, attr.getValue(), datatype->getTypeUri(), datatype->getTypeLocalName());
  } else {
    sendUntyped(attr);
  }
  return true;
}

// The declaration that governs the attribute: its type's, or a global one
// its type's wildcard admits; null when there is none (`match` then tells
// whether a wildcard admitted it).
const SchemaAttDef* SchemaValidatorFilter::findAttDef(const XMLAttr& attr, SchemaElementDecl* decl,
                                                      ComplexTypeInfo* type, bool simpleType, WildcardMatch& match) {
  const unsigned int uriId = attr.getURIId();
  const XMLCh* local = attr.getName();
  SchemaAttDef* def = nullptr;
  const SchemaAttDef* wildcard = nullptr;
  // A complex type brings its own declarations and wildcard, a simple type neither. An element
  // with no type at all falls back on the wildcard of its declaration.
  if (type != nullptr) {
    def = type->getAttDef(local, static_cast<int>(uriId));
    wildcard = type->getAttWildCard();
  } else if (!simpleType) {
    wildcard = decl->getAttWildCard();
  }
  // A declaration marked as faulted in was not written in the schema, so it does not count as a
  // match.
  if (def != nullptr && def->getCreateReason() != XMLAttDef::JustFaultIn) {
    givenAttDefs_.push_back(def);
    return def;
  }

  if (wildcard != nullptr) {
    match = anyAttributeValidation(wildcard, uriId);
    // Skip and no match both end the search; `match` tells the caller which of them it was.
    if (match != WildcardMatch::Strict && match != WildcardMatch::Lax) return nullptr;
    SchemaGrammar* grammar = static_cast<SchemaGrammar*>(fGrammarResolver->getGrammar(getURIText(uriId)));
    if (grammar == nullptr || grammar->getGrammarType() != Grammar::SchemaGrammarType ||
        grammar->getAttributeDeclRegistry() == nullptr) {
      return nullptr;
    }
    // Not added to `givenAttDefs_`: that list is compared with the type's own declarations, and
    // this one is global.
    return static_cast<const SchemaAttDef*>(grammar->getAttributeDeclRegistry()->get(local));
  }
  if (type == nullptr) return nullptr;

  // The same name in the other form: reported, and still checked against it.
  const bool unqualified = uriId == fEmptyNamespaceId;
  // For an unqualified `id`, looks for `id` in the grammar's namespace; for a qualified one, looks
  // for it in no namespace.
  def = type->getAttDef(local, static_cast<int>(unqualified ? grammarUriId() : fEmptyNamespaceId));
  if (def == nullptr || def->getCreateReason() == XMLAttDef::JustFaultIn) return nullptr;
  schemaValidator_->emitError(unqualified ? XMLValid::AttributeNotQualified : XMLValid::AttributeNotUnQualified,
                              def->getFullName());
  // Counts as given, so that a required attribute in the wrong form is not reported as missing
  // too.
  givenAttDefs_.push_back(def);
  return def;
}

SchemaValidatorFilter::WildcardMatch SchemaValidatorFilter::anyAttributeValidation(const SchemaAttDef* wildcard,
                                                                                   unsigned int uriId) const {
  bool admitted = false;
  // First asks whether the wildcard admits the namespace, and then how the attribute is to be
  // processed.
  switch (wildcard->getType()) {
    case XMLAttDef::Any_Any:
      admitted = true;
      break;
    case XMLAttDef::Any_Other:
      // The wildcard's own name carries the namespace it excludes; attributes in no namespace are
      // not admitted either.
      admitted = wildcard->getAttName()->getURI() != uriId && uriId != fEmptyNamespaceId;
      break;
    case XMLAttDef::Any_List: {
      ValueVectorOf<unsigned int>* list = wildcard->getNamespaceList();
      admitted = list != nullptr && list->containsElement(uriId);
      break;
    }
    default:
      break;
  }
  if (!admitted) return WildcardMatch::None;
  // For a wildcard this field holds its processContents instead of a default.
  switch (wildcard->getDefaultType()) {
    case XMLAttDef::ProcessContents_Skip:
      return WildcardMatch::Skip;
    case XMLAttDef::ProcessContents_Lax:
      return WildcardMatch::Lax;
    default:
      return WildcardMatch::Strict;
  }
}

// Reports the required and prohibited declarations the element breaks and
// sends its defaults; answers how many defaults were added to the list.
XMLSize_t SchemaValidatorFilter::processMissingAttrs(SchemaElementDecl* decl, ComplexTypeInfo* type) {
  // Without validation the type comes from the declaration, so defaults are still supplied, but no
  // errors are reported.
  ComplexTypeInfo* declared = type != nullptr ? type : decl->getComplexTypeInfo();
  if (declared == nullptr || !declared->hasAttDefs()) return 0;
  XMLAttDefList& defs = declared->getAttDefList();
  XMLSize_t added = 0;
  for (XMLSize_t i = 0; i < defs.getAttDefCount(); ++i) {
    const SchemaAttDef& def = static_cast<const SchemaAttDef&>(defs.getAttDef(i));
    const XMLAttDef::DefAttTypes defType = def.getDefaultType();
    // Compares addresses, which works because `findAttDef` records the type's own declaration
    // objects.
    const bool given = std::find(givenAttDefs_.begin(), givenAttDefs_.end(), &def) != givenAttDefs_.end();
    if (given) {
      if (defType == XMLAttDef::Prohibited && fValidate) {
        schemaValidator_->emitError(XMLValid::ProhibitedAttributePresent, def.getFullName());
      }
      continue;
    }
    if ((defType == XMLAttDef::Required || defType == XMLAttDef::Required_And_Fixed) && fValidate) {
      schemaValidator_->emitError(XMLValid::RequiredAttrNotProvided, def.getFullName());
    }
    // Defaults take the slots behind the given attributes: after two given ones, the first goes to
    // index 2 and the next to 3.
    if (defType == XMLAttDef::Default || defType == XMLAttDef::Fixed) sendDefaultAttr(def, decl, attrCount_ + added++);
  }
  return added;
}

// Adds the default to the attribute list (the identity constraints read it
// there) and sends it.
void SchemaValidatorFilter::sendDefaultAttr(const SchemaAttDef& def, SchemaElementDecl* decl, XMLSize_t index) {
  const QName* name = def.getAttName();
  XMLAttr* attr = nullptr;
  // Overwrites an entry left from an earlier element when there is one, as `attributeEvent` does.
  if (index < fAttrList->size()) {
    attr = fAttrList->elementAt(index);
    attr->set(name->getURI(), name->getLocalPart(), name->getPrefix(), def.getValue(), def.getType());
  } else {
    attr = new (fMemoryManager) XMLAttr(name->getURI(), name->getLocalPart(), name->getPrefix(), def.getValue(),
                                        def.getType(), /*specified=*/false, fMemoryManager);
    fAttrList->addElement(attr);
  }
  // Set on both paths, since a reused entry may be marked as specified.
  attr->setSpecified(false);

  const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  const XMLCh* typeName = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
  // Replaces the untyped name above; an unvalidated default keeps it.
  if (fValidate) validateAttrValue(def, def.getValue(), decl, typeURI, typeName);
  sendAttribute(*attr, def.getValue(), typeURI, typeName);
}

// The type of a declared attribute's value: the validator's record of the
// datatype it used, xs:untypedAtomic when the value failed.
void SchemaValidatorFilter::validateAttrValue(const SchemaAttDef& def, const XMLCh* value, SchemaElementDecl* decl,
                                              const XMLCh*& typeURI, const XMLCh*& typeName) {
  schemaValidator_->validateAttrValue(&def, value, /*preValidation=*/false, decl);
  typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  // Reached with an error in lax mode, since strict mode has already raised it.
  if (schemaValidator_->getErrorOccurred()) {
    typeName = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
    return;
  }
  const DatatypeValidator* used = schemaValidator_->getMostRecentAttrValidator();
  // No datatype was applied, so nothing narrower than xs:anySimpleType can be claimed.
  if (used == nullptr) {
    typeName = SchemaSymbols::fgDT_ANYSIMPLETYPE;
    return;
  }
  typeURI = used->getTypeUri();
  typeName = used->getTypeLocalName();
}

void SchemaValidatorFilter::sendUntyped(const XMLAttr& attr) {
  sendAttribute(attr, attr.getValue(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATUntypedAtomic::fgDT_UNTYPEDATOMIC);
}

void SchemaValidatorFilter::sendAttribute(const XMLAttr& attr, const XMLCh* value, const XMLCh* typeURI,
                                          const XMLCh* typeName) {
  // The one place where attributes of an open element go out, so empty prefixes and namespaces
  // become null here for all of them.
  next_->attributeEvent(nullIfEmpty(attr.getPrefix()), nullIfEmpty(getURIText(attr.getURIId())), attr.getName(), value,
                        nullIfEmpty(typeURI), typeName);
}

// Character data

void SchemaValidatorFilter::validateText(const XMLCh* text, unsigned int length) {
  if (const ComplexTypeInfo* type = schemaValidator_->getCurrentTypeInfo()) {
    const int contentType = type->getContentType();
    // Element-only content may hold white space between its children, but no other text.
    const bool elementOnly =
        contentType == SchemaElementDecl::Children || contentType == SchemaElementDecl::ElementOnlyEmpty;
    // For an empty type even white space is an error.
    if (contentType == SchemaElementDecl::Empty ||
        (elementOnly && !fReaderMgr.getCurrentReader()->isAllSpaces(text, length))) {
      schemaValidator_->emitError(XMLValid::NoCharDataInCM);
    }
    if (elementOnly || contentType == SchemaElementDecl::Empty) {
      // The text goes on even after a report, unnormalized, as there is no simple value to check
      // it against.
      next_->textEvent(text, length);
      return;
    }
  }
  DatatypeValidator* datatype = schemaValidator_->getCurrentDatatypeValidator();
  if (datatype != nullptr && datatype->getWSFacet() != DatatypeValidator::PRESERVE) {
    // From here on, the checked text, the identity constraints and the event all use the
    // normalized form.
    schemaValidator_->normalizeWhiteSpace(datatype, text, fWSNormalizeBuf);
    text = fWSNormalizeBuf.getRawBuffer();
    length = static_cast<unsigned int>(fWSNormalizeBuf.getLen());
  }
  // The validator keeps the text and checks it against the datatype in `checkContent`, when the
  // element ends.
  schemaValidator_->setDatatypeBuffer(text);
  // Gathered only while some constraint is matching, which spares the copy otherwise.
  if (identityConstraints_->getMatcherCount() != 0 && length != 0) contentBuffer_.append(text, length);
  next_->textEvent(text, length);
}

// Element ends

void SchemaValidatorFilter::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh*,
                                            const XMLCh*) {
  // An empty element has had no other event to complete its start.
  processStartElement();
  if (fElemStack.isEmpty()) {
    vantorRaiseInternal(u"SchemaValidatorFilter::endElementEvent: an element end with no element open", __FILE__,
                        __LINE__);
  }
  // Children have overwritten `errorSeen_`, so this element's own state is read back.
  errorSeen_ = levels_.back().error;
  const ElemStack::StackElem& top = *fElemStack.topElement();
  SchemaElementDecl* decl = static_cast<SchemaElementDecl*>(top.fThisElement);

  const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  // Stands for an element that was not validated.
  const XMLCh* typeName = DocumentCache::g_szUntyped;
  if (fValidate) {
    // The content check pops the element's type: read it first.
    const ComplexTypeInfo* type = schemaValidator_->getCurrentTypeInfo();
    DatatypeValidator* datatype = schemaValidator_->getCurrentDatatypeValidator();
    // Stands for an element that was validated but has neither a complex nor a simple type.
    typeName = SchemaSymbols::fgATTVAL_ANYTYPE;
    if (!decl->isDeclared()) {
      checkContent(top);
    } else if (type != nullptr) {
      typeURI = type->getTypeUri();
      typeName = type->getTypeLocalName();
      checkContent(top);
    } else if (datatype != nullptr) {
      checkContent(top);
      // Which member of a union accepted the value is known only after the content check, so this
      // must follow it.
      if (datatype->getType() == DatatypeValidator::Union && fValidationContext->getValidatingMemberType() != nullptr) {
        datatype = fValidationContext->getValidatingMemberType();
      }
      typeURI = datatype->getTypeUri();
      typeName = datatype->getTypeLocalName();
    } else {
      checkContent(top);
    }
    // Ends the element's constraints with its collected text and the datatype settled above, by
    // which values are compared.
    identityConstraints_->deactivateContext(decl, contentBuffer_.getRawBuffer(), fValidationContext, datatype);
  }
  // Must come before the level is popped, since it reads this element's report and those of its
  // ancestors.
  if (!strict_) raiseIfRootInvalid();
  // Covers errors in the start, the content and the descendants; such an element goes out as
  // untyped.
  if (errorSeen_) {
    typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    typeName = DocumentCache::g_szUntyped;
  }

  // From here `top` refers to an entry that is no longer in use and must not be read.
  fElemStack.popTop();
  levels_.pop_back();
  schemaValidator_->clearDatatypeBuffer();
  contentBuffer_.reset();
  if (fElemStack.isEmpty()) {
    // A skipped or undeclared root may have turned validation off; the check at the document's end
    // starts with it on.
    fValidate = true;
  } else {
    // Passes the error up one level at a time, so every ancestor loses its type as well.
    if (errorSeen_) levels_.back().error = true;
    // Undoes the grammar switches and any skip or lax decision made for the child.
    fGrammar = fElemStack.getCurrentGrammar();
    schemaValidator_->setGrammar(fGrammar);
    fValidate = fElemStack.getValidationFlag();
  }
  next_->endElementEvent(prefix, uri, localname, nullIfEmpty(typeURI), typeName);
}

// Checks the children gathered by `addChild` against the content model and chooses the message
// that fits the failure.
void SchemaValidatorFilter::checkContent(const ElemStack::StackElem& top) {
  // The validator forgets the nil of an element once a child has been
  // validated; a nilled element must still have no content at all.
  const SchemaElementDecl* decl = static_cast<const SchemaElementDecl*>(top.fThisElement);
  if (levels_.back().nilled && (decl->getMiscFlags() & SchemaSymbols::XSD_NILLABLE) != 0) {
    schemaValidator_->setNillable(true);
  }
  // Receives the index of the first child that does not fit. For a model a, b, c the children a, b
  // give 2, which equals the count, so elements are missing; a, x give 1, and x is named.
  XMLSize_t failure = 0;
  if (schemaValidator_->checkContent(top.fThisElement, top.fChildren, top.fChildCount, &failure)) return;
  const XMLCh* model = top.fThisElement->getFormattedContentModel();
  if (top.fChildCount == 0) {
    schemaValidator_->emitError(XMLValid::EmptyNotValidForContent, model);
  } else if (failure >= top.fChildCount) {
    schemaValidator_->emitError(XMLValid::NotEnoughElemsForCM, model);
  } else {
    schemaValidator_->emitError(XMLValid::ElementNotValidForContent, top.fChildren[failure]->getRawName(), model);
  }
}

// Errors

// Lax: an invalid element makes its parent invalid when the parent is
// assessed, and so on up; the root, once invalid, fails the validation
// (XQuery's validate lax accepts a root that is valid or not assessed).
void SchemaValidatorFilter::raiseIfRootInvalid() const {
  const LevelState& own = levels_.back();
  // Set by `error` for this element alone; errors of descendants are not copied here.
  if (own.invalid.empty()) return;
  // Nothing is passed upwards. If every open level is assessed, the error would reach the root in
  // the end, so it is raised now; one unassessed ancestor stops it.
  for (const LevelState& level : levels_)
    if (!level.assessed) return;
  VANTOR_RAISE(DynamicErrorException, u"SchemaValidatorFilter::error", own.invalid.c_str(), location_);
}

void SchemaValidatorFilter::error(unsigned int, const XMLCh* errDomain, ErrTypes type, const XMLCh* errorText,
                                  const XMLCh* systemId, const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) {
  errorSeen_ = true;
  // Only validity errors in lax mode can wait. Fatal errors and those of other domains are raised
  // in both modes.
  const bool deferred = !strict_ && type != ErrType_Fatal && XMLString::equals(errDomain, XMLUni::fgValidityDomain);
  // Lax: the report is held against the current element until its end; one
  // after the root (the document's ID references) counts against the root.
  if (deferred && !levels_.empty() && !levels_.back().invalid.empty()) return;
  // A report after the root is dropped when the root was not assessed.
  if (deferred && levels_.empty() && !rootAssessed_) return;

  XMLBuffer reason(kBufferCapacity, fMemoryManager);
  reason.set(u"Schema validation failed: ");
  reason.append(errorText);
  // The public ID serves when there is no system ID; with neither, the position is left out as
  // well.
  const XMLCh* id = nullIfEmpty(systemId) != nullptr ? systemId : nullIfEmpty(publicId);
  if (id != nullptr) {
    reason.append(u", ");
    reason.append(id);
    if (lineNum != 0) {
      reason.append(u':');
      appendNumber(reason, lineNum);
      reason.append(u':');
      appendNumber(reason, colNum);
    }
  }
  reason.append(u" [err:XQDY0027]");
  // Keeps the element's first report, since later ones return early above. With no element open
  // there is nothing to wait for, so a deferred error is raised too.
  if (deferred && !levels_.empty()) {
    levels_.back().invalid = reason.getRawBuffer();
    return;
  }
  VANTOR_RAISE(DynamicErrorException, u"SchemaValidatorFilter::error", reason.getRawBuffer(), location_);
}

// Nothing to do: `reset` clears the error state for a new document.
void SchemaValidatorFilter::resetErrors() {}

// The scanner's reading entry points and the document callbacks

const XMLCh* SchemaValidatorFilter::getName() const {
  return nullptr;
}

NameIdPool<DTDEntityDecl>* SchemaValidatorFilter::getEntityDeclPool() {
  return nullptr;
}

const NameIdPool<DTDEntityDecl>* SchemaValidatorFilter::getEntityDeclPool() const {
  return nullptr;
}

// The events replace the parsing, so this and the other scanning methods the base class demands
// have no work to do.
void SchemaValidatorFilter::scanDocument(const InputSource&) {}

bool SchemaValidatorFilter::scanNext(XMLPScanToken&) {
  // False tells a caller that there is nothing more to scan.
  return false;
}

Grammar* SchemaValidatorFilter::loadGrammar(const InputSource&, short, bool) {
  return nullptr;
}

void SchemaValidatorFilter::scanCDSection() {}
void SchemaValidatorFilter::scanCharData(XMLBuffer&) {}

XMLScanner::EntityExpRes SchemaValidatorFilter::scanEntityRef(bool, XMLCh&, XMLCh&, bool&) {
  return EntityExp_Returned;
}

void SchemaValidatorFilter::scanDocTypeDecl() {}
void SchemaValidatorFilter::scanReset(const InputSource&) {}
void SchemaValidatorFilter::sendCharData(XMLBuffer&) {}

// Text the validator sends itself goes on as it is.
void SchemaValidatorFilter::docCharacters(const XMLCh* chars, XMLSize_t length, bool) {
  // Goes straight to the next handler and not through `textEvent`, which would validate it again.
  // An element's default value arrives this way during the content check, and so ahead of the end
  // event.
  if (length != 0) next_->textEvent(chars, static_cast<unsigned int>(length));
}

// The filter's own event methods pass on comments, instructions and element boundaries, so these
// callbacks must not send them a second time.
void SchemaValidatorFilter::docComment(const XMLCh*) {}
void SchemaValidatorFilter::docPI(const XMLCh*, const XMLCh*) {}
void SchemaValidatorFilter::endDocument() {}
void SchemaValidatorFilter::endElement(const XMLElementDecl&, unsigned int, bool, const XMLCh*) {}
void SchemaValidatorFilter::endEntityReference(const XMLEntityDecl&) {}
void SchemaValidatorFilter::ignorableWhitespace(const XMLCh*, XMLSize_t, bool) {}
void SchemaValidatorFilter::resetDocument() {}
void SchemaValidatorFilter::startDocument() {}
void SchemaValidatorFilter::startElement(const XMLElementDecl&, unsigned int, const XMLCh*, const RefVectorOf<XMLAttr>&,
                                         XMLSize_t, bool, bool) {}
void SchemaValidatorFilter::startEntityReference(const XMLEntityDecl&) {}
void SchemaValidatorFilter::XMLDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) {}
