// The error kinds: each stores its class name as the type.
#include <vantor/exceptions/ExceptionKinds.hpp>

// Generates the constructor and destructor of each error kind from its class name alone. The name
// is turned into a char16_t literal and handed to XQException as the type, so ASTException reports
// u"ASTException". All other arguments go to the base unchanged.
#define VANTOR_EXCEPTION_KIND(Name)                                                                                   \
  Name::Name(const XMLCh* operation, const XMLCh* reason, const LocationInfo* location, const char* file,           \
             unsigned int line)                                                                                       \
    : XQException(u## #Name, operation, reason, location, file, line) {}                                            \
  Name::~Name() = default;

// The macro supplies the final semicolon itself, so these lines have none. A new kind also needs a
// class declaring this constructor and destructor.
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
