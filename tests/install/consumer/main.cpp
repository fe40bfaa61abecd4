// An application of the installed library through the umbrella header: a
// query compiled, run by push into the serialiser and by pull item by item.
#include <vantor/vantor.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <cstdio>
#include <string>

int main() {
  const Vantor library;
  // The query owns its context, and the query is owned here.
  AutoDelete<XQQuery> query(Vantor::parse(u"for $i in (1, 2, 3) return <n sq=\"{$i * $i}\">{$i}</n>"));

  XERCES_CPP_NAMESPACE::MemBufFormatTarget target;
  {
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    EventSerializer serializer("UTF-8", "1.0", &target, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
    serializer.setXMLDeclaration(false);
    NSFixupFilter fixup(&serializer, context->getMemoryManager());
    ContentSequenceFilter content(&fixup);
    query->execute(&content, context.get());
    fixup.endEvent();
  }
  const std::string pushed(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());

  std::string pulled;
  {
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    Result result = query->execute(context.get());
    for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get())) {
      const Node::Ptr node(static_cast<const Node*>(item.get()));
      pulled += UTF8Str(node->dmStringValue(context.get())).str();
    }
  }
  std::printf("%s %s\n", pushed.c_str(), pulled.c_str());
  return pushed == "<n sq=\"1\">1</n><n sq=\"4\">2</n><n sq=\"9\">3</n>" && pulled == "123" ? 0 : 1;
}
