// Frames: the evaluation state taken at construction, and expressions
// evaluated inside a frame.
#include <vantor/debug/StackFrame.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/util/PlatformUtils.hpp>

// A frame records the context item, position and size, the variables and the namespace settings at
// its construction, and links to the frame that was current then. Later queries are evaluated
// against that record, not against whatever the context holds by that time.
XERCES_CPP_NAMESPACE_USE

StackFrame::StackFrame(const LocationInfo* location, DynamicContext* context)
  : location_(location),
    context_(context),
    contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    variableStore_(context->getVariableStore()),
    nsResolver_(context->getNSResolver()),
    defaultElementAndTypeNS_(context->getDefaultElementAndTypeNS()),
    previous_(context->getStackFrame()) {}

StackFrame::~StackFrame() = default;

void StackFrame::query(const XMLCh* expression, EventHandler* handler) const {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  // Declared first, so the query goes before the context it was compiled in.
  AutoDelete<DynamicContext> queryContext(context_->createDebugQueryContext(
      contextItem_, contextPosition_, contextSize_, variableStore_, nsResolver_, defaultElementAndTypeNS_, mm));
  // `queryContext` keeps ownership of the context, hence the not-adopted flag; otherwise both it
  // and the compiled query would delete it.
  AutoDelete<XQQuery> compiled(Vantor::parse(
      expression, queryContext.get(), nullptr,
      Vantor::PARSE_CONTEXT_NOT_ADOPTED | Vantor::PARSE_SKIP_BUILTIN_MODULES, mm));
  compiled->execute(handler, queryContext.get());
}

// Runs the other overload with a builder as its event handler, so the result is collected as a
// sequence instead of being written out.
Sequence StackFrame::query(const XMLCh* expression) const {
  AutoDelete<SequenceBuilder> builder(context_->createSequenceBuilder());
  query(expression, builder.get());
  return builder->getSequence();
}
