// One frame of a debugged evaluation: the expression or clause being
// evaluated and the focus, variables and namespaces it sees.
#pragma once

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class DynamicContext;
class EventHandler;
class LocationInfo;
class TupleNode;
class VariableStore;

/// Takes the evaluation state of the context at construction. The frames of
/// one evaluation form a chain through `getPreviousFrame`, innermost first;
/// the context's current frame (`DynamicContext::getStackFrame`) is its top.
/// A frame points into the evaluation it describes (variable store,
/// resolver, context), so it may be used only while that evaluation is in
/// progress.
class StackFrame {
public:
  /// `location` is the expression or clause the frame describes (not owned).
  StackFrame(const LocationInfo* location, DynamicContext* context);
  virtual ~StackFrame();
  StackFrame(const StackFrame&) = delete;
  StackFrame& operator=(const StackFrame&) = delete;

  /// The value of `expression` evaluated inside the frame: its focus, every
  /// variable in scope and its namespace bindings. The expression gets no
  /// debugging hooks. Parse and evaluation errors propagate.
  virtual Sequence query(const XMLCh* expression) const;
  /// The same, streamed as events into `handler` (not owned).
  virtual void query(const XMLCh* expression, EventHandler* handler) const;
  /// The expression the frame describes, or null for a clause frame.
  virtual const ASTNode* getASTNode() const = 0;
  /// The clause the frame describes, or null for an expression frame.
  virtual const TupleNode* getTupleNode() const = 0;
  /// The query plan of the frame's expression or clause, as UTF-8 XML.
  virtual std::string getQueryPlan() const = 0;

  const LocationInfo* getLocationInfo() const { return location_; }
  DynamicContext* getContext() const { return context_; }
  const Item::Ptr& getContextItem() const { return contextItem_; }
  std::size_t getContextPosition() const { return contextPosition_; }
  std::size_t getContextSize() const { return contextSize_; }
  const VariableStore* getVariableStore() const { return variableStore_; }
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const { return nsResolver_; }
  const XMLCh* getDefaultElementAndTypeNS() const { return defaultElementAndTypeNS_; }
  /// The enclosing frame, null for the outermost. Not owned.
  const StackFrame* getPreviousFrame() const { return previous_; }
  /// A lazy result's frame is linked anew each time an item is pulled.
  void setPreviousFrame(const StackFrame* frame) { previous_ = frame; }

private:
  const LocationInfo* location_;
  DynamicContext* context_;
  Item::Ptr contextItem_;
  std::size_t contextPosition_;
  std::size_t contextSize_;
  const VariableStore* variableStore_;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver_;
  const XMLCh* defaultElementAndTypeNS_;
  const StackFrame* previous_;
};
