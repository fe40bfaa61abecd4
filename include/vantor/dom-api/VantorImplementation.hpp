// The DOM implementation the library registers with Xerces-C.
#pragma once

/// Registers and unregisters the library's DOM XPath implementation with
/// Xerces-C; called by platform initialisation, after Xerces-C is up.
class VantorImplementation {
public:
  /// The DOM interface is not built yet: nothing is registered so far.
  static void initialize();
  static void terminate();
};
