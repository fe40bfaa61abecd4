// The compact store's configuration with an update factory that records the
// primitives it is handed instead of applying them.
#pragma once

#include <vantor/context/UpdateFactory.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>

#include <string>
#include <vector>

namespace vt {

/// Each line of `log` is one call: "KIND target value..." for an apply
/// operation (a node as `<name>`, `@name`, `document`, `text`, `comment` or
/// `pi name`, an atomic value quoted), then "complete" for `completeUpdate`,
/// when the revalidation mode the factory was given is added to `modes`.
class RecordingUpdateFactory : public UpdateFactory {
public:
  RecordingUpdateFactory(std::vector<std::string>& log, std::vector<DocumentCacheEnums::ValidationMode>& modes)
    : log_(log), modes_(modes) {}
  ~RecordingUpdateFactory() override;

  void applyPut(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertInto(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAttributes(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceValue(const PendingUpdate& update, DynamicContext* context) override;
  void applyRename(const PendingUpdate& update, DynamicContext* context) override;
  void applyDelete(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertBefore(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAfter(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAsFirst(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAsLast(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceNode(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceAttribute(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceElementContent(const PendingUpdate& update, DynamicContext* context) override;
  void completeUpdate(DynamicContext* context) override;

  /// The text of one primitive as the log writes it.
  static std::string describe(const char* kind, const PendingUpdate& update, const DynamicContext* context);

private:
  void record(const char* kind, const PendingUpdate& update, const DynamicContext* context);

  std::vector<std::string>& log_;
  std::vector<DocumentCacheEnums::ValidationMode>& modes_;
};

/// Documents and constructed nodes live in the compact store; updates are
/// recorded in `log`, and `factoriesMade` counts the factories.
class RecordingConfiguration : public FastXDMConfiguration {
public:
  ~RecordingConfiguration() override;

  UpdateFactory* createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;

  std::vector<std::string> log;
  std::vector<DocumentCacheEnums::ValidationMode> modes;
  int factoriesMade = 0;
};

}  // namespace vt
