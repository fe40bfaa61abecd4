// The driver's command line.
#include "DriverOptions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Short and long spellings are mixed on one command line, and the catalog is the one argument that
// belongs to no option. It stands last here but first in the update below, so its place must not
// matter. --summary takes no value: if it did, it would swallow --store, and dom would be left
// over as a second catalog.
TEST(DriverOptions, ReadsEveryOptionInShortAndLongForm) {
  DriverOptions options;
  std::string problem;
  ASSERT_TRUE(parseDriverOptions({"-f",
                                  "K-*",
                                  "--filter",
                                  "Axes",
                                  "-j",
                                  "3",
                                  "--time-limit",
                                  "2.5",
                                  "-W",
                                  "9",
                                  "-m",
                                  "64",
                                  "-k",
                                  "known.xml",
                                  "--write-known-errors",
                                  "new.xml",
                                  "-x",
                                  "report.xml",
                                  "-c",
                                  "console.txt",
                                  "--summary",
                                  "--store",
                                  "dom",
                                  "cat.xml"},
                                 options, problem))
      << problem;
  EXPECT_EQ(options.catalog, "cat.xml");
  // -f and --filter add to one list, in command-line order, rather than the later replacing the
  // earlier.
  EXPECT_EQ(options.filters, (std::vector<std::string>{"K-*", "Axes"}));
  EXPECT_EQ(options.jobs, 3u);
  EXPECT_EQ(options.timeLimit, 2.5);
  EXPECT_EQ(options.wallLimit, 9);
  EXPECT_EQ(options.memoryLimitMiB, 64u);
  EXPECT_EQ(options.knownErrors, "known.xml");
  EXPECT_EQ(options.writeKnownErrors, "new.xml");
  EXPECT_EQ(options.xmlReport, "report.xml");
  EXPECT_EQ(options.consoleReport, "console.txt");
  EXPECT_TRUE(options.summary);
  EXPECT_EQ(options.store, "dom");
  EXPECT_FALSE(options.refreshAccounts);
  // A fresh object shows the default, which proves that "dom" above came from the command line.
  EXPECT_EQ(DriverOptions().store, "compact");

  // An update reads and writes one file.
  DriverOptions update;
  ASSERT_TRUE(parseDriverOptions({"cat.xml", "--update", "known.xml"}, update, problem)) << problem;
  // The single value of --update fills both paths and also turns refreshAccounts on, which stayed
  // off in the first command line.
  EXPECT_EQ(update.knownErrors, "known.xml");
  EXPECT_EQ(update.writeKnownErrors, "known.xml");
  EXPECT_TRUE(update.refreshAccounts);
}

TEST(DriverOptions, RefusesCommandLinesThatCannotRun) {
  struct Row {
    std::vector<std::string> arguments;
    const char* problem;
  };
  // A message names the option together with its value. The -1 after -t is taken as that option's
  // value, not as another option, and --fast is refused before the stray 1 can count as a second
  // catalog.
  const Row rows[] = {
      {{}, "no catalog given"},
      {{"a.xml", "b.xml"}, "more than one catalog: a.xml and b.xml"},
      {{"a.xml", "-j"}, "missing value after -j"},
      {{"a.xml", "-j", "many"}, "not a number of zero or more: -j many"},
      {{"a.xml", "-t", "-1"}, "not a number of zero or more: -t -1"},
      {{"a.xml", "--fast", "1"}, "unknown option --fast"},
      {{"a.xml", "--store", "tree"}, "unknown store tree (compact or dom)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.problem);
    // Fresh options for each row, so that a catalog stored by one row cannot turn the next into
    // "more than one catalog".
    DriverOptions options;
    std::string problem;
    EXPECT_FALSE(parseDriverOptions(row.arguments, options, problem));
    EXPECT_EQ(problem, row.problem);
  }
  DriverOptions options;
  std::string problem;
  // Help succeeds without a catalog, although an empty command line fails, so a caller must look
  // at help before using the catalog.
  EXPECT_TRUE(parseDriverOptions({"--help"}, options, problem));
  EXPECT_TRUE(options.help);
}

}  // namespace
