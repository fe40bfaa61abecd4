// The facade: library initialisation, contexts, and the compile road from
// query text to a compiled query.
#pragma once

#include <vantor/context/VantorEnums.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
class MemoryManager;
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class Optimizer;
class VantorConfiguration;
class XQQuery;

/// Constructing one initialises the library and destroying it terminates
/// it; both are counted, so any number may live at once. Every other
/// operation is static and keeps no state between calls.
class Vantor : public VantorEnums {
public:
  /// Bits of the `flags` argument of `parse`; other bits are ignored.
  enum ParseFlags : unsigned int {
    /// No pass at all: no static resolution, no static typing.
    PARSE_SKIP_PASSES = 0x1,
    /// The new query does not own the caller's context.
    PARSE_CONTEXT_NOT_ADOPTED = 0x2,
    /// Debugging hooks around every expression, as the last pass.
    PARSE_WITH_DEBUG_HOOKS = 0x4,
    /// No partial evaluation, no second typing and no projection analysis.
    PARSE_SKIP_EVALUATION_PASSES = 0x8,
    /// The built-in modules written in XQuery are not imported.
    PARSE_SKIP_BUILTIN_MODULES = 0x10
  };

  explicit Vantor(XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
  ~Vantor();
  Vantor(const Vantor&) = delete;
  Vantor& operator=(const Vantor&) = delete;

  /// A new static context for `language`, bound to `configuration` (the
  /// process-wide default configuration, the compact store, when null) and
  /// allocated in `mm`. The caller owns it unless a query adopts it.
  static DynamicContext* createContext(
      Language language = LANG_XQUERY, VantorConfiguration* configuration = nullptr,
      XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);

  /// Compiles `query` into `result`, or into a new query allocated in `mm`
  /// when `result` is null (the caller owns it). With a null `context` the
  /// query gets a new XQuery 1.0 context of its own whatever `flags` say;
  /// otherwise it owns `context` unless PARSE_CONTEXT_NOT_ADOPTED. A given
  /// `result` must have been made over the same context (a null `context`
  /// then means its context). `queryFile` names the text in locations and
  /// errors. Errors of the lexer, the parser and the passes propagate; a
  /// query made here is deleted first, and an adopted context with it,
  /// whichever step fails. A context with LANG_XSLT reads the text as a
  /// stylesheet (see the input-source form).
  static XQQuery* parse(const XMLCh* query, DynamicContext* context = nullptr, const XMLCh* queryFile = nullptr,
                        unsigned int flags = 0,
                        XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
                        XQQuery* result = nullptr);
  /// Decodes the source and compiles it as above, its system id naming the
  /// text. An unreadable source raises `ContextException` "Cannot read query
  /// content from ... [err:XQST0059]"; a Xerces-C read failure "Exception
  /// reading query content: ..."; an adopted context is deleted then too.
  /// A context with LANG_XSLT makes the source an XSLT 2.0 stylesheet, read
  /// as XML; running it applies templates to the context item, or calls the
  /// template that $vantor:name names (`XQQuery::execute` with a name).
  static XQQuery* parse(const XERCES_CPP_NAMESPACE::InputSource& querySource, DynamicContext* context = nullptr,
                        unsigned int flags = 0,
                        XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
                        XQQuery* result = nullptr);
  /// Opens `queryFile` and compiles it as the input-source form does: an
  /// absolute URL through Xerces-C, anything else (a relative URL, a path,
  /// text that is no URL) as a local file.
  static XQQuery* parseFromURI(
      const XMLCh* queryFile, DynamicContext* context = nullptr, unsigned int flags = 0,
      XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
      XQQuery* result = nullptr);

  /// Appends the decoded text of the source to `buffer`: its declared
  /// encoding, else the charset of its content type, else an XML encoding
  /// declaration at its start, else UTF-8. A byte-order mark is dropped.
  /// False when the source gives no stream; Xerces-C's read errors pass through.
  static bool readQuery(const XERCES_CPP_NAMESPACE::InputSource& querySource, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                        XERCES_CPP_NAMESPACE::XMLBuffer& buffer);
  /// The same for a URL or a local file path, chosen as `parseFromURI` does.
  static bool readQuery(const XMLCh* queryFile, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                        XERCES_CPP_NAMESPACE::XMLBuffer& buffer);

  /// Reads the library module of function declarations in `file` and prints
  /// on standard output the static tables of the built-in module records
  /// that the library is built with. An unreadable file raises
  /// `ContextException` "Cannot read query content from ... [err:XQST0059]";
  /// errors of the text pass through, after the part already printed.
  static void compileDelayedModule(const XMLCh* file, XERCES_CPP_NAMESPACE::MemoryManager* mm =
                                                          XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);

  /// The last pass of a new chain for `flags` (the caller owns it, and
  /// deleting it deletes the chain), or null with PARSE_SKIP_PASSES.
  static Optimizer* createOptimizer(DynamicContext* context, unsigned int flags);
};
