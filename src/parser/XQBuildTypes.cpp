// Builder functions of sequence types, item types and URI literals.
#include "parser/XQBuild.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

// Builds the sequence types and item types of the grammar, and normalises and checks the string
// literals used as URIs and processing-instruction targets. An item type is made first, by
// itemType or functionTest, and then combined with an occurrence indicator into a located
// SequenceType. The two literal functions work on a copy in the parser's memory and raise an error
// at the literal's position when the check fails.
XERCES_CPP_NAMESPACE_USE

namespace XQBuild {

SequenceType* defaultType(XQParserArgs* args, const yyltype& at) {
  // This is item()*, which accepts a sequence of any length and content.
  SequenceType* type = new (memory(args))
      SequenceType(itemType(args, SequenceType::ItemType::ANY_ITEM_TEST), SequenceType::OCCURS_ANY);
  locate(args, at, type);
  return type;
}

SequenceType* typeDeclaration(XQParserArgs* args, const yyltype& at, SequenceType* type) {
  gateIfAny(args, at, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT, "TypeDeclaration");
  return type;
}

SequenceType* singleType(XQParserArgs* args, const yyltype& at, QualifiedName* atomicType, bool optional) {
  // The atomic type goes into the `type` argument and `name` stays null. For example, xs:integer?
  // gives OCCURS_OPTIONAL and xs:integer gives OCCURS_ONCE.
  return sequenceType(args, at, itemType(args, SequenceType::ItemType::ATOMIC_TYPE_TEST, nullptr, atomicType),
                      optional ? SequenceType::OCCURS_OPTIONAL : SequenceType::OCCURS_ONCE);
}

SequenceType* sequenceType(XQParserArgs* args, const yyltype& at, SequenceType::ItemType* itemType,
                           SequenceType::OccurrenceIndicator occurrence) {
  SequenceType* type = new (memory(args)) SequenceType();
  type->setItemType(itemType);
  type->setOccurrence(occurrence);
  locate(args, at, type);
  return type;
}

SequenceType* emptySequenceType(XQParserArgs* args, const yyltype& at) {
  // No item type is set, and that absence is what makes it the empty sequence type; sequenceType
  // starts from the same object but fills it in.
  SequenceType* type = new (memory(args)) SequenceType();
  locate(args, at, type);
  return type;
}

SequenceType::ItemType* itemType(XQParserArgs* args, SequenceType::ItemType::ItemTestType test, QualifiedName* name,
                                 QualifiedName* type) {
  return new (memory(args)) SequenceType::ItemType(test, name, type);
}

SequenceType::ItemType* functionTest(XQParserArgs* args, VectorOfSequenceTypes* argumentTypes,
                                     SequenceType* returnType) {
  return new (memory(args)) SequenceType::ItemType(argumentTypes, returnType);
}

VectorOfSequenceTypes* sequenceTypeList(XQParserArgs* args, SequenceType* first) {
  VectorOfSequenceTypes* list = newList<VectorOfSequenceTypes>(args);
  // A null `first` gives an empty list rather than a list holding null, as a function test without
  // argument types needs.
  if (first != nullptr) list->push_back(first);
  return list;
}

const XMLCh* uriLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  // A copy: a token source may hand out pooled texts, which must not change.
  XMLCh* uri = XMLString::replicate(text, memory(args));
  // Collapsing comes before the check, so "  urn:x " is tested and returned as "urn:x".
  XMLString::collapseWS(uri, memory(args));
  // A zero-length URI literal skips the validity check and is returned as it is.
  if (*uri != 0 && !XPath2Utils::isValidURI(uri, memory(args)))
    raise(args, at, "The URI literal is not valid [err:XQST0046]");
  return uri;
}

QualifiedName* piTargetLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  // The literal is read as an xs:NCName, which collapses its whitespace first.
  XMLCh* target = XMLString::replicate(text, memory(args));
  XMLString::collapseWS(target, memory(args));
  // After collapsing, " my-pi " passes as "my-pi", while "a b" keeps its inner space and is
  // refused. An empty literal fails too, since an NCName has at least one character.
  if (!XMLChar1_0::isValidNCName(target, XMLString::stringLen(target)))
    raise(args, at, "The target of a processing-instruction test must be a valid xs:NCName [err:XPTY0004]");
  return qname(args, target);
}

}  // namespace XQBuild
