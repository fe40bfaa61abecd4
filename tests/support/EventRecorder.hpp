// A recording event handler: each event it receives becomes one line of text.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include "support/TestSupport.hpp"

#include <string>
#include <vector>

namespace vt {

/// Records `<p:a{U}`, `</p:a`, `@p:x{U}=v`, `xmlns:p=U` (`xmlns=` for no
/// prefix, `(null)` for an undeclaration), `text:v`, `comment:v`, `pi:t v`,
/// `atomic:v`, `doc`, `/doc` and `end`. `Base` is `EventHandler` or one of
/// its abstract subclasses.
template <class Base>
class BasicEventRecorder : public Base {
public:
  // Lines stand in order of arrival, so a test can compare the whole vector with an expected
  // sequence.
  std::vector<std::string> events;

  void startDocumentEvent(const XMLCh*, const XMLCh*) override { events.push_back("doc"); }
  void endDocumentEvent() override { events.push_back("/doc"); }
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override {
    events.push_back("<" + name(prefix, uri, localname));
  }
  // The URI is dropped by passing null, so an element opened as `<p:a{U}` closes as `</p:a`.
  void endElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname, const XMLCh*, const XMLCh*) override {
    events.push_back("</" + name(prefix, nullptr, localname));
  }
  void piEvent(const XMLCh* target, const XMLCh* value) override {
    events.push_back("pi:" + utf8(target) + " " + utf8(value));
  }
  void textEvent(const XMLCh* value) override { events.push_back("text:" + utf8(value)); }
  // The characters need not end in a zero, so exactly `length` of them are copied first: "abc"
  // with length 2 records `text:ab`.
  void textEvent(const XMLCh* chars, unsigned int length) override {
    events.push_back("text:" + utf8(std::u16string(chars, length).c_str()));
  }
  void commentEvent(const XMLCh* value) override { events.push_back("comment:" + utf8(value)); }
  // The two type arguments are ignored, so typed and untyped attributes with equal values record
  // the same line.
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value, const XMLCh*,
                      const XMLCh*) override {
    events.push_back("@" + name(prefix, uri, localname) + "=" + utf8(value));
  }
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override {
    // A null prefix means the default namespace and a null URI an undeclaration: null and "U" give
    // `xmlns=U`, "p" and null give `xmlns:p=(null)`.
    events.push_back((prefix != nullptr ? "xmlns:" + utf8(prefix) : std::string("xmlns")) + "=" +
                     (uri != nullptr ? utf8(uri) : "(null)"));
  }
  // The atomic type is not recorded, so a string "1" and an integer 1 look alike.
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh* value, const XMLCh*, const XMLCh*) override {
    events.push_back("atomic:" + utf8(value));
  }
  void endEvent() override { events.push_back("end"); }

private:
  static std::string name(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
    // Only null counts as absent here. An empty prefix still writes its colon, and an empty URI
    // below still writes its braces.
    std::string out = prefix != nullptr ? utf8(prefix) + ":" : "";
    out += utf8(localname);
    if (uri != nullptr) out += "{" + utf8(uri) + "}";
    return out;
  }
};

using EventRecorder = BasicEventRecorder<EventHandler>;

}  // namespace vt
