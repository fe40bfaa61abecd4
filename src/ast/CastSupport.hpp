// What cast and castable expressions share: resolving the target type,
// folding string literals into QName and NOTATION values, atomizing the operand.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

class ASTNode;
class DynamicContext;
class LocationInfo;
class SequenceType;
class StaticContext;
class XQLiteral;

/// The shared steps of `XQCastAs` and `XQCastableAs`. `operation` names the
/// raising class's static resolution ("XQCastAs::staticResolution").
class CastSupport {
public:
  /// Resolves `type` and finds its primitive type. An xs:NOTATION or
  /// xs:anyAtomicType target raises XPST0080 with `xpst0080` as its text, a
  /// target that is not atomic "Cannot cast to a non atomic type", both as
  /// `TypeErrorException` at `location`; an unknown type raises the item
  /// factory's error.
  static void resolveTarget(SequenceType* type, StaticContext* context, const XMLCh* operation, const XMLCh* xpst0080,
                            const LocationInfo* location, bool& isPrimitive,
                            AnyAtomicType::AtomicObjectType& typeIndex);
  /// The string literal to fold when the target needs the static namespaces
  /// (a type derived from xs:QName or xs:NOTATION); null otherwise.
  static const XQLiteral* foldableLiteral(const ASTNode* operand, AnyAtomicType::AtomicObjectType typeIndex);
  /// The literal's value cast without the cast-table check, in `context`.
  static AnyAtomicType::Ptr castLiteral(const XQLiteral* literal, const SequenceType* type, bool isPrimitive,
                                        AnyAtomicType::AtomicObjectType typeIndex, DynamicContext* context);
  /// `operand` inside a new `XQAtomize` at `location`, resolved; under
  /// unordered node-set ordering when `unordered`.
  static ASTNode* atomized(ASTNode* operand, StaticContext* context, const LocationInfo* location, bool unordered);
  /// The target's namespace URI and local name.
  static const XMLCh* targetURI(const SequenceType* type);
  static const XMLCh* targetName(const SequenceType* type);
};
