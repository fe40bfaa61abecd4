// The Unicode codepoint collation of the Functions and Operators, built in to every context.
#pragma once

#include <vantor/context/CollationHelper.hpp>

/// Compares UTF-16 code units as unsigned numbers, so a character above
/// U+FFFF (a surrogate pair) sorts before U+E000 to U+FFFF. Stateless; one
/// instance serves every context in every thread.
class CodepointCollation : public CollationHelper {
public:
  CodepointCollation() = default;
  ~CodepointCollation() override;

  const XMLCh* getCollationName() const override;
  /// -1, 0 or 1; a null string equals the empty one and a proper prefix sorts first.
  int compare(const XMLCh* string1, const XMLCh* string2) const override;

  /// "http://www.w3.org/2005/xpath-functions/collation/codepoint".
  static const XMLCh* getCodepointCollationName();
  /// The process-wide instance, built at load time.
  static CodepointCollation* getInstance();
};
