// compile-delayed-module MODULE.xq OUTPUT: prints the tables of a library
// module of function declarations into OUTPUT, which appears only when the
// whole module compiled.
#include <vantor/exceptions/XQException.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/utils/XStr.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE.xq OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string output = argv[2];
  const std::string partial = output + ".partial";
  // The compiler prints on standard output as it reads; what it printed
  // before an error is thrown away with the partial file.
  if (std::freopen(partial.c_str(), "w", stdout) == nullptr) {
    std::perror(partial.c_str());
    return 1;
  }
  bool compiled = false;
  {
    Vantor vantor;
    try {
      Vantor::compileDelayedModule(XStr(argv[1]).str());
      compiled = true;
    } catch (const XQException& e) {
      e.printDebug(u"Error compiling a built-in module");
    }
  }
  if (std::fclose(stdout) != 0) compiled = false;
  if (!compiled || std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
