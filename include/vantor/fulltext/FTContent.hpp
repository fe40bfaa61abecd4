// The content filter: "at start", "at end", "entire content".
#pragma once

#include <vantor/fulltext/FTOption.hpp>

/// Marks an occurrence that must be the node's first or last token; the
/// containment checks the marks.
class FTContent : public FTOption {
public:
  enum Type : int { AT_START = 0, AT_END = 1, ENTIRE_CONTENT = 2 };

  FTContent(Type type, XPath2MemoryManager* mm);
  ~FTContent() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == CONTENT; }

  /// A word is not unwrapped. "entire content" becomes consecutive words
  /// ("exactly 0 words") at start and at end.
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  Type getContentType() const { return type_; }

private:
  Type type_;
};
