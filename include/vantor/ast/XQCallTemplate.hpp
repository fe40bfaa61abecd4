// xsl:call-template: a named template run with the values of its
// with-params, its name written out or computed.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/context/StaticContext.hpp>

/// With the name written out, static resolution checks the arguments
/// against the template's parameters (XTSE0650, XTSE0690, XTSE0680) and puts
/// an ordinary call of the template, arguments in parameter order, in the
/// node's place. With a computed name the template is looked up when the
/// node is evaluated: XTSE0650 and XTSE0690 are raised then, and arguments
/// the template does not declare are ignored. The call keeps the caller's
/// focus and current mode.
class XQCallTemplate : public ASTNodeImpl {
public:
  /// The written form; `arguments` (may be null) is adopted.
  XQCallTemplate(const XMLCh* qname, VectorOfTemplateArguments* arguments, XPath2MemoryManager* mm);
  /// The computed form.
  XQCallTemplate(ASTNode* nameExpression, VectorOfTemplateArguments* arguments, XPath2MemoryManager* mm);
  /// The copier's form: the candidates are copied.
  XQCallTemplate(const XMLCh* qname, const XMLCh* uri, const XMLCh* name, ASTNode* nameExpression,
                 VectorOfTemplateArguments* arguments, const UserFunctions& candidates, XPath2MemoryManager* mm);
  ~XQCallTemplate() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == CALL_TEMPLATE; }

  /// The written form returns the call of the template in its place.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The computed form's type is the union of every named template's.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getQName() const { return qname_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  /// The reader's way to name the template directly.
  void setURIAndName(const XMLCh* uri, const XMLCh* name) {
    uri_ = uri;
    name_ = name;
  }
  ASTNode* getNameExpression() const { return nameExpr_; }
  void setNameExpression(ASTNode* expression) { nameExpr_ = expression; }
  VectorOfTemplateArguments* getArguments() const { return args_; }
  void setArguments(VectorOfTemplateArguments* arguments) { args_ = arguments; }
  /// The named templates a computed name may reach; unnamed ones are null.
  const UserFunctions& getCandidates() const { return candidates_; }

private:
  ASTNode* resolveCall(StaticContext* context);
  /// The template to run: XTSE0650 when none has the name.
  const XQUserFunction* lookUp(DynamicContext* context) const;

  const XMLCh* qname_;
  const XMLCh* uri_;
  const XMLCh* name_;
  ASTNode* nameExpr_;
  VectorOfTemplateArguments* args_;
  UserFunctions candidates_;
};
