// Equality of two atomic values: strings by collation, everything else by the value classes.
#include <vantor/operators/Equals.hpp>

#include "OperatorSupport.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <cassert>

// Implements eq, with the static equals over two atomic values doing the work for the other two
// entry points. Execute calls it with no collation and itself as the location, while the overload
// for items only casts. The comparison runs inside locateErrors, which is handed the caller's
// location.
const XMLCh Equals::name[] = u"EQ";

Equals::Equals(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ComparisonOperator(name, args, mm) {}

Equals::~Equals() = default;

bool Equals::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context) const {
  return equals(atom1, atom2, nullptr, context, this);
}
bool Equals::equals(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                    DynamicContext* context, const LocationInfo* location) {
  return OperatorSupport::locateErrors(location, [&] {
    // The first operand alone chooses the route: unless it is a string, its own class judges the
    // pair, even when the second is a string.
    if (!OperatorSupport::is(atom1, AnyAtomicType::AOT_STRING)) return atom1->equals(atom2, context);
    // An anyURI is accepted beside a string and compared by its text; an integer, say, raises the
    // error.
    if (!OperatorSupport::is(atom2, AnyAtomicType::AOT_STRING) &&
        !OperatorSupport::is(atom2, AnyAtomicType::AOT_ANY_URI))
      VANTOR_RAISE(XPath2ErrorException, u"Equals::equals",
                   u"An attempt to compare a string type to a non string type has occurred [err:XPTY0004]", location);
    if (collation == nullptr) collation = context->getDefaultCollation(location);
    return collation->compare(atom1->asString(context), atom2->asString(context)) == 0;
  });
}

// Both items must be non-null and atomic, since the casts are unchecked and the assert vanishes
// when NDEBUG is defined.
bool Equals::equals(const Item::Ptr& atom1, const Item::Ptr& atom2, Collation* collation, DynamicContext* context,
                    const LocationInfo* location) {
  assert(atom1->isAtomicValue() && atom2->isAtomicValue() && "Equals::equals of items that are not atomic");
  return equals(AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(atom1.get())),
                AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(atom2.get())), collation, context, location);
}
