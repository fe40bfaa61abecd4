// The semantic value and location of one grammar symbol, and the parser's stack limits.
// Hand-written so that the lexer does not depend on the generated parser.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

class ArgumentSpec;
class CopyBinding;
class FTOption;
class FTSelection;
class FunctionSignature;
class NodeTest;
class QualifiedName;
class TemplateMode;
class TupleNode;
class XQTemplateArgument;
class XQUserFunction;

/// The value of one grammar symbol: three 64-bit words. The first carries the
/// value of every symbol; the other two only the bounds of a full-text range
/// (whose kind is in `integer`). Everything pointed to lives in the query's
/// memory manager. The lexer sets `str` alone: the token's text, pooled or
/// allocated in that memory manager.
struct yystype {
  union {
    const XMLCh* str;
    ASTNode* astNode;
    TupleNode* tupleNode;
    SequenceType* sequenceType;
    SequenceType::ItemType* itemType;
    QualifiedName* qName;
    NodeTest* nodeTest;
    FunctionSignature* signature;
    ArgumentSpec* argSpec;
    XQUserFunction* function;
    CopyBinding* copyBinding;
    XQTemplateArgument* templateArgument;
    FTSelection* ftSelection;
    FTOption* ftOption;
    XQTypeswitch::Case* typeswitchCase;
    /// Lists live in the parse's arena.
    VectorOfASTNodes* astNodes;
    VectorOfSequenceTypes* sequenceTypes;
    std::vector<ArgumentSpec*, VantorAllocator<ArgumentSpec*>>* argSpecs;
    std::vector<const XMLCh*, VantorAllocator<const XMLCh*>>* strings;
    std::vector<CopyBinding*, VantorAllocator<CopyBinding*>>* copyBindings;
    XQTypeswitch::Cases* cases;
    /// Templates: one mode, a modes list and a with-param list.
    TemplateMode* mode;
    std::vector<TemplateMode*, VantorAllocator<TemplateMode*>>* modes;
    std::vector<XQTemplateArgument*, VantorAllocator<XQTemplateArgument*>>* templateArguments;
    bool boolean;
    std::int64_t integer;
  };
  ASTNode* ftRangeFirst;
  ASTNode* ftRangeSecond;
};
static_assert(sizeof(yystype) == 24, "a semantic value is three words");
static_assert(std::is_trivially_copyable<yystype>::value, "the parser's stacks are copied as bytes");

/// The place of one grammar symbol. Lines and columns count from 1 (columns
/// in UTF-16 code units); offsets count code units from the start of the
/// lexer's text, the last one inclusive.
struct yyltype {
  std::int32_t first_line;
  std::int32_t first_column;
  std::int32_t last_line;
  std::int32_t last_column;
  std::int32_t first_offset;
  std::int32_t last_offset;
};
static_assert(std::is_trivially_copyable<yyltype>::value, "the parser's stacks are copied as bytes");

/// Stack sizes of the parser's driver: room for 200 entries at first,
/// doubled up to 10000; a parse needing more is "memory exhausted".
namespace XQParserLimits {
constexpr int INITIAL_DEPTH = 200;
constexpr int MAX_DEPTH = 10000;
}  // namespace XQParserLimits

/// The location of a reduced symbol (the grammar's YYLLOC_DEFAULT): `rhs[1]`
/// to `rhs[count]` are the right-hand symbols and `rhs[0]` the symbol below
/// them; an empty rule sits at the end of `rhs[0]`.
void reduceLocation(yyltype& current, const yyltype* rhs, int count);

/// Writes "first_line.first_column-last_line.last_column" for the parser trace;
/// returns the number of characters written.
int printLocation(std::FILE* out, const yyltype* location);
