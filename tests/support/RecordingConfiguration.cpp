// Recorded update primitives: one line of text per apply call.
#include "support/RecordingConfiguration.hpp"

#include "support/TestSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/update/PendingUpdate.hpp>

namespace vt {

namespace {

// Gives `prefix:local`, just `local` when the prefix is null or empty, and an empty string for a
// node without a name.
std::string nameOf(const Node* node, const DynamicContext* context) {
  const ATQNameOrDerived::Ptr name = node->dmNodeName(context);
  if (name.isNull()) return std::string();
  const XMLCh* prefix = name->getPrefix();
  const std::string local = utf8(name->getName());
  return prefix != nullptr && *prefix != 0 ? utf8(prefix) + ":" + local : local;
}

std::string describeItem(const Item::Ptr& item, const DynamicContext* context) {
  if (!item->isNode()) return "\"" + utf8(item->asString(context)) + "\"";
  const Node* node = static_cast<const Node*>(item.get());
  const XMLCh* kind = node->dmNodeKind();
  // Kinds are matched by address against the Node constants. Those not listed here are written as
  // the kind string itself, such as `document` or `text`.
  if (kind == Node::element_string) return "<" + nameOf(node, context) + ">";
  if (kind == Node::attribute_string) return "@" + nameOf(node, context);
  if (kind == Node::processing_instruction_string) return "pi " + nameOf(node, context);
  return utf8(kind);
}

}  // namespace

RecordingUpdateFactory::~RecordingUpdateFactory() = default;

// The target comes first and the values follow in their stored order: inserting element b into
// element a gives `INSERT_INTO <a> <b>`, and an update without values ends after its target.
std::string RecordingUpdateFactory::describe(const char* kind, const PendingUpdate& update,
                                             const DynamicContext* context) {
  std::string text = std::string(kind) + " " + describeItem(Item::Ptr(update.getTarget()), context);
  for (const Item::Ptr& item : update.getValue()) text += " " + describeItem(item, context);
  return text;
}

void RecordingUpdateFactory::record(const char* kind, const PendingUpdate& update, const DynamicContext* context) {
  log_.push_back(describe(kind, update, context));
}

// Each use defines one apply method that logs its label and leaves the target node unchanged. A
// new primitive needs a line below as well as its declaration.
#define VT_RECORD(operation, kind)                                                               \
  void RecordingUpdateFactory::operation(const PendingUpdate& update, DynamicContext* context) { \
    record(kind, update, context);                                                               \
  }
VT_RECORD(applyPut, "PUT")
VT_RECORD(applyInsertInto, "INSERT_INTO")
VT_RECORD(applyInsertAttributes, "INSERT_ATTRIBUTES")
VT_RECORD(applyReplaceValue, "REPLACE_VALUE")
VT_RECORD(applyRename, "RENAME")
VT_RECORD(applyDelete, "DELETE")
VT_RECORD(applyInsertBefore, "INSERT_BEFORE")
VT_RECORD(applyInsertAfter, "INSERT_AFTER")
VT_RECORD(applyInsertAsFirst, "INSERT_AS_FIRST")
VT_RECORD(applyInsertAsLast, "INSERT_AS_LAST")
VT_RECORD(applyReplaceNode, "REPLACE_NODE")
VT_RECORD(applyReplaceAttribute, "REPLACE_ATTRIBUTE")
VT_RECORD(applyReplaceElementContent, "REPLACE_ELEMENT_CONTENT")
#undef VT_RECORD

void RecordingUpdateFactory::completeUpdate(DynamicContext*) {
  // Marks the end of one batch of primitives, so a log covering several updates can be split at
  // these lines.
  log_.push_back("complete");
  // The mode is read at completion, not at construction, so a mode set on the factory in between
  // is the one recorded.
  modes_.push_back(getValidationMode());
}

RecordingConfiguration::~RecordingConfiguration() = default;

UpdateFactory* RecordingConfiguration::createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) {
  ++factoriesMade;
  // The factory holds references to this configuration's vectors, so the configuration must
  // outlive it. Factories made in turn append to the same log, which is why their lines run on in
  // order of the calls.
  return new (mm) RecordingUpdateFactory(log, modes);
}

}  // namespace vt
