// Guards over the state the static typer shares between the nested typing
// of global variables and user functions.
#pragma once

#include <vantor/optimizer/StaticTyper.hpp>

/// Pushes an entry naming one definition being typed (exactly one of the
/// two is set) and pops it however the typing ends.
class AutoTypingStackEntry {
public:
  AutoTypingStackEntry(StaticTyper* typer, XQGlobalVariable* variable, XQUserFunction* function) : typer_(typer) {
    entry_.variable = variable;
    entry_.function = function;
    entry_.previous = typer->getTypingStack();
    typer_->setTypingStack(&entry_);
  }
  ~AutoTypingStackEntry() { typer_->setTypingStack(entry_.previous); }
  AutoTypingStackEntry(const AutoTypingStackEntry&) = delete;
  AutoTypingStackEntry& operator=(const AutoTypingStackEntry&) = delete;

private:
  StaticTyper* typer_;
  StaticTyper::TypingStackEntry entry_;
};

/// Points one of the typer's lists of global variables at `list` and puts
/// the previous one back however the typing ends.
template <StaticTyper::GlobalVariables* (StaticTyper::*Get)() const,
          void (StaticTyper::*Set)(StaticTyper::GlobalVariables*)>
class AutoGlobalsList {
public:
  AutoGlobalsList(StaticTyper* typer, StaticTyper::GlobalVariables* list) : typer_(typer), saved_((typer->*Get)()) {
    (typer_->*Set)(list);
  }
  ~AutoGlobalsList() { (typer_->*Set)(saved_); }
  AutoGlobalsList(const AutoGlobalsList&) = delete;
  AutoGlobalsList& operator=(const AutoGlobalsList&) = delete;

private:
  StaticTyper* typer_;
  StaticTyper::GlobalVariables* saved_;
};

/// The globals referenced while one definition is typed.
using AutoGlobalsUsed = AutoGlobalsList<&StaticTyper::getGlobalsUsed, &StaticTyper::setGlobalsUsed>;
/// The globals in the order their typing finished.
using AutoGlobalsOrder = AutoGlobalsList<&StaticTyper::getGlobalsOrder, &StaticTyper::setGlobalsOrder>;
