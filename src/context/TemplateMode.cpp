// Template modes: resolution of a named mode and which requests a mode accepts.
#include <vantor/context/TemplateMode.hpp>

#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/util/XMLString.hpp>

// Holds a mode as a state plus an expanded name, and decides whether one mode accepts another. A
// mode built from a lexical name has neither URI nor local name until staticResolution runs;
// before that, two such modes would compare equal.
XERCES_CPP_NAMESPACE_USE

TemplateMode::TemplateMode(const XMLCh* qname, XPath2MemoryManager* mm)
  : state_(MODE_NAMED), qname_(mm->getPooledString(qname)), uri_(nullptr), name_(nullptr) {}

TemplateMode::TemplateMode(State state, const XMLCh* uri, const XMLCh* name)
  : state_(state), qname_(nullptr), uri_(uri), name_(name) {}

TemplateMode::TemplateMode(const TemplateMode* other)
  : state_(other->state_), qname_(other->qname_), uri_(other->uri_), name_(other->name_) {}

void TemplateMode::staticResolution(StaticContext* context) {
  if (qname_ == nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  uri_ = mm->getPooledString(context->getUriBoundToPrefix(XPath2NSUtils::getPrefix(qname_, mm), this));
  name_ = mm->getPooledString(XPath2NSUtils::getLocalName(qname_));
}

// Not symmetric: this is the accepting mode. MODE_ALL accepts even a null request, a null request
// otherwise counts as the default mode, and a requested MODE_CURRENT is accepted whatever the
// state.
bool TemplateMode::equals(const TemplateMode* requested) const {
  if (state_ == MODE_ALL) return true;
  if (requested == nullptr) return state_ == MODE_DEFAULT;
  if (requested->state_ == MODE_CURRENT) return true;
  if (state_ != requested->state_) return false;
  // XMLString::equals counts null and "" as equal.
  return XMLString::equals(uri_, requested->uri_) && XMLString::equals(name_, requested->name_);
}
