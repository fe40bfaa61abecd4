// copy $v := E, ... modify M return R: updates applied to fresh copies only.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DocumentCacheEnums.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>

#include <vector>

/// One variable of a copy clause; made with `new (mm)` in the query's arena.
class CopyBinding : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// Pools `qname`; the URI and local name are set by static resolution.
  CopyBinding(XPath2MemoryManager* mm, const XMLCh* qname, ASTNode* expression);
  /// Names and a copy of the analysis, the same expression; no location.
  CopyBinding(XPath2MemoryManager* mm, const CopyBinding& other);
  CopyBinding(const CopyBinding&) = delete;
  CopyBinding& operator=(const CopyBinding&) = delete;

  /// The name as written; null once typing found nothing that uses the variable.
  const XMLCh* getQName() const { return qname_; }
  void setQName(const XMLCh* qname) { qname_ = qname; }
  const XMLCh* getURI() const { return uri_; }
  void setURI(const XMLCh* uri) { uri_ = uri; }
  const XMLCh* getName() const { return name_; }
  void setName(const XMLCh* name) { name_ = name; }
  /// What the variable holds, filled by the static typing pass.
  StaticAnalysis& getVarSRC() { return src_; }
  const StaticAnalysis& getVarSRC() const { return src_; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }

private:
  const XMLCh* qname_;
  const XMLCh* uri_;
  const XMLCh* name_;
  StaticAnalysis src_;
  ASTNode* expr_;
};

typedef std::vector<CopyBinding*, VantorAllocator<CopyBinding*>> VectorOfCopyBinding;

/// Not updating itself: its value is that of the return clause, read with
/// the copies as the modify clause left them.
class UTransform : public ASTNodeImpl {
public:
  /// Skip until static resolution takes the context's revalidation mode.
  UTransform(VectorOfCopyBinding* bindings, ASTNode* modify, ASTNode* returnExpr, XPath2MemoryManager* mm);
  /// Keeps `mode` (a copy of a resolved tree).
  UTransform(VectorOfCopyBinding* bindings, ASTNode* modify, ASTNode* returnExpr,
             DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm);
  ~UTransform() override;
  /// An empty list of bindings in `mm`; the releaser gives it back.
  static VectorOfCopyBinding* newBindings(XPath2MemoryManager* mm);
  static bool isInstance(const ASTNode* node) { return node->getType() == UTRANSFORM; }

  /// Binds each variable's namespace and wraps its expression in a deep copy
  /// checked for exactly one node (XUTY0013).
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating copy or return expression, XUST0002 for a
  /// modify clause that cannot update; with a context, bindings nothing
  /// uses are dropped (their expressions never run).
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Copies, builds the modify clause's list, refuses a target outside the
  /// copies (XUDY0014) and applies the list through a new update factory;
  /// the return clause's result carries the bindings with it.
  Result createResult(DynamicContext* context, int flags) const override;

  VectorOfCopyBinding* getBindings() const { return bindings_; }
  void setBindings(VectorOfCopyBinding* bindings) { bindings_ = bindings; }
  ASTNode* getModifyExpr() const { return modify_; }
  void setModifyExpr(ASTNode* modify) { modify_ = modify; }
  ASTNode* getReturnExpr() const { return return_; }
  void setReturnExpr(ASTNode* returnExpr) { return_ = returnExpr; }
  DocumentCacheEnums::ValidationMode getRevalidationMode() const { return mode_; }

private:
  VectorOfCopyBinding* bindings_;
  ASTNode* modify_;
  ASTNode* return_;
  DocumentCacheEnums::ValidationMode mode_;
};
