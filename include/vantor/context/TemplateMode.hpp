// A mode of template rules: the mode a template rule belongs to, or the one
// an apply-templates asks for; known to templates as `XQUserFunction::Mode`.
#pragma once

#include <vantor/exceptions/LocationInfo.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

class StaticContext;
class XPath2MemoryManager;

/// Lives in the query's arena with the declaration or call it belongs to.
/// The dynamic context carries the mode being applied, which is why the
/// class sits below the function library.
class TemplateMode : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum State { MODE_NAMED = 0, MODE_DEFAULT = 1, MODE_ALL = 2, MODE_CURRENT = 3 };

  /// A named mode from its lexical QName (pooled in `mm`).
  TemplateMode(const XMLCh* qname, XPath2MemoryManager* mm);
  /// One of the other states, or a named one given by URI and local name.
  explicit TemplateMode(State state, const XMLCh* uri = nullptr, const XMLCh* name = nullptr);
  /// The state and names of `other`, without its location.
  explicit TemplateMode(const TemplateMode* other);

  /// Resolves a named mode's prefix; an unbound one raises XPST0081 at the mode.
  void staticResolution(StaticContext* context);
  /// Whether this template mode accepts `requested` (null: no mode asked
  /// for, the default mode). #all accepts every request, none included; a
  /// requested #current is accepted by every mode, for typing, which cannot
  /// know the mode it will stand for: selection asks with the mode it
  /// resolved to.
  bool equals(const TemplateMode* requested) const;

  State getState() const { return state_; }
  const XMLCh* getQName() const { return qname_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }

private:
  State state_;
  const XMLCh* qname_;
  const XMLCh* uri_;
  const XMLCh* name_;
};
