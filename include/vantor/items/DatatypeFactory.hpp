// The validating factory of one primitive atomic type.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DatatypeValidator;
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class DocumentCache;
class DynamicContext;

/// Makes values of one primitive type (or of types derived from it) from
/// text: the text gets the validator's whitespace rule, is validated, and the
/// value class then parses it. The validator and the document cache are
/// borrowed and must outlive the factory. Lexical errors raise
/// `InvalidLexicalSpaceException`, an unknown type name `TypeNotFoundException`;
/// neither carries a query location.
class DatatypeFactory : public XERCES_CPP_NAMESPACE::XMemory {
public:
  typedef AnyAtomicTypeEnums::AtomicObjectType AtomicObjectType;

  DatatypeFactory(const DocumentCache* documentCache, XERCES_CPP_NAMESPACE::DatatypeValidator* baseValidator);
  virtual ~DatatypeFactory();

  /// A value of the primitive type; the validator's message alone is the reason of a lexical error.
  virtual AnyAtomicType::Ptr createInstance(const XMLCh* value, const DynamicContext* context) const;
  /// A value of the named type (this primitive or derived from it), checked
  /// against that type's facets and labelled with its URI and name; a null
  /// name means the primitive type. Lexical errors end in " [err:FORG0001]".
  virtual AnyAtomicType::Ptr createInstance(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                            const DynamicContext* context) const;
  /// Whether the primitive type's validator accepts `value` as it is (no
  /// whitespace processing); never raises for a bad text.
  virtual bool checkInstance(const XMLCh* value, XERCES_CPP_NAMESPACE::MemoryManager* mm) const;
  /// The same for a named type; an unknown name raises `TypeNotFoundException`.
  virtual bool checkInstance(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                             XERCES_CPP_NAMESPACE::MemoryManager* mm) const;
  /// The value class's own reading of `value`, unvalidated.
  virtual AnyAtomicType::Ptr createInstanceNoCheck(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                   const DynamicContext* context) const = 0;
  virtual AtomicObjectType getPrimitiveTypeIndex() const = 0;
  virtual const XMLCh* getPrimitiveTypeURI() const = 0;
  virtual const XMLCh* getPrimitiveTypeName() const = 0;

protected:
  /// `validator`'s check of the whitespace-processed `value`; a refusal is
  /// raised as `InvalidLexicalSpaceException` with the validator's message
  /// followed by `codeSuffix`.
  void validate(XERCES_CPP_NAMESPACE::DatatypeValidator* validator, const XMLCh* value, const XMLCh* codeSuffix,
                const DynamicContext* context) const;
  /// The validator of a named type, from `cache` (null: the factory's own);
  /// none raises `TypeNotFoundException`.
  XERCES_CPP_NAMESPACE::DatatypeValidator* namedValidator(const XMLCh* typeURI, const XMLCh* typeName,
                                                          const DocumentCache* cache = nullptr) const;

  XERCES_CPP_NAMESPACE::DatatypeValidator* validator_;
  const DocumentCache* documentCache_;
};
