// The configuration interface and its default hooks.
#include <vantor/simple-api/VantorConfiguration.hpp>

VantorConfiguration::~VantorConfiguration() = default;

void VantorConfiguration::populateStaticContext(StaticContext*) {}

void VantorConfiguration::populateDynamicContext(DynamicContext*) {}

void VantorConfiguration::testInterrupt() {}
