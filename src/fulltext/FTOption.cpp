// The positional filters' base: the argument and the unit value of an occurrence.
#include <vantor/fulltext/FTOption.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

XERCES_CPP_NAMESPACE_USE

FTOption::FTOption(Type type, XPath2MemoryManager* mm) : FTSelection(type, mm) {}

FTOption::~FTOption() = default;

FTSelection* FTOption::staticResolution(StaticContext* context) {
  argument_ = argument_->staticResolution(context);
  return this;
}

FTSelection* FTOption::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(argument_->getStaticAnalysis());
  return this;
}

void FTOption::setArgument(FTSelection* argument) {
  argument_ = argument;
}

std::uint32_t FTOption::unitValue(const StringMatch& match, FTUnit unit) {
  switch (unit) {
    case WORDS:
      return match.tokenInfo.position;
    case SENTENCES:
      return match.tokenInfo.sentence;
    case PARAGRAPHS:
      return match.tokenInfo.paragraph;
  }
  return 0;
}

ASTNode* FTOption::resolveInteger(ASTNode* expr, StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  SequenceType* integer = new (mm)
      SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_INTEGER, SequenceType::OCCURS_ONCE, mm);
  integer->setLocationInfo(this);
  return integer->convertFunctionArg(expr, context, /*numericFunction=*/false, this)->staticResolution(context);
}
