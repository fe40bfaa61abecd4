// The interactive debugger over a query and its context: the listener that
// stops the evaluation, the runs of the query, and the frame operations.
#include <vantor/debug/InteractiveDebugger.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/StackFrame.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/StdOutFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>

#include <iostream>
#include <string>

// Hook events reach this listener with a stack frame, which becomes both `top_` and `current_` for
// as long as the event lasts; the base class then decides whether to stop. The frame operations
// work on these two pointers: `top_` anchors the numbering and `current_` is the frame selected.
// `debugQuery` drives a session by reading commands, and `run` executes the query, starting again
// whenever a `Run` is thrown out of the evaluation. Results and query plans go to standard output,
// while errors and positions go to standard error.
XERCES_CPP_NAMESPACE_USE

namespace {

/// The results of a run or of a frame query: UTF-8, a line after each
/// top-level item, namespaces made well-formed.
class StandardOutput {
public:
  explicit StandardOutput(XPath2MemoryManager* mm) : serializer_("UTF-8", "1.1", &target_, mm), fixup_(&serializer_, mm) {
    serializer_.setLineEndsAtTopLevel(true);
    // The output so far shows when the query stops inside an item.
    serializer_.setWriteEachEvent(true);
  }
  EventHandler* handler() { return &fixup_; }

private:
  // The order of these members matters: the serializer holds the address of the target and the
  // filter that of the serializer, so each must be built after, and destroyed before, the one it
  // writes to.
  StdOutFormatTarget target_;
  EventSerializer serializer_;
  NSFixupFilter fixup_;
};

/// FILE:LINE:COLUMN: error: message, as runs and frame queries report errors.
void printError(const XQException& e) {
  std::cerr << UTF8Str(e.getQueryFile()).str() << ":" << e.getQueryLine() << ":" << e.getQueryColumn()
            << ": error: " << UTF8Str(e.getReason()).str() << std::endl;
}

}  // namespace

// The old pointers are saved in the initializers, before the body overwrites them. Scopes may
// therefore nest, as when a frame query run at a stop raises events of its own.
InteractiveDebugger::FrameScope::FrameScope(InteractiveDebugger& debugger, const StackFrame* frame)
  : debugger_(debugger), top_(debugger.top_), current_(debugger.current_) {
  debugger_.top_ = frame;
  debugger_.current_ = frame;
}

// This also runs when an exception such as `Run` or `Quit` leaves a stop, so no pointer to a frame
// that is being unwound stays behind.
InteractiveDebugger::FrameScope::~FrameScope() {
  debugger_.top_ = top_;
  debugger_.current_ = current_;
}

InteractiveDebugger::InteractiveDebugger(const XQQuery* query, DynamicContext* context)
  : query_(query), context_(context), previousListener_(context->getDebugListener()) {
  // The previous listener is read in the initializers above; after this call the context would
  // return this object instead, and the destructor could not restore the old one.
  context_->setDebugListener(this);
  context_->setProjection(false);
}

// The context outlives the debugger; it must not call a deleted listener.
InteractiveDebugger::~InteractiveDebugger() {
  context_->setDebugListener(previousListener_);
}

// `Quit` ends the session from any depth of the evaluation. The debugger is declared outside the
// `try`, so its destructor puts the previous listener back whether the command loop returns or
// throws.
void InteractiveDebugger::debugQuery(const XQQuery* query, DynamicContext* context) {
  InteractiveDebugger debugger(query, context);
  try {
    debugger.readCommand();
  } catch (const Quit&) {
  }
}

void InteractiveDebugger::enter(const StackFrame* frame, const DynamicContext*) {
  FrameScope scope(*this, frame);
  checkBreak(true);
}

void InteractiveDebugger::exit(const StackFrame* frame, const DynamicContext*) {
  FrameScope scope(*this, frame);
  checkBreak(false);
}

void InteractiveDebugger::error(const XQException& error, const StackFrame* frame, const DynamicContext*) {
  FrameScope scope(*this, frame);
  // The copy keeps the text alive: the `UTF8Str` temporary is gone at the end of this statement,
  // before the message is used.
  const std::string message = UTF8Str(error.getReason()).str();
  breakForError(message.c_str());
}

void InteractiveDebugger::interrupted() {
  // Between hook events no frame is held: the evaluation's own innermost frame shows where it is.
  if (top_ != nullptr) {
    BaseInteractiveDebugger::interrupted();
    return;
  }
  FrameScope scope(*this, context_->getStackFrame());
  BaseInteractiveDebugger::interrupted();
}

void InteractiveDebugger::run() {
  while (!runOnce()) {
  }
}

// Returns false only when `Run` asks for a fresh start; completion and reported errors both return
// true, so a failing query is not run again by `run`.
bool InteractiveDebugger::runOnce() {
  clearNextDepth();
  // Without this reset, frame operations between runs could follow pointers into an evaluation
  // that has ended.
  top_ = nullptr;
  current_ = nullptr;
  try {
    {
      // The block ends the running state and destroys the output before the completion message. On
      // an exception both are likewise gone before a handler prints.
      QueryRunning running(*this);
      StandardOutput output(context_->getMemoryManager());
      query_->execute(output.handler(), context_);
    }
    std::cout << "\nQuery completed." << std::endl;
  } catch (const Run&) {
    return false;
  } catch (const XQException& e) {
    printError(e);
    outputLocation(e.getQueryFile(), e.getQueryLine(), e.getQueryColumn(), 0);
  } catch (const XMLException&) {
    std::cerr << "Caught unknown exception" << std::endl;
  }
  return true;
}

unsigned int InteractiveDebugger::getStackSize() const {
  unsigned int size = 0;
  for (const StackFrame* frame = top_; frame != nullptr; frame = frame->getPreviousFrame()) ++size;
  return size;
}

// Counts the steps from `top_` to the selected frame: 0 for the innermost, 2 after
// `changeFrame(2)`. With no frame at all it is 0 too, so the number alone does not show that a
// frame exists.
unsigned int InteractiveDebugger::getCurrentFrameNumber() const {
  unsigned int number = 0;
  for (const StackFrame* frame = top_; frame != nullptr && frame != current_; frame = frame->getPreviousFrame())
    ++number;
  return number;
}

// Takes the numbers that `stackTrace` prints. With three frames, 2 selects the outermost, while 3
// walks off the end and returns false with the selection unchanged.
bool InteractiveDebugger::changeFrame(unsigned int number) {
  const StackFrame* frame = top_;
  for (unsigned int i = 0; i < number && frame != nullptr; ++i) frame = frame->getPreviousFrame();
  if (frame == nullptr) return false;
  current_ = frame;
  return true;
}

void InteractiveDebugger::stackTrace() const {
  unsigned int number = 0;
  for (const StackFrame* frame = top_; frame != nullptr; frame = frame->getPreviousFrame(), ++number) {
    std::cerr << "#" << number;
    output(frame);
    std::cerr << std::endl;
  }
}

bool InteractiveDebugger::outputCurrentFrame(unsigned int contextLines) const {
  if (current_ == nullptr) return false;
  std::cerr << "#" << getCurrentFrameNumber();
  output(current_);
  std::cerr << "\n" << std::endl;
  outputLocation(current_->getLocationInfo(), contextLines);
  return true;
}

// With no frame selected, the plan of the whole query is printed instead.
void InteractiveDebugger::outputCurrentFrameQueryPlan() const {
  if (current_ != nullptr) {
    std::cout << current_->getQueryPlan() << std::endl;
    return;
  }
  AutoDelete<ASTToXML> writer(context_->getConfiguration()->createASTToXML());
  std::cout << writer->print(query_, context_) << std::endl;
}

// False means only that there is no frame to query. Errors in the expression are printed here and
// still give true, so a mistyped expression does not disturb the stopped evaluation.
bool InteractiveDebugger::queryCurrentFrame(const char* query) const {
  if (current_ == nullptr) return false;
  // Declared outside the `try`, because the handler below needs the expression text to show the
  // place of an error.
  const XStr text(query);
  try {
    StandardOutput output(context_->getMemoryManager());
    current_->query(text.str(), output.handler());
  } catch (const XQException& e) {
    printError(e);
    // An error without a file is taken to lie in the typed expression, so its line and column are
    // looked up in that text rather than in a source file.
    if (e.getQueryFile() != nullptr)
      outputLocation(e.getQueryFile(), e.getQueryLine(), e.getQueryColumn(), 0);
    else
      outputLocationFromString(text.str(), e.getQueryLine(), e.getQueryColumn(), 0);
  } catch (const XMLException&) {
    std::cerr << "Caught unknown exception" << std::endl;
  }
  return true;
}

// Without a frame the result is false, but `file` is still filled with the query's own file and
// the line and column are 0. Callers that need a real position must test the result.
bool InteractiveDebugger::currentFrameLocation(std::string& file, unsigned int& line, unsigned int& column) const {
  if (current_ == nullptr) {
    file = UTF8Str(query_->getFile()).str();
    line = 0;
    column = 0;
    return false;
  }
  const LocationInfo* location = current_->getLocationInfo();
  file = UTF8Str(location->getFile()).str();
  line = location->getLine();
  column = location->getColumn();
  return true;
}

void InteractiveDebugger::setDoProjection(bool projection) {
  context_->setProjection(projection);
}

void InteractiveDebugger::output(const StackFrame* frame) {
  // The tag comes from the printed plan, so each frame listed has its plan written out once; a
  // plan without a tag just leaves out the "in" part.
  const std::string tag = regexFind("(<[^>]+>)", frame->getQueryPlan(), 1);
  if (!tag.empty()) std::cerr << " in " << tag;
  const LocationInfo* location = frame->getLocationInfo();
  std::cerr << " at " << UTF8Str(location->getFile()).str() << ":" << location->getLine() << ":"
            << location->getColumn();
}

void InteractiveDebugger::report(const StackFrame* frame) {
  const LocationInfo* location = frame->getLocationInfo();
  std::cerr << UTF8Str(location->getFile()).str() << ":" << location->getLine() << ":" << location->getColumn()
            << std::endl;
  outputLocation(location, 0);
}

void InteractiveDebugger::outputLocation(const LocationInfo* location, unsigned int contextLines) {
  BaseInteractiveDebugger::outputLocation(location->getFile(), location->getLine(), location->getColumn(),
                                          contextLines);
}
