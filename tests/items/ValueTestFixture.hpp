// The fixture of the value tests: a context with the real item factory, and
// short ways to make values and read their canonical texts.
#pragma once

#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATFloatOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <string>

namespace vt {

/// Standard precision (18, 7 and 16 digits) while it lives, extended precision again after.
struct StandardPrecision {
  StandardPrecision() { VantorPlatformUtils::enableExtendedPrecision(false); }
  ~StandardPrecision() { VantorPlatformUtils::enableExtendedPrecision(true); }
};

class ValueTest : public ::testing::Test {
protected:
  static constexpr const XMLCh* xs = XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

  ItemFactory* factory() const { return context.getItemFactory(); }

  ATDecimalOrDerived::Ptr decimal(const char* text) { return factory()->createDecimal(XStr(text).str(), &context); }
  ATDecimalOrDerived::Ptr integer(const char* text) { return factory()->createInteger(XStr(text).str(), &context); }
  Numeric::Ptr dbl(const char* text) { return factory()->createDouble(XStr(text).str(), &context); }
  Numeric::Ptr flt(const char* text) { return factory()->createFloat(XStr(text).str(), &context); }
  /// A string pooled in the context, as values expect of the type names they keep.
  const XMLCh* pooled(const char* text) const { return context.getMemoryManager()->getPooledString(text); }
  /// A value of the XML Schema type `typeName`, made from text by name.
  AnyAtomicType::Ptr value(const char* typeName, const char* text) {
    return factory()->createDerivedFromAtomicType(xs, pooled(typeName), XStr(text).str(), &context);
  }
  Numeric::Ptr number(const char* typeName, const char* text) {
    const AnyAtomicType::Ptr v = value(typeName, text);
    return Numeric::Ptr(static_cast<const Numeric*>(v.get()));
  }

  std::string text(const Item::Ptr& item) const { return utf8(item->asString(&context)); }
  std::string typeName(const Item::Ptr& item) const { return utf8(item->getTypeName()); }

  TestValueContext context;
};

}  // namespace vt
