// The argument record of one parse, and the namespace resolution the stylesheet rules share.
#pragma once

#include "parser/XQParserTypes.hpp"

#include <xercesc/util/BitSet.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <unordered_map>

class FunctionSignature;
class Lexer;
class StaticContext;
class XQQuery;
class XQSequence;
class XQUserFunction;

/// Built by each caller of the parser on its own stack, for one parse. It
/// creates the prolog bit set (32 bits) and the prefix table (13 buckets,
/// adopting its values) on Xerces-C's process-wide memory manager and frees
/// them when it goes, so they are freed also when the parse raises.
struct XQParserArgs {
  /// `context` and `query` are null in the function-signature mode.
  XQParserArgs(Lexer* lexer, StaticContext* context, XQQuery* query);
  ~XQParserArgs();
  XQParserArgs(const XQParserArgs&) = delete;
  XQParserArgs& operator=(const XQParserArgs&) = delete;

  /// The token source; its memory manager, language, file and position serve every action.
  Lexer* lexer;
  /// Where prolog declarations are applied.
  StaticContext* context;
  /// The query or module being built.
  XQQuery* query;
  /// Out: the function of the function-declaration mode.
  XQUserFunction* function = nullptr;
  /// Out: the signature of the function-signature mode.
  FunctionSignature* signature = nullptr;
  /// The delayed-module mode's module prefix, set by its module declaration.
  const XMLCh* modulePrefix = nullptr;
  /// Which prolog declarations have been seen.
  XERCES_CPP_NAMESPACE::BitSet* prologFlags;
  /// Prefixes bound so far by this module's own declarations; values are always null.
  XERCES_CPP_NAMESPACE::RefHashTableOf<XMLCh>* prologPrefixes;
  /// The default priority of each match pattern built, by its top node, for
  /// the template that takes the pattern; a pattern not listed has 0.5.
  std::unordered_map<const ASTNode*, double> patternPriorities;
  /// Stylesheets: each xsl:variable read so far (its return node) with the
  /// sequence of the siblings after it, which are its scope.
  std::unordered_map<const ASTNode*, XQSequence*> variableScopes;
};

/// Splits `qname` at its first colon and resolves the prefix: in the lexer's
/// resolver when it has one, else in the static context's. The local name
/// points into `qname`; the URI is null without a prefix. An unbound prefix
/// raises "No namespace binding for prefix '...' [err:XTSE0280]" at the
/// location's first line and column.
void resolveQName(const yyltype& location, XQParserArgs* args, const XMLCh* qname, const XMLCh*& uri,
                  const XMLCh*& localName);
