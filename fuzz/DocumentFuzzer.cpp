// libFuzzer target over document bytes: parse into the compact store, walk
// every axis a query would, serialise, and check that the serialised text
// parses back to the same serialisation.
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

XERCES_CPP_NAMESPACE_USE

namespace {

// Every external entity and DTD is empty: the fuzzer reads no file and no network.
class NoEntities : public XMLEntityResolver {
public:
  InputSource* resolveEntity(XMLResourceIdentifier*) override {
    static const XMLByte nothing[] = "";
    return new MemBufInputSource(nothing, 0, "fuzz:entity");
  }
};

Node::Ptr parse(XQContextImpl& context, const XMLByte* bytes, std::size_t size) {
  MemBufInputSource source(bytes, size, "fuzz:doc");
  return context.parseDocument(source, nullptr, nullptr);
}

// Every node reached through the axes, with its name, value and order
// compared against its neighbours.
void walk(XQContextImpl& context, const Node::Ptr& document) {
  Node::Ptr previous;
  Result all = document->getAxisResult(XQStepEnums::DESCENDANT_OR_SELF, nullptr, &context, nullptr);
  for (Item::Ptr item = all->next(&context); item.notNull(); item = all->next(&context)) {
    const Node::Ptr node(static_cast<const Node*>(item.get()));
    if (previous.notNull() && !previous->lessThan(node, &context)) std::abort();
    previous = node;
    node->dmNodeName(&context);
    node->dmStringValue(&context);
    node->dmTypedValue(&context);
    try {
      node->dmBaseURI(&context);
    } catch (const XQException&) {
      // An xml:base that is no xs:anyURI has no base URI to give.
    }
    for (int axis = XQStepEnums::ANCESTOR; axis <= XQStepEnums::SELF; ++axis) {
      Result around = node->getAxisResult(XQStepEnums::Axis(axis), nullptr, &context, nullptr);
      // Bounded: the walk must stay linear in the document.
      for (int n = 0; n < 64; ++n) {
        const Item::Ptr next = around->next(&context);
        if (next.isNull()) break;
        const Node::Ptr other(static_cast<const Node*>(next.get()));
        if (other->equals(node) != (!other->lessThan(node, &context) && !node->lessThan(other, &context)))
          std::abort();
        if (axis == XQStepEnums::ATTRIBUTE || axis == XQStepEnums::NAMESPACE) other->dmStringValue(&context);
      }
    }
  }
}

// Characters that XML 1.1, the serialiser's version, takes only as character
// references (impossible in comments and processing instructions) or
// normalises as line ends: text holding them cannot survive a round trip.
bool hasRestrictedCharacters(const XMLCh* text) {
  for (const XMLCh* c = text; *c != 0; ++c) {
    if ((*c < 0x20 && *c != 0x9 && *c != 0xA && *c != 0xD) || (*c >= 0x7F && *c <= 0x9F) || *c == 0x2028)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VantorPlatformUtils::initialize(XMLPlatformUtils::fgMemoryManager);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  XQContextImpl context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager);
  NoEntities entities;
  context.getDocumentCache()->setXMLEntityResolver(&entities);
  context.getDocumentCache()->setDoPSVI(false);
  Node::Ptr document;
  try {
    document = parse(context, data, size);
  } catch (const XQException&) {
    return 0;  // malformed input is refused with an error, which is all it may do
  }
  walk(context, document);
  const XMLCh* text = nullptr;
  try {
    text = document->asString(&context);
  } catch (const XQException&) {
    return 0;  // a C1 control in a comment or instruction has no XML 1.1 form
  }
  if (hasRestrictedCharacters(text)) return 0;
  // The serialisation is UTF-16 text and reads back as the same document.
  Node::Ptr again;
  try {
    again = parse(context, reinterpret_cast<const XMLByte*>(text), XMLString::stringLen(text) * sizeof(XMLCh));
  } catch (const XQException& e) {
    std::fprintf(stderr, "the serialisation does not parse back\n");
    e.printDebug(u"reparse");
    std::abort();
  }
  if (!XMLString::equals(again->asString(&context), text)) {
    std::fprintf(stderr, "the serialisation changes on a second round trip\n");
    std::abort();
  }
  return 0;
}
