// The defaults of the resource limits, for code that has no context at hand.
#include <vantor/simple-api/ResourceLimits.hpp>

#include <vantor/context/StaticContext.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

const ResourceLimits& ResourceLimits::of(const StaticContext* context) {
  static const ResourceLimits defaults;
  if (context == nullptr || context->getConfiguration() == nullptr) return defaults;
  return context->getConfiguration()->getResourceLimits();
}
