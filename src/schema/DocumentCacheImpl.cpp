// The document cache: Xerces-C scans documents into data-model events with
// PSVI types, loads imported schemas and answers type questions over them.
#include <vantor/schema/DocumentCacheImpl.hpp>

#include "BuiltInTypeDerivation.hpp"
#include "SharedGrammarPool.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/events/QueryPathTreeFilter.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SizeLimitedSource.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/framework/XMLAttDef.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/framework/XMLSchemaDescription.hpp>
#include <xercesc/framework/psvi/PSVIAttribute.hpp>
#include <xercesc/framework/psvi/PSVIAttributeList.hpp>
#include <xercesc/framework/psvi/PSVIElement.hpp>
#include <xercesc/framework/psvi/XSSimpleTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSTypeDefinition.hpp>
#include <xercesc/internal/IGXMLScanner.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/internal/XMLReader.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/StringPool.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <climits>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr XMLSize_t kBufferCapacity = 1023;

const XMLCh* nullIfEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0 ? nullptr : s;
}

const XMLCh* emptyIfNull(const XMLCh* s) {
  return s == nullptr ? XMLUni::fgZeroLenString : s;
}

bool isSchemaName(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) && XMLString::equals(name, expected);
}

// The type of a valid PSVI item: its member type, else its type, else xs:`anyName`.
// Leaves the type as it is for a missing item or one that is not valid.
void psviType(PSVIItem* item, const XMLCh* anyName, const XMLCh*& typeURI, const XMLCh*& typeName) {
  if (item == nullptr || item->getValidity() != PSVIItem::VALIDITY_VALID) return;
  const XSTypeDefinition* type = item->getMemberTypeDefinition();
  if (type == nullptr) type = item->getTypeDefinition();
  typeURI = type != nullptr ? type->getNamespace() : SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  typeName = type != nullptr ? type->getName() : anyName;
}

// The infoset's name of the type a DTD declared (`declared`) for `attr` when
// it makes an ID or references IDs (an xml:id attribute is an ID by its
// name), else null.
const XMLCh* dtdIdentityType(XMLAttDef::AttTypes declared, const XMLAttr& attr, const XMLCh* uri) {
  switch (declared) {
    case XMLAttDef::ID:
      return XMLUni::fgIDString;
    case XMLAttDef::IDRef:
      return XMLUni::fgIDRefString;
    case XMLAttDef::IDRefs:
      return XMLUni::fgIDRefsString;
    default:
      break;
  }
  const bool xmlId = XMLString::equals(uri, XMLUni::fgXMLURIName) && XMLString::equals(attr.getName(), u"id");
  return xmlId ? XMLUni::fgIDString : nullptr;
}

// Walks `validator` and its bases for one named (uri, name).
bool validatorChainHas(const DatatypeValidator* validator, const XMLCh* uri, const XMLCh* name) {
  for (; validator != nullptr; validator = validator->getBaseValidator()) {
    if (XMLString::equals(validator->getTypeUri(), uri) && XMLString::equals(validator->getTypeLocalName(), name)) {
      return true;
    }
  }
  return false;
}

/// Sets a member for the duration of a parse and clears it on every way out.
template <class T>
class SlotScope {
public:
  SlotScope(T*& slot, T* value) : slot_(slot) { slot_ = value; }
  ~SlotScope() { slot_ = nullptr; }
  SlotScope(const SlotScope&) = delete;
  SlotScope& operator=(const SlotScope&) = delete;

private:
  T*& slot_;
};

bool isUTF8Error(unsigned int code) {
  return code == XMLExcepts::UTF8_FormatError || code == XMLExcepts::UTF8_Invalid_3BytesSeq ||
         code == XMLExcepts::UTF8_Irregular_3BytesSeq || code == XMLExcepts::UTF8_Invalid_4BytesSeq ||
         code == XMLExcepts::UTF8_Exceeds_BytesLimit;
}

// The length of the well-formed UTF-8 sequence at `p` (before `end`), 0 for none.
std::size_t utf8Length(const XMLByte* p, const XMLByte* end) {
  const XMLByte first = *p;
  std::size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3
                       : first >= 0xF0 && first <= 0xF4                  ? 4
                                                                          : 0;
  if (length == 0 || static_cast<std::size_t>(end - p) < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  if ((first == 0xE0 && p[1] < 0xA0) || (first == 0xED && p[1] > 0x9F) || (first == 0xF0 && p[1] < 0x90) ||
      (first == 0xF4 && p[1] > 0x8F))
    return 0;
  return length;
}

// Xerces-C decodes a whole buffer before it scans any of it, so its reader
// stands at the buffer's start when a byte does not decode: the line and
// column of the first byte that is no UTF-8 come from reading the source
// again. False when it cannot be read again (standard input).
bool placeInvalidUTF8(const InputSource& source, LocationInfo& where) {
  AutoDelete<BinInputStream> stream(source.makeStream());
  if (stream.get() == nullptr) return false;
  std::string bytes;
  XMLByte chunk[8192];
  for (XMLSize_t read; (read = stream->readBytes(chunk, sizeof chunk)) != 0;) bytes.append(reinterpret_cast<char*>(chunk), read);
  const XMLByte* p = reinterpret_cast<const XMLByte*>(bytes.data());
  const XMLByte* end = p + bytes.size();
  unsigned int line = 1;
  unsigned int column = 1;
  while (p < end) {
    const std::size_t length = utf8Length(p, end);
    if (length == 0) {
      where.setLocationInfo(source.getSystemId(), line, column);
      return true;
    }
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) {
      ++line;
      column = 1;
    } else if (*p != '\r') {
      ++column;
    }
    p += length;
  }
  return false;
}

// `grammar` when it is a schema grammar, else null.
SchemaGrammar* schemaGrammar(Grammar* grammar) {
  return grammar != nullptr && grammar->getGrammarType() == Grammar::SchemaGrammarType
             ? static_cast<SchemaGrammar*>(grammar)
             : nullptr;
}

// The first location hint a schema grammar was read from, or null.
const XMLCh* firstLocation(const SchemaGrammar* grammar) {
  const XMLSchemaDescription* description =
      static_cast<const XMLSchemaDescription*>(const_cast<SchemaGrammar*>(grammar)->getGrammarDescription());
  const RefArrayVectorOf<XMLCh>* hints = description != nullptr ? description->getLocationHints() : nullptr;
  return hints != nullptr && hints->size() != 0 ? hints->elementAt(0) : nullptr;
}

}  // namespace

DocumentCacheImpl::DocumentCacheImpl(MemoryManager* mm, XMLGrammarPool* grammarPool)
  : sharedPool_(grammarPool != nullptr ? new (mm) SharedGrammarPool(grammarPool) : nullptr),
    grammarResolver_(new (mm) GrammarResolver(sharedPool_.get(), mm)),
    elementQName_(kBufferCapacity, mm),
    schemaLocations_(kBufferCapacity, mm),
    noNamespaceLocation_(kBufferCapacity, mm),
    mm_(mm) {
  if (grammarPool != nullptr) {
    grammarResolver_->cacheGrammarFromParse(true);
    grammarResolver_->useCachedGrammarInParse(true);
  }
}

DocumentCacheImpl::DocumentCacheImpl(const DocumentCacheImpl* parent, MemoryManager* mm)
  : DocumentCacheImpl(mm, parent->grammarResolver_->getGrammarPool()) {
  doPSVI_ = parent->doPSVI_;
  validateAgainstImports_ = parent->validateAgainstImports_;
  schemaLocations_.set(parent->schemaLocations_.getRawBuffer());
  noNamespaceLocation_.set(parent->noNamespaceLocation_.getRawBuffer());
  // The parent knows what its own documents brought; the modules it imported know their schemas.
  fallbacks_.push_back(parent);
  fallbacks_.insert(fallbacks_.end(), parent->runTimeTypes_.begin(), parent->runTimeTypes_.end());
}

DocumentCacheImpl::~DocumentCacheImpl() = default;

// An IGXMLScanner costs dozens of allocations, and a derived cache is made
// for every execution: it is made here, on the first parse or import, and
// given the schema locations recorded until then.
XMLScanner* DocumentCacheImpl::getScanner() {
  if (scanner_.get() != nullptr) return scanner_.get();
  AutoDelete<XMLScanner> scanner(new (mm_) IGXMLScanner(nullptr, grammarResolver_.get(), mm_));
  scanner->setURIStringPool(grammarResolver_->getStringPool());
  scanner->setDoNamespaces(true);
  scanner->setValidationConstraintFatal(false);
  scanner->setValidationScheme(XMLScanner::Val_Auto);
  scanner->setDoSchema(true);
  // Caching the grammars a document brings along would refuse every
  // document with an internal DTD subset; imported schemas are cached by
  // `loadSchema` and used from the pool all the same.
  scanner->cacheGrammarFromParse(false);
  scanner->useCachedGrammarInParse(true);
  scanner->setDocHandler(this);
  scanner->setEntityHandler(this);
  scanner->setErrorReporter(this);
  scanner->setPSVIHandler(this);
  parserLimits_.applyTo(*scanner);
  scanner_.set(scanner.release());
  passSchemaLocations();
  return scanner_.get();
}

// The locations are hints the scanner validates documents against; the
// imported grammars stay in the pool for lookups and validate expressions.
void DocumentCacheImpl::passSchemaLocations() {
  if (scanner_.get() == nullptr) return;
  const bool pass = validateAgainstImports_;
  scanner_->setExternalSchemaLocation(pass && !schemaLocations_.isEmpty() ? schemaLocations_.getRawBuffer() : nullptr);
  scanner_->setExternalNoNamespaceSchemaLocation(
      pass && !noNamespaceLocation_.isEmpty() ? noNamespaceLocation_.getRawBuffer() : nullptr);
}

void DocumentCacheImpl::setValidateAgainstImports(bool value) {
  validateAgainstImports_ = value;
  passSchemaLocations();
}

void DocumentCacheImpl::addRunTimeTypes(const DocumentCache* other) {
  if (other != this && std::find(runTimeTypes_.begin(), runTimeTypes_.end(), other) == runTimeTypes_.end())
    runTimeTypes_.push_back(other);
}

Node::Ptr DocumentCacheImpl::loadDocument(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection) {
  InputSource* source = nullptr;
  if (entityResolver_ != nullptr) {
    XMLResourceIdentifier resource(XMLResourceIdentifier::UnKnown, uri, nullptr, XMLUni::fgZeroLenString,
                                   context->getBaseURI());
    source = entityResolver_->resolveEntity(&resource);
  }
  if (source == nullptr) {
    if (ParserLimits::onTheNetwork(uri, context->getBaseURI())) {
      std::u16string failure;
      source = ParserLimits::readFromNetwork(uri, context->getBaseURI(), ResourceLimits::of(context), failure);
      if (source == nullptr) {
        const std::u16string reason = u"\"" + std::u16string(uri) + u"\" is not read: " + failure;
        VANTOR_RAISE(XMLParseException, u"DocumentCacheImpl::loadDocument", reason.c_str(), nullptr);
      }
    } else {
      source = resolveURI(uri, context->getBaseURI(), mm_);
    }
  }
  Janitor<InputSource> guard(source);
  return parseDocument(*source, context, projection);
}

InputSource* DocumentCacheImpl::resolveURI(const XMLCh* uri, const XMLCh* baseURI, MemoryManager* mm) {
  XMLURL url(mm);
  if (url.setURL(baseURI, uri, url) && !url.isRelative()) return new (mm) URLInputSource(url, mm);
  if (baseURI != nullptr && *baseURI != 0) return new (mm) LocalFileInputSource(baseURI, uri, mm);
  return new (mm) LocalFileInputSource(uri, mm);
}

Node::Ptr DocumentCacheImpl::parseDocument(InputSource& source, DynamicContext* context,
                                           const QueryPathNode* projection) {
  AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
  if (builder.get() == nullptr) {
    vantorRaiseInternal(u"DocumentCacheImpl::parseDocument: the configuration made no sequence builder", __FILE__,
                        __LINE__);
  }
  QueryPathTreeFilter filter(projection, builder.get());
  EventHandler* handler = projection != nullptr ? static_cast<EventHandler*>(&filter) : builder.get();
  parseDocument(source, handler, context);
  handler->endEvent();
  const Sequence built = builder->getSequence();
  const Sequence::ItemPtr& document = built.first();
  if (!document->isNode()) {
    vantorRaiseInternal(u"DocumentCacheImpl::parseDocument: the sequence builder made no document node", __FILE__,
                        __LINE__);
  }
  return Node::Ptr(static_cast<const Node*>(document.get()));
}

void DocumentCacheImpl::parseDocument(InputSource& source, EventHandler* handler, DynamicContext* context) {
  XMLScanner* scanner = getScanner();
  parserLimits_.reset(ResourceLimits::of(context), entityResolver_);
  // A handler is set exactly while a document is scanned (see `error`).
  const SlotScope<EventHandler> scope(handler_, handler);
  InterruptCounter interrupt(context);
  const SlotScope<InterruptCounter> interruptScope(interrupt_, context != nullptr ? &interrupt : nullptr);
  documentStartPending_ = false;
  pendingAttrs_ = nullptr;
  pendingAttrCount_ = 0;
  psviElement_ = nullptr;
  scanner->setDoSchema(doPSVI_);
  // The scanner looks every element's namespace up in the pool, allocating
  // each time; with nothing in the pool there is nothing to find.
  scanner->useCachedGrammarInParse(grammarResolver_->getGrammarPool()->getGrammarEnumerator().hasMoreElements());
  SizeLimitedSource limited(source, ResourceLimits::of(context).resourceSize, u"FODC0002");
  const SlotScope<const InputSource> sourceScope(source_, &limited);
  try {
    scanner->scanDocument(limited);
    keepDocumentGrammars();
  } catch (const SAXParseException& e) {
    // The error's position is the place in the document where the parser stopped.
    const LocationInfo where(nullIfEmpty(e.getSystemId()), static_cast<unsigned int>(e.getLineNumber()),
                             static_cast<unsigned int>(e.getColumnNumber()));
    VANTOR_RAISE(XMLParseException, u"DocumentCacheImpl::parseDocument", e.getMessage(), &where);
  } catch (const SAXException& e) {
    VANTOR_RAISE(XMLParseException, u"DocumentCacheImpl::parseDocument", e.getMessage(), nullptr);
  } catch (const XMLException& e) {
    VANTOR_RAISE(XMLParseException, u"DocumentCacheImpl::parseDocument", e.getMessage(), nullptr);
  }
}

// The grammars a parse read for its document would go with the next parse,
// while the document's nodes still name their types. One that repeats a kept
// grammar (same namespace, same location) is dropped: its types are those.
void DocumentCacheImpl::keepDocumentGrammars() {
  std::vector<const XMLCh*> namespaces;
  RefHashTableOfEnumerator<Grammar> read = grammarResolver_->getGrammarEnumerator();
  while (read.hasMoreElements()) {
    Grammar& grammar = read.nextElement();
    if (grammar.getGrammarType() == Grammar::SchemaGrammarType) namespaces.push_back(grammar.getTargetNamespace());
  }
  for (const XMLCh* ns : namespaces) {
    SchemaGrammar* grammar = schemaGrammar(grammarResolver_->orphanGrammar(ns));
    if (grammar == nullptr) continue;
    std::unique_ptr<SchemaGrammar> read(grammar);
    const auto same = [grammar](const std::unique_ptr<SchemaGrammar>& kept) {
      return XMLString::equals(kept->getTargetNamespace(), grammar->getTargetNamespace()) &&
             firstLocation(kept.get()) != nullptr &&
             XMLString::equals(firstLocation(kept.get()), firstLocation(grammar));
    };
    if (std::none_of(documentGrammars_.begin(), documentGrammars_.end(), same))
      documentGrammars_.push_back(std::move(read));
  }
}

SchemaGrammar* DocumentCacheImpl::findGrammar(const XMLCh* ns) const {
  if (SchemaGrammar* grammar = schemaGrammar(grammarResolver_->getGrammar(ns))) return grammar;
  for (auto kept = documentGrammars_.rbegin(); kept != documentGrammars_.rend(); ++kept) {
    if (XMLString::equals((*kept)->getTargetNamespace(), ns)) return kept->get();
  }
  return nullptr;
}

template <class T, class Ask>
T* DocumentCacheImpl::fromFallbacks(Ask ask) const {
  for (const DocumentCache* other : fallbacks_) {
    if (T* found = ask(*other)) return found;
  }
  return nullptr;
}

// Schema import

void DocumentCacheImpl::addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, StaticContext* context,
                                          const LocationInfo* location) {
  const XMLCh* ns = emptyIfNull(uri);
  if (importedNamespaces_.get() == nullptr) importedNamespaces_.set(new (mm_) XMLStringPool(3, mm_));
  if (importedNamespaces_->exists(ns)) {
    XMLBuffer reason(kBufferCapacity, mm_);
    reason.append(u"More than one 'import schema' specifies the same target namespace \"");
    reason.append(ns);
    reason.append(u"\" [err:XQST0058]");
    VANTOR_RAISE(StaticErrorException, u"DocumentCacheImpl::addSchemaLocation", reason.getRawBuffer(), location);
  }
  importedNamespaces_->addOrFind(ns);

  // The message of the last location that did not parse; the list is empty when nothing was tried.
  XMLBuffer loadError(kBufferCapacity, mm_);
  const XMLCh* failedLocation = nullptr;
  bool failed = false;
  auto tryLoad = [&](const XMLCh* schemaLocation) {
    try {
      loadSchema(uri, schemaLocation, context, location);
      return true;
    } catch (const SAXParseException& e) {
      loadError.set(e.getMessage());
      failedLocation = schemaLocation;
      failed = true;
      return false;
    }
  };
  if (locations == nullptr) {
    if (tryLoad(nullptr)) return;
  } else {
    for (const XMLCh* schemaLocation : *locations) {
      if (tryLoad(schemaLocation)) return;
    }
  }
  if (failed) raiseLoadError(ns, failedLocation, loadError.getRawBuffer(), location);

  XMLBuffer reason(kBufferCapacity, mm_);
  reason.append(u"Schema for namespace \"");
  reason.append(ns);
  reason.append(u"\" not found [err:XQST0059]");
  VANTOR_RAISE(StaticErrorException, u"DocumentCacheImpl::addSchemaLocation", reason.getRawBuffer(), location);
}

void DocumentCacheImpl::raiseLoadError(const XMLCh* uri, const XMLCh* failedLocation, const XMLCh* message,
                                       const LocationInfo* location) const {
  XMLBuffer reason(kBufferCapacity, mm_);
  reason.append(u"An error occurred while trying to load the schema for namespace \"");
  reason.append(uri);
  reason.append(u'"');
  if (failedLocation != nullptr) {
    reason.append(u" from \"");
    reason.append(failedLocation);
    reason.append(u'"');
  }
  reason.append(u": ");
  reason.append(message);
  reason.append(u" [err:XQST0059]");
  VANTOR_RAISE(StaticErrorException, u"DocumentCacheImpl::addSchemaLocation", reason.getRawBuffer(), location);
}

void DocumentCacheImpl::loadSchema(const XMLCh* uri, const XMLCh* schemaLocation, StaticContext* context,
                                   const LocationInfo* location) {
  if (XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) return;
  XMLScanner* scanner = getScanner();
  parserLimits_.reset(ResourceLimits::of(context), entityResolver_);
  InputSource* resolved = nullptr;
  if (entityResolver_ != nullptr) {
    XMLResourceIdentifier resource(XMLResourceIdentifier::SchemaGrammar, schemaLocation, uri, XMLUni::fgZeroLenString,
                                   context->getBaseURI());
    resolved = entityResolver_->resolveEntity(&resource);
  }
  Janitor<InputSource> guard(resolved);
  Grammar* grammar = nullptr;
  if (resolved != nullptr) {
    if (schemaLocation == nullptr) schemaLocation = resolved->getSystemId();
    grammar = scanner->loadGrammar(*resolved, Grammar::SchemaGrammarType, /*toCache=*/true);
  } else if (schemaLocation != nullptr) {
    XMLURL url(context->getMemoryManager());
    const XMLCh* baseURI = context->getBaseURI();
    const XMLCh* systemId = schemaLocation;
    ArrayJanitor<XMLCh> woven(nullptr, mm_);
    if (url.setURL(baseURI, schemaLocation, url)) {
      systemId = url.getURLText();
    } else if (baseURI != nullptr && *baseURI != 0) {
      // A base that is a local path (a module read from a file) holds for relative locations too.
      woven.reset(XMLPlatformUtils::weavePaths(baseURI, schemaLocation, mm_), mm_);
      systemId = woven.get();
    }
    grammar = scanner->loadGrammar(systemId, Grammar::SchemaGrammarType, /*toCache=*/true);
  }
  if (grammar == nullptr) {
    VANTOR_RAISE(StaticErrorException, u"DocumentCacheImpl::loadSchema", u"Schema not found [err:XQST0059]", location);
  }
  recordImport(uri, schemaLocation);
}

void DocumentCacheImpl::recordImport(const XMLCh* uri, const XMLCh* schemaLocation) {
  if (uri != nullptr && *uri != 0) {
    schemaLocations_.append(u' ');
    schemaLocations_.append(uri);
    schemaLocations_.append(u' ');
    schemaLocations_.append(schemaLocation);
  } else {
    noNamespaceLocation_.set(schemaLocation);
  }
  passSchemaLocations();
}

DocumentCache* DocumentCacheImpl::createDerivedCache(MemoryManager* mm) {
  grammarResolver_->getGrammarPool()->lockPool();
  return new (mm) DocumentCacheImpl(this, mm);
}

// Type lookups

unsigned int DocumentCacheImpl::getSchemaUriId(const XMLCh* uri) const {
  return grammarResolver_->getStringPool()->getId(emptyIfNull(uri));
}

const XMLCh* DocumentCacheImpl::getSchemaUri(unsigned int id) const {
  const XMLStringPool* pool = grammarResolver_->getStringPool();
  return pool->exists(id) ? pool->getValueForId(id) : nullptr;
}

// The registries of a schema grammar key their types by "namespace,name". Item
// matching asks per item, so short keys are built on the stack.
class DocumentCacheImpl::TypeKey {
public:
  TypeKey(const XMLCh* ns, const XMLCh* name, MemoryManager* mm) : mm_(mm) {
    const XMLSize_t nsLength = XMLString::stringLen(ns), nameLength = XMLString::stringLen(name);
    text_ = short_;
    if (nsLength + nameLength + 2 > sizeof short_ / sizeof short_[0]) {
      long_ = static_cast<XMLCh*>(mm->allocate((nsLength + nameLength + 2) * sizeof(XMLCh)));
      text_ = long_;
    }
    std::copy(ns, ns + nsLength, text_);
    text_[nsLength] = u',';
    std::copy(name, name + nameLength, text_ + nsLength + 1);
    text_[nsLength + 1 + nameLength] = 0;
  }
  ~TypeKey() {
    if (long_ != nullptr) mm_->deallocate(long_);
  }
  TypeKey(const TypeKey&) = delete;
  TypeKey& operator=(const TypeKey&) = delete;

  const XMLCh* get() const { return text_; }

private:
  XMLCh short_[256];
  XMLCh* long_ = nullptr;
  XMLCh* text_;
  MemoryManager* mm_;
};

// The built-in registry for the XML Schema namespace, the grammar's registry
// otherwise, as the grammar resolver looks them up.
DatatypeValidator* DocumentCacheImpl::getDatatypeValidator(const XMLCh* uri, const XMLCh* typeName) const {
  if (typeName == nullptr) return nullptr;
  const XMLCh* ns = emptyIfNull(uri);
  if (XMLString::equals(ns, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
    return grammarResolver_->getDatatypeValidator(ns, typeName);
  if (SchemaGrammar* grammar = findGrammar(ns)) {
    const TypeKey key(ns, typeName, mm_);
    if (DatatypeValidator* found = grammar->getDatatypeRegistry()->getDatatypeValidator(key.get())) return found;
  }
  return fromFallbacks<DatatypeValidator>(
      [&](const DocumentCache& other) { return other.getDatatypeValidator(uri, typeName); });
}

ComplexTypeInfo* DocumentCacheImpl::getComplexTypeInfo(const XMLCh* uri, const XMLCh* typeName) const {
  const XMLCh* ns = emptyIfNull(uri);
  SchemaGrammar* grammar = findGrammar(ns);
  if (grammar != nullptr && grammar->getComplexTypeRegistry() != nullptr) {
    const TypeKey key(ns, typeName, mm_);
    if (ComplexTypeInfo* found = grammar->getComplexTypeRegistry()->get(key.get())) return found;
  }
  return fromFallbacks<ComplexTypeInfo>(
      [&](const DocumentCache& other) { return other.getComplexTypeInfo(uri, typeName); });
}

// By namespace: the resolver then finds a grammar it has met without making a
// grammar description each time.
SchemaElementDecl* DocumentCacheImpl::getElementDecl(const XMLCh* elementUri, const XMLCh* elementName) const {
  const XMLCh* ns = emptyIfNull(elementUri);
  if (SchemaGrammar* grammar = findGrammar(ns)) {
    if (XMLElementDecl* found = grammar->getElemDecl(getSchemaUriId(ns), elementName, nullptr, Grammar::TOP_LEVEL_SCOPE))
      return static_cast<SchemaElementDecl*>(found);
  }
  return fromFallbacks<SchemaElementDecl>(
      [&](const DocumentCache& other) { return other.getElementDecl(elementUri, elementName); });
}

SchemaAttDef* DocumentCacheImpl::getAttributeDecl(const XMLCh* attributeUri, const XMLCh* attributeName) const {
  SchemaGrammar* grammar = findGrammar(emptyIfNull(attributeUri));
  if (grammar != nullptr && grammar->getAttributeDeclRegistry() != nullptr) {
    if (XMLAttDef* found = grammar->getAttributeDeclRegistry()->get(attributeName))
      return static_cast<SchemaAttDef*>(found);
  }
  return fromFallbacks<SchemaAttDef>(
      [&](const DocumentCache& other) { return other.getAttributeDecl(attributeUri, attributeName); });
}

bool DocumentCacheImpl::isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                                const XMLCh* typeNameToCheck) const {
  // Item matching and promotion ask this per item, mostly of built-in types
  // named by the registry's constants.
  const BuiltInTypeDerivation& builtIns = BuiltInTypeDerivation::get();
  const int a = builtIns.idOfConstant(uri, typeName);
  const int b = builtIns.idOfConstant(uriToCheck, typeNameToCheck);
  if ((a | b) >= 0) return builtIns.derives(a, b);
  return derivesFromSchemaTypes(uri, typeName, uriToCheck, typeNameToCheck);
}

bool DocumentCacheImpl::derivesFromSchemaTypes(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                               const XMLCh* typeNameToCheck) const {
  const int answer = BuiltInTypeDerivation::get().derives(uri, typeName, uriToCheck, typeNameToCheck);
  if (answer >= 0) return answer != 0;
  if (XMLString::equals(typeName, typeNameToCheck) && XMLString::equals(uri, uriToCheck)) return true;
  if (isSchemaName(uriToCheck, typeNameToCheck, SchemaSymbols::fgATTVAL_ANYTYPE)) return true;

  if (const DatatypeValidator* validator = getDatatypeValidator(uri, typeName)) {
    return BuiltInTypeDerivation::simpleTypeDerives(validator, uriToCheck, typeNameToCheck,
                                                    getDatatypeValidator(uriToCheck, typeNameToCheck));
  }

  const ComplexTypeInfo* complexType = getComplexTypeInfo(uri, typeName);
  if (complexType == nullptr) return false;
  for (;;) {
    if (XMLString::equals(complexType->getTypeUri(), uriToCheck) &&
        XMLString::equals(complexType->getTypeLocalName(), typeNameToCheck)) {
      return true;
    }
    if (complexType->getBaseComplexTypeInfo() == nullptr) break;
    complexType = complexType->getBaseComplexTypeInfo();
  }
  return validatorChainHas(complexType->getDatatypeValidator(), uriToCheck, typeNameToCheck);
}

bool DocumentCacheImpl::isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const {
  if (getComplexTypeInfo(uri, typeName) != nullptr) return true;
  if (getDatatypeValidator(uri, typeName) != nullptr) return true;
  return isSchemaName(uri, typeName, DocumentCache::g_szUntyped) ||
         isSchemaName(uri, typeName, SchemaSymbols::fgATTVAL_ANYTYPE);
}

// Scanner callbacks

// Outside entity expansions the last external entity is the current reader,
// whose position is read without the reader manager's walk of its stack.
void DocumentCacheImpl::updateLocation() {
  const ReaderMgr* readers = scanner_->getReaderMgr();
  const XMLReader* reader = readers->getCurrentReader();
  if (reader != nullptr && readers->getCurrentEntity() == nullptr) {
    location_.setLocationInfo(reader->getSystemId(), static_cast<unsigned int>(reader->getLineNumber()),
                              static_cast<unsigned int>(reader->getColumnNumber()));
    return;
  }
  ReaderMgr::LastExtEntityInfo info;
  readers->getLastExtEntityInfo(info);
  location_.setLocationInfo(info.systemId, static_cast<unsigned int>(info.lineNumber),
                            static_cast<unsigned int>(info.colNumber));
}

// The start event waits for the XML declaration, which the scanner reads
// after this call, so that it carries the encoding the document declares.
void DocumentCacheImpl::startDocument() {
  updateLocation();
  handler_->setLocationInfo(&location_);
  documentStartPending_ = true;
}

void DocumentCacheImpl::sendDocumentStart(const XMLCh* declaredEncoding) {
  if (!documentStartPending_) return;
  documentStartPending_ = false;
  const XMLCh* systemId = nullIfEmpty(location_.getFile());
  XMLBuffer documentURI(kBufferCapacity, mm_);
  for (const XMLCh* c = systemId; c != nullptr && *c != 0; ++c) {
    if (*c == u' ') {
      documentURI.append(u"%20");
    } else {
      documentURI.append(*c);
    }
  }
  const XMLCh* encoding = declaredEncoding != nullptr ? declaredEncoding : scanner_->getReaderMgr()->getCurrentEncodingStr();
  handler_->startDocumentEvent(systemId != nullptr ? documentURI.getRawBuffer() : nullptr, encoding);
}

void DocumentCacheImpl::endDocument() {
  sendDocumentStart(nullptr);
  updateLocation();
  handler_->endDocumentEvent();
}

void DocumentCacheImpl::startElement(const XMLElementDecl& elemDecl, unsigned int uriId, const XMLCh* prefixName,
                                     const RefVectorOf<XMLAttr>& attrList, XMLSize_t attrCount, bool isEmpty,
                                     bool isRoot) {
  sendDocumentStart(nullptr);
  updateLocation();
  parserLimits_.enterElement(location_.getFile(), location_.getLine(), location_.getColumn());
  if (interrupt_ != nullptr) interrupt_->step();
  handler_->startElementEvent(nullIfEmpty(prefixName), nullIfEmpty(scanner_->getURIText(uriId)),
                              elemDecl.getBaseName());
  elementQName_.set(prefixName);
  if (!elementQName_.isEmpty()) elementQName_.append(u':');
  elementQName_.append(elemDecl.getBaseName());
  pendingAttrs_ = &attrList;
  pendingAttrCount_ = attrCount;
  if (!scanner_->getDoSchema() || scanner_->getCurrentGrammarType() != Grammar::SchemaGrammarType) {
    sendAttributes(nullptr);
  }
  if (isEmpty) endElement(elemDecl, uriId, isRoot, prefixName);
}

// Under a schema, the scanner gives an attribute the schema's declared type;
// the DTD's declaration is then looked up in the DTD grammar by the names as
// written.
XMLAttDef::AttTypes DocumentCacheImpl::dtdAttributeType(const XMLAttr& attr) const {
  if (scanner_->getCurrentGrammarType() != Grammar::SchemaGrammarType) return attr.getType();
  Grammar* dtd = grammarResolver_->getGrammar(XMLUni::fgDTDEntityString);
  if (dtd == nullptr || dtd->getGrammarType() != Grammar::DTDGrammarType) return XMLAttDef::CData;
  const XMLElementDecl* element = dtd->getElemDecl(0, nullptr, elementQName_.getRawBuffer(), 0);
  const XMLAttDef* declaration = element != nullptr
                                     ? static_cast<const DTDElementDecl*>(element)->getAttDef(attr.getQName())
                                     : nullptr;
  return declaration != nullptr ? declaration->getType() : XMLAttDef::CData;
}

void DocumentCacheImpl::sendAttributes(PSVIAttributeList* psviAttributes) {
  if (pendingAttrs_ == nullptr) return;
  const unsigned int xmlnsId = scanner_->getXMLNSNamespaceId();
  for (XMLSize_t i = 0; i < pendingAttrCount_; ++i) {
    const XMLAttr* attr = pendingAttrs_->elementAt(i);
    const XMLCh* localName = attr->getName();
    const XMLCh* prefix = nullIfEmpty(attr->getPrefix());
    // xmlns="" undeclares the default namespace: a null URI in the event stream.
    if (attr->getURIId() == xmlnsId || (prefix == nullptr && XMLString::equals(localName, XMLUni::fgXMLNSString))) {
      handler_->namespaceEvent(prefix != nullptr ? localName : nullptr, nullIfEmpty(attr->getValue()));
      continue;
    }
    // A DTD may default an attribute whose name is no QName; the scanner
    // lets it through, and no serialisation of it would read back.
    if (localName == nullptr || !XMLChar1_0::isValidNCName(localName, XMLString::stringLen(localName))) {
      const std::u16string reason = u"The attribute name \"" + std::u16string(attr->getQName()) +
                                    u"\" is not a qualified name [err:FODC0002]";
      VANTOR_RAISE(XMLParseException, u"DocumentCacheImpl::parseDocument", reason.c_str(), nullptr);
    }
    const XMLCh* uri = nullIfEmpty(scanner_->getURIText(attr->getURIId()));
    const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    const XMLCh* typeName = ATUntypedAtomic::fgDT_UNTYPEDATOMIC;
    if (psviAttributes != nullptr)
      psviType(psviAttributes->getAttributePSVIByName(localName, uri), SchemaSymbols::fgDT_ANYSIMPLETYPE, typeURI,
               typeName);
    // What no schema typed (none applied, or it skipped or refused the
    // attribute) keeps what the DTD says it is: still xs:untypedAtomic to the
    // store, which keeps the declaration for fn:id and fn:idref.
    const XMLCh* dtdType =
        typeName == ATUntypedAtomic::fgDT_UNTYPEDATOMIC ? dtdIdentityType(dtdAttributeType(*attr), *attr, uri) : nullptr;
    if (dtdType != nullptr) {
      typeURI = XMLUni::fgInfosetURIName;
      typeName = dtdType;
    }
    handler_->attributeEvent(prefix, uri, localName, attr->getValue(), nullIfEmpty(typeURI), typeName);
  }
  pendingAttrs_ = nullptr;
  pendingAttrCount_ = 0;
}

void DocumentCacheImpl::endElement(const XMLElementDecl& elemDecl, unsigned int uriId, bool, const XMLCh* prefixName) {
  updateLocation();
  parserLimits_.leaveElement();
  const XMLCh* typeURI = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  const XMLCh* typeName = DocumentCache::g_szUntyped;
  psviType(psviElement_, SchemaSymbols::fgATTVAL_ANYTYPE, typeURI, typeName);
  handler_->endElementEvent(nullIfEmpty(prefixName), nullIfEmpty(scanner_->getURIText(uriId)), elemDecl.getBaseName(),
                            nullIfEmpty(typeURI), typeName);
  psviElement_ = nullptr;
}

// Text longer than an event can carry goes out in pieces.
void DocumentCacheImpl::docCharacters(const XMLCh* chars, XMLSize_t length, bool) {
  if (interrupt_ != nullptr) interrupt_->step();
  sendDocumentStart(nullptr);
  updateLocation();
  while (length > UINT_MAX) {
    handler_->textEvent(chars, UINT_MAX);
    chars += UINT_MAX;
    length -= UINT_MAX;
  }
  if (length != 0) handler_->textEvent(chars, static_cast<unsigned int>(length));
}

void DocumentCacheImpl::docComment(const XMLCh* comment) {
  sendDocumentStart(nullptr);
  updateLocation();
  handler_->commentEvent(comment);
}

void DocumentCacheImpl::docPI(const XMLCh* target, const XMLCh* data) {
  sendDocumentStart(nullptr);
  updateLocation();
  handler_->piEvent(target, data);
}

void DocumentCacheImpl::handleElementPSVI(const XMLCh*, const XMLCh*, PSVIElement* elementInfo) {
  psviElement_ = elementInfo;
}

void DocumentCacheImpl::handleAttributesPSVI(const XMLCh*, const XMLCh*, PSVIAttributeList* psviAttributes) {
  sendAttributes(psviAttributes);
}

void DocumentCacheImpl::handlePartialElementPSVI(const XMLCh*, const XMLCh*, PSVIElement*) {}
void DocumentCacheImpl::ignorableWhitespace(const XMLCh*, XMLSize_t, bool) {}
void DocumentCacheImpl::XMLDecl(const XMLCh*, const XMLCh* encodingStr, const XMLCh*, const XMLCh*) {
  sendDocumentStart(nullIfEmpty(encodingStr));
}
void DocumentCacheImpl::startEntityReference(const XMLEntityDecl&) {}
void DocumentCacheImpl::endEntityReference(const XMLEntityDecl&) {}
void DocumentCacheImpl::resetDocument() {}
void DocumentCacheImpl::startInputSource(const InputSource&) {}
void DocumentCacheImpl::endInputSource(const InputSource&) {}
void DocumentCacheImpl::resetEntities() {}
void DocumentCacheImpl::resetErrors() {}

bool DocumentCacheImpl::expandSystemId(const XMLCh*, XMLBuffer&) {
  return false;
}

InputSource* DocumentCacheImpl::resolveEntity(XMLResourceIdentifier* resourceIdentifier) {
  return parserLimits_.resolveEntity(resourceIdentifier);
}

InputSource* DocumentCacheImpl::resolveEntity(const XMLCh*, const XMLCh*, const XMLCh*) {
  return nullptr;
}

void DocumentCacheImpl::error(unsigned int code, const XMLCh* errDomain, ErrTypes type, const XMLCh* errorText,
                              const XMLCh* systemId, const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) {
  if (XMLString::equals(errDomain, XMLUni::fgValidityDomain) || type == ErrType_Warning) return;
  // The schema validator reports a value its datatype refuses as a plain
  // error outside the validity domain. Well-formedness errors are all fatal,
  // so while a document is scanned the errors short of fatal are such
  // reports, or faults of a schema the document names: either way the
  // document loads, the nodes the schema cannot type untyped.
  if (handler_ != nullptr && type == ErrType_Error) return;
  LocationInfo where;
  if (XMLString::equals(errDomain, XMLUni::fgExceptDomain) && isUTF8Error(code) && source_ != nullptr &&
      placeInvalidUTF8(*source_, where)) {
    throw SAXParseException(errorText, publicId, where.getFile(), where.getLine(), where.getColumn(), mm_);
  }
  throw SAXParseException(errorText, publicId, systemId, lineNum, colNum, mm_);
}
