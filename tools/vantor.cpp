// The vantor command-line program: compiles an XQuery or XPath query or an
// XSLT stylesheet, runs it over a document and writes the result as XML.
#include "CommandLine.hpp"
#include "Interrupt.hpp"
#include "LargeStack.hpp"
#include "MessageWriter.hpp"
#include "OutputTarget.hpp"
#include "QuerySource.hpp"
#include "ResultHandlers.hpp"

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/debug/InteractiveDebugger.hpp>
#include <vantor/events/ContentSequenceFilter.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/StdInInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

using Clock = std::chrono::steady_clock;

constexpr int exitQueryError = 1;
constexpr int exitUsage = 2;
constexpr int exitInterrupted = 130;

/// Prints step times to standard error as they become known, so a watcher
/// can tell how far a run has got.
class Timings {
public:
  explicit Timings(bool on) : on_(on) {}
  void report(const char* step, Clock::duration time, const char* note = "") const {
    if (!on_) return;
    const double ms = std::chrono::duration<double, std::milli>(time).count();
    std::fprintf(stderr, "%-10s %10.3f ms%s\n", step, ms, note);
  }
  bool on() const { return on_; }

private:
  bool on_;
};

/// A query given with -e, kept (with the context its value lives in) until
/// the main query has finished with the value.
struct BoundExpression {
  AutoDelete<XQQuery> query;
  AutoDelete<DynamicContext> context;
  Sequence value;
};

/// Whether `code` is an error code as fn:error writes one outside the err
/// namespace: prefix:local or Q{uri}local, with no space.
bool isForeignCode(const std::string& code) {
  if (code.empty() || code.find(' ') != std::string::npos) return false;
  if (code.rfind("Q{", 0) == 0) return code.find('}') != std::string::npos && code.back() != '}';
  const std::size_t colon = code.find(':');
  return colon != std::string::npos && colon > 0 && colon + 1 < code.size() && code.find(':', colon + 1) == std::string::npos;
}

/// The text of an error without its code, and the code: " [err:CODE]"
/// wherever the text keeps it, or a code of another namespace,
/// " [prefix:local]", at its end.
void splitReason(const std::string& reason, std::string& text, std::string& code) {
  text = reason;
  code.clear();
  const std::size_t open = reason.rfind(" [err:");
  const std::size_t close = open == std::string::npos ? open : reason.find(']', open);
  if (close != std::string::npos) {
    code = reason.substr(open + 6, close - open - 6);
    text = reason.substr(0, open) + reason.substr(close + 1);
    return;
  }
  if (reason.empty() || reason.back() != ']') return;
  const std::size_t foreign = reason.rfind(" [");
  if (foreign == std::string::npos) return;
  const std::string inside = reason.substr(foreign + 2, reason.size() - foreign - 3);
  if (!isForeignCode(inside)) return;
  code = inside;
  text = reason.substr(0, foreign);
}

/// FILE:LINE:COLUMN: error CODE: reason, on standard error.
void printQueryError(const XQException& e, const std::string& fallbackFile) {
  std::string text;
  std::string code;
  splitReason(UTF8Str(e.getReason()).str(), text, code);
  std::string where = e.getQueryFile() != nullptr ? UTF8Str(e.getQueryFile()).str() : fallbackFile;
  if (e.getQueryLine() != 0)
    where += ":" + std::to_string(e.getQueryLine()) + ":" + std::to_string(e.getQueryColumn());
  if (where.empty()) where = "vantor";
  std::fprintf(stderr, "%s: error%s%s: %s\n", where.c_str(), code.empty() ? "" : " ", code.c_str(), text.c_str());
}

VantorEnums::Language languageOf(const CommandLine& line) {
  unsigned int language = line.xpath ? VantorEnums::LANG_XPATH : VantorEnums::LANG_XQUERY;
  if (line.xslt) language |= VantorEnums::LANG_XSLT;
  if (line.xquery3) language |= VantorEnums::LANG_LEVEL_3;
  if (line.fulltext) language |= VantorEnums::LANG_FULL_TEXT;
  if (line.update) language |= VantorEnums::LANG_UPDATE;
  return static_cast<VantorEnums::Language>(language);
}

/// How messages name the query when a location has no file.
std::string queryNameOf(const CommandLine& line) {
  return line.haveQueryText ? "<query>" : line.queryFile == "-" ? "<stdin>" : line.queryFile;
}

const XMLCh* nullIfEmpty(const XStr& s) {
  return s.str()[0] == 0 ? nullptr : s.str();
}

class Program {
public:
  explicit Program(const CommandLine& line)
    : line_(line), timings_(line.timing), messages_(queryNameOf(line)) {
    ResourceLimits limits = configuration()->getResourceLimits();
    limits.network = line.network;
    limits.networkTimeout = line.networkTimeout;
    configuration()->setResourceLimits(limits);
  }
  int run();

private:
  int debug();
  void evaluateExpressions();
  void compile();
  void declareVariables(DynamicContext* staticContext);
  void loadDocuments();
  void bindVariables(DynamicContext* context) const;
  /// --template: $vantor:name holds the template's expanded name.
  void bindTemplateName(DynamicContext* context) const;
  /// The external variables and the context item of a run.
  void prepareContext(DynamicContext* context) const;
  void execute(OutputTarget& output);
  void runOnce(EventHandler* events, bool withOutput) const;
  std::unique_ptr<OutputTarget> openOutput() const;
  /// Built through `projection` (null for the whole document).
  Node::Ptr loadDocument(const std::string& file, const QueryPathNode* projection) const;

  /// The listener of every context, unless --quiet.
  MessageListener* listener() { return line_.quiet ? nullptr : &messages_; }

  const CommandLine& line_;
  Timings timings_;
  /// The DOM store for updating queries, which alone it applies; the compact store otherwise.
  VantorConfiguration* configuration() {
    return line_.update ? static_cast<VantorConfiguration*>(&domConfiguration_) : &compactConfiguration_;
  }

  InterruptibleConfiguration compactConfiguration_;
  InterruptibleDOMConfiguration domConfiguration_;
  // Before the contexts, which hold it.
  MessageWriter messages_;
  // Declared before the query: values of other queries outlive the contexts that read them.
  std::vector<std::unique_ptr<BoundExpression>> expressions_;
  AutoDelete<XQQuery> query_;
  std::string queryName_;
  // Released before the query, whose context holds the documents' names.
  Node::Ptr contextItem_;
  std::vector<Sequence> documents_;
};

int Program::run() {
  if (line_.debug) return debug();
  // The output opens first: a file that cannot be written should not cost a run.
  std::unique_ptr<OutputTarget> output = openOutput();
  evaluateExpressions();
  compile();
  if (line_.plan) {
    const std::string plan = query_->getQueryPlan();
    output->writeChars(reinterpret_cast<const XMLByte*>(plan.data()), plan.size(), nullptr);
    output->commit();
    return 0;
  }
  loadDocuments();
  execute(*output);
  output->commit();
  return 0;
}

// Compiled with hooks and handed to the debugger, which runs the query when
// the user says so; Ctrl-C then stops at the evaluation's current frame.
int Program::debug() {
  evaluateExpressions();
  compile();
  query_->setFile(XStr(queryName_.c_str()).str());
  loadDocuments();
  AutoDelete<DynamicContext> context(query_->createDynamicContext());
  prepareContext(context.get());
  const InterruptibleConfiguration::Debugging interrupts(compactConfiguration_, context.get());
  InteractiveDebugger::debugQuery(query_.get(), context.get());
  return 0;
}

std::unique_ptr<OutputTarget> Program::openOutput() const {
  if (line_.outputFile.empty()) return std::make_unique<StandardOutput>();
  return std::make_unique<FileOutput>(line_.outputFile);
}

void Program::evaluateExpressions() {
  for (const VariableOption& variable : line_.variables) {
    if (variable.kind != VariableOption::EXPRESSION) continue;
    auto bound = std::make_unique<BoundExpression>();
    DynamicContext* context = Vantor::createContext(
        line_.xquery3 ? VantorEnums::LANG_LEVEL_3 : VantorEnums::LANG_XQUERY, configuration());
    context->setMessageListener(listener());
    const std::string name = "-e " + variable.name;
    bound->query.set(Vantor::parse(XStr(variable.value.c_str()).str(), context, XStr(name.c_str()).str()));
    bound->context.set(bound->query->createDynamicContext());
    Result result = bound->query->execute(bound->context.get());
    bound->value = result->toSequence(bound->context.get());
    expressions_.push_back(std::move(bound));
  }
}

void Program::compile() {
  const QuerySource source = QuerySource::read(line_);
  queryName_ = source.name;
  DynamicContext* context = Vantor::createContext(languageOf(line_), configuration());
  {
    AutoDelete<DynamicContext> guard(context);
    context->setBaseURI(XStr(line_.baseURI.empty() ? source.baseURI.c_str() : line_.baseURI.c_str()).str());
    context->setMessageListener(listener());
    if (!line_.contextFile.empty()) context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    declareVariables(context);
    guard.release();
  }
  const XStr systemId(source.name.c_str());
  MemBufInputSource input(reinterpret_cast<const XMLByte*>(source.bytes.data()), source.bytes.size(),
                          systemId.str(), /*adoptBuffer=*/false);
  if (!source.encoding.empty()) input.setEncoding(XStr(source.encoding.c_str()).str());

  const Clock::time_point start = Clock::now();
  // The passes run apart from the grammar, so the two can be timed apart.
  query_.set(Vantor::parse(input, context, Vantor::PARSE_SKIP_PASSES));
  const Clock::time_point parsed = Clock::now();
  timings_.report("parse", parsed - start);
  const unsigned int flags = (line_.noOptimize ? Vantor::PARSE_SKIP_EVALUATION_PASSES : 0u) |
                             (line_.debug ? Vantor::PARSE_WITH_DEBUG_HOOKS : 0u);
  AutoDelete<Optimizer> chain(Vantor::createOptimizer(context, flags));
  if (chain.get() != nullptr) chain->startOptimize(query_.get());
  timings_.report("compile", Clock::now() - parsed);
}

// Declared in the static context, so a query may use the variables without
// declaring them (XPath has no prolog to do so). A stylesheet declares its
// own parameters.
void Program::declareVariables(DynamicContext* staticContext) {
  if (line_.xslt) return;
  XPath2MemoryManager* mm = staticContext->getMemoryManager();
  for (const VariableOption& variable : line_.variables) {
    // The store keeps a reference: the analysis lives in the context's arena.
    StaticAnalysis* analysis = new (mm->allocate(sizeof(StaticAnalysis))) StaticAnalysis(mm);
    switch (variable.kind) {
      case VariableOption::VALUE:
        analysis->getStaticType() = StaticType::create(AnyAtomicType::AOT_UNTYPED_ATOMIC);
        break;
      case VariableOption::DOCUMENT:
        analysis->getStaticType() = StaticType(StaticType::DOCUMENT_TYPE, 1, 1);
        break;
      case VariableOption::EXPRESSION:
        analysis->getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
        break;
    }
    const XStr uri(variable.uri.c_str());
    const XStr local(variable.local.c_str());
    staticContext->getVariableTypeStore()->declareGlobalVar(
        variable.uri.empty() ? nullptr : mm->getPooledString(uri.str()), mm->getPooledString(local.str()), *analysis,
        nullptr);
  }
}

Node::Ptr Program::loadDocument(const std::string& file, const QueryPathNode* projection) const {
  DynamicContext* context = query_->getStaticContext();
  checkInterrupt();
  try {
    if (file == "-") {
      StdInInputSource input;
      return context->parseDocument(input, nullptr, projection);
    }
    // Through its file: URI, which becomes the document's URI and base URI.
    const XStr uri(fileURI(file).c_str());
    const XMLURL url(uri.str());
    URLInputSource input(url);
    return context->parseDocument(input, nullptr, projection);
  } catch (XQException& e) {
    // Named as the user named it, at the place where the parser stopped.
    const std::string name = file == "-" ? "<stdin>" : file;
    e.setXQueryPosition(XStr(name.c_str()).str(), e.getQueryLine(), e.getQueryColumn());
    throw;
  }
}

void Program::loadDocuments() {
  const Clock::time_point start = Clock::now();
  // The context document holds only what the query can reach from it, but
  // whole under the debugger, whose frame queries may reach anything.
  if (!line_.contextFile.empty())
    contextItem_ = loadDocument(line_.contextFile, line_.debug ? nullptr : query_->getContextItemProjection());
  for (const VariableOption& variable : line_.variables) {
    if (variable.kind == VariableOption::DOCUMENT) documents_.emplace_back(Item::Ptr(loadDocument(variable.value, nullptr)));
  }
  if (!line_.contextFile.empty() || !documents_.empty()) timings_.report("document", Clock::now() - start);
  checkInterrupt();
}

void Program::bindVariables(DynamicContext* context) const {
  std::size_t expression = 0;
  std::size_t document = 0;
  for (const VariableOption& variable : line_.variables) {
    const XStr uri(variable.uri.c_str());
    const XStr local(variable.local.c_str());
    switch (variable.kind) {
      case VariableOption::VALUE:
        context->setExternalVariable(
            nullIfEmpty(uri), local.str(),
            Result(Item::Ptr(context->getItemFactory()->createUntypedAtomic(XStr(variable.value.c_str()).str(), context))));
        break;
      case VariableOption::EXPRESSION:
        context->setExternalVariable(nullIfEmpty(uri), local.str(), Result(expressions_[expression++]->value));
        break;
      case VariableOption::DOCUMENT:
        context->setExternalVariable(nullIfEmpty(uri), local.str(), Result(documents_[document++]));
        break;
    }
  }
}

void Program::bindTemplateName(DynamicContext* context) const {
  if (line_.templateName.empty()) return;
  const XStr qname(line_.templateName.c_str());
  const XMLCh* lexical = qname.str();
  const int colon = XMLString::indexOf(lexical, u':');
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = colon < 0 ? nullptr : mm->getPooledString(lexical, static_cast<unsigned int>(colon));
  // The stylesheet element's namespaces are the static context's.
  const XMLCh* uri = prefix == nullptr ? nullptr : query_->getStaticContext()->getUriBoundToPrefix(prefix, nullptr);
  const XMLCh* local = colon < 0 ? lexical : lexical + colon + 1;
  context->setExternalVariable(
      VantorFunction::XMLChFunctionURI, u"name",
      Result(Item::Ptr(context->getItemFactory()->createQName(uri, prefix, local, context))));
}

void Program::prepareContext(DynamicContext* context) const {
  bindVariables(context);
  bindTemplateName(context);
  if (contextItem_.notNull()) {
    context->setContextItem(contextItem_);
    context->setContextPosition(1);
    context->setContextSize(1);
  }
}

void Program::runOnce(EventHandler* events, bool withOutput) const {
  AutoDelete<DynamicContext> context(query_->createDynamicContext());
  prepareContext(context.get());
  if (!withOutput) {
    query_->execute(events, context.get());
    return;
  }
  // Namespaces made well-formed, then atomic values written as text with a
  // space between neighbours and documents dissolved into their children.
  NSFixupFilter fixup(events, context->getMemoryManager());
  ContentSequenceFilter content(&fixup);
  query_->execute(&content, context.get());
  // The content filter keeps the end of the stream to itself.
  fixup.endEvent();
}

void Program::execute(OutputTarget& output) {
  EventSerializer serializer(line_.encoding.c_str(), line_.xmlVersion.c_str(), &output,
                             XMLPlatformUtils::fgMemoryManager);
  serializer.setXMLDeclaration(line_.declaration);
  if (line_.declaration) {
    // An empty document: the serialiser writes its declaration and nothing else.
    serializer.startDocumentEvent(nullptr, nullptr);
    serializer.endDocumentEvent();
  }
  serializer.setXMLDeclaration(false);
  TimingFilter timed(&serializer);
  EventHandler* events = timings_.on() ? static_cast<EventHandler*>(&timed) : &serializer;

  const Clock::time_point start = Clock::now();
  runOnce(events, /*withOutput=*/true);
  const Clock::time_point first = Clock::now();
  DiscardingHandler discard;
  for (unsigned long i = 1; i < line_.repeat; ++i) runOnce(&discard, /*withOutput=*/false);
  const Clock::time_point end = Clock::now();

  if (!timings_.on()) return;
  const Clock::duration serialise = timed.elapsed();
  timings_.report("run", first - start - serialise);
  if (line_.repeat > 1) {
    const auto each = (end - first) / static_cast<long>(line_.repeat - 1);
    const std::string note = " each, " + std::to_string(line_.repeat - 1) + " more runs without output";
    timings_.report("run", each, note.c_str());
  }
  timings_.report("serialise", serialise);
}

bool encodingKnown(const std::string& name) {
  XMLTransService::Codes code = XMLTransService::Ok;
  const XStr encoding(name.c_str());
  std::unique_ptr<XMLTranscoder> transcoder(
      XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding.str(), code, 1024));
  return transcoder != nullptr && code == XMLTransService::Ok;
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "vantor: %s\nTry 'vantor --help' for more information.\n", message.c_str());
  return exitUsage;
}

int runProgram(const CommandLine& line) {
  const std::string queryName = queryNameOf(line);
  // Outside the handlers: an error's texts live on Xerces-C's memory, which terminating frees.
  Vantor library;
  try {
    if (!encodingKnown(line.encoding)) return usageError("unknown encoding '" + line.encoding + "'");
    Program program(line);
    return program.run();
  } catch (const QueryInterrupted&) {
    return exitInterrupted;
  } catch (const XQException& e) {
    printQueryError(e, queryName);
  } catch (const XMLException& e) {
    std::fprintf(stderr, "vantor: error: %s\n", UTF8Str(e.getMessage()).str());
  } catch (const SAXException& e) {
    std::fprintf(stderr, "vantor: error: %s\n", UTF8Str(e.getMessage()).str());
  } catch (const VantorException& e) {
    // The arenas' out-of-memory error among them.
    std::fprintf(stderr, "vantor: error: %s\n", e.getString() != nullptr ? UTF8Str(e.getString()).str() : "");
  } catch (const DOMException& e) {
    std::fprintf(stderr, "vantor: error: %s\n", e.getMessage() != nullptr ? UTF8Str(e.getMessage()).str() : "");
  } catch (const OutOfMemoryException&) {
    std::fprintf(stderr, "vantor: out of memory\n");
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vantor: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantor: %s\n", e.what());
  }
  return exitQueryError;
}

}  // namespace

int main(int argc, char** argv) {
  installInterruptHandler();
  CommandLine line;
  try {
    line = CommandLine::read(argc, argv);
  } catch (const UsageError& e) {
    return usageError(e.what());
  }
  if (line.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("vantor %s\n", VANTOR_VERSION);
    return 0;
  }
  return runOnLargeStack([&line] { return runProgram(line); });
}
