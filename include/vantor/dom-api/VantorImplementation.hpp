// The DOM implementation the library registers with Xerces-C.
#pragma once

/// Registers and unregisters the library's DOM XPath implementation with
/// Xerces-C; called by platform initialisation, after Xerces-C is up.
class VantorImplementation {
public:
  /// Registers nothing while the library holds no DOM XPath implementation.
  static void initialize();
  static void terminate();
};
