// The compile-time variable store of a static context.
#pragma once

#include <vantor/context/VariableStoreTemplate.hpp>
#include <vantor/context/VariableTypeStore.hpp>

class XPath2MemoryManager;

/// A `VariableTypeStore` over the generic scoped table. Created by
/// `createVariableTypeStore` of a memory manager and living in it.
class VarTypeStoreImpl : public VariableTypeStore {
public:
  /// A variable's analysis and its global declaration (null for a local variable).
  struct VarType {
    const StaticAnalysis* analysis;
    XQGlobalVariable* global;
  };

  explicit VarTypeStoreImpl(XPath2MemoryManager* mm);
  ~VarTypeStoreImpl() override;

  void clear() override;
  void addLocalScope() override;
  void addLogicalBlockScope() override;
  void removeScope() override;
  void declareGlobalVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis,
                        XQGlobalVariable* global) override;
  const StaticAnalysis* getGlobalVar(const XMLCh* namespaceURI, const XMLCh* name,
                                     XQGlobalVariable** global) const override;
  void declareVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis) override;
  const StaticAnalysis* getVar(const XMLCh* namespaceURI, const XMLCh* name, XQGlobalVariable** global) const override;

private:
  VariableStoreTemplate<VarType> store_;
};
