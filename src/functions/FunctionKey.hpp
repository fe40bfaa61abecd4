// The key text under which function tables file a function.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

/// "local name:URI", a null part counting as empty. Short keys stay inside
/// the object, so a table lookup leaves no allocation behind.
class FunctionKey {
public:
  FunctionKey(const XMLCh* uri, const XMLCh* name);
  FunctionKey(const FunctionKey&) = delete;
  FunctionKey& operator=(const FunctionKey&) = delete;

  const XMLCh* text() const { return text_; }

private:
  XMLCh inline_[128];
  std::unique_ptr<XMLCh[]> heap_;
  const XMLCh* text_;
};
