// The host application's implementation of a function declared external in a query.
#pragma once

#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

class DynamicContext;
class PendingUpdateList;
class XPath2MemoryManager;

/// One implementation per expanded name and exact number of arguments. The
/// URI, the name and the key "local name:URI" are pooled in the memory
/// manager given to the constructor, which must outlive the object. Tables
/// never own it; a static context deletes the ones its resolver supplied.
class ExternalFunction : public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// How an implementation reads its arguments; valid only during the call.
  class Arguments {
  public:
    virtual ~Arguments();
    /// The lazy value of argument `index` (from 0), evaluated again on every
    /// request; the empty sequence for an index at or past the arity.
    virtual Result getArgument(std::size_t index, DynamicContext* context) const = 0;
  };

  ExternalFunction(const XMLCh* uri, const XMLCh* name, unsigned int numberOfArgs, XPath2MemoryManager* mm);
  virtual ~ExternalFunction();
  ExternalFunction(const ExternalFunction&) = delete;
  ExternalFunction& operator=(const ExternalFunction&) = delete;

  /// The function's value; the empty sequence unless overridden. Errors pass to the caller unchanged.
  virtual Result execute(const Arguments* args, DynamicContext* context) const;
  /// The updates of a function declared updating; an empty list unless overridden.
  virtual PendingUpdateList executeUpdate(const Arguments* args, DynamicContext* context) const;

  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  /// "local name:URI".
  const XMLCh* getURINameHash() const { return key_; }
  unsigned int getNumberOfArguments() const { return numberOfArgs_; }

private:
  const XMLCh* uri_;
  const XMLCh* name_;
  const XMLCh* key_;
  unsigned int numberOfArgs_;
};
