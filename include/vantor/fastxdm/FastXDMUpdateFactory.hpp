// The compact store's update factory: the store is read-only, so every
// operation refuses.
#pragma once

#include <vantor/context/UpdateFactory.hpp>

/// The conflict checks of `applyUpdates` still run first; the first apply
/// operation (or `completeUpdate`, for an empty list) raises a
/// `DynamicErrorException` saying that updates need the DOM configuration.
class FastXDMUpdateFactory : public UpdateFactory {
public:
  FastXDMUpdateFactory();
  ~FastXDMUpdateFactory() override;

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
};
