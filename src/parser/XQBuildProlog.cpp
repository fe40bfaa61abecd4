// Module and prolog rules: the version and encoding, the prolog's order and
// single-use checks, namespaces, options, imports and the declarations of
// variables and functions.
#include "parser/XQBuildProlog.hpp"

#include "lexer/Lexer.hpp"
#include "parser/XQBuild.hpp"

#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/util/BitSet.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUri.hpp>

#include <string>

// Applies module and prolog declarations as they are parsed, writing to the lexer, the static
// context and the query held in args. Two pieces of shared state guard the rules: prologFlags has
// one bit per setter plus one for the start of the second half, and prologPrefixes holds the
// prefixes this module has bound. Checks come before the change they protect, and failures leave
// through raise, which does not return. checkSetter and checkPrologOrder are separate, so a caller
// has to run the ones its declaration needs before it calls a function such as defaultCollation or
// baseURIDecl.
XERCES_CPP_NAMESPACE_USE

namespace XQBuild {

namespace {

/// Bit 9 of the prolog flags: the second half of the prolog has begun.
constexpr unsigned int SECOND_HALF_STARTED = 9;

// The bit is written out and not taken from the table position, because bit 9 is in use for the
// second half: REVALIDATION is entry 9 but has bit 10.
struct SetterRule {
  unsigned int bit;
  const char* repeated;
};

// In the order of `Setter`.
const SetterRule setterRules[] = {
    {0, "Prolog contains more than one ordering mode declaration [err:XQST0065]"},
    {1, "Prolog contains more than one boundary space declaration [err:XQST0068]"},
    {2, "Prolog contains more than one default collation declaration [err:XQST0038]"},
    {3, "Prolog contains more than one base URI declaration [err:XQST0032]"},
    {4, "Prolog contains more than one construction mode declaration [err:XQST0067]"},
    {5, "Prolog contains more than one empty ordering mode declaration [err:XQST0069]"},
    {6, "Prolog contains more than one copy namespace declaration [err:XQST0055]"},
    {7, "Prolog contains more than one default element namespace declaration [err:XQST0066]"},
    {8, "Prolog contains more than one default function namespace declaration [err:XQST0066]"},
    {10, "Prolog contains more than one revalidation declaration [err:XUST0003]"},
};

// In the order of `PrologEntry`.
const char* const orderMessages[] = {
    "Prolog contains a setter declaration after a variable, function or option declaration",
    "Prolog contains an import declaration after a variable, function or option declaration",
    "Prolog contains a namespace declaration after a variable, function or option declaration",
    "Prolog contains a default namespace declaration after a variable, function or option declaration",
    "Prolog contains an ftoption declaration declaration after a variable, function or option declaration",
};

bool isEncName(const XMLCh* text) {
  const auto letter = [](XMLCh c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  // Null is refused, and so is an empty string, whose terminator is not a letter. UTF-8 passes;
  // 8bit fails on its first character.
  if (text == nullptr || !letter(*text)) return false;
  for (const XMLCh* c = text + 1; *c != 0; ++c) {
    if (!letter(*c) && !(*c >= u'0' && *c <= u'9') && *c != u'.' && *c != u'_' && *c != u'-') return false;
  }
  return true;
}

/// "true" or "false" exactly; anything else raises `message` at `at`.
bool optionValue(XQParserArgs* args, const yyltype& at, const XMLCh* value, const char* message) {
  // Case and spaces count: True or a padded value is refused like any other word.
  if (XMLString::equals(value, u"true")) return true;
  if (XMLString::equals(value, u"false")) return false;
  raise(args, at, message);
}

}  // namespace

void versionDecl(XQParserArgs* args, const yyltype& at, const XMLCh* version) {
  Lexer* lexer = args->lexer;
  if (XMLString::equals(version, u"1.0")) {
    // Clears the 3.0 bit alone and keeps the other language bits. The query is tested for null
    // here and below, so the lexer setting works without one.
    lexer->setLanguage(static_cast<VantorEnums::Language>(lexer->getLanguage() & ~VantorEnums::LANG_LEVEL_3));
    if (args->query != nullptr) args->query->setVersion3(false);
    return;
  }
  if (!XMLString::equals(version, u"3.0"))
    raise(args, at, "This XQuery processor only supports version 1.0 and 3.0 [err:XQST0031]");
  // 3.0 is never switched on from the text: the bit must have been set beforehand, otherwise the
  // declaration is refused.
  if (!lexer->hasLanguage(VantorEnums::LANG_LEVEL_3))
    raise(args, at, "This XQuery processor is not configured to support XQuery 3.0 [err:XQST0031]");
  if (args->query != nullptr) args->query->setVersion3(true);
}

void encodingDecl(XQParserArgs* args, const yyltype& at, const XMLCh* encoding) {
  // Checks the spelling only; the name is not used to decode anything here.
  if (!isEncName(encoding))
    raise(args, at, "The specified encoding does not conform to the definition of EncName [err:XQST0087]");
}

void checkPrologOrder(XQParserArgs* args, const yyltype& at, PrologEntry entry) {
  // The entry is the index into orderMessages, so a new PrologEntry needs its message at the same
  // position. Before the second half begins, this does nothing.
  if (args->prologFlags->get(SECOND_HALF_STARTED)) raise(args, at, orderMessages[static_cast<int>(entry)]);
}

void startSecondHalf(XQParserArgs* args) {
  args->prologFlags->set(SECOND_HALF_STARTED);
}

void checkSetter(XQParserArgs* args, const yyltype& at, Setter setter) {
  // The enum value picks the row and the row names the bit. The first declaration sets the bit; a
  // second one of the same kind finds it set and raises.
  const SetterRule& rule = setterRules[static_cast<int>(setter)];
  if (args->prologFlags->get(rule.bit)) raise(args, at, rule.repeated);
  args->prologFlags->set(rule.bit);
}

void defaultCollation(XQParserArgs* args, const yyltype& atURI, const XMLCh* uri) {
  const LocationInfo where = location(args, atURI);
  try {
    // Called for its exception alone, the result is dropped. The default is set only after the
    // lookup succeeds, so an unknown collation leaves the old default in place.
    args->context->getCollation(uri, &where);
  } catch (ContextException&) {
    raise(args, atURI, "The specified collation does not exist [err:XQST0038]");
  }
  args->context->setDefaultCollation(uri);
}

void baseURIDecl(XQParserArgs* args, const XMLCh* uri) {
  const XMLCh* outer = args->context->getBaseURI();
  // Resolves only when there is a non-empty outer base and the URI is not valid by itself; an
  // absolute URI is stored as written. With an outer base ending in /q/main.xq, the reference lib/
  // gives one ending in /q/lib/.
  if (outer != nullptr && *outer != 0 && !XMLUri::isValidURI(/*haveBaseURI=*/false, uri)) {
    try {
      const XMLUri base(outer, XMLPlatformUtils::fgMemoryManager);
      const XMLUri resolved(&base, uri, XMLPlatformUtils::fgMemoryManager);
      // The text belongs to resolved, which is destroyed at the end of this block, so it is pooled
      // to outlive it.
      uri = memory(args)->getPooledString(resolved.getUriText());
    } catch (const XMLException&) {
      // A base that cannot take the reference leaves it as written.
    }
  }
  args->context->setBaseURI(uri);
}

void bindPrologPrefix(XQParserArgs* args, const yyltype& at, const XMLCh* prefix, const XMLCh* uri) {
  // Looks only at prefixes declared in this module, so a prefix the context already knows from
  // elsewhere can be bound here once.
  if (args->prologPrefixes->containsKey(prefix))
    raise(args, at, "Namespace prefix has already been bound to a namespace [err:XQST0033]");
  // The table serves as a set, hence the null value. It keeps the key pointer without copying, so
  // the key is pooled.
  args->prologPrefixes->put(const_cast<XMLCh*>(memory(args)->getPooledString(prefix)), nullptr);
  args->context->setNamespaceBinding(prefix, uri);
}

const XMLCh* optionURI(XQParserArgs* args, const yyltype& atName, const XMLCh* name) {
  const QualifiedName qname(name, memory(args));
  // A name without a prefix is refused before the context is asked, so no default namespace is
  // applied to it.
  if (qname.getPrefix() == nullptr || *qname.getPrefix() == 0)
    raise(args, atName, "The option name must have a prefix [err:XPST0081]");
  const LocationInfo where = location(args, atName);
  try {
    // The lookup failure is turned into an error at the option name, so callers get either a URI
    // or an exception.
    return args->context->getUriBoundToPrefix(qname.getPrefix(), &where);
  } catch (NamespaceLookupException&) {
    raise(args, atName, "The option name is using an undefined namespace prefix [err:XPST0081]");
  }
}

void optionDecl(XQParserArgs* args, const yyltype& atName, const XMLCh* name, const yyltype& atValue,
                const XMLCh* value) {
  const QualifiedName qname(name, memory(args));
  // Resolved before the namespace is compared, so an undefined prefix is an error even for an
  // option that would be ignored.
  const XMLCh* uri = optionURI(args, atName, name);
  if (!XMLString::equals(uri, VantorFunction::XMLChFunctionURI)) return;
  // From here the option is the library's own. A bad value is reported at the value, an unknown
  // name at the name; a new option needs a branch before the final else.
  const XMLCh* option = qname.getName();
  if (XMLString::equals(option, u"projection")) {
    args->context->setProjection(optionValue(
        args, atValue, value, "Unknown value for option vantor:projection. Should be 'true' or 'false' [err:VANTOR]"));
  } else if (XMLString::equals(option, u"psvi")) {
    args->context->getDocumentCache()->setDoPSVI(optionValue(
        args, atValue, value, "Unknown value for option vantor:psvi. Should be 'true' or 'false' [err:VANTOR]"));
  } else if (XMLString::equals(option, u"lint")) {
    args->context->setDoLintWarnings(optionValue(
        args, atValue, value, "Unknown value for option vantor:lint. Should be 'true' or 'false' [err:VANTOR]"));
  } else {
    raise(args, atName, "Unknown option name in the vantor namespace [err:VANTOR]");
  }
}

void moduleDecl(XQParserArgs* args, const yyltype& atPrefix, const XMLCh* prefix, const yyltype& atURI,
                const XMLCh* uri) {
  // Tested before the query is touched, so a refused declaration does not leave it marked as a
  // library module.
  if (*uri == 0)
    raise(args, atURI,
          "The literal that specifies the namespace of a module must not be of zero length [err:XQST0088]");
  args->query->setIsLibraryModule(true);
  args->query->setModuleTargetNamespace(memory(args)->getPooledString(uri));
  // Goes through the same register as namespace declarations, so declaring the module's prefix
  // again later raises XQST0033.
  bindPrologPrefix(args, atPrefix, prefix, uri);
}

void schemaImport(XQParserArgs* args, const yyltype& atImport, const yyltype& atPrefix, const XMLCh* prefix,
                  const XMLCh* uri, VectorOfStrings* locations) {
  // Before the schema loads: the import is refused in any case.
  checkPrologOrder(args, atImport, PrologEntry::IMPORT);
  // Three cases: a real prefix is bound, an empty one sets the default element and type namespace,
  // and null leaves the namespaces alone. An empty URI is accepted in the last two.
  if (prefix != nullptr && *prefix != 0) {
    if (*uri == 0)
      raise(args, atImport,
            "A schema that has no target namespace cannot be bound to a non-empty prefix [err:XQST0057]");
    bindPrologPrefix(args, atPrefix, prefix, uri);
  } else if (prefix != nullptr) {
    args->context->setDefaultElementAndTypeNS(uri);
  }
  const LocationInfo where = location(args, atImport);
  // Comes last, so a duplicate prefix is reported before the schema location is added.
  args->context->addSchemaLocation(uri, locations, &where);
}

void moduleImport(XQParserArgs* args, const yyltype& atImport, const yyltype& atPrefix, const XMLCh* prefix,
                  const yyltype& atURI, const XMLCh* uri, VectorOfStrings* locations) {
  // Before the module is read: the import is refused in any case.
  checkPrologOrder(args, atImport, PrologEntry::IMPORT);
  if (*uri == 0) {
    raise(args, atURI,
          "The literal that specifies the target namespace in a module import must not be of zero length "
          "[err:XQST0088]");
  }
  // Bound before the import, so a prefix already taken raises without the module being read.
  if (prefix != nullptr) bindPrologPrefix(args, atPrefix, prefix, uri);
  const LocationInfo where = location(args, atImport);
  // The URI is pooled before it is handed to the query, as in moduleDecl.
  args->query->importModule(memory(args)->getPooledString(uri), locations, &where);
}

VectorOfStrings* locationList(XQParserArgs* args, const XMLCh* first) {
  VectorOfStrings* list = newList<VectorOfStrings>(args);
  list->push_back(first);
  return list;
}

void varDecl(XQParserArgs* args, const yyltype& atDeclare, const XMLCh* name, SequenceType* type, ASTNode* value) {
  XPath2MemoryManager* mm = memory(args);
  // The variable is located before it is added to the query, so errors about it can point at the
  // declaration.
  XQGlobalVariable* variable = new (mm) XQGlobalVariable(name, type, value, mm, /*isParam=*/false);
  locate(args, atDeclare, variable);
  args->query->addVariable(variable);
}

FunctionSignature* functionOptions(XQParserArgs* args) {
  return new (memory(args)) FunctionSignature(memory(args));
}

void addFunctionOption(XQParserArgs* args, const yyltype& at, FunctionSignature* signature, FunctionOption option) {
  switch (option) {
    case FunctionOption::PRIVATE:
    case FunctionOption::PUBLIC:
      // Private and public share one setting, so they exclude each other as well as themselves.
      // The message names the option already present: public after private reports 'private'.
      if (signature->getPrivateOption() == FunctionSignature::OPTION_TRUE)
        raise(args, at, "Function option 'private' already specified [err:XQST0106]");
      if (signature->getPrivateOption() == FunctionSignature::OPTION_FALSE)
        raise(args, at, "Function option 'public' already specified [err:XQST0106]");
      signature->setPrivateOption(option == FunctionOption::PRIVATE ? FunctionSignature::OPTION_TRUE
                                                                    : FunctionSignature::OPTION_FALSE);
      return;
    case FunctionOption::NONDETERMINISTIC:
    case FunctionOption::DETERMINISTIC:
      // Same scheme as above: deterministic after nondeterministic reports 'nondeterministic'.
      if (signature->getNondeterministic() == FunctionSignature::OPTION_TRUE)
        raise(args, at, "Function option 'nondeterministic' already specified [err:XQST0106]");
      if (signature->getNondeterministic() == FunctionSignature::OPTION_FALSE)
        raise(args, at, "Function option 'deterministic' already specified [err:XQST0106]");
      signature->setNondeterministic(option == FunctionOption::NONDETERMINISTIC ? FunctionSignature::OPTION_TRUE
                                                                                : FunctionSignature::OPTION_FALSE);
      return;
    case FunctionOption::UPDATING:
      // Updating has no opposite keyword, so a repeat is the only conflict.
      if (signature->getUpdating() == FunctionSignature::OPTION_TRUE)
        raise(args, at, "Function option 'updating' already specified [err:XPST0003]");
      signature->setUpdating(FunctionSignature::OPTION_TRUE);
      return;
  }
  // Each case returns or raises, so only an option without a case gets here.
  VANTOR_UNREACHABLE(u"XQBuild::addFunctionOption: unknown option");
}

ArgumentSpec* param(XQParserArgs* args, const yyltype& atDollar, const XMLCh* name, SequenceType* type) {
  ArgumentSpec* spec = new (memory(args)) ArgumentSpec(name, type, memory(args));
  locate(args, atDollar, spec);
  return spec;
}

VectorOfArgumentSpecs* paramList(XQParserArgs* args, ArgumentSpec* first) {
  VectorOfArgumentSpecs* list = newList<VectorOfArgumentSpecs>(args);
  list->push_back(first);
  return list;
}

FunctionSignature* signature(FunctionSignature* signature, VectorOfArgumentSpecs* params, SequenceType* returnType) {
  // Fills in and returns the same object that functionOptions created, so options recorded earlier
  // are kept.
  signature->setArgSpecs(params);
  signature->setReturnType(returnType);
  return signature;
}

XQUserFunction* functionDecl(XQParserArgs* args, const yyltype& atDeclare, const XMLCh* name,
                             FunctionSignature* signature, ASTNode* body) {
  XPath2MemoryManager* mm = memory(args);
  // The function is created as global but is not yet part of the query; that takes a separate call
  // of addFunction.
  XQUserFunction* function = new (mm) XQUserFunction(name, signature, body, /*isGlobal=*/true, mm);
  locate(args, atDeclare, function);
  return function;
}

void addFunction(XQParserArgs* args, XQUserFunction* function) {
  args->query->addFunction(function);
}

}  // namespace XQBuild
