// vantor:parse-xml: a string parsed by the document cache into a new document.
#include <vantor/functions/document/FunctionParseXML.hpp>

#include "DocumentURI.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

// Parses a string as XML and returns the new document node. The string's own memory is wrapped as
// an input source and handed to the context's parser, and parse errors are turned into function
// errors that carry a code. An empty argument gives an empty result.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionParseXML::name[] = u"parse-xml";
const char FunctionParseXML::signature[] = "($xml as xs:string?) as document-node()?";

FunctionParseXML::FunctionParseXML(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionParseXML::~FunctionParseXML() = default;

ASTNode* FunctionParseXML::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::DOCUMENT_TYPE, 0, 1);
  staticAnalysis_.setProperties(documentProperties);
  // Each evaluation builds a new document, so two calls with equal text must not be merged into
  // one.
  staticAnalysis_.creative(true);
  return this;
}

Sequence FunctionParseXML::createSequence(DynamicContext* context, int) const {
  Sequence result(context->getMemoryManager());
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.isNull()) return result;
  const XMLCh* text = item->asString(context);
  // The size is in bytes: the four characters of <a/> make 8. The buffer is not copied or adopted,
  // so the item holding the text must live until parsing ends.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), XMLString::stringLen(text) * sizeof(XMLCh), name,
                           /*adoptBuffer=*/false, XMLPlatformUtils::fgMemoryManager);
  // The bytes are UTF-16 code units whatever encoding the XML declaration in the string names, so
  // the encoding is set from outside.
  source.setEncoding(u"UTF-16");
  Node::Ptr document;
  try {
    document = context->parseDocument(source, this, projectionOf(queryPathTree_, context));
  } catch (XMLParseException& e) {
    // The parser's own messages name no code; those of our checks do.
    XMLBuffer reason(1023, XMLPlatformUtils::fgMemoryManager);
    reason.set(e.getReason());
    // patternMatch returns a negative number when the text is not found, so FODC0006 is added only
    // to a reason without a code.
    if (XMLString::patternMatch(reason.getRawBuffer(), u"[err:") < 0) reason.append(u" [err:FODC0006]");
    VANTOR_RAISE(FunctionException, u"FunctionParseXML::createSequence", reason.getRawBuffer(), this);
  }
  if (document.notNull()) result.addItem(Item::Ptr(document));
  return result;
}
