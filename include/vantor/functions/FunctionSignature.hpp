// A function's declared interface: its options, parameter list and result
// type, carried by declared functions, built-in calls, function items and
// function tests.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class SequenceType;
class StaticContext;
class XPath2MemoryManager;

/// One parameter. Its location is that of the "$" in the declaration (empty
/// when the engine made it). `uri` and `name` are null until
/// `staticResolution` splits and resolves the written QName, unless the
/// creator sets them. The sequence type is not owned; a null type stands
/// for item()*.
class ArgumentSpec : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// Pools `qname` in `mm`; `used` is true and the analysis empty.
  ArgumentSpec(const XMLCh* qname, SequenceType* type, XPath2MemoryManager* mm);
  /// The names, used flag and type pointer of `other`; no location and a
  /// fresh analysis on `mm`.
  ArgumentSpec(const ArgumentSpec* other, XPath2MemoryManager* mm);
  ~ArgumentSpec();
  ArgumentSpec(const ArgumentSpec&) = delete;
  ArgumentSpec& operator=(const ArgumentSpec&) = delete;

  /// Resolves the QName's prefix (an unbound one raises the context's
  /// XPST0081 at this parameter), then the type, whose static type this
  /// analysis takes; a type of at most one item sets every node-order
  /// property.
  void staticResolution(StaticContext* context);
  /// Clears the analysis and gives this object, made with `new (mm)`, back to `mm`.
  void release(XPath2MemoryManager* mm);

  /// The name as written (pooled), or null.
  const XMLCh* getQName() const { return qname_; }
  void setQName(const XMLCh* qname) { qname_ = qname; }
  const XMLCh* getURI() const { return uri_; }
  void setURI(const XMLCh* uri) { uri_ = uri; }
  const XMLCh* getName() const { return name_; }
  void setName(const XMLCh* name) { name_ = name; }
  /// False once typing has found that the body never refers to the parameter.
  bool isUsed() const { return used_; }
  void setUsed(bool used) { used_ = used; }
  SequenceType* getType() const { return type_; }
  /// A stylesheet template's parameter: its value when no argument gives
  /// one, evaluated with the template's focus over the globals and the
  /// earlier parameters. Null when an argument is required.
  ASTNode* getDefaultValue() const { return defaultValue_; }
  void setDefaultValue(ASTNode* value) { defaultValue_ = value; }
  const StaticAnalysis& getStaticAnalysis() const { return staticAnalysis_; }
  StaticAnalysis& getStaticAnalysis() { return staticAnalysis_; }

private:
  const XMLCh* qname_;
  const XMLCh* uri_ = nullptr;
  const XMLCh* name_ = nullptr;
  bool used_ = true;
  SequenceType* type_;
  ASTNode* defaultValue_ = nullptr;
  StaticAnalysis staticAnalysis_;
};

typedef std::vector<ArgumentSpec*, VantorAllocator<ArgumentSpec*>> VectorOfArgumentSpecs;

/// The declared options, the parameters (owned, null for an empty list as
/// well as for none) and the return type (not owned; null means item()*).
/// Everything comes from the memory manager given at construction.
class FunctionSignature : public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum OptionValue { OPTION_NOT_STATED = 0, OPTION_TRUE = 1, OPTION_FALSE = 2 };

  /// No options, no parameters, no return type.
  explicit FunctionSignature(XPath2MemoryManager* mm);
  /// Adopts `argSpecs` (which may be null); no options.
  FunctionSignature(VectorOfArgumentSpecs* argSpecs, SequenceType* returnType, XPath2MemoryManager* mm);
  /// A deep copy in `mm`: copied parameters, the same return type.
  FunctionSignature(const FunctionSignature* other, XPath2MemoryManager* mm);
  /// A deep copy without the parameter at the zero-based `skipIndex`.
  FunctionSignature(const FunctionSignature* other, std::size_t skipIndex, XPath2MemoryManager* mm);
  ~FunctionSignature();
  FunctionSignature(const FunctionSignature&) = delete;
  FunctionSignature& operator=(const FunctionSignature&) = delete;

  /// Resolves every parameter, refuses two of one expanded name
  /// (`StaticErrorException`, XQST0039, at the later one), then resolves
  /// the return type.
  void staticResolution(StaticContext* context);
  /// Gives the parameters, their vector and this signature (made with
  /// `new (mm)`) back to the memory manager; sequence types are left alone.
  void release();

  /// Appends "function($a as T, ...) as R", or "function(T, ...) as R"
  /// with `typesOnly`.
  void toBuffer(XERCES_CPP_NAMESPACE::XMLBuffer& buffer, bool typesOnly) const;

  OptionValue getUpdating() const { return updating_; }
  void setUpdating(OptionValue value) { updating_ = value; }
  OptionValue getNondeterministic() const { return nondeterministic_; }
  void setNondeterministic(OptionValue value) { nondeterministic_ = value; }
  OptionValue getPrivateOption() const { return privateOption_; }
  void setPrivateOption(OptionValue value) { privateOption_ = value; }

  const VectorOfArgumentSpecs* getArgSpecs() const { return argSpecs_; }
  VectorOfArgumentSpecs* getArgSpecs() { return argSpecs_; }
  /// Adopts `argSpecs`; the previous vector is not released.
  void setArgSpecs(VectorOfArgumentSpecs* argSpecs) { argSpecs_ = argSpecs; }
  /// The number of parameters, 0 without a parameter list.
  std::size_t getNumArgs() const { return argSpecs_ != nullptr ? argSpecs_->size() : 0; }
  const SequenceType* getReturnType() const { return returnType_; }
  SequenceType* getReturnType() { return returnType_; }
  void setReturnType(SequenceType* returnType) { returnType_ = returnType; }
  XPath2MemoryManager* getMemoryManager() const { return memMgr_; }

private:
  void copyArgSpecs(const FunctionSignature* other, std::size_t skipIndex);

  OptionValue updating_ = OPTION_NOT_STATED;
  OptionValue nondeterministic_ = OPTION_NOT_STATED;
  OptionValue privateOption_ = OPTION_NOT_STATED;
  VectorOfArgumentSpecs* argSpecs_ = nullptr;
  SequenceType* returnType_ = nullptr;
  XPath2MemoryManager* memMgr_;
};
