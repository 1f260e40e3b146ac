// The headless script and its gestures: each input is a script run on a
// fresh game that has just opened a table (the robots playing on as time
// advances), ending on the same checks as any run: a known exit code, a
// message with every failure, and a store file and a hand history that are
// whole. Each input keeps to a budget (game time, lines, relaunches) so a run
// stays short; lines past it are left out.
// Dictionary: fuzz/script.dict
#include <charconv>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "fuzz/common.h"
#include "headless/runner.h"
#include "platform/prefs.h"

namespace {

constexpr double kMaxGameSeconds = 20;
constexpr int kMaxLines = 64;
constexpr int kMaxRelaunches = 2;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The script as run: the input's lines within the budget.
std::string WithinBudget(std::string_view text) {
  std::string out;
  double seconds = 0;
  int lines = 0, relaunches = 0;
  while (!text.empty() && lines < kMaxLines) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const std::string_view t = Trim(line);
    if (t.rfind("advance", 0) == 0) {
      const std::string_view arg = Trim(t.substr(7));
      double s = 0;
      auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), s);
      if (ec == std::errc() && std::isfinite(s)) {
        if (s > kMaxGameSeconds - seconds) continue;
        seconds += std::max(s, 0.0);
      }
    }
    if (t.rfind("relaunch", 0) == 0 && ++relaunches > kMaxRelaunches) continue;
    out.append(line);
    out += '\n';
    ++lines;
  }
  return out;
}

void CheckFilesWhole(const std::string& dir, const std::string& history) {
  std::string text;
  if (fuzz::ReadBack(dir + "/data/prefs.json", text)) {
    std::map<std::string, eng::PreferenceStore::Value> values;
    std::vector<std::string> skipped;
    std::string why;
    FUZZ_CHECK(eng::PreferenceStore::parse(text, values, skipped, why) && skipped.empty(),
               "the store file the game wrote is whole");
  }
  if (fuzz::ReadBack(history, text)) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      FUZZ_CHECK(nlohmann::json::accept(line), "every hand history line is whole JSON");
    FUZZ_CHECK(text.empty() || text.back() == '\n', "the hand history ends with a line break");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script = WithinBudget(fuzz::Text(data, size));
  const std::string dir = fuzz::ScratchDir() + "/script";
  fuzz::Clear(dir);
  eng::HarnessOptions o;
  o.seed = 1;
  o.data_dir = dir;
  o.history = dir + "/history.jsonl";
  std::ostringstream out;
  {
    eng::Harness h(o);
    h.set_output(&out);
    const eng::RunResult r = h.run_script(script);
    FUZZ_CHECK(r.code == 0 || r.code == 1 || r.code == 2, "a script ends with 0, 1 or 2");
    FUZZ_CHECK(r.ok() == r.message.empty(), "a failed script says why, a passing one says nothing");
  }
  CheckFilesWhole(dir, o.history);
  fuzz::DropLog();
  return 0;
}
