// The base of the library's own extension functions.
#include <vantor/functions/VantorFunction.hpp>

// Gives extension functions a common base that hands construction to XQFunction, then replaces the
// standard function namespace set there with the library's own.
const XMLCh VantorFunction::XMLChFunctionURI[] = u"http://vantor.invalid/Functions";
const XMLCh VantorFunction::VantorPrefix[] = u"vantor";

VantorFunction::VantorFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                               XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {
  setFunctionURI(XMLChFunctionURI);
}

VantorFunction::~VantorFunction() = default;
