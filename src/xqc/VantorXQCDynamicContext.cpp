/*
 * Implements the XQC dynamic context, a C table of function pointers through which an application
 * sets variables, the context item, the implicit timezone and an error handler. The setters keep
 * their values in this object, and populateContext() later passes all but the error handler to an
 * engine context. Stored items rely on the engine contexts they came from, so each binding keeps
 * its sequence object and the context item keeps a list of engines. For the same reason items are
 * released before whatever holds their engines.
 */
#include "VantorXQCDynamicContext.hpp"

#include "VantorXQCSequence.hpp"
#include "XQCErrors.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/ContextUtils.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/XStr.hpp>

#include <cstdlib>

namespace {

// In minutes, 840 either way: the widest offset XML Schema allows for a timezone.
constexpr int maxTimezone = 14 * 60;

// The pooled string belongs to the engine context's memory manager, so it stays valid after wide
// is destroyed on return.
const XMLCh* pooled(DynamicContext* context, const std::string& text) {
  const XStr wide(text.c_str());
  return context->getMemoryManager()->getPooledString(wide.str());
}

}  // namespace

// The default timezone is the local offset cut to whole minutes, so 3600 seconds is kept as 60.
VantorXQCDynamicContext::VantorXQCDynamicContext(std::shared_ptr<Vantor> library)
  : XQC_DynamicContext(), library_(std::move(library)), timezone_(ContextUtils::getTimezone() / 60) {
  set_variable = setVariable;
  get_variable = getVariable;
  set_context_item = setContextItem;
  get_context_item = getContextItem;
  set_implicit_timezone = setImplicitTimezone;
  get_implicit_timezone = getImplicitTimezone;
  set_error_handler = setErrorHandler;
  get_error_handler = getErrorHandler;
  get_interface = getInterface;
  // The base must be named here: plain free would mean this class's static function, which hides
  // the table's pointer.
  XQC_DynamicContext::free = VantorXQCDynamicContext::free;
}

VantorXQCDynamicContext::~VantorXQCDynamicContext() {
  for (Binding& binding : bindings_) {
    // Items go first, while the sequence holding their engine contexts still exists.
    binding.items = Sequence();
    delete binding.sequence;
  }
}

// Changes nothing in this object, so the same settings can be applied to more than one engine
// context.
void VantorXQCDynamicContext::populateContext(DynamicContext* engine) const {
  for (const Binding& binding : bindings_) {
    if (binding.uri.empty()) {
      engine->setExternalVariable(pooled(engine, binding.name), Result(binding.items));
    } else {
      engine->setExternalVariable(pooled(engine, binding.uri), pooled(engine, binding.name), Result(binding.items));
    }
  }
  if (!contextItem_.isNull()) {
    engine->setContextItem(contextItem_);
    // A lone context item is its own focus, position 1 of 1; with no item set, the engine's focus
    // is left as it was.
    engine->setContextPosition(1);
    engine->setContextSize(1);
  }
  // Minutes become seconds again: -300 gives -18000, a duration of minus five hours.
  engine->setImplicitTimezone(engine->getItemFactory()->createDayTimeDuration(MAPM(timezone_ * 60), engine));
}

// Collects the engine references behind the context item and every bound variable. Whoever holds
// the returned list keeps those items usable; an engine shared by several bindings is listed more
// than once.
XQCEngineRefs VantorXQCDynamicContext::engines() const {
  XQCEngineRefs all(contextItemEngines_);
  for (const Binding& binding : bindings_) {
    const XQCEngineRefs more = binding.sequence->engines();
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}

// The new sequence carries the given engine references, so its items stay usable even if the
// binding they came from is replaced or removed.
VantorXQCSequence* VantorXQCDynamicContext::sequenceOver(const Sequence& items, const XQCEngineRefs& engines) const {
  // Conversions such as node names need an engine context of the sequence's own.
  return new VantorXQCSequence(Result(items), makeEngineContext(library_, nullptr), engines, nullptr);
}

// Binds value to the uri and name pair, a null uri counting as an empty one, and takes ownership
// of the sequence. Its items are drained into the binding at once; the object itself stays only to
// keep their engine contexts. A null value removes the binding, and removing an unknown one
// succeeds.
XQC_Error VantorXQCDynamicContext::setVariable(XQC_DynamicContext* context, const char* uri, const char* name,
                                               XQC_Sequence* value) {
  if (context == nullptr || name == nullptr) return XQC_INVALID_ARGUMENT;
  VantorXQCDynamicContext* self = of(context);
  VantorXQCSequence* sequence = value != nullptr ? VantorXQCSequence::of(value) : nullptr;
  const std::string ns = uri != nullptr ? uri : "";
  return xqc::guarded([&] {
    auto found = self->bindings_.begin();
    while (found != self->bindings_.end() && !(found->name == name && found->uri == ns)) ++found;
    if (sequence == nullptr) {
      if (found != self->bindings_.end()) {
        // Same order as in the destructor: items before the sequence that supports them.
        found->items = Sequence();
        delete found->sequence;
        self->bindings_.erase(found);
      }
      return XQC_NO_ERROR;
    }
    // The same object again still holds what it gave: draining it twice would empty the variable.
    if (found != self->bindings_.end() && found->sequence == sequence) return XQC_NO_ERROR;
    Sequence items;
    try {
      // Draining comes before any change to the bindings, so a failure here leaves an earlier
      // value of the variable in place.
      items = sequence->drain();
    } catch (...) {  // the sequence was handed over: it goes however the binding ends
      delete sequence;
      throw;
    }
    if (found == self->bindings_.end()) {
      self->bindings_.push_front(Binding{ns, name, sequence, std::move(items)});
    } else {
      VantorXQCSequence* old = found->sequence;
      found->sequence = sequence;
      found->items = std::move(items);
      // Deleted last, because until the assignment above the binding still held items that rely on
      // the old sequence's engines.
      delete old;
    }
    return XQC_NO_ERROR;
  });
}

// Hands out a new sequence on each call, which the caller must free; the binding keeps its own
// items and can be read again. An unknown variable is no error: it yields a null sequence.
XQC_Error VantorXQCDynamicContext::getVariable(const XQC_DynamicContext* context, const char* uri, const char* name,
                                               XQC_Sequence** value) {
  if (context == nullptr || name == nullptr || value == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCDynamicContext* self = of(context);
  const std::string ns = uri != nullptr ? uri : "";
  return xqc::guarded([&] {
    for (const Binding& binding : self->bindings_) {
      if (binding.name == name && binding.uri == ns) {
        *value = self->sequenceOver(binding.items, binding.sequence->engines());
        return XQC_NO_ERROR;
      }
    }
    *value = nullptr;
    return XQC_NO_ERROR;
  });
}

// Takes only the sequence's current item and leaves the sequence with the application, unlike
// setVariable(). A null value clears the item; a sequence not standing on an item is refused and
// the earlier context item stays.
XQC_Error VantorXQCDynamicContext::setContextItem(XQC_DynamicContext* context, XQC_Sequence* value) {
  if (context == nullptr) return XQC_INVALID_ARGUMENT;
  VantorXQCDynamicContext* self = of(context);
  return xqc::guarded([&] {
    if (value == nullptr) {
      // The item is dropped before the engine references that keep it usable.
      self->contextItem_ = nullptr;
      self->contextItemEngines_.clear();
      return XQC_NO_ERROR;
    }
    const VantorXQCSequence* sequence = VantorXQCSequence::of(value);
    if (sequence->current().isNull()) return XQC_NO_CURRENT_ITEM;
    // The application may free the sequence next: the item's contexts stay with us.
    XQCEngineRefs engines = sequence->engines();
    self->contextItem_ = sequence->current();
    // Replaced after the item, so the old engines outlast the old item.
    self->contextItemEngines_ = std::move(engines);
    return XQC_NO_ERROR;
  });
}

// Returns the item as a new one-item sequence owned by the caller, or null without an error when
// none is set.
XQC_Error VantorXQCDynamicContext::getContextItem(const XQC_DynamicContext* context, XQC_Sequence** value) {
  if (context == nullptr || value == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCDynamicContext* self = of(context);
  return xqc::guarded([&] {
    *value = self->contextItem_.isNull() ? nullptr
                                         : self->sequenceOver(Sequence(self->contextItem_), self->contextItemEngines_);
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCDynamicContext::setImplicitTimezone(XQC_DynamicContext* context, int timezone) {
  if (context == nullptr) return XQC_INVALID_ARGUMENT;
  // Both limits are allowed: 840 is accepted, 841 is refused and the earlier value stays.
  if (timezone < -maxTimezone || timezone > maxTimezone) return XQC_INTERNAL_ERROR;
  of(context)->timezone_ = timezone;
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCDynamicContext::getImplicitTimezone(const XQC_DynamicContext* context, int* timezone) {
  if (context == nullptr || timezone == nullptr) return XQC_INVALID_ARGUMENT;
  *timezone = of(context)->timezone_;
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCDynamicContext::setErrorHandler(XQC_DynamicContext* context, XQC_ErrorHandler* handler) {
  if (context == nullptr) return XQC_INVALID_ARGUMENT;
  // Only the pointer is stored, so the handler must live as long as it may be used; null unsets
  // it.
  of(context)->errorHandler_ = handler;
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCDynamicContext::getErrorHandler(const XQC_DynamicContext* context, XQC_ErrorHandler** handler) {
  if (context == nullptr || handler == nullptr) return XQC_INVALID_ARGUMENT;
  *handler = of(context)->errorHandler_;
  return XQC_NO_ERROR;
}

// No extension interfaces are offered, so every name gets null.
void* VantorXQCDynamicContext::getInterface(const XQC_DynamicContext*, const char*) {
  return nullptr;
}

// Also deletes the sequences taken over by setVariable(), so the application must not free those
// itself.
XQC_Error VantorXQCDynamicContext::free(XQC_DynamicContext* context) {
  delete of(context);
  return XQC_NO_ERROR;
}
