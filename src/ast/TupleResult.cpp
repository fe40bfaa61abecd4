// The tuple stream base: its vtable lives here.
#include <vantor/ast/TupleResult.hpp>

TupleResult::TupleResult(const LocationInfo* location)
  : LocationInfo(location != nullptr ? *location : LocationInfo()) {}

TupleResult::~TupleResult() = default;
