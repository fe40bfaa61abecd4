// Reading the driver's options.
#include "DriverOptions.hpp"

#include <cstdlib>
#include <ostream>

namespace {

// Arguments are read from left to right into an options object that already holds the defaults,
// and reading stops at the first problem, so options may be partly filled when false is returned.
// Numeric values pass through one strict reader, which requires the conversion to reach the end of
// the text: "1.5" is accepted, while "60s", "-1" and an empty text are refused. The usage text is
// separate from the parser and has to be kept in step with it by hand.
bool readNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0' && value >= 0;
}

}  // namespace

bool parseDriverOptions(const std::vector<std::string>& arguments, DriverOptions& options, std::string& problem) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      // Returns before the check for a catalog, so help works without one. Arguments after it are
      // not looked at, but a problem in an earlier argument is still reported first.
      options.help = true;
      return true;
    }
    if (argument == "-s" || argument == "--summary") {
      options.summary = true;
      continue;
    }
    // Anything without a leading dash is the catalog, wherever it stands among the options. A
    // second one is refused rather than replacing the first.
    if (argument.empty() || argument[0] != '-') {
      if (!options.catalog.empty()) {
        problem = "more than one catalog: " + options.catalog + " and " + argument;
        return false;
      }
      options.catalog = argument;
      continue;
    }
    // Every option that gets this far takes a value. The check comes before the name is examined,
    // so an unknown option at the very end is reported as missing its value.
    if (i + 1 == arguments.size()) {
      problem = "missing value after " + argument;
      return false;
    }
    // Advancing the index keeps the loop from reading the value as an argument of its own. The
    // value may start with a dash: "-f -s" filters on "-s" and does not turn on the summary.
    const std::string& value = arguments[++i];
    double number = 0;
    if (argument == "-f" || argument == "--filter") {
      options.filters.push_back(value);
    } else if (argument == "-k" || argument == "--known-errors") {
      options.knownErrors = value;
    } else if (argument == "-w" || argument == "--write-known-errors") {
      options.writeKnownErrors = value;
    } else if (argument == "-u" || argument == "--update") {
      // Equivalent to giving -k and -w the same file, plus the refresh. Later options win, so "-u
      // a -w b" reads a and writes b.
      options.knownErrors = value;
      options.writeKnownErrors = value;
      options.refreshAccounts = true;
    } else if (argument == "-x" || argument == "--xml-report") {
      options.xmlReport = value;
    } else if (argument == "-c" || argument == "--console-report") {
      options.consoleReport = value;
    } else if (argument == "--store") {
      if (value != "compact" && value != "dom") {
        problem = "unknown store " + value + " (compact or dom)";
        return false;
      }
      options.store = value;
    } else if (argument == "-j" || argument == "--jobs" || argument == "-t" || argument == "--time-limit" ||
               argument == "-W" || argument == "--wall-limit" || argument == "-m" || argument == "--memory-limit") {
      // The four numeric options share this check, so the chain below only has to choose the
      // field.
      if (!readNumber(value, number)) {
        problem = "not a number of zero or more: " + argument + " " + value;
        return false;
      }
      if (argument == "-t" || argument == "--time-limit")
        options.timeLimit = number;
      else if (argument == "-W" || argument == "--wall-limit")
        options.wallLimit = number;
      else if (argument == "-m" || argument == "--memory-limit")
        options.memoryLimitMiB = static_cast<unsigned long>(number);
      else
        options.jobs = static_cast<unsigned int>(number);
    } else {
      problem = "unknown option " + argument;
      return false;
    }
  }
  // Can be tested only after the loop, since the catalog may be the last argument.
  if (options.catalog.empty()) {
    problem = "no catalog given";
    return false;
  }
  return true;
}

// The defaults of 60 seconds and 2048 MiB are plain text here and repeat the initialisers in
// DriverOptions, so change both together. The caller chooses the stream.
void printDriverUsage(std::ostream& out) {
  out << "Usage: vantor-xqts [options] CATALOG\n"
         "Runs the W3C XQuery Test Suite whose catalog (XQTSCatalog.xml) is CATALOG through Vantor.\n"
         "  -f, --filter PATTERN            only cases whose name, or the name of a group they are in,\n"
         "                                  is PATTERN (a final * matches any end); repeatable\n"
         "  -j, --jobs N                    N worker processes (default: one per processor);\n"
         "                                  0 runs in this process, without limits\n"
         "  -t, --time-limit SECONDS        processor time per case, after which it fails\n"
         "                                  (default 60; 0: none), so a loaded machine fails none\n"
         "  -W, --wall-limit SECONDS        wall-clock time per case, after which it fails\n"
         "                                  (default: four times the time limit)\n"
         "  -m, --memory-limit MIB          resident memory per worker, past which its case\n"
         "                                  fails (default 2048; 0: none)\n"
         "  -k, --known-errors FILE         the known errors: only other failures fail the run\n"
         "  -w, --write-known-errors FILE   write the known errors as this run leaves them\n"
         "  -u, --update FILE               read and rewrite the known errors FILE: an entry\n"
         "                                  that still fails keeps a comment starting with\n"
         "                                  design:, not-built: or fault: and gets this run's\n"
         "                                  account otherwise\n"
         "  -x, --xml-report FILE           write the XML result report\n"
         "  -c, --console-report FILE       write progress marks and the account of each failure\n"
         "                                  to FILE instead of the terminal\n"
         "      --store compact|dom         the node store the cases run on (default compact)\n"
         "  -s, --summary                   print pass rates by group, skips by reason and\n"
         "                                  the known errors by reason word\n"
         "Exit status: 0 when no case failed (unexpectedly, with -k), 1 when one did, 2 for\n"
         "a command line, catalog or known-errors file that cannot be used.\n";
}
