// vantor:serialize-json: the argument's events run through a JSONSerializer.
#include <vantor/functions/json/FunctionSerializeJSON.hpp>

#include "JSONSerializer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

// Turns the XML form of JSON back into text by feeding the argument's events to a serializer, then
// wraps the collected text in a string item.
const XMLCh FunctionSerializeJSON::name[] = u"serialize-json";
const char FunctionSerializeJSON::signature[] = "($json-xml as element()?) as xs:string?";

FunctionSerializeJSON::FunctionSerializeJSON(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionSerializeJSON::~FunctionSerializeJSON() = default;

Sequence FunctionSerializeJSON::createSequence(DynamicContext* context, int) const {
  JSONSerializer serializer(this);
  // Namespaces and types need not be preserved: the serializer ignores namespace events and type
  // names.
  EventGenerator::run(getArguments()[0], &serializer, context, /*preserveNS=*/false, /*preserveType=*/false);
  // No text was written, as happens for an absent argument or for a root typed number or boolean
  // without content.
  if (serializer.isEmpty()) return Sequence(context->getMemoryManager());
  const Item::Ptr text(context->getItemFactory()->createString(serializer.getText(), context));
  return Sequence(text, context->getMemoryManager());
}
