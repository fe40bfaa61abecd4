// Compiles XPath regular expressions on Xerces-C's engine, mending where its
// syntax differs: the x flag and back-references to groups not yet closed;
// and finds matches with the first matching alternative, as XPath wants.
#pragma once

#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <functional>

XERCES_CPP_NAMESPACE_BEGIN
class Match;
class MemoryManager;
class RegularExpression;
XERCES_CPP_NAMESPACE_END

class XPathRegex {
public:
  /// A new expression for `pattern` under `flags` (not checked here: the
  /// callers raise their own flag errors), allocated from `mm` and owned by
  /// the caller. Xerces-C's option "H" is always added. The x flag is done
  /// here, removing whitespace outside character classes only, because
  /// Xerces-C also strips it inside them and takes "#" as a comment. A
  /// back-reference to a group that is not closed before it raises
  /// Xerces-C's `ParseException` ("invalid reference number"), as do its own
  /// errors. Loops whose body can match the zero-length string are rewritten
  /// so that each iteration consumes input; where that cannot keep the
  /// groups, or groups nest too deeply, an implementation limit is raised.
  static XERCES_CPP_NAMESPACE::RegularExpression* compile(const XMLCh* pattern, const XMLCh* flags,
                                                          XERCES_CPP_NAMESPACE::MemoryManager* mm);

  /// Appends to `matches` the matches of `regex`, compiled by `compile` from
  /// `pattern` and `flags`, in `input`, one after the other. Xerces-C takes
  /// the longest of a union's alternatives; where the pattern has
  /// alternatives at its top level, and neither "^" nor a back-reference,
  /// they are compiled apart here so that at each position the first one
  /// that matches wins, with the groups numbered as in the whole pattern.
  /// Other patterns keep Xerces-C's choice. A pattern that matches the
  /// zero-length string must be refused before.
  /// Matches on a stack sized for the input, and raises an implementation
  /// limit for an input too long for it.
  static void allMatches(const XERCES_CPP_NAMESPACE::RegularExpression* regex, const XMLCh* pattern, const XMLCh* flags,
                         const XMLCh* input, XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::Match>& matches);

  /// Whether `regex`, compiled from `pattern` (null when not at hand),
  /// matches somewhere in `input`, the first match going to `match` unless it
  /// is null; on a stack sized for the input, as `allMatches`.
  static bool matches(const XERCES_CPP_NAMESPACE::RegularExpression* regex, const XMLCh* pattern, const XMLCh* input,
                      XERCES_CPP_NAMESPACE::Match* match = nullptr);

  /// Runs `work`, which matches on `length` characters, where the stack has
  /// `perCharacter` bytes for each: Xerces-C's matcher recurses as it goes
  /// through the input. Raises an implementation limit past a stack it can reserve.
  static void withStackFor(XMLSize_t length, std::size_t perCharacter, const std::function<void()>& work);

  /// The stack Xerces-C's matcher may take for each character of input, from
  /// the shape of `pattern`; 0 when its recursion does not grow with the input.
  static std::size_t stackPerCharacter(const XMLCh* pattern);

private:
  static void findAll(const XERCES_CPP_NAMESPACE::RegularExpression* regex, const XMLCh* pattern, const XMLCh* flags,
                      const XMLCh* input, XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::Match>& matches);
};
