// One variable declaration of a prolog, or one top-level parameter or
// variable of a stylesheet: resolved, typed once and bound at every run.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/exceptions/LocationInfo.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class DynamicContext;
class SequenceType;
class StaticContext;
class StaticTyper;
class XPath2MemoryManager;

/// Not an expression: the query keeps its declarations in order, resolves
/// and types them with the rest of the query and executes them before the
/// body. A declaration without an initializing expression is external; a
/// stylesheet parameter's expression is its default. The declared type
/// and the expression are not owned (the arena and the tree releaser free them).
class XQGlobalVariable : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum TypingState { TYPING_NOT_STARTED = 0, TYPING_IN_PROGRESS = 1, TYPING_DONE = 2 };

  /// `qname` is pooled (null when the creator sets URI and local name);
  /// `type` and `value` may be null. A parameter is not required by default,
  /// a plain variable is.
  XQGlobalVariable(const XMLCh* qname, SequenceType* type, ASTNode* value, XPath2MemoryManager* mm, bool isParam);
  ~XQGlobalVariable();
  XQGlobalVariable(const XQGlobalVariable&) = delete;
  XQGlobalVariable& operator=(const XQGlobalVariable&) = delete;

  /// Once: an unbound prefix raises XPST0081 at the declaration; no prefix means no namespace.
  void resolveName(StaticContext* context);
  /// The name, the declared type (which the initializer is then checked
  /// against, XPTY0004 when read) and the initializer.
  void staticResolution(StaticContext* context);
  /// Types the initializer (XUST0001 when updating) and declares the variable.
  void staticTyping(StaticContext* context, StaticTyper* typer);
  /// Types the declaration after the globals its initializer uses; reached
  /// again while in progress raises XQST0054, and below the 3.0 level a
  /// reference to a global declared later raises XPST0008, as does a
  /// reference to the variable itself at any level.
  void staticTypingOnce(StaticContext* context, StaticTyper* typer);
  void resetStaticTypingOnce() { typingState_ = TYPING_NOT_STARTED; }

  /// Binds the value in `context`: the initializer's lazy result, or the
  /// application's value checked (external) or converted (parameter) to the
  /// declared type. A missing value raises XPTY0002; a value of the wrong
  /// type XPTY0004, both at the declaration.
  void execute(DynamicContext* context) const;

  /// The name as written; may be null.
  const XMLCh* getVariableName() const { return qname_; }
  const XMLCh* getVariableURI() const { return uri_; }
  const XMLCh* getVariableLocalName() const { return localName_; }
  /// For declarations made with their names resolved already.
  void setVariableURI(const XMLCh* uri) { uri_ = uri; }
  void setVariableLocalName(const XMLCh* name) { localName_ = name; }
  SequenceType* getSequenceType() const { return type_; }
  ASTNode* getVariableExpr() const { return value_; }
  void setVariableExpr(ASTNode* value) { value_ = value; }
  bool isExternal() const { return value_ == nullptr; }
  bool isParameter() const { return parameter_; }
  bool isRequired() const { return required_; }
  void setRequired(bool required) { required_ = required; }
  const StaticAnalysis& getStaticAnalysis() const { return analysis_; }
  TypingState getTypingState() const { return typingState_; }

  /// Whether this declaration stands after `declaration` in the same module text.
  bool isDeclaredAfter(const LocationInfo* declaration) const;
  /// XPST0008 at `location`, which refers to this global before its declaration.
  [[noreturn]] void raiseDeclaredLater(const LocationInfo* location) const;

private:
  /// "{uri}local" or the name as written, for messages.
  void appendName(XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;
  void setDeclaredType(StaticContext* context);
  void bindInitializer(DynamicContext* context) const;
  static bool isVersion3(const StaticContext* context);
  /// Below the 3.0 level a global may use only globals declared before it.
  void checkDeclaredBefore(const XQGlobalVariable* used, const StaticContext* context) const;
  [[noreturn]] void raiseOwnInitializer() const;
  /// A static error: `lead`, "{uri}local" and `tail`, at `location`.
  [[noreturn]] void raiseStatic(const XMLCh* lead, const XMLCh* tail, const LocationInfo* location) const;
  [[noreturn]] void raiseMismatch(const XMLCh* reason) const;

  bool parameter_;
  bool required_;
  bool xpath1Compatibility_ = false;
  const XMLCh* qname_;
  const XMLCh* uri_ = nullptr;
  const XMLCh* localName_ = nullptr;
  SequenceType* type_;
  ASTNode* value_;
  StaticAnalysis analysis_;
  TypingState typingState_ = TYPING_NOT_STARTED;
};
