// Document projection on the XMark queries: for each query, the peak memory
// and the time of loading the auction document as the context item and
// running the query, once built whole and once through the query's
// projection tree. Each run is a child process of its own, so each peak is
// measured from a fresh process.
// Usage: vantor_projection_bench FILE [QUERY_DIR] [ROUNDS] [SECONDS], FILE an
// unpacked XMark document, SECONDS the time a run may take (600 by default):
//   gunzip -c ../shared/bench/xmark/auction-1.xml.gz > /tmp/auction-1.xml
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include "CountingHandler.hpp"
#include "ProcessStatus.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

XERCES_CPP_NAMESPACE_USE

namespace {

struct Measure {
  enum Outcome { FAILED, RAN, NO_PROJECTION, TIMED_OUT };
  Outcome outcome = FAILED;
  long baseKB = 0;  // resident before the document is loaded
  long peakKB = 0;  // the process's peak
  double seconds = 0;
  std::int64_t events = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Compiles, loads and runs in this process; the child's whole life.
Measure measureHere(const std::string& queryFile, const std::string& document, bool projected) {
  Measure m;
  Vantor library;
  try {
    DynamicContext* context = Vantor::createContext();
    context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    AutoDelete<XQQuery> query(Vantor::parse(XStr(readFile(queryFile).c_str()).str(), context,
                                            XStr(queryFile.c_str()).str()));
    const QueryPathNode* tree = projected ? query->getContextItemProjection() : nullptr;
    if (projected && tree == nullptr) {
      m.outcome = Measure::NO_PROJECTION;
      return m;
    }
    m.baseKB = statusKB("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    AutoDelete<DynamicContext> dynamic(query->createDynamicContext());
    LocalFileInputSource source(XStr(document.c_str()).str());
    dynamic->setContextItem(dynamic->parseDocument(source, nullptr, tree));
    dynamic->setContextPosition(1);
    dynamic->setContextSize(1);
    CountingHandler handler;
    query->execute(&handler, dynamic.get());
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKB = statusKB("VmHWM");
    m.events = handler.events;
    m.outcome = Measure::RAN;
  } catch (const XQException& e) {
    std::fprintf(stderr, "%s: %s\n", queryFile.c_str(), UTF8Str(e.getReason()).str());
  }
  return m;
}

/// In a child process, killed after `limit` seconds.
Measure measure(const std::string& queryFile, const std::string& document, bool projected, int limit) {
  int channel[2];
  if (pipe(channel) != 0) return Measure();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const Measure m = measureHere(queryFile, document, projected);
    const ssize_t written = write(channel[1], &m, sizeof m);
    _exit(written == static_cast<ssize_t>(sizeof m) ? 0 : 1);
  }
  close(channel[1]);
  Measure m;
  bool killed = false;
  if (child > 0) {
    // The record is far smaller than a pipe's buffer, so the child never waits on the read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    while (waitpid(child, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        killed = true;
        break;
      }
      usleep(20000);
    }
  }
  if (child < 0 || killed || read(channel[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Measure();
  if (killed) m.outcome = Measure::TIMED_OUT;
  close(channel[0]);
  return m;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [QUERY_DIR] [ROUNDS] [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string document = argv[1];
  std::string queries = argc > 2 ? argv[2] : std::string(VANTOR_SOURCE_DIR) + "/../shared/bench/xmark";
  // A worktree sits one level further down than the checkout.
  if (argc <= 2 && !std::ifstream(queries + "/q1.xq")) queries = std::string(VANTOR_SOURCE_DIR) + "/../../shared/bench/xmark";
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const int limit = argc > 4 ? std::max(1, std::atoi(argv[4])) : 600;
  // "load" is the peak above what the process held before the document: what the document and the query need.
  std::printf("| query | whole: peak MB | whole: load MB | whole: s | projected: peak MB | projected: load MB |"
              " projected: s | load ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int number = 1; number <= 20; ++number) {
    const std::string file = queries + "/q" + std::to_string(number) + ".xq";
    std::vector<double> wholeTimes, projectedTimes;
    Measure whole, projected;
    // Alternating the order of the two each round evens out the disk cache.
    for (int round = 0; round < rounds; ++round) {
      for (int side = 0; side < 2; ++side) {
        const bool project = (side == 0) == (round % 2 == 1);
        const Measure m = measure(file, document, project, limit);
        (project ? projected : whole) = m;
        if (m.outcome == Measure::RAN) (project ? projectedTimes : wholeTimes).push_back(m.seconds);
      }
    }
    if (whole.outcome != Measure::RAN) {
      std::printf("| q%d | %s | | | | | | |\n", number,
                  whole.outcome == Measure::TIMED_OUT ? "over the time limit" : "does not run");
      continue;
    }
    const double wholeMB = whole.peakKB / 1024.0;
    const double wholeLoadMB = (whole.peakKB - whole.baseKB) / 1024.0;
    if (projected.outcome != Measure::RAN) {
      const char* why = projected.outcome == Measure::NO_PROJECTION ? "projection off"
                        : projected.outcome == Measure::TIMED_OUT   ? "over the time limit"
                                                                    : "fails";
      std::printf("| q%d | %.0f | %.0f | %.2f | %s | | | |\n", number, wholeMB, wholeLoadMB, medianOf(wholeTimes),
                  why);
      continue;
    }
    const double projectedMB = projected.peakKB / 1024.0;
    const double projectedLoadMB = (projected.peakKB - projected.baseKB) / 1024.0;
    const char* agree = whole.events == projected.events ? "" : " (results differ)";
    std::printf("| q%d | %.0f | %.0f | %.2f | %.0f | %.0f | %.2f | %.2f%s |\n", number, wholeMB, wholeLoadMB,
                medianOf(wholeTimes), projectedMB, projectedLoadMB, medianOf(projectedTimes),
                projectedLoadMB / wholeLoadMB, agree);
  }
  return 0;
}
