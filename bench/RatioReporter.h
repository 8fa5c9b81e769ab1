#pragma once
// Console reporter that keeps each benchmark's time per iteration (the
// median when repeated), so a program can print records-vs-protoc ratios at
// the end of its run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // protoc's time over ours; 0 when either did not run.
  double Ratio(const std::string& ours, const std::string& theirs) const {
    const auto a = times_.find(ours), b = times_.find(theirs);
    return (a == times_.end() || b == times_.end() || a->second <= 0) ? 0.0 : b->second / a->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench
