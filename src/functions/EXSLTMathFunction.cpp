// The base of the EXSLT math functions.
#include <vantor/functions/EXSLTMathFunction.hpp>

// Puts the math functions derived from it into the EXSLT namespace: the constructor hands its
// arguments to NumericFunction, then sets this URI.
const XMLCh EXSLTMathFunction::XMLChFunctionURI[] = u"http://exslt.org/math";

EXSLTMathFunction::EXSLTMathFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                                     XPath2MemoryManager* mm)
  : NumericFunction(name, signature, args, mm) {
  setFunctionURI(XMLChFunctionURI);
}

EXSLTMathFunction::~EXSLTMathFunction() = default;
