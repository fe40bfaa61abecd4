// vantor-xqts: runs the W3C XQuery Test Suite through Vantor, in parallel worker processes, against known errors.
#include "DriverOptions.hpp"
#include "SuiteDriver.hpp"

#include <algorithm>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  DriverOptions options;
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string problem;
  if (!parseDriverOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    std::cerr << "vantor-xqts: " << problem << "\n";
    printDriverUsage(std::cerr);
    return 2;
  }
  if (options.help) {
    printDriverUsage(std::cout);
    return 0;
  }
  return runSuite(options, std::cout, std::cerr);
}
