// The applier of pending update lists: the store-independent checks and
// order of passes, with one apply operation per kind of primitive.
#pragma once

#include <vantor/context/DocumentCacheEnums.hpp>

#include <xercesc/util/XMemory.hpp>

class DynamicContext;
class PendingUpdate;
class PendingUpdateList;

/// Made by the configuration for one application and deleted after it
/// (allocated from a Xerces-C memory manager, so a plain `delete` frees it).
/// A store implements the apply operations; `applyUpdates` is the same for
/// every store.
class UpdateFactory : public XERCES_CPP_NAMESPACE::XMemory {
public:
  UpdateFactory();
  virtual ~UpdateFactory();
  UpdateFactory(const UpdateFactory&) = delete;
  UpdateFactory& operator=(const UpdateFactory&) = delete;

  /// Checks the whole list for conflicting primitives (XUDY0015, XUDY0016,
  /// XUDY0017, XUDY0021, XUDY0024, each a `DynamicErrorException` at the later
  /// primitive, after a warning at the earlier one to the context's message
  /// listener) before anything changes, calls `checkUpdates`, then hands the
  /// primitives to the apply operations in six passes (put; insert into,
  /// attribute insertion, replace value and rename; the other inserts;
  /// replace; replace element content; delete), list order within a pass,
  /// and calls `completeUpdate` last, also for an empty list.
  virtual void applyUpdates(const PendingUpdateList& list, DynamicContext* context,
                            DocumentCacheEnums::ValidationMode mode);
  /// Called after the generic checks and before the first change; does nothing here.
  virtual void checkUpdates(const PendingUpdateList& list, DynamicContext* context,
                            DocumentCacheEnums::ValidationMode mode);

  virtual void applyPut(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertInto(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertAttributes(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyReplaceValue(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyRename(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyDelete(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertBefore(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertAfter(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertAsFirst(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyInsertAsLast(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyReplaceNode(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyReplaceAttribute(const PendingUpdate& update, DynamicContext* context) = 0;
  virtual void applyReplaceElementContent(const PendingUpdate& update, DynamicContext* context) = 0;
  /// Called once after the last pass: deletions, revalidation, write-back.
  virtual void completeUpdate(DynamicContext* context) = 0;

  /// The mode `applyUpdates` was given, for the store's completion.
  DocumentCacheEnums::ValidationMode getValidationMode() const { return valMode_; }

protected:
  DocumentCacheEnums::ValidationMode valMode_;

private:
  void applyPass(const PendingUpdateList& list, DynamicContext* context, int pass);
};
