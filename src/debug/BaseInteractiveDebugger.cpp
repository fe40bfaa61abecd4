// The debugger's command loop, stepping and breakpoints, and the excerpts of
// query text it shows at stops.
#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include "DebugCommand.hpp"
#include "InputParser.hpp"
#include "commands/BacktraceCommand.hpp"
#include "commands/BreakCommand.hpp"
#include "commands/BreakpointsCommand.hpp"
#include "commands/ContinueCommand.hpp"
#include "commands/DisableCommand.hpp"
#include "commands/EnableCommand.hpp"
#include "commands/FocusOptimizationsCommand.hpp"
#include "commands/FrameCommand.hpp"
#include "commands/HelpCommand.hpp"
#include "commands/LazyCommand.hpp"
#include "commands/ListCommand.hpp"
#include "commands/NextCommand.hpp"
#include "commands/ProjectionCommand.hpp"
#include "commands/QueryCommand.hpp"
#include "commands/QueryPlanCommand.hpp"
#include "commands/QuitCommand.hpp"
#include "commands/RunCommand.hpp"
#include "commands/StepCommand.hpp"

#include <vantor/simple-api/Vantor.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <iomanip>
#include <iostream>
#include <string>

// Decides at each reported entry to or exit from an expression whether to stop, and at a stop
// shows the place and runs typed commands. checkBreak weighs step_, nextDepth_ and the
// breakpoints, stopHere prints the frame, and readCommand loops until a command throws Continue or
// the input ends. Commands act back on the same debugger object, so the stepping state they leave
// behind steers the next event. Errors and interrupts enter the same loop by their own paths.
XERCES_CPP_NAMESPACE_USE

namespace {

// Converts the half-open range [begin, end). The copy is needed because UTF8Str takes a terminated
// string, and a line inside a larger text has no terminator of its own.
std::string utf8(const XMLCh* begin, const XMLCh* end) {
  const std::u16string text(begin, end);
  return UTF8Str(text.c_str()).str();
}

/// Query text may come from files and `file:` URIs only: an excerpt must
/// never make a stop fetch a module from the network.
bool isLocal(const XMLCh* file) {
  XMLURL url;
  // Text that does not parse as a URL, or is relative, is taken as a plain file path.
  if (!XMLURL::parse(file, url) || url.isRelative()) return true;
  if (url.getProtocol() != XMLURL::File) return false;
  // A file URI may still name another machine, so only a missing or empty host or localhost, in
  // any case, passes.
  const XMLCh* host = url.getHost();
  return host == nullptr || *host == 0 || XMLString::compareIString(host, XMLUni::fgLocalHostString) == 0;
}

/// The marker under a line: a caret at `column`, the line's tabs kept so
/// that it lines up.
std::string caretLine(const XMLCh* begin, const XMLCh* end, unsigned int column, bool lineBreakFollows) {
  // Columns count from 1 in XMLCh units. For a tab followed by "x" and column 2 the result is a
  // tab and a caret; column 0 matches no position and gives no caret.
  std::string marker;
  unsigned int position = 1;
  for (const XMLCh* p = begin; p != end; ++p, ++position)
    marker += position == column ? '^' : *p == u'\t' ? '\t' : ' ';
  // Lets the caret point at the line break itself: for "ab" and column 3 the loop ends with
  // position 3 and the caret is added after two spaces.
  if (position == column && lineBreakFollows) marker += '^';
  return marker;
}

}  // namespace

// Marks a query as running for the lifetime of this object, so the flag is also cleared when an
// exception ends the query.
BaseInteractiveDebugger::QueryRunning::QueryRunning(BaseInteractiveDebugger& debugger) : debugger_(debugger) {
  debugger_.queryStarted_ = true;
}

BaseInteractiveDebugger::QueryRunning::~QueryRunning() {
  debugger_.queryStarted_ = false;
}

// The order matters: findCommand returns the first match and words may be shortened, so an
// ambiguous abbreviation runs whichever command was added earlier.
BaseInteractiveDebugger::BaseInteractiveDebugger() {
  commands_.emplace_back(new BacktraceCommand());
  commands_.emplace_back(new BreakCommand());
  commands_.emplace_back(new BreakpointsCommand());
  commands_.emplace_back(new ContinueCommand());
  commands_.emplace_back(new DisableCommand());
  commands_.emplace_back(new EnableCommand());
  commands_.emplace_back(new FocusOptimizationsCommand());
  commands_.emplace_back(new FrameCommand());
  // Gets the address of the list, not a copy, so it also sees the commands added after it.
  commands_.emplace_back(new HelpCommand(&commands_));
  commands_.emplace_back(new LazyCommand());
  commands_.emplace_back(new ListCommand());
  commands_.emplace_back(new NextCommand());
  commands_.emplace_back(new ProjectionCommand());
  commands_.emplace_back(new QueryCommand());
  commands_.emplace_back(new QueryPlanCommand());
  commands_.emplace_back(new QuitCommand());
  commands_.emplace_back(new RunCommand());
  commands_.emplace_back(new StepCommand());
}

BaseInteractiveDebugger::~BaseInteractiveDebugger() = default;

DebugCommand* BaseInteractiveDebugger::findCommand(const std::string& word) const {
  for (const std::unique_ptr<DebugCommand>& command : commands_) {
    if (command->matches(word)) return command.get();
  }
  return nullptr;
}

void BaseInteractiveDebugger::readCommand() {
  InputParser parser;
  std::vector<std::string> arguments;
  // An end of input never repeats a command: it ends the loop.
  while (std::cin.good()) {
    std::cout << "\ndebug> " << std::flush;
    if (parser.parse(std::cin, arguments) == 0) return;
    // An empty line repeats the previous command, which then receives the empty argument list and
    // not the words typed earlier. Before any command has run there is nothing to repeat and the
    // prompt returns.
    DebugCommand* command = arguments.empty() ? prevCommand_ : findCommand(arguments[0]);
    if (command == nullptr) {
      if (!arguments.empty()) std::cerr << "Unknown command: " << arguments[0] << std::endl;
      continue;
    }
    // Stored before execution, so a command that leaves through Continue can still be repeated
    // with an empty line at the next stop.
    prevCommand_ = command;
    try {
      command->execute(arguments, *this);
    } catch (const Continue&) {
      return;
    }
  }
}

bool BaseInteractiveDebugger::hitBreakPoint() {
  std::string file;
  unsigned int line = 0;
  unsigned int column = 0;
  currentFrameLocation(file, line, column);
  // The greedy pattern cuts at the last slash: "lib/a/q.xq" gives "q.xq". Without a slash the
  // result is empty, and the test against the full name covers that case.
  const std::string baseName = regexFind(".*/(.*)", file, 1);
  for (std::size_t i = 0; i < breakPoints_.size(); ++i) {
    BreakPoint& point = breakPoints_[i];
    if (point.disabled) continue;
    const bool fileMatches =
        point.file.empty() || point.file == file || (!baseName.empty() && point.file == baseName);
    if (!fileMatches || (point.line != 0 && point.line != line) || (point.column != 0 && point.column != column))
      continue;
    // Disabled and not erased, because breakpoint numbers are positions in the list and must not
    // shift.
    if (point.temporary) point.disabled = true;
    // No line break here, since stopHere continues the same line with "Entering" or "Exiting".
    std::cerr << "Breakpoint #" << i + 1 << ", ";
    return true;
  }
  return false;
}

void BaseInteractiveDebugger::stopHere(bool entering) {
  std::cerr << (entering ? "Entering " : "Exiting ");
  outputCurrentFrame(0);
  readCommand();
  // `next` given at an exit stop stops at the very next event.
  if (!entering && nextDepth_ != 0 && nextDepth_ == getStackSize()) {
    nextDepth_ = 0;
    step_ = true;
  }
}

// With nextDepth_ 3, events at depth 4 stop only at breakpoints; the exit at depth 3 sets step_
// and the event after it stops. hitBreakPoint is asked last because it uses up temporary
// breakpoints, which a stop made by stepping must not do.
void BaseInteractiveDebugger::checkBreak(bool entering) {
  if (step_) {
    step_ = false;
  } else if (!entering && nextDepth_ != 0 && nextDepth_ == getStackSize()) {
    // The expression `next` was given in is finished: stop at the next event.
    nextDepth_ = 0;
    step_ = true;
    return;
  } else if (!hitBreakPoint()) {
    return;
  }
  stopHere(entering);
}

// Never returns normally. A command that would resume only brings the message and a new prompt, so
// the way out is an exception such as Quit.
void BaseInteractiveDebugger::breakForError(const char* message) {
  std::cerr << "Error: " << message << std::endl;
  outputCurrentFrame(0);
  for (;;) {
    clearStepping();
    readCommand();
    // Nothing more to read: the failed query cannot go on, so leave as `quit` does.
    if (!std::cin.good()) throw Quit();
    std::cerr << "An error has occurred - query execution cannot resume" << std::endl;
  }
}

void BaseInteractiveDebugger::interrupted() {
  std::cerr << "Interrupted!" << std::endl;
  outputCurrentFrame(0);
  // Cleared before reading, so an older step or next request is dropped while one typed at this
  // prompt stays in force.
  clearStepping();
  readCommand();
}

// Returns the number used by enable and disable, which is the position counted from 1. Setting the
// same place twice makes two breakpoints.
unsigned int BaseInteractiveDebugger::setBreakPoint(const std::string& file, unsigned int line, unsigned int column,
                                                    bool temporary) {
  breakPoints_.push_back(BreakPoint{file, line, column, temporary, false});
  return static_cast<unsigned int>(breakPoints_.size());
}

bool BaseInteractiveDebugger::enableBreakPoint(unsigned int number) {
  // Zero must be refused, as number - 1 would wrap around.
  if (number == 0 || number > breakPoints_.size()) return false;
  // A temporary breakpoint that was already hit is armed for one more stop, since its temporary
  // flag is still set.
  breakPoints_[number - 1].disabled = false;
  return true;
}

bool BaseInteractiveDebugger::disableBreakPoint(unsigned int number) {
  if (number == 0 || number > breakPoints_.size()) return false;
  breakPoints_[number - 1].disabled = true;
  return true;
}

void BaseInteractiveDebugger::listBreakPoints() const {
  if (breakPoints_.empty()) {
    std::cerr << "No breakpoints set" << std::endl;
    return;
  }
  for (std::size_t i = 0; i < breakPoints_.size(); ++i) {
    const BreakPoint& point = breakPoints_[i];
    if (point.disabled) std::cout << "[disabled] ";
    if (point.temporary) std::cout << "[temporary] ";
    std::cout << "Breakpoint #" << i + 1 << " set at " << point.file << ":" << point.line << ":" << point.column
              << std::endl;
    // Zero context lines selects the form with a single line and a caret; a breakpoint without
    // file or line shows no excerpt.
    outputLocation(XStr(point.file.c_str()).str(), point.line, point.column, 0);
  }
}

void BaseInteractiveDebugger::outputLocation(const XMLCh* file, unsigned int line, unsigned int column,
                                             unsigned int contextLines) {
  if (file == nullptr || *file == 0 || line == 0) return;
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  try {
    // isLocal has to come first, so that readQuery is not even tried for a remote address.
    if (!isLocal(file) || !Vantor::readQuery(file, XMLPlatformUtils::fgMemoryManager, text)) return;
  } catch (const XMLException&) {
    // A file that cannot be read shows no excerpt.
    return;
  }
  outputLocationFromString(text.getRawBuffer(), line, column, contextLines);
}

void BaseInteractiveDebugger::outputLocationFromString(const XMLCh* text, unsigned int line, unsigned int column,
                                                       unsigned int contextLines) {
  if (text == nullptr || line == 0) return;
  const unsigned int half = contextLines / 2;
  const unsigned int first = line > half ? line - half : 1;
  const unsigned int last = first + contextLines;
  const XMLCh* p = text;
  for (unsigned int number = 1; number <= last; ++number) {
    // A last line without a line break is empty text, not a line.
    if (*p == 0 && number > 1) return;
    const XMLCh* begin = p;
    while (*p != 0 && *p != u'\n' && *p != u'\r') ++p;
    const XMLCh* end = p;
    const bool lineBreakFollows = *p != 0;
    // A carriage return with a line feed counts as one break, and either alone counts too;
    // otherwise line numbers would drift.
    if (*p == u'\r') {
      if (*++p == u'\n') ++p;
    } else if (*p == u'\n') {
      ++p;
    }
    if (number < first) {
      if (!lineBreakFollows) return;
      continue;
    }
    if (contextLines == 0) {
      std::cerr << utf8(begin, end) << "\n" << caretLine(begin, end, column, lineBreakFollows) << std::endl;
      return;
    }
    if (begin != end || lineBreakFollows) std::cerr << std::setw(3) << number << ": " << utf8(begin, end) << "\n";
    if (!lineBreakFollows) break;
  }
  std::cerr << std::flush;
}

// Returns the text of one group of the first match, with group 0 as the whole match. No match, an
// unknown group and a bad pattern all give an empty string, so callers cannot tell these from an
// empty group.
std::string BaseInteractiveDebugger::regexFind(const char* pattern, const std::string& text, int group) {
  try {
    const XStr expression(pattern);
    const XStr subject(text.c_str());
    RegularExpression regex(expression.str(), u"mH", XMLPlatformUtils::fgMemoryManager);
    Match match(XMLPlatformUtils::fgMemoryManager);
    if (!regex.matches(subject.str(), &match, XMLPlatformUtils::fgMemoryManager) || group < 0 ||
        group >= match.getNoGroups())
      return std::string();
    const int start = match.getStartPos(group);
    const int end = match.getEndPos(group);
    // A group that took no part in the match has a negative start.
    if (start < 0 || end < start) return std::string();
    return utf8(subject.str() + start, subject.str() + end);
  } catch (const XMLException& e) {
    std::cerr << "Regex exception: " << UTF8Str(e.getMessage()).str() << std::endl;
    return std::string();
  }
}
