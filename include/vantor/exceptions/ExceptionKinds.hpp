// The sixteen kinds of query error; each adds only its type name.
#pragma once

#include <vantor/exceptions/XQException.hpp>

// Stamps out one direct subclass of XQException per name, so a handler can catch a single kind or
// the base for them all. The constructor leaves out the base's leading type string, and its
// parameter order must match the arguments that VANTOR_RAISE passes.
#define VANTOR_EXCEPTION_KIND(Name)                                                                   \
  class Name : public XQException {                                                                   \
  public:                                                                                             \
    Name(const XMLCh* operation, const XMLCh* reason, const LocationInfo* location, const char* file, \
         unsigned int line);                                                                          \
    ~Name() override;                                                                                 \
  };

// No semicolon follows, as the expansion ends with its own. Constructor and destructor are only
// declared here, so a new kind also needs both defined out of line.
VANTOR_EXCEPTION_KIND(ASTException)
VANTOR_EXCEPTION_KIND(ContextException)
VANTOR_EXCEPTION_KIND(DynamicErrorException)
VANTOR_EXCEPTION_KIND(FunctionException)
VANTOR_EXCEPTION_KIND(IllegalArgumentException)
VANTOR_EXCEPTION_KIND(InvalidLexicalSpaceException)
VANTOR_EXCEPTION_KIND(ItemException)
VANTOR_EXCEPTION_KIND(MiscException)
VANTOR_EXCEPTION_KIND(NamespaceLookupException)
VANTOR_EXCEPTION_KIND(StaticErrorException)
VANTOR_EXCEPTION_KIND(TypeErrorException)
VANTOR_EXCEPTION_KIND(TypeNotFoundException)
VANTOR_EXCEPTION_KIND(XMLParseException)
VANTOR_EXCEPTION_KIND(XPath2ErrorException)
VANTOR_EXCEPTION_KIND(XPath2TypeCastException)
VANTOR_EXCEPTION_KIND(XPath2TypeMatchException)

#undef VANTOR_EXCEPTION_KIND
