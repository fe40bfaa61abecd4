// What the items an XQC object hands out depend on, shared by every object
// that can still reach them, so the application may free in any order.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <memory>
#include <vector>

/// One engine context (items made in it live in its memory manager), the
/// compiled query it was made from, if any, and the library itself. The
/// members go in reverse order: the context before the query it reads.
struct XQCEngineContext {
  std::shared_ptr<Vantor> library;
  std::shared_ptr<XQQuery> query;
  AutoDelete<DynamicContext> context;
};

typedef std::shared_ptr<XQCEngineContext> XQCEngineRef;
/// Every engine context some items were made in.
typedef std::vector<XQCEngineRef> XQCEngineRefs;

/// A new engine context of its own (no query) over the XQC configuration,
/// with the settings of `staticContext` when it is not null.
class VantorXQCStaticContext;
XQCEngineRef makeEngineContext(const std::shared_ptr<Vantor>& library, const VantorXQCStaticContext* staticContext);

/// The primitive type index of an XQC atomic item type, or -1 for any other number.
int xqcToVantorType(int type);
