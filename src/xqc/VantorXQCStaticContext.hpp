// The settings an XQC application makes before compiling a query.
#pragma once

#include <vantor/xqc/xqc.h>

#include <list>
#include <string>
#include <utility>

class DynamicContext;

/// The `XQC_StaticContext` table, then its settings; the handle the
/// application holds is the table's address. Modes are kept as the numbers
/// given, whatever they are: only `populate` reads them.
class VantorXQCStaticContext : public XQC_StaticContext {
public:
  VantorXQCStaticContext();

  static VantorXQCStaticContext* of(XQC_StaticContext* context) { return static_cast<VantorXQCStaticContext*>(context); }
  static const VantorXQCStaticContext* of(const XQC_StaticContext* context) {
    return static_cast<const VantorXQCStaticContext*>(context);
  }

  XQC_ErrorHandler* errorHandler() const { return errorHandler_; }

  /// Copies every setting into the engine context `context`.
  void populate(DynamicContext* context) const;
  /// A new engine context over the XQC configuration for XQuery with
  /// full text, updates and extensions, with the settings of
  /// `staticContext` when it is not null; the caller owns it.
  static DynamicContext* createContext(const VantorXQCStaticContext* staticContext);

private:
  static XQC_Error createChildContext(XQC_StaticContext* context, XQC_StaticContext** child);
  static XQC_Error declareNs(XQC_StaticContext* context, const char* prefix, const char* uri);
  static XQC_Error getNsByPrefix(XQC_StaticContext* context, const char* prefix, const char** uri);
  static XQC_Error setDefaultElementAndTypeNs(XQC_StaticContext* context, const char* uri);
  static XQC_Error getDefaultElementAndTypeNs(XQC_StaticContext* context, const char** uri);
  static XQC_Error setDefaultFunctionNs(XQC_StaticContext* context, const char* uri);
  static XQC_Error getDefaultFunctionNs(XQC_StaticContext* context, const char** uri);
  static XQC_Error setXPathCompatibMode(XQC_StaticContext* context, XQC_XPath1Mode mode);
  static XQC_Error getXPathCompatibMode(XQC_StaticContext* context, XQC_XPath1Mode* mode);
  static XQC_Error setConstructionMode(XQC_StaticContext* context, XQC_ConstructionMode mode);
  static XQC_Error getConstructionMode(XQC_StaticContext* context, XQC_ConstructionMode* mode);
  static XQC_Error setOrderingMode(XQC_StaticContext* context, XQC_OrderingMode mode);
  static XQC_Error getOrderingMode(XQC_StaticContext* context, XQC_OrderingMode* mode);
  static XQC_Error setDefaultOrderEmptySequences(XQC_StaticContext* context, XQC_OrderEmptyMode mode);
  static XQC_Error getDefaultOrderEmptySequences(XQC_StaticContext* context, XQC_OrderEmptyMode* mode);
  static XQC_Error setBoundarySpacePolicy(XQC_StaticContext* context, XQC_BoundarySpaceMode mode);
  static XQC_Error getBoundarySpacePolicy(XQC_StaticContext* context, XQC_BoundarySpaceMode* mode);
  static XQC_Error setCopyNsMode(XQC_StaticContext* context, XQC_PreserveMode preserve, XQC_InheritMode inherit);
  static XQC_Error getCopyNsMode(XQC_StaticContext* context, XQC_PreserveMode* preserve, XQC_InheritMode* inherit);
  static XQC_Error setBaseUri(XQC_StaticContext* context, const char* uri);
  static XQC_Error getBaseUri(XQC_StaticContext* context, const char** uri);
  static XQC_Error setErrorHandler(XQC_StaticContext* context, XQC_ErrorHandler* handler);
  static XQC_Error getErrorHandler(const XQC_StaticContext* context, XQC_ErrorHandler** handler);
  static void* getInterface(const XQC_StaticContext* context, const char* name);
  static XQC_Error free(XQC_StaticContext* context);

  /// Newest first; a list, so a declaration's URI stays where it is.
  std::list<std::pair<std::string, std::string>> namespaces_;
  std::string defaultElementAndTypeNs_;
  std::string defaultFunctionNs_;
  XQC_XPath1Mode xpath1Mode_ = XQC_XPATH2_0;
  XQC_ConstructionMode constructionMode_ = XQC_PRESERVE_CONS;
  XQC_OrderingMode orderingMode_ = XQC_ORDERED;
  XQC_OrderEmptyMode orderEmptyMode_ = XQC_EMPTY_LEAST;
  XQC_BoundarySpaceMode boundarySpaceMode_ = XQC_STRIP_SPACE;
  XQC_PreserveMode preserveMode_ = XQC_PRESERVE_NS;
  XQC_InheritMode inheritMode_ = XQC_INHERIT_NS;
  std::string baseUri_;
  XQC_ErrorHandler* errorHandler_ = nullptr;
};
