// The facade fixture of the function tests.
#include "functions/QueryTest.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>

#include "support/TestSupport.hpp"

namespace vt {

// Warnings are dropped, so a test cannot see them through this listener.
void RecordingListener::warning(const XMLCh*, const LocationInfo*) {}

// Everything is copied into strings at once, so an entry stays readable after the sequence and its
// context are gone. Items and types grow together: types[i] belongs to items[i].
void RecordingListener::trace(const XMLCh* label, const Sequence& sequence, const LocationInfo*,
                              const DynamicContext* context) {
  Trace entry;
  entry.label = utf8(label);
  for (const Item::Ptr& item : sequence) {
    entry.items.push_back(utf8(item->asString(context)));
    entry.types.push_back(utf8(item->getTypeName()));
  }
  traces.push_back(entry);
}

std::unique_ptr<XQQuery> QueryTest::compile(const char16_t* text, const Setup& setup) {
  DynamicContext* context = Vantor::createContext();
  {
    // The guard deletes the context if setup throws. It lets go before the parse, since the query
    // then owns the context and a second delete must not follow.
    AutoDelete<DynamicContext> guard(context);
    context->setMessageListener(&listener);
    if (setup) setup(context);
    guard.release();
  }
  return std::unique_ptr<XQQuery>(Vantor::parse(text, context));
}

QueryTest::Texts QueryTest::run(const XQQuery& query, const Setup& prepare) {
  // Declared before the result, the context is destroyed after it, so the result can use it to the
  // end.
  AutoDelete<DynamicContext> context(query.createDynamicContext());
  if (prepare) prepare(context.get());
  Texts texts;
  Result result = query.execute(context.get());
  for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
    texts.push_back(utf8(item->asString(context.get())));
  return texts;
}

QueryTest::Texts QueryTest::eval(const char16_t* text, const Setup& setup) {
  // The temporary query lives until the full expression ends, which covers the whole run; the
  // texts are copies.
  return run(*compile(text, setup));
}

std::string QueryTest::plan(const char16_t* text, const Setup& setup) {
  return compile(text, setup)->getQueryPlan();
}

}  // namespace vt
