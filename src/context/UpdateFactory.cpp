// The generic application of a pending update list: conflict checks over the
// whole list first, then the six passes of apply operations.
#include <vantor/context/UpdateFactory.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/update/PendingUpdate.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// Applies a pending update list in two phases: checks that read the whole list and the tree as it
// stands, then six passes that hand each primitive to its apply method. The checks look in turn at
// duplicate targets, at attribute names as they will end up, and at implied namespace bindings,
// keeping their findings in maps keyed by node identity. They all run before the first pass, so a
// conflict they raise leaves the tree unchanged.
XERCES_CPP_NAMESPACE_USE

namespace {

// Lets a null URI or prefix and an empty one compare equal and share a map key.
const XMLCh* orEmpty(const XMLCh* text) {
  return text == nullptr ? u"" : text;
}

// The listener is optional, and a null location means that no primitive caused the earlier state.
// Either way the caller still raises its error.
void warnAt(DynamicContext* context, const LocationInfo* earlier) {
  MessageListener* listener = context->getMessageListener();
  if (listener != nullptr && earlier != nullptr) listener->warning(u"In the context of this expression", earlier);
}

/// Nodes ordered by identity.
struct NodeIdentityLess {
  // Needed by uniqueLessThan and held as a raw pointer, so the context must outlive the maps and
  // sets ordered by this comparator.
  const DynamicContext* context;
  bool operator()(const Node::Ptr& a, const Node::Ptr& b) const { return a->uniqueLessThan(b, context); }
};

typedef std::map<Node::Ptr, const PendingUpdate*, NodeIdentityLess> TargetMap;

/// A second primitive of one family on the same target is an error at the
/// second, after a warning at the first.
void checkTarget(TargetMap& seen, const PendingUpdate& update, DynamicContext* context, const XMLCh* reason) {
  // emplace leaves an existing entry alone, so the first primitive stays in the map and is the one
  // warned about.
  const auto inserted = seen.emplace(update.getTarget(), &update);
  if (inserted.second) return;
  warnAt(context, inserted.first->second);
  VANTOR_RAISE(DynamicErrorException, u"UApplyUpdates::createSequence", reason, &update);
}

void checkTargets(const PendingUpdateList& list, DynamicContext* context) {
  const NodeIdentityLess less{context};
  // One map per family, so only primitives of the same family collide: a rename and a replace
  // value of one node pass together, while REPLACE_VALUE and REPLACE_ELEMENT_CONTENT share a map
  // and exclude each other.
  TargetMap values(less), replaces(less), renames(less);
  for (const PendingUpdate& update : list) {
    switch (update.getType()) {
      case PendingUpdate::REPLACE_VALUE:
      case PendingUpdate::REPLACE_ELEMENT_CONTENT:
        checkTarget(values, update, context,
                    u"Incompatible updates - two replace value expressions have the same target node [err:XUDY0017]");
        break;
      case PendingUpdate::REPLACE_ATTRIBUTE:
      case PendingUpdate::REPLACE_NODE:
        checkTarget(replaces, update, context,
                    u"Incompatible updates - two replace expressions have the same target node [err:XUDY0016]");
        break;
      case PendingUpdate::RENAME:
        checkTarget(renames, update, context,
                    u"Incompatible updates - two rename expressions have the same target node [err:XUDY0015]");
        break;
      // These kinds may repeat on one target, such as two deletes of the same node.
      case PendingUpdate::INSERT_INTO:
      case PendingUpdate::INSERT_ATTRIBUTES:
      case PendingUpdate::DELETE:
      case PendingUpdate::INSERT_BEFORE:
      case PendingUpdate::INSERT_AFTER:
      case PendingUpdate::INSERT_AS_FIRST:
      case PendingUpdate::INSERT_AS_LAST:
      case PendingUpdate::PUT:
        break;
    }
  }
}

// Attribute names are judged on the result: every element's attributes as
// the list leaves them (its own, less those deleted, renamed or replaced,
// plus those the list adds), so a name freed by one primitive may be taken
// by another.

struct AddedName {
  ATQNameOrDerived::Ptr name;
  /// Position in the list; the primitive that added the name.
  std::size_t index;
  // Points into the list, which must stay unchanged while the collected names are in use.
  const PendingUpdate* update;
  /// The attribute a rename gives the name to; null for new attributes.
  Node::Ptr renamed;
};

// What the list does to the attribute names of one element; findClash sets it against the
// attributes the element has now.
struct ElementNames {
  /// Attributes of the element that lose their name.
  std::set<Node::Ptr, NodeIdentityLess> removed;
  /// Attributes deleted at the end: a name a rename gives them goes with them.
  std::set<Node::Ptr, NodeIdentityLess> deleted;
  // Kept in list order, so that findClash can treat a lower position as the earlier holder of a
  // name.
  std::vector<AddedName> added;
};

typedef std::map<Node::Ptr, ElementNames, NodeIdentityLess> NameMap;

// Uses emplace because operator[] would build the two sets with a comparator whose context is
// null. The returned reference stays valid when other elements are added, since std::map does not
// move its entries.
ElementNames& namesOf(NameMap& names, const Node::Ptr& element, const DynamicContext* context) {
  const auto found = names.find(element);
  if (found != names.end()) return found->second;
  const NodeIdentityLess less{context};
  return names
      .emplace(element, ElementNames{std::set<Node::Ptr, NodeIdentityLess>(less),
                                     std::set<Node::Ptr, NodeIdentityLess>(less), {}})
      .first->second;
}

// The cast is unchecked: the caller must know that the item is a node.
Node::Ptr asNode(const Item::Ptr& item) {
  return Node::Ptr(static_cast<const Node*>(item.get()));
}

/// The element whose attribute names `update` changes, or null.
Node::Ptr attributeParent(const PendingUpdate& update, const DynamicContext* context) {
  // A null result, also for an attribute without a parent, makes the callers skip the primitive,
  // since names clash only within an element.
  if (update.getTarget()->dmNodeKind() != Node::attribute_string) return Node::Ptr();
  return update.getTarget()->dmParent(context);
}

// Records the effect of each primitive on the element concerned. Renaming attribute a to b, for
// example, puts the target in removed and b in added, so that a becomes free and b taken.
void collectNames(const PendingUpdateList& list, DynamicContext* context, NameMap& names) {
  std::size_t index = 0;
  for (const PendingUpdate& update : list) {
    Node::Ptr element;
    bool removesTarget = false;
    bool addsValue = false;
    switch (update.getType()) {
      case PendingUpdate::INSERT_ATTRIBUTES:
        element = update.getTarget();
        addsValue = true;
        break;
      case PendingUpdate::DELETE:
        element = attributeParent(update, context);
        removesTarget = true;
        break;
      case PendingUpdate::RENAME:
      case PendingUpdate::REPLACE_ATTRIBUTE:
        element = attributeParent(update, context);
        removesTarget = true;
        addsValue = true;
        break;
      case PendingUpdate::INSERT_INTO:
      case PendingUpdate::REPLACE_VALUE:
      case PendingUpdate::INSERT_BEFORE:
      case PendingUpdate::INSERT_AFTER:
      case PendingUpdate::INSERT_AS_FIRST:
      case PendingUpdate::INSERT_AS_LAST:
      case PendingUpdate::REPLACE_NODE:
      case PendingUpdate::REPLACE_ELEMENT_CONTENT:
      case PendingUpdate::PUT:
        break;
    }
    if (element.notNull()) {
      ElementNames& entry = namesOf(names, element, context);
      if (removesTarget) entry.removed.insert(update.getTarget());
      // A DELETE goes into both sets: removed frees the present name, and deleted also cancels the
      // name that a rename of the same attribute would give it.
      if (update.getType() == PendingUpdate::DELETE) entry.deleted.insert(update.getTarget());
      if (addsValue) {
        const bool isRename = update.getType() == PendingUpdate::RENAME;
        for (const Item::Ptr& item : update.getValue()) {
          // The value of a RENAME is the new name itself; the other kinds that add names carry
          // attribute nodes, whose names are read here.
          ATQNameOrDerived::Ptr name = isRename
                                           ? ATQNameOrDerived::Ptr(static_cast<const ATQNameOrDerived*>(item.get()))
                                           : asNode(item)->dmNodeName(context);
          entry.added.push_back(AddedName{name, index, &update, isRename ? update.getTarget() : Node::Ptr()});
        }
      }
    }
    // Counts every primitive, also those that touch no attribute, so that positions recorded for
    // different elements can be compared.
    ++index;
  }
}

// Prefixes play no part: p:x and q:x are the same name when both prefixes stand for one URI.
bool sameName(const ATQNameOrDerived::Ptr& a, const ATQNameOrDerived::Ptr& b) {
  return XMLString::equals(a->getName(), b->getName()) && XMLString::equals(orEmpty(a->getURI()), orEmpty(b->getURI()));
}

/// The first clash in list order: `later` is the primitive that gives an
/// element a second attribute of a name, `earlier` the other holder (null
/// for an attribute the element keeps).
struct NameClash {
  // Null as long as no clash is found. It points into the NameMap, which must therefore outlive
  // this object.
  const AddedName* later = nullptr;
  const PendingUpdate* earlier = nullptr;
};

// Compares each added name with the kept ones and with those added before it. If the element keeps
// a and the list adds b, a and b at positions 0, 1 and 2, the first b passes, a clashes with the
// kept attribute, and the second b is skipped because position 1 is already recorded.
void findClash(const Node::Ptr& element, const ElementNames& names, DynamicContext* context, NameClash& clash) {
  std::vector<ATQNameOrDerived::Ptr> kept;
  Result attributes = element->dmAttributes(context, nullptr);
  for (Item::Ptr item = attributes->next(context); item.notNull(); item = attributes->next(context)) {
    const Node::Ptr attribute = asNode(item);
    if (names.removed.count(attribute) == 0) kept.push_back(attribute->dmNodeName(context));
  }
  // A renamed attribute that is also deleted takes its new name with it.
  std::vector<const AddedName*> added;
  for (const AddedName& name : names.added)
    if (name.renamed.isNull() || names.deleted.count(name.renamed) == 0) added.push_back(&name);
  for (std::size_t i = 0; i < added.size(); ++i) {
    const AddedName& candidate = *added[i];
    // Elements are visited in identity order, not list order, so a new clash replaces the recorded
    // one only when it is strictly earlier in the list. Names added by one primitive share a
    // position, and the first of them to clash stays.
    if (clash.later != nullptr && clash.later->index <= candidate.index) continue;
    const PendingUpdate* other = nullptr;
    bool clashes = false;
    for (const ATQNameOrDerived::Ptr& name : kept) clashes = clashes || sameName(name, candidate.name);
    // The earlier holder among the added names, if any, is the one warned about.
    for (std::size_t j = 0; j < i && other == nullptr; ++j)
      if (sameName(added[j]->name, candidate.name)) other = added[j]->update;
    if (!clashes && other == nullptr) continue;
    clash.later = &candidate;
    // A kept attribute takes precedence over an added holder; no primitive made it, so there is no
    // place to warn at.
    clash.earlier = clashes ? nullptr : other;
  }
}

void checkAttributeNames(const PendingUpdateList& list, DynamicContext* context) {
  NameMap names{NodeIdentityLess{context}};
  collectNames(list, context, names);
  NameClash clash;
  // All elements are searched before anything is raised; stopping at the first clash would make
  // the reported error depend on node order.
  for (const auto& entry : names) findClash(entry.first, entry.second, context, clash);
  if (clash.later == nullptr) return;
  warnAt(context, clash.earlier);
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"Attribute {");
  reason.append(orEmpty(clash.later->name->getURI()));
  reason.append(u"}");
  reason.append(clash.later->name->getName());
  reason.append(u" already exists [err:XUDY0021]");
  VANTOR_RAISE(DynamicErrorException, u"AttrMapValue::addAttr", reason.getRawBuffer(), clash.later->update);
}

// Namespace bindings implied by new names are checked in list order against
// what each element has in scope and what earlier primitives bound.

struct Binding {
  std::u16string uri;
  /// The primitive that made the binding; null for one the element has.
  const LocationInfo* location;
};

/// Prefix (no prefix as the empty one) to binding, per element.
typedef std::map<std::u16string, Binding> Bindings;
typedef std::map<Node::Ptr, Bindings, NodeIdentityLess> BindingMap;

// Reads the element's namespaces once, when a name first concerns it. Later calls return the same
// map, including the bindings that earlier primitives added.
Bindings& bindingsOf(BindingMap& map, const Node::Ptr& element, DynamicContext* context) {
  const auto found = map.find(element);
  if (found != map.end()) return found->second;
  Bindings& bindings = map[element];
  Result namespaces = element->dmNamespaceNodes(context, nullptr);
  for (Item::Ptr item = namespaces->next(context); item.notNull(); item = namespaces->next(context)) {
    const Node::Ptr node = asNode(item);
    const ATQNameOrDerived::Ptr name = node->dmNodeName(context);
    // A namespace node without a name stands for the default namespace and is stored under the
    // empty prefix.
    const std::u16string prefix = name.isNull() ? std::u16string() : std::u16string(orEmpty(name->getName()));
    bindings[prefix] = Binding{orEmpty(node->dmStringValue(context)), nullptr};
  }
  return bindings;
}

// Accepts a name whose prefix is unbound or already bound to the same URI. With p bound to u1, a
// new p:x in u1 passes and one in u2 raises XUDY0024.
void addBinding(Bindings& bindings, const ATQNameOrDerived::Ptr& name, DynamicContext* context,
                const PendingUpdate& update) {
  const std::u16string prefix(orEmpty(name->getPrefix()));
  const XMLCh* uri = orEmpty(name->getURI());
  const auto found = bindings.find(prefix);
  if (found == bindings.end()) {
    // Recorded together with its primitive, so that a later conflict can warn at this place.
    bindings.emplace(prefix, Binding{uri, &update});
    return;
  }
  // Compares the text, not the pointers, because the stored URI is a string object.
  if (found->second.uri == uri) return;
  warnAt(context, found->second.location);
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"Implied namespace binding for the attribute (\"");
  reason.append(prefix.c_str());
  reason.append(u"\" -> \"");
  reason.append(uri);
  reason.append(u"\") conflicts with those already existing on the target element [err:XUDY0024]");
  VANTOR_RAISE(DynamicErrorException, u"AttrMapValue::addNamespace", reason.getRawBuffer(), &update);
}

bool hasPrefix(const ATQNameOrDerived::Ptr& name) {
  return name->getPrefix() != nullptr && *name->getPrefix() != 0;
}

/// The bindings of attribute names are added for prefixed names only.
void addAttributeBindings(BindingMap& map, const Node::Ptr& element, const Sequence& attributes,
                          DynamicContext* context, const PendingUpdate& update) {
  for (const Item::Ptr& item : attributes) {
    const ATQNameOrDerived::Ptr name = asNode(item)->dmNodeName(context);
    // The default namespace does not apply to attributes, so a name without a prefix has no
    // binding to check.
    if (hasPrefix(name)) addBinding(bindingsOf(map, element, context), name, context, update);
  }
}

// Both walks share one map, so a replacement is also checked against the bindings of insertions
// and renames that stand after it in the list.
void checkBindings(const PendingUpdateList& list, DynamicContext* context) {
  BindingMap map{NodeIdentityLess{context}};
  for (const PendingUpdate& update : list) {
    if (update.getType() == PendingUpdate::INSERT_ATTRIBUTES) {
      addAttributeBindings(map, update.getTarget(), update.getValue(), context, update);
      continue;
    }
    if (update.getType() != PendingUpdate::RENAME) continue;
    // Read without a check: a RENAME must carry its new name as the first item of its value.
    const ATQNameOrDerived::Ptr name(static_cast<const ATQNameOrDerived*>(update.getValue().first().get()));
    if (update.getTarget()->dmNodeKind() == Node::element_string) {
      // Element names count even without a prefix, because the default namespace applies to them;
      // the binding is then checked under the empty prefix.
      addBinding(bindingsOf(map, update.getTarget(), context), name, context, update);
      continue;
    }
    const Node::Ptr parent = attributeParent(update, context);
    // The parent is null for a target that is neither element nor attribute and for an attribute
    // without a parent, so there is no element to bind on.
    if (parent.notNull() && hasPrefix(name)) addBinding(bindingsOf(map, parent, context), name, context, update);
  }
  // Replacements come after every insertion and rename.
  for (const PendingUpdate& update : list) {
    if (update.getType() != PendingUpdate::REPLACE_ATTRIBUTE) continue;
    const Node::Ptr parent = attributeParent(update, context);
    if (parent.notNull()) addAttributeBindings(map, parent, update.getValue(), context, update);
  }
}

/// The pass (1 to 6) that applies a kind.
int passOf(PendingUpdate::Type type) {
  // There is no default label, so a compiler can warn about a kind left out; a value outside the
  // enumeration falls through to the macro at the end.
  switch (type) {
    case PendingUpdate::PUT:
      return 1;
    case PendingUpdate::INSERT_INTO:
    case PendingUpdate::INSERT_ATTRIBUTES:
    case PendingUpdate::REPLACE_VALUE:
    case PendingUpdate::RENAME:
      return 2;
    // Comes before the passes that replace or delete nodes, so the target of an insertion is still
    // in its place.
    case PendingUpdate::INSERT_BEFORE:
    case PendingUpdate::INSERT_AFTER:
    case PendingUpdate::INSERT_AS_FIRST:
    case PendingUpdate::INSERT_AS_LAST:
      return 3;
    case PendingUpdate::REPLACE_ATTRIBUTE:
    case PendingUpdate::REPLACE_NODE:
      return 4;
    // Follows the insertions and node replacements, so it meets the content of the element as they
    // left it.
    case PendingUpdate::REPLACE_ELEMENT_CONTENT:
      return 5;
    // Comes last, so that other primitives can still work on or beside a node that is also to be
    // deleted.
    case PendingUpdate::DELETE:
      return 6;
  }
  VANTOR_UNREACHABLE(u"passOf: a primitive of an unknown kind");
}

}  // namespace

// This mode holds only until applyUpdates stores the one it is given.
UpdateFactory::UpdateFactory() : valMode_(DocumentCacheEnums::VALIDATION_SKIP) {}

UpdateFactory::~UpdateFactory() = default;

void UpdateFactory::applyUpdates(const PendingUpdateList& list, DynamicContext* context,
                                 DocumentCacheEnums::ValidationMode mode) {
  // Stored because the apply methods receive only the primitive and the context. The value stays
  // after the call, so one factory object cannot serve two overlapping calls with different modes.
  valMode_ = mode;
  checkTargets(list, context);
  checkAttributeNames(list, context);
  checkBindings(list, context);
  checkUpdates(list, context, mode);
  // The order is by pass first and by list position second: a DELETE at the head of the list still
  // runs after a RENAME at its end.
  for (int pass = 1; pass <= 6; ++pass) applyPass(list, context, pass);
  completeUpdate(context);
}

// Accepts everything. It is called after the generic checks and before the first pass, the last
// point at which raising an error still leaves the tree unchanged.
void UpdateFactory::checkUpdates(const PendingUpdateList&, DynamicContext*, DocumentCacheEnums::ValidationMode) {}

// Walks the whole list and applies the primitives of one pass in list order, without grouping them
// by kind: in pass 2, a RENAME that precedes an INSERT_INTO is applied first.
void UpdateFactory::applyPass(const PendingUpdateList& list, DynamicContext* context, int pass) {
  for (const PendingUpdate& update : list) {
    if (passOf(update.getType()) != pass) continue;
    switch (update.getType()) {
      case PendingUpdate::INSERT_INTO:
        applyInsertInto(update, context);
        break;
      case PendingUpdate::INSERT_ATTRIBUTES:
        applyInsertAttributes(update, context);
        break;
      case PendingUpdate::REPLACE_VALUE:
        applyReplaceValue(update, context);
        break;
      case PendingUpdate::RENAME:
        applyRename(update, context);
        break;
      case PendingUpdate::DELETE:
        applyDelete(update, context);
        break;
      case PendingUpdate::INSERT_BEFORE:
        applyInsertBefore(update, context);
        break;
      case PendingUpdate::INSERT_AFTER:
        applyInsertAfter(update, context);
        break;
      case PendingUpdate::INSERT_AS_FIRST:
        applyInsertAsFirst(update, context);
        break;
      case PendingUpdate::INSERT_AS_LAST:
        applyInsertAsLast(update, context);
        break;
      case PendingUpdate::REPLACE_ATTRIBUTE:
        applyReplaceAttribute(update, context);
        break;
      case PendingUpdate::REPLACE_NODE:
        applyReplaceNode(update, context);
        break;
      case PendingUpdate::REPLACE_ELEMENT_CONTENT:
        applyReplaceElementContent(update, context);
        break;
      case PendingUpdate::PUT:
        applyPut(update, context);
        break;
    }
  }
}
