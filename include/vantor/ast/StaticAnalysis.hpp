// What static typing learns about one expression: the parts of the context
// it reads, the variables it uses, what it creates, and its static type.
#pragma once

#include <vantor/ast/StaticType.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <string>

class XPath2MemoryManager;

/// Rebuilt from the children every time typing runs (`clear`, then `add`).
/// The used variables form a set of 13 buckets; names are interned in the
/// memory manager, and entries removed from the set are kept for reuse, so
/// repeated typing does not grow memory. Everything lives in that manager.
class StaticAnalysis {
public:
  /// Node-order properties of a node-valued result, relative to the context node.
  static constexpr unsigned int PROP_DOCUMENT_ORDER = 0x01;
  static constexpr unsigned int PROP_PEER = 0x02;
  static constexpr unsigned int PROP_SUBTREE = 0x04;
  static constexpr unsigned int PROP_GROUPED = 0x08;
  static constexpr unsigned int PROP_SAME_DOCUMENT = 0x10;
  static constexpr unsigned int PROP_ONE_NODE = 0x20;
  static constexpr unsigned int PROP_SELF = 0x40;
  /// Marks a global variable whose initializer is being typed.
  static constexpr unsigned int PROP_TYPING_IN_PROGRESS = 0x80;

  static constexpr unsigned int HASH_SIZE = 13;

  /// One used variable: interned URI (may be null) and local name.
  struct VarEntry {
    /// Stores the names and their bucket.
    void set(const XMLCh* namespaceURI, const XMLCh* localName);
    /// Stores the names with a bucket already computed (entries copied from another analysis).
    void set(const XMLCh* namespaceURI, const XMLCh* localName, uint64_t bucket);

    const XMLCh* uri;
    const XMLCh* name;
    uint64_t bucket;
    VarEntry* next;
  };

  explicit StaticAnalysis(XPath2MemoryManager* mm);
  /// An empty analysis on `mm`, then `copy(other)`.
  StaticAnalysis(const StaticAnalysis& other, XPath2MemoryManager* mm);
  StaticAnalysis(const StaticAnalysis&) = delete;
  StaticAnalysis& operator=(const StaticAnalysis&) = delete;
  ~StaticAnalysis();

  /// `clearExceptType`, then the empty static type.
  void clear();
  /// Every flag false, properties 0, the variable set emptied; the type stays.
  void clearExceptType();
  /// Gives every variable entry back to the memory manager; for the owner's release.
  void release();

  void contextItemUsed(bool value) { contextItem_ = value; }
  void contextPositionUsed(bool value) { contextPosition_ = value; }
  void contextSizeUsed(bool value) { contextSize_ = value; }
  void currentTimeUsed(bool value) { currentTime_ = value; }
  void implicitTimezoneUsed(bool value) { implicitTimezone_ = value; }
  void availableDocumentsUsed(bool value) { availableDocuments_ = value; }
  void availableCollectionsUsed(bool value) { availableCollections_ = value; }
  /// Never evaluate at compile time (side effects, non-repeatable results).
  void forceNoFolding(bool value) { forceNoFolding_ = value; }
  /// Constructs new nodes.
  void creative(bool value) { creative_ = value; }
  void updating(bool value) { updating_ = value; }
  /// May stand where an updating or a non-updating expression is required.
  void possiblyUpdating(bool value) { possiblyUpdating_ = value; }

  bool isContextItemUsed() const { return contextItem_; }
  bool isContextPositionUsed() const { return contextPosition_; }
  bool isContextSizeUsed() const { return contextSize_; }
  bool isNoFoldingForced() const { return forceNoFolding_; }
  bool isCreative() const { return creative_; }
  bool isUpdating() const { return updating_; }
  bool isPossiblyUpdating() const { return possiblyUpdating_; }

  bool areContextFlagsUsed() const { return contextItem_ || contextPosition_ || contextSize_; }
  bool areDocsOrCollectionsUsed() const { return availableDocuments_ || availableCollections_; }
  /// Whether the value depends on anything but its operands (updating does not count).
  bool isUsed() const;
  bool isUsedExceptContextFlags() const;

  /// Adds a variable (once).
  void variableUsed(const XMLCh* namespaceURI, const XMLCh* name);
  /// Removes a variable; false when it was not there.
  bool removeVariable(const XMLCh* namespaceURI, const XMLCh* name);
  bool isVariableUsed(const XMLCh* namespaceURI, const XMLCh* name) const;
  bool isVariableUsed() const;
  /// The 13 bucket heads; each chain runs from its newest entry.
  const VarEntry* const* variablesUsed() const { return variables_; }

  /// ORs in `other`'s flags (all but possibly updating) and its variables;
  /// properties and type are untouched.
  void add(const StaticAnalysis& other);
  /// `add`, then takes `other`'s properties and static type.
  void copy(const StaticAnalysis& other);
  /// `add` without the three context flags.
  void addExceptContextFlags(const StaticAnalysis& other);
  /// `add` without one variable.
  void addExceptVariable(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& other);

  unsigned int getProperties() const { return properties_; }
  void setProperties(unsigned int properties) { properties_ = properties; }

  const StaticType& getStaticType() const { return staticType_; }
  StaticType& getStaticType() { return staticType_; }

  /// One line per flag, the used variables and the static type, as UTF-8.
  std::string toString() const;

private:
  void addFlags(const StaticAnalysis& other, bool withContextFlags);
  void addVariables(const StaticAnalysis& other, const XMLCh* exceptURI, const XMLCh* exceptName);
  void insert(const XMLCh* namespaceURI, const XMLCh* name, uint64_t bucket);
  VarEntry* newEntry();

  bool contextItem_ = false;
  bool contextPosition_ = false;
  bool contextSize_ = false;
  bool currentTime_ = false;
  bool implicitTimezone_ = false;
  bool availableDocuments_ = false;
  bool availableCollections_ = false;
  bool forceNoFolding_ = false;
  bool creative_ = false;
  bool updating_ = false;
  bool possiblyUpdating_ = false;
  unsigned int properties_ = 0;
  StaticType staticType_;
  VarEntry* variables_[HASH_SIZE] = {};
  VarEntry* freeEntries_ = nullptr;
  XPath2MemoryManager* memMgr_;
};
