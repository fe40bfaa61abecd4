// The module compiler is linked before the module tables exist: it carries
// both built-in modules without functions. It parses with the module mode
// only, which never imports them.
#include <vantor/functions/DelayedModule.hpp>

namespace {

const DelayedModule::FuncDef noFunctions[] = {{nullptr, 0, false, 0, 0, nullptr}};
const DelayedModule coreModule = {u"CoreModule", u"core", u"http://vantor.invalid/core", noFunctions};
const DelayedModule fnModule = {u"FnModule", u"fn", u"http://www.w3.org/2005/xpath-functions", noFunctions};

}  // namespace

const DelayedModule* const BuiltInModules::core = &coreModule;
const DelayedModule* const BuiltInModules::fn = &fnModule;
