// Typing and building for the extension functions that make new nodes.
#include "NewNodes.hpp"

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/QueryPathTreeFilter.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/memory/AutoDelete.hpp>

// Gives the node-making functions one static description and one way of turning events into a
// result: typeAsNewNode serves the typing pass, buildNodes the evaluation.
void typeAsNewNode(XQFunction* call, StaticAnalysis& analysis, StaticContext* context) {
  analysis.clearExceptType();
  analysis.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                         StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                         StaticAnalysis::PROP_ONE_NODE);
  analysis.creative(true);
  call->calculateSRCForArguments(context, false);
}

Sequence buildNodes(const QueryPathNode* projection, DynamicContext* context,
                    const std::function<void(EventHandler* handler)>& write) {
  const AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
  if (projection != nullptr && context->getProjection()) {
    // The filter only forwards to the builder and lives in this block, so the handler passed to
    // write must not be kept.
    QueryPathTreeFilter filter(projection, builder.get());
    write(&filter);
  } else {
    write(builder.get());
  }
  // Sent straight to the builder, as the filter is gone by now, and before getSequence, so that
  // the stream is complete.
  builder->endEvent();
  return builder->getSequence();
}
