// What several debugger commands share: numbers read from arguments, the
// breakpoint switches and the mode switches.
#pragma once

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <functional>
#include <string>
#include <vector>

namespace debug_commands {

/// The leading number of `text` as the C library's `atoi` reads it (0 when
/// there is none), taken as unsigned.
unsigned int readNumber(const std::string& text);

/// `enable` and `disable`: two words, the second a breakpoint number.
void changeBreakPoint(const std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger,
                      bool (BaseInteractiveDebugger::*change)(unsigned int));

/// The mode switches: two words; exactly "on" switches on, anything else
/// off, confirmed as "`label` on" or "`label` off" on standard output.
void switchMode(const std::vector<std::string>& arguments, const char* label, const std::function<void(bool)>& set);

}  // namespace debug_commands
