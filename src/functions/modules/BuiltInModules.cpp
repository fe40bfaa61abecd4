// The two built-in modules, from the tables the module compiler printed for
// FnModule.xq and CoreModule.xq.
#include <vantor/functions/DelayedModule.hpp>

#include "functions/modules/CoreModule.inc"
#include "functions/modules/FnModule.inc"

const DelayedModule* const BuiltInModules::core = &core_module;
const DelayedModule* const BuiltInModules::fn = &fn_module;
