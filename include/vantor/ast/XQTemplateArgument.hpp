// One xsl:with-param of a template call: a parameter name and the
// expression of its value.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <vector>

class ASTNode;
class SequenceType;
class StaticContext;
class XPath2MemoryManager;
class XQTemplateArgument;

/// The arguments of a template call, in the order written.
typedef std::vector<XQTemplateArgument*, VantorAllocator<XQTemplateArgument*>> VectorOfTemplateArguments;

/// Owned by its call, which releases the value expression through the tree
/// releaser and then the argument (`release`). The name is resolved by the
/// call's static resolution unless the reader set URI and local name.
class XQTemplateArgument : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// Pools `qname` in `mm`; URI, local name and declared type start null.
  XQTemplateArgument(const XMLCh* qname, ASTNode* value, XPath2MemoryManager* mm);
  XQTemplateArgument(const XQTemplateArgument&) = delete;
  XQTemplateArgument& operator=(const XQTemplateArgument&) = delete;

  /// Binds the written name's prefix (no prefix: no namespace; an unbound
  /// one raises XPST0081 at the argument) unless the name is resolved.
  void resolveName(StaticContext* context);
  /// Resolves the names and values of `arguments` in order; a name given
  /// twice raises XTSE0670 from `operation` at the later argument.
  static void staticResolution(VectorOfTemplateArguments* arguments, StaticContext* context, const XMLCh* operation,
                               bool resolveValues);
  /// Whether this argument has the parameter name (`uri`, `name`); null and
  /// empty URIs are equal.
  bool hasName(const XMLCh* uri, const XMLCh* name) const;
  /// The argument of `arguments` (null: none) named (`uri`, `name`), or null.
  static const XQTemplateArgument* find(const VectorOfTemplateArguments* arguments, const XMLCh* uri,
                                        const XMLCh* name);

  /// The analysis of a template call into the cleared `analysis`: the
  /// candidates' (`unionOfTemplates`), without the arguments' names, which
  /// the call binds, then `operand`'s (the select or name expression; may
  /// be null) and the argument values'.
  static void typeCall(StaticAnalysis& analysis, const UserFunctions& candidates,
                       const VectorOfTemplateArguments* arguments, const ASTNode* operand);
  /// The same from the candidates' union made by `unionOfTemplates`.
  static void typeCall(StaticAnalysis& analysis, const StaticAnalysis& candidates,
                       const VectorOfTemplateArguments* arguments, const ASTNode* operand);
  /// The candidates' part of a call's analysis, from `first` up to `last`,
  /// into the cleared `analysis`: null entries skipped, the first gives the
  /// type and properties, the others widen the type and narrow the
  /// properties; each without its parameters' names, which the call binds
  /// from an argument or a default, but with its defaults' analyses.
  static void unionOfTemplates(StaticAnalysis& analysis, const XQUserFunction* const* first,
                               const XQUserFunction* const* last);

  /// Gives the analysis and this argument back to its memory manager; the
  /// value must be released before.
  void release();

  const XMLCh* getQName() const { return qname_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  void setURIAndName(const XMLCh* uri, const XMLCh* name) {
    uri_ = uri;
    name_ = name;
  }
  ASTNode* getValue() const { return value_; }
  void setValue(ASTNode* value) { value_ = value; }
  /// The `as` type, held by the reader while it builds the value; not owned.
  SequenceType* getSequenceType() const { return seqType_; }
  void setSequenceType(SequenceType* type) { seqType_ = type; }
  StaticAnalysis& getStaticAnalysis() { return analysis_; }
  const StaticAnalysis& getStaticAnalysis() const { return analysis_; }

private:
  /// A call's analysis after its candidates' part: see `typeCall`.
  static void addCallParts(StaticAnalysis& analysis, const VectorOfTemplateArguments* arguments,
                           const ASTNode* operand);

  const XMLCh* qname_;
  const XMLCh* uri_ = nullptr;
  const XMLCh* name_ = nullptr;
  ASTNode* value_;
  SequenceType* seqType_ = nullptr;
  StaticAnalysis analysis_;
};
