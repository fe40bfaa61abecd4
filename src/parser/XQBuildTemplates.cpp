// Builder functions of the template extension: template declarations with
// their modes, call-template, apply-templates and their with-params.
#include "parser/XQBuildTemplates.hpp"

#include "parser/XQBuild.hpp"

#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

namespace XQBuild {

// Builds the nodes for template declarations, their modes, and the instructions that call or apply
// templates. Nodes and lists are allocated from the parser's memory manager, and nodes take the
// source position handed in by the grammar rule. Modes flow from templateMode into modeList and
// from there into templateDecl, with defaultModes as the shortcut for a missing modes section.
// With-params are built by templateArgument, gathered in a list, and passed on to callTemplate or
// applyTemplates.
XQUserFunction* templateDecl(XQParserArgs* args, const yyltype& at, const XMLCh* name, XQUserFunction::ModeList* modes,
                             VectorOfASTNodes* patterns, bool hasParamList, VectorOfArgumentSpecs* params,
                             SequenceType* returnType, ASTNode* body) {
  XPath2MemoryManager* mm = memory(args);
  // The flag decides, not a null `params`: xsltTemplate passes true even without parameters, so
  // its declared result type still reaches the signature.
  FunctionSignature* signature =
      hasParamList ? new (mm) FunctionSignature(params, returnType, mm) : new (mm) FunctionSignature(mm);
  XQUserFunction* tp = new (mm) XQUserFunction(name, patterns, signature, body, mm);
  locate(args, at, tp);
  // Modes and priorities belong to patterns, so a template with a name alone skips both. The
  // patterns must be complete by now, as their priorities were recorded while they were built.
  if (patterns != nullptr) {
    tp->setModeList(modes);
    takePatternPriorities(args, tp);
  }
  return tp;
}

XQUserFunction::ModeList* defaultModes(XQParserArgs* args, const yyltype& at) {
  return modeList(args, templateMode(args, at, TemplateMode::MODE_DEFAULT));
}

XQUserFunction::ModeList* modeList(XQParserArgs* args, TemplateMode* first) {
  XQUserFunction::ModeList* list = newList<XQUserFunction::ModeList>(args);
  list->push_back(first);
  return list;
}

TemplateMode* templateMode(XQParserArgs* args, const yyltype& at, TemplateMode::State state, const XMLCh* qname) {
  XPath2MemoryManager* mm = memory(args);
  // Only MODE_NAMED reads `qname`; for the other states it may stay null.
  TemplateMode* mode =
      state == TemplateMode::MODE_NAMED ? new (mm) TemplateMode(qname, mm) : new (mm) TemplateMode(state);
  locate(args, at, mode);
  return mode;
}

ASTNode* callTemplate(XQParserArgs* args, const yyltype& at, const XMLCh* name, VectorOfTemplateArguments* arguments) {
  return make<XQCallTemplate>(args, at, name, arguments, memory(args));
}

ASTNode* applyTemplates(XQParserArgs* args, const yyltype& at, ASTNode* select, TemplateMode* mode,
                        VectorOfTemplateArguments* arguments) {
  return make<XQApplyTemplates>(args, at, select, arguments, mode, memory(args));
}

XQTemplateArgument* templateArgument(XQParserArgs* args, const yyltype& at, const XMLCh* name, SequenceType* type,
                                     ASTNode* value) {
  // The type resolves later, and with it the conversion.
  XPath2MemoryManager* mm = memory(args);
  ASTNode* converted = new (mm) XQFunctionConversion(value, type, mm);
  // The conversion node is placed at the type, while the argument around it is placed at `at`.
  converted->setLocationInfo(type);
  return make<XQTemplateArgument>(args, at, name, converted, mm);
}

VectorOfTemplateArguments* templateArgumentList(XQParserArgs* args, XQTemplateArgument* first) {
  VectorOfTemplateArguments* list = newList<VectorOfTemplateArguments>(args);
  list->push_back(first);
  return list;
}

}  // namespace XQBuild
