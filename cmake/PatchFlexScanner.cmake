# Rewrites the default failure report of a flex C++ scanner, which writes to
# standard error and ends the process, to raise through xqScannerFailure.
# Usage: cmake -DFILE=<generated scanner> -P PatchFlexScanner.cmake
file(READ "${FILE}" text)
string(REGEX REPLACE "std::cerr << msg << std::endl;[ \t\r\n]*exit\\( YY_EXIT_FAILURE \\);"
  "xqScannerFailure( msg );" patched "${text}")
string(FIND "${patched}" "exit(" leftover)
if(patched STREQUAL text OR NOT leftover EQUAL -1)
  message(FATAL_ERROR "${FILE}: the exit path of LexerError was not found alone; has flex changed?")
endif()
file(WRITE "${FILE}" "${patched}")
