/*
 * Turns text and plain C values into engine objects: queries become expressions, while documents
 * and arrays become sequences. The string, file and stream entries differ in the input source they
 * build, then meet in compile or parse; the create entries meet in sequenceOf. A document or
 * created value gets an engine context of its own, which its sequence shares, whereas the context
 * used for compiling passes to the query. Output pointers are written only on success. A stream
 * belongs to the call that receives it, even when the call is refused for its other arguments.
 */
#include "VantorXQCImplementation.hpp"

#include "CharInputSource.hpp"
#include "FileInputSource.hpp"
#include "VantorXQCExpression.hpp"
#include "VantorXQCSequence.hpp"
#include "VantorXQCStaticContext.hpp"
#include "XQCErrors.hpp"
#include "XQCInputSource.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// The u prefix makes char16_t text, so this initialiser compiles only where Xerces defines XMLCh
// as char16_t.
const XMLCh utf8[] = u"UTF-8";

/// Every XQC context runs over the DOM store.
XercesConfiguration& configuration() {
  // Its address goes into contexts that outlast this call, so the object has static storage; the
  // first call builds it.
  static XercesConfiguration instance;
  return instance;
}

// Passes on the encoding the application names for its stream. With a null encoding the source is
// left untouched, and the choice falls to whatever reads it.
void takeEncoding(InputSource& source, const XQC_InputStream* stream) {
  if (stream->encoding == nullptr) return;
  const XStr encoding(stream->encoding);
  source.setEncoding(encoding.str());
}

}  // namespace

// Makes the engine context for both compiling and building items. A null static context means the
// engine's own defaults, and the caller owns the pointer returned.
DynamicContext* VantorXQCStaticContext::createContext(const VantorXQCStaticContext* staticContext) {
  const auto language = static_cast<Vantor::Language>(Vantor::LANG_FULL_TEXT | Vantor::LANG_UPDATE |
                                                      Vantor::LANG_EXTENSIONS);
  // AutoDelete holds the context while populate runs, so an exception there frees it; release then
  // gives it up to the caller.
  AutoDelete<DynamicContext> context(Vantor::createContext(language, &configuration(), XMLPlatformUtils::fgMemoryManager));
  if (staticContext != nullptr) staticContext->populate(context.get());
  return context.release();
}

// Wraps a context in a shared engine for work that has no query, which is why the query member is
// not set here. The library is stored beside the context so that it stays initialised as long as
// the engine is in use.
XQCEngineRef makeEngineContext(const std::shared_ptr<Vantor>& library, const VantorXQCStaticContext* staticContext) {
  auto engine = std::make_shared<XQCEngineContext>();
  engine->library = library;
  engine->context.set(VantorXQCStaticContext::createContext(staticContext));
  return engine;
}

VantorXQCImplementation::VantorXQCImplementation() : XQC_Implementation(), library_(std::make_shared<Vantor>()) {
  create_context = createContext;
  XQC_Implementation::prepare = VantorXQCImplementation::prepare;
  prepare_file = prepareFile;
  prepare_stream = prepareStream;
  parse_document = parseDocument;
  parse_document_file = parseDocumentFile;
  parse_document_stream = parseDocumentStream;
  create_empty_sequence = createEmptySequence;
  create_singleton_sequence = createSingletonSequence;
  create_string_sequence = createStringSequence;
  create_integer_sequence = createIntegerSequence;
  create_double_sequence = createDoubleSequence;
  get_interface = getInterface;
  XQC_Implementation::free = VantorXQCImplementation::free;
}

XQC_Error VantorXQCImplementation::createContext(XQC_Implementation* impl, XQC_StaticContext** context) {
  if (impl == nullptr || context == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    *context = new VantorXQCStaticContext();
    return XQC_NO_ERROR;
  });
}

// Shared end of the three prepare entries. The order of the checks decides the error: an engine
// failure to read the text is sorted by readable, a failed stream outranks any other query error,
// and only what remains is translated by errorNumber. Encoding and stream failures are returned
// without calling the error handler.
XQC_Error VantorXQCImplementation::compile(const InputSource& source, const XQC_StaticContext* context, bool readable,
                                           const bool* readFailed, XQC_Expression** expression) const {
  return xqc::guarded([&] {
    std::shared_ptr<XQQuery> query;
    try {
      // The query adopts the context, and deletes it when compiling fails.
      DynamicContext* engine = VantorXQCStaticContext::createContext(
          context != nullptr ? VantorXQCStaticContext::of(context) : nullptr);
      // The engine pointer is raw and needs no cleanup here, as ownership moves in this call. The
      // reset puts the query under shared ownership at once, so each later return frees it unless
      // an expression takes it.
      query.reset(Vantor::parse(source, engine, 0, XMLPlatformUtils::fgMemoryManager));
    } catch (const ContextException& e) {
      // Files and streams pass true, so their unreadable text is an encoding error. A string in
      // memory passes false, and the same exception is reported as a dynamic error.
      if (readable) return XQC_UNRECOGNIZED_ENCODING;
      xqc::reportErrorStatic(context, XQC_DYNAMIC_ERROR, e);
      return XQC_DYNAMIC_ERROR;
    } catch (const XQException& e) {
      // A stream that breaks off leaves cut text, which often shows up as a syntax error. The flag
      // is tested first so that the caller learns of the failed read and not of its side effect.
      if (readFailed != nullptr && *readFailed) return XQC_UNRECOGNIZED_ENCODING;
      const XQC_Error error = xqc::errorNumber(e);
      xqc::reportErrorStatic(context, error, e);
      return error;
    }
    // Cut text can still compile: if "1 + 23" fails after "1 + 2", the shorter query is valid but
    // is not the one the application wrote. It is dropped here.
    if (readFailed != nullptr && *readFailed) return XQC_UNRECOGNIZED_ENCODING;
    *expression = new VantorXQCExpression(library_, std::move(query));
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCImplementation::prepare(XQC_Implementation* impl, const char* string,
                                           const XQC_StaticContext* context, XQC_Expression** expression) {
  if (impl == nullptr || string == nullptr || expression == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    CharInputSource source(string);
    // The argument is a plain char string with no encoding parameter, so its bytes are taken as
    // UTF-8.
    source.setEncoding(utf8);
    return of(impl)->compile(source, context, false, nullptr, expression);
  });
}

XQC_Error VantorXQCImplementation::prepareFile(XQC_Implementation* impl, FILE* file, const XQC_StaticContext* context,
                                               XQC_Expression** expression) {
  if (impl == nullptr || file == nullptr || expression == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    FileInputSource source(file);
    return of(impl)->compile(source, context, true, nullptr, expression);
  });
}

XQC_Error VantorXQCImplementation::prepareStream(XQC_Implementation* impl, XQC_InputStream* stream,
                                                 const XQC_StaticContext* context, XQC_Expression** expression) {
  if (stream == nullptr) return XQC_INVALID_ARGUMENT;
  // The stream is already this call's to free, but no input source exists yet to do it, so this
  // early return must. A null free entry means there is nothing to call.
  if (impl == nullptr || expression == nullptr) {
    if (stream->free != nullptr) stream->free(stream);
    return XQC_INVALID_ARGUMENT;
  }
  return xqc::guarded([&] {
    // Made first, so the stream is freed however the rest ends.
    XQCInputSource source(stream);
    takeEncoding(source, stream);
    // The address of the flag is passed, not its value, because reading happens inside compile and
    // the flag can change until then.
    return of(impl)->compile(source, context, true, &source.failed(), expression);
  });
}

// Shared end of the three document entries. The node belongs to the engine made here, so the
// sequence must hold that engine for as long as it can give the node out. No static context is
// involved, so there is no handler to report to and a failure is known by its code alone.
XQC_Error VantorXQCImplementation::parse(InputSource& source, const bool* readFailed, XQC_Sequence** sequence) const {
  return xqc::guarded([&] {
    const XQCEngineRef engine = makeEngineContext(library_, nullptr);
    Node::Ptr document;
    try {
      document = engine->context->parseDocument(source, nullptr, nullptr);
    } catch (const XQException&) {
      return XQC_PARSE_ERROR;
    }
    // A document can be complete before the stream fails, for example when the error comes just
    // after "<a/>". The parse then succeeds, but the input as a whole was not read, so it is
    // refused.
    if (readFailed != nullptr && *readFailed) return XQC_PARSE_ERROR;
    *sequence = new VantorXQCSequence(Result(Item::Ptr(document)), engine, XQCEngineRefs(), nullptr);
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCImplementation::parseDocument(XQC_Implementation* impl, const char* string,
                                                 XQC_Sequence** sequence) {
  if (impl == nullptr || string == nullptr || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    CharInputSource source(string);
    // In Xerces an encoding set on the source overrides the one in the XML declaration, so a
    // string declaring another encoding is still read as UTF-8.
    source.setEncoding(utf8);
    return of(impl)->parse(source, nullptr, sequence);
  });
}

XQC_Error VantorXQCImplementation::parseDocumentFile(XQC_Implementation* impl, FILE* file, XQC_Sequence** sequence) {
  if (impl == nullptr || file == nullptr || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    FileInputSource source(file);
    return of(impl)->parse(source, nullptr, sequence);
  });
}

XQC_Error VantorXQCImplementation::parseDocumentStream(XQC_Implementation* impl, XQC_InputStream* stream,
                                                       XQC_Sequence** sequence) {
  if (stream == nullptr) return XQC_INVALID_ARGUMENT;
  if (impl == nullptr || sequence == nullptr) {
    if (stream->free != nullptr) stream->free(stream);
    return XQC_INVALID_ARGUMENT;
  }
  return xqc::guarded([&] {
    XQCInputSource source(stream);
    takeEncoding(source, stream);
    return of(impl)->parse(source, &source.failed(), sequence);
  });
}

// Builds all items before making the sequence, so one bad value refuses the whole call. The
// factory runs only within this call, which lets the callers' lambdas capture their arguments by
// reference.
template <class Make>
XQC_Error VantorXQCImplementation::sequenceOf(unsigned int count, Make make, XQC_Sequence** sequence) const {
  return xqc::guarded([&] {
    // Declared before the items so that it is destroyed after them: their storage comes from this
    // context's memory manager.
    const XQCEngineRef engine = makeEngineContext(library_, nullptr);
    DynamicContext* context = engine->context.get();
    Sequence items(count, context->getMemoryManager());
    try {
      for (unsigned int i = 0; i < count; ++i) {
        const Item::Ptr item = make(i, context);
        // A null item and an XQException from the factory mean the same to the application: the
        // value does not fit the type.
        if (item.isNull()) return XQC_INVALID_ARGUMENT;
        items.addItem(item);
      }
    } catch (const XQException&) {
      return XQC_INVALID_ARGUMENT;
    }
    *sequence = new VantorXQCSequence(Result(items), engine, XQCEngineRefs(), nullptr);
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCImplementation::createEmptySequence(XQC_Implementation* impl, XQC_Sequence** sequence) {
  if (impl == nullptr || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  // With a count of zero the lambda is never called; it is there because the template needs a
  // factory.
  return of(impl)->sequenceOf(0, [](unsigned int, DynamicContext*) { return Item::Ptr(); }, sequence);
}

XQC_Error VantorXQCImplementation::createSingletonSequence(XQC_Implementation* impl, XQC_ItemType type,
                                                           const char* value, XQC_Sequence** sequence) {
  if (impl == nullptr || value == nullptr || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  const int index = xqcToVantorType(type);
  // Types outside the atomic range, such as the node kinds, have no index and cannot be made from
  // text.
  if (index < 0) return XQC_INVALID_ARGUMENT;
  return of(impl)->sequenceOf(
      1,
      [&](unsigned int, DynamicContext* context) -> Item::Ptr {
        const XStr wide(value);
        // The converted text dies with this lambda, so the item is given a pooled copy that lives
        // in the context's memory.
        const XMLCh* lexical = context->getMemoryManager()->getPooledString(wide.str());
        return context->getItemFactory()->createDerivedFromAtomicType(
            static_cast<AnyAtomicTypeEnums::AtomicObjectType>(index), lexical, context);
      },
      sequence);
}

XQC_Error VantorXQCImplementation::createStringSequence(XQC_Implementation* impl, const char* values[],
                                                        unsigned int count, XQC_Sequence** sequence) {
  if (impl == nullptr || (values == nullptr && count > 0) || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  // Each pointer is checked before an engine is built, since the factory converts them without
  // looking. A null array is accepted only with a count of zero, where this loop does not run.
  for (unsigned int i = 0; i < count; ++i) {
    if (values[i] == nullptr) return XQC_INVALID_ARGUMENT;
  }
  return of(impl)->sequenceOf(
      count,
      [&](unsigned int i, DynamicContext* context) -> Item::Ptr {
        const XStr wide(values[i]);
        return context->getItemFactory()->createString(context->getMemoryManager()->getPooledString(wide.str()),
                                                       context);
      },
      sequence);
}

XQC_Error VantorXQCImplementation::createIntegerSequence(XQC_Implementation* impl, int values[], unsigned int count,
                                                         XQC_Sequence** sequence) {
  if (impl == nullptr || (values == nullptr && count > 0) || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  return of(impl)->sequenceOf(
      count,
      [&](unsigned int i, DynamicContext* context) -> Item::Ptr {
        return context->getItemFactory()->createInteger(values[i], context);
      },
      sequence);
}

XQC_Error VantorXQCImplementation::createDoubleSequence(XQC_Implementation* impl, double values[],
                                                        unsigned int count, XQC_Sequence** sequence) {
  if (impl == nullptr || (values == nullptr && count > 0) || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  return of(impl)->sequenceOf(
      count,
      [&](unsigned int i, DynamicContext* context) -> Item::Ptr {
        return context->getItemFactory()->createDouble(MAPM(values[i]), context);
      },
      sequence);
}

void* VantorXQCImplementation::getInterface(const XQC_Implementation*, const char*) {
  return nullptr;
}

XQC_Error VantorXQCImplementation::free(XQC_Implementation* impl) {
  delete of(impl);
  return XQC_NO_ERROR;
}

// Maps the XQC atomic types onto the engine's by offset, so both enumerations must keep the same
// order. XQC_ANY_SIMPLE_TYPE gives 0, the type three places later gives 3, and anything outside
// the range gives -1. The sequence's typeOfItem adds the same offset back.
int xqcToVantorType(int type) {
  return type >= XQC_ANY_SIMPLE_TYPE && type <= XQC_YEAR_MONTH_DURATION_TYPE ? type - XQC_ANY_SIMPLE_TYPE : -1;
}

extern "C" XQC_Implementation* createVantorXQCImplementation(int version) {
  // The cast folds two tests into one: a version of -1 becomes the largest unsigned value and is
  // refused like 2, leaving 0 and 1.
  if (static_cast<unsigned int>(version) > 1) return nullptr;
  try {
    return new VantorXQCImplementation();
  } catch (...) {  // nothing may unwind into C: a failed creation is null
    return nullptr;
  }
}
