// The base of the debugger's commands: four constant texts and what the
// command does.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class BaseInteractiveDebugger;

/// The texts are constants of the command class; a command without a
/// compatibility name has the empty one, which no word matches.
class DebugCommand {
public:
  DebugCommand(const char* name, const char* compatName, const char* briefHelp, const char* moreHelp)
    : name_(name), compatName_(compatName), briefHelp_(briefHelp), moreHelp_(moreHelp) {}
  virtual ~DebugCommand();
  DebugCommand(const DebugCommand&) = delete;
  DebugCommand& operator=(const DebugCommand&) = delete;

  virtual const char* getCommandName() const { return name_; }
  virtual const char* getCommandNameCompat() const { return compatName_; }
  virtual const char* getBriefHelp() const { return briefHelp_; }
  virtual const char* getMoreHelp() const { return moreHelp_; }
  /// Whether `word` is a case-insensitive prefix of the name or the compatibility name.
  virtual bool matches(const std::string& word) const;
  /// `arguments` is the command line, the command word first; it is empty
  /// when an empty line repeats the command.
  virtual void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) = 0;

  /// Whether `word` is not empty and a case-insensitive prefix of `name`.
  static bool matches(const std::string& word, const std::string& name);
  /// Writes "Wrong number of arguments" unless the argument count is one of `counts`.
  static bool checkArguments(const std::vector<std::string>& arguments, std::initializer_list<std::size_t> counts);
  /// "No query execution in progress." unless a query is running.
  static bool checkRunning(const BaseInteractiveDebugger& debugger);

private:
  const char* name_;
  const char* compatName_;
  const char* briefHelp_;
  const char* moreHelp_;
};
