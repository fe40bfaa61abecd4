// A resource read over HTTP, for a configuration that lets the network be read.
#pragma once

#include <vantor/simple-api/ResourceLimits.hpp>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class XMLURL;
XERCES_CPP_NAMESPACE_END

/// The whole body of one HTTP response, read with every wait bounded by the
/// limits' time-out and its size by their resource size, so that a server
/// that never answers, or answers without end, cannot hold a parse. Only
/// plain `http:` is spoken; redirects are followed to other `http:` URLs only,
/// so a server cannot point a read at a local file.
class NetworkSource : public XERCES_CPP_NAMESPACE::InputSource {
public:
  /// The resource `url` names, or null with `failure` saying why, as a
  /// sentence that follows "... is not read: ".
  static NetworkSource* fetch(const XERCES_CPP_NAMESPACE::XMLURL& url, const ResourceLimits& limits,
                              std::u16string& failure);

  XERCES_CPP_NAMESPACE::BinInputStream* makeStream() const override;

  const std::string& bytes() const { return bytes_; }

private:
  explicit NetworkSource(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string bytes_;
};
