// vantor:parse-json: yajl's callbacks turned into the events of one `json`
// element, which the context's sequence builder makes into a node.
#include <vantor/functions/json/FunctionParseJSON.hpp>

#include "../document/DocumentURI.hpp"
#include "JSON2XML.hpp"
#include "utils/UTF16Proc.hpp"

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/events/QueryPathTreeFilter.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <utf8proc.h>
#include <yajl/yajl_parse.h>

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionParseJSON::name[] = u"parse-json";
const char FunctionParseJSON::signature[] = "($xml as xs:string?) as element()?";

namespace {

/// The state of one parse, handed to every callback.
struct JSON2XML_Env {
  enum Type { IN_OBJECT = 0, IN_ARRAY = 1 };

  explicit JSON2XML_Env(EventHandler* events) : handler(events) {}

  EventHandler* handler;
  /// One entry per open container, innermost last.
  std::vector<Type> stack;

  /// What stopped the parse from inside a callback. yajl is C code, so
  /// nothing may unwind through it: a callback keeps the error and returns
  /// 0, and `parseJSON` raises it once yajl has returned.
  std::exception_ptr failure;
  /// Or a string the data model cannot hold, said in these words.
  const XMLCh* badString = nullptr;

  /// The text of the current string, key or number.
  std::u16string text;

  bool inArray() const { return !stack.empty() && stack.back() == IN_ARRAY; }
};

JSON2XML_Env& envOf(void* ctx) {
  return *static_cast<JSON2XML_Env*>(ctx);
}

/// Runs a callback's work with the guard that keeps errors out of yajl.
template <class Work>
int guarded(void* ctx, Work work) {
  JSON2XML_Env& env = envOf(ctx);
  try {
    return work(env) ? 1 : 0;
  } catch (...) {
    // Carried past yajl's frames and rethrown unchanged by parseJSON.
    env.failure = std::current_exception();
    return 0;
  }
}

/// Appends the UTF-16 form of `length` UTF-8 bytes (not null-terminated)
/// to `out`. A sequence that is no character stops it with false, unless
/// `lenient`, which writes a question mark for each such byte instead.
bool appendUTF8(const unsigned char* bytes, std::size_t length, std::u16string& out, bool lenient) {
  std::size_t pos = 0;
  while (pos < length) {
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t read =
        utf8proc_iterate(bytes + pos, static_cast<utf8proc_ssize_t>(length - pos), &codepoint);
    if (read <= 0) {
      if (!lenient) return false;
      out.push_back(u'?');
      ++pos;
      continue;
    }
    XMLCh units[2];
    out.append(units, static_cast<std::size_t>(utf16proc_encode_char(codepoint, units)));
    pos += static_cast<std::size_t>(read);
  }
  return true;
}

/// Converts a string of yajl's into `env.text`; false, with `env.badString`
/// set, for text that is no sequence of XML characters.
bool convert(JSON2XML_Env& env, const unsigned char* bytes, std::size_t length) {
  env.text.clear();
  // yajl checks the bytes of the text itself; only a \u escape of a lone
  // low surrogate decodes to bytes that are not UTF-8.
  if (!appendUTF8(bytes, length, env.text, /*lenient=*/false)) {
    env.badString = u"string contains an unpaired surrogate, which is not an XML character";
    return false;
  }
  if (env.text.find(u'\0') != std::u16string::npos) {
    env.badString = u"string contains the character U+0000, which is not an XML character";
    return false;
  }
  return true;
}

void startElement(JSON2XML_Env& env, const XMLCh* name) {
  env.handler->startElementEvent(nullptr, nullptr, name);
}

void endElement(JSON2XML_Env& env, const XMLCh* name) {
  env.handler->endElementEvent(nullptr, nullptr, name, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                               DocumentCache::g_szUntyped);
}

void attribute(JSON2XML_Env& env, const XMLCh* name, const XMLCh* value) {
  env.handler->attributeEvent(nullptr, nullptr, name, value, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                              ATUntypedAtomic::fgDT_UNTYPEDATOMIC);
}

/// The start of a value: an array element gets its own `item`; a member's
/// value goes into the `pair` its key started, the top-level value onto `json`.
void startValue(JSON2XML_Env& env, const XMLCh* type) {
  if (env.inArray()) startElement(env, JSON2XML_item);
  attribute(env, JSON2XML_type, type);
}

void closeValue(JSON2XML_Env& env) {
  if (env.stack.empty()) return;
  endElement(env, env.stack.back() == JSON2XML_Env::IN_ARRAY ? JSON2XML_item : JSON2XML_pair);
}

void scalar(JSON2XML_Env& env, const XMLCh* type, const XMLCh* text, std::size_t length) {
  startValue(env, type);
  if (length != 0) env.handler->textEvent(text, static_cast<unsigned int>(length));
  closeValue(env);
}

int json2xml_null(void* ctx) {
  return guarded(ctx, [](JSON2XML_Env& env) {
    scalar(env, JSON2XML_null, nullptr, 0);
    return true;
  });
}

int json2xml_boolean(void* ctx, int value) {
  return guarded(ctx, [value](JSON2XML_Env& env) {
    scalar(env, JSON2XML_boolean, value ? u"true" : u"false", value ? 4 : 5);
    return true;
  });
}

// yajl has checked the number's syntax; its text is kept as written, so no
// digit is lost and integers of any size pass.
int json2xml_number(void* ctx, const char* chars, std::size_t length) {
  return guarded(ctx, [chars, length](JSON2XML_Env& env) {
    env.text.assign(chars, chars + length);
    scalar(env, JSON2XML_number, env.text.c_str(), env.text.size());
    return true;
  });
}

int json2xml_string(void* ctx, const unsigned char* bytes, std::size_t length) {
  return guarded(ctx, [bytes, length](JSON2XML_Env& env) {
    if (!convert(env, bytes, length)) return false;
    scalar(env, JSON2XML_string, env.text.c_str(), env.text.size());
    return true;
  });
}

int json2xml_start_map(void* ctx) {
  return guarded(ctx, [](JSON2XML_Env& env) {
    startValue(env, JSON2XML_object);
    env.stack.push_back(JSON2XML_Env::IN_OBJECT);
    return true;
  });
}

int json2xml_map_key(void* ctx, const unsigned char* bytes, std::size_t length) {
  return guarded(ctx, [bytes, length](JSON2XML_Env& env) {
    if (!convert(env, bytes, length)) return false;
    startElement(env, JSON2XML_pair);
    attribute(env, JSON2XML_name, env.text.c_str());
    return true;
  });
}

// The entry now last tells whether the closed container sat in an array or an object.
int json2xml_end_container(void* ctx) {
  return guarded(ctx, [](JSON2XML_Env& env) {
    env.stack.pop_back();
    closeValue(env);
    return true;
  });
}

int json2xml_start_array(void* ctx) {
  return guarded(ctx, [](JSON2XML_Env& env) {
    startValue(env, JSON2XML_array);
    env.stack.push_back(JSON2XML_Env::IN_ARRAY);
    return true;
  });
}

// With the number callback set, yajl passes every number as text and never
// calls the integer and double callbacks.
yajl_callbacks makeCallbacks() {
  yajl_callbacks callbacks{};
  callbacks.yajl_null = json2xml_null;
  callbacks.yajl_boolean = json2xml_boolean;
  callbacks.yajl_number = json2xml_number;
  callbacks.yajl_string = json2xml_string;
  callbacks.yajl_start_map = json2xml_start_map;
  callbacks.yajl_map_key = json2xml_map_key;
  callbacks.yajl_end_map = json2xml_end_container;
  callbacks.yajl_start_array = json2xml_start_array;
  callbacks.yajl_end_array = json2xml_end_container;
  return callbacks;
}

const yajl_callbacks json2xml_callbacks = makeCallbacks();

struct HandleDeleter {
  void operator()(yajl_handle handle) const { yajl_free(handle); }
};
using Handle = std::unique_ptr<yajl_handle_t, HandleDeleter>;

/// "JSON " and yajl's description of the failure, which ends with the text
/// around the place it stopped and a pointer to it; `reason`, when given,
/// replaces the description's first line (yajl's own words for a parse
/// that a callback stopped).
std::u16string errorText(yajl_handle handle, const unsigned char* json, std::size_t length, const XMLCh* reason) {
  const auto release = [handle](unsigned char* text) { yajl_free_error(handle, text); };
  const std::unique_ptr<unsigned char, decltype(release)> verbose(yajl_get_error(handle, 1, json, length), release);
  if (verbose == nullptr) throw std::bad_alloc();
  std::u16string described;
  // The excerpt may cut a character in two at either end.
  appendUTF8(verbose.get(), std::strlen(reinterpret_cast<const char*>(verbose.get())), described, /*lenient=*/true);
  while (!described.empty() && described.back() == u'\n') described.pop_back();
  if (reason != nullptr) {
    const std::size_t newline = described.find(u'\n');
    described = std::u16string(reason) + (newline == std::u16string::npos ? u"" : described.substr(newline));
  }
  return u"JSON " + described;
}

}  // namespace

FunctionParseJSON::FunctionParseJSON(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionParseJSON::~FunctionParseJSON() = default;

void FunctionParseJSON::parseJSON(const XMLCh* jsonText, EventHandler* handler, DynamicContext*,
                                  const LocationInfo* location) {
  const UTF8Str utf8(jsonText);
  const unsigned char* json = reinterpret_cast<const unsigned char*>(utf8.str());
  const std::size_t length = std::strlen(utf8.str());

  JSON2XML_Env env(handler);
  startElement(env, JSON2XML_json);
  const Handle handle(yajl_alloc(&json2xml_callbacks, nullptr, &env));
  if (handle == nullptr) throw std::bad_alloc();
  yajl_config(handle.get(), yajl_allow_comments, 0);
  yajl_status status = yajl_parse(handle.get(), json, length);
  // Only the end of the input ends a top-level number, and only this call
  // tells yajl that a container left open is an error.
  if (status == yajl_status_ok) status = yajl_complete_parse(handle.get());
  if (env.failure) std::rethrow_exception(env.failure);
  if (status != yajl_status_ok) {
    const std::u16string message = errorText(handle.get(), json, length, env.badString);
    VANTOR_RAISE(FunctionException, u"FunctionParseJSON::parseJSON", message.c_str(), location);
  }
  endElement(env, JSON2XML_json);
}

ASTNode* FunctionParseJSON::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // One new parentless element: ordered and grouped the way one document is.
  staticAnalysis_.setProperties(documentProperties);
  staticAnalysis_.creative(true);
  calculateSRCForArguments(context, false);
  return this;
}

Sequence FunctionParseJSON::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.isNull()) return Sequence(context->getMemoryManager());
  AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
  const QueryPathNode* projection = projectionOf(queryPathTree_, context);
  QueryPathTreeFilter filter(projection, builder.get());
  EventHandler* handler = projection != nullptr ? static_cast<EventHandler*>(&filter) : builder.get();
  parseJSON(item->asString(context), handler, context, this);
  handler->endEvent();
  return builder->getSequence();
}
