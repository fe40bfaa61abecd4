// A query compiled through XQC.
#pragma once

#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/xqc/xqc.h>

#include <memory>

/// The `XQC_Expression` table, then the compiled query, shared with every
/// sequence it gave so that freeing the expression first is harmless.
class VantorXQCExpression : public XQC_Expression {
public:
  VantorXQCExpression(std::shared_ptr<Vantor> library, std::shared_ptr<XQQuery> query);

  static const VantorXQCExpression* of(const XQC_Expression* e) { return static_cast<const VantorXQCExpression*>(e); }

private:
  static XQC_Error createContext(const XQC_Expression* expression, XQC_DynamicContext** context);
  static XQC_Error execute(const XQC_Expression* expression, const XQC_DynamicContext* context,
                           XQC_Sequence** sequence);
  static void* getInterface(const XQC_Expression* expression, const char* name);
  static XQC_Error free(XQC_Expression* expression);

  std::shared_ptr<Vantor> library_;
  std::shared_ptr<XQQuery> query_;
};
