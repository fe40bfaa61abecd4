// fn:error.
#include <vantor/functions/diagnostics/FunctionError.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Raises a user error whose message ends with the error code in square brackets. Evaluation never
// returns normally, so the static analysis is set to keep the call from being folded away and to
// let it stand where any type or an update is expected.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionError::name[] = u"error";
const char FunctionError::signature[] =
    "($error as xs:QName?, $description as xs:string, $error-object as item()*) as empty-sequence()";
// The one-argument form requires a code; with two or three arguments the code may be empty.
const char FunctionError::codeSignature[] = "($error as xs:QName) as empty-sequence()";

FunctionError::FunctionError(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, args.size() == 1 ? codeSignature : signature, args, mm) {}

FunctionError::~FunctionError() = default;

ASTNode* FunctionError::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // Folding would raise the error during compilation, even for a call that is never reached.
  staticAnalysis_.forceNoFolding(true);
  staticAnalysis_.possiblyUpdating(true);
  calculateSRCForArguments(context, false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  return this;
}

Sequence FunctionError::createSequence(DynamicContext* context, int) const {
  XMLBuffer message(127, context->getMemoryManager());
  if (getNumArgs() == 0) {
    message.set(u"User-requested error [err:FOER0000]");
  } else {
    // The description is evaluated before the code, so an error in it surfaces first. The third
    // argument is not evaluated here.
    if (getNumArgs() > 1) message.set(getParamNumber(2, context)->next(context)->asString(context));
    const Item::Ptr code = getParamNumber(1, context)->next(context);
    if (code.isNull()) {
      message.append(u" [err:FOER0000]");
    } else {
      message.append(u" [");
      // A code without a prefix keeps its namespace as Q{uri}local.
      const ATQNameOrDerived* name = static_cast<const ATQNameOrDerived*>(code.get());
      // Description "Bad" with local name E1 in namespace urn:x and no prefix gives "Bad
      // [Q{urn:x}E1]".
      const XMLCh* uri = name->getURI();
      if ((name->getPrefix() == nullptr || *name->getPrefix() == 0) && uri != nullptr && *uri != 0) {
        message.append(u"Q{");
        message.append(uri);
        message.append(u'}');
        message.append(name->getName());
      } else {
        message.append(code->asString(context));
      }
      message.append(u']');
    }
  }
  VANTOR_RAISE(XPath2ErrorException, u"FunctionError::createSequence", message.getRawBuffer(), this);
}

// In an updating position the same error is raised; the return only satisfies the signature.
PendingUpdateList FunctionError::createUpdateList(DynamicContext* context) const {
  createSequence(context, 0);
  return PendingUpdateList();
}
