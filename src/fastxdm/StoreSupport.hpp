// What the two node stores share: the key a resolver caches a URI under,
// the load with its FODC errors, xml:base resolution and serialisation.
#pragma once

#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <string>

class DynamicContext;
class EventHandler;
class QueryPathNode;
class XPath2MemoryManager;

namespace storesupport {

/// The URI as the document cache will resolve it against the context's base
/// URI, so that different spellings of one resource share a key; the URI
/// itself when it names none.
std::u16string documentKey(const XMLCh* uri, const DynamicContext* context);

/// The document node the context's document cache loads for `uri`. A
/// resource that cannot be retrieved or parsed raises `XMLParseException`
/// from `operation` ending in `code` (" [err:FODC0002]" and the like), at the
/// position in the document where parsing stopped when one is known.
Node::Ptr load(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection, const XMLCh* operation,
               const XMLCh* code);

/// `value` resolved against `base` and pooled in `mm`; the value itself when
/// the base is empty or the pair makes no URI.
const XMLCh* resolveAgainst(const XMLCh* base, const XMLCh* value, XPath2MemoryManager* mm);

/// The XML text of the events `send` pushes into the handler it is given
/// (namespaces fixed up), pooled in the context's memory manager.
const XMLCh* serialise(const std::function<void(EventHandler*)>& send, const DynamicContext* context);

}  // namespace storesupport
