// The projection tree carried by the calls that load or build documents.
#pragma once

class QueryPathNode;

/// Set by the projection analysis; null after construction and whenever no
/// projection is possible. Not owned.
class QueryPathTreeHolder {
public:
  const QueryPathNode* getQueryPathTree() const { return queryPathTree_; }
  void setQueryPathTree(const QueryPathNode* tree) { queryPathTree_ = tree; }

protected:
  const QueryPathNode* queryPathTree_ = nullptr;
};
