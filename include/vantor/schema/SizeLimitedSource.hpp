// An input source that refuses a resource past the configured size while it is read.
#pragma once

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

/// Reads through `inner` (not owned, outliving this), raising an error with
/// `code` once more than `limit` bytes came, or at once for a file known to
/// be larger, before anything is read whole.
class SizeLimitedSource : public XERCES_CPP_NAMESPACE::InputSource {
public:
  SizeLimitedSource(XERCES_CPP_NAMESPACE::InputSource& inner, std::uint64_t limit, const XMLCh* code);
  ~SizeLimitedSource() override;

  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

  /// Wraps `stream` (adopted) in the same limit; null stays null.
  static XERCES_CPP_NAMESPACE::BinInputStream* limit(XERCES_CPP_NAMESPACE::BinInputStream* stream,
                                                     const XMLCh* systemId, std::uint64_t limit, const XMLCh* code);

private:
  XERCES_CPP_NAMESPACE::InputSource& inner_;
  std::uint64_t limit_;
  const XMLCh* code_;
};
