// The base of every data-model value: atomic values, nodes and function items.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class EventHandler;

/// An immutable heap object counted by its `Ptr`s; it deletes itself with the
/// last one. Its type names and the like belong to the memory manager of the
/// context that made it (or are static), so it must not outlive that context.
class Item : public ReferenceCounted {
public:
  typedef RefCountPointer<const Item> Ptr;

  /// "Vantor": the interface tag atomic values answer in `getInterface`,
  /// matched by address.
  static const XMLCh gVantor[];

  ~Item() override = default;

  /// Items are made and freed by the thousand: their storage comes from
  /// per-thread free lists of a few sizes rather than from the general
  /// allocator each time. Raises `std::bad_alloc` when out of memory.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  /// Building an item in storage of the caller's own.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  virtual bool isNode() const = 0;
  virtual bool isAtomicValue() const = 0;
  virtual bool isFunction() const = 0;

  /// The item as text: an atomic value's canonical form, a node's XML, a
  /// function's signature. Not owned by the caller, and valid at least while
  /// the item lives: atomic values keep their texts themselves (so that
  /// distinct values do not fill the context's pool); other texts are
  /// allocated or pooled in the context's memory manager.
  virtual const XMLCh* asString(const DynamicContext* context) const = 0;
  virtual const XMLCh* getTypeURI() const = 0;
  virtual const XMLCh* getTypeName() const = 0;

  /// Pushes the item into `events`.
  virtual void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                              bool preserveType) const = 0;
  /// The object itself when `interfaceName` is the tag its class answers
  /// (compared by address), else null.
  virtual void* getInterface(const XMLCh* interfaceName) const = 0;
  /// Appends a text naming the item's type, for error messages.
  virtual void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const = 0;
};
