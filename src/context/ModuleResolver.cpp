// The extension point that tells where the library module of a namespace is.
#include <vantor/context/ModuleResolver.hpp>

ModuleResolver::~ModuleResolver() = default;
