// Command-line parsing. Every option takes its value as the next argument;
// an option that does not belong to the chosen mode is refused rather than
// silently ignored, so a mistyped run never does something else.
#include "game/options.h"

#include <charconv>
#include <fmt/format.h>

namespace eng {
namespace {

// The whole text must be decimal digits. For an unsigned type from_chars accepts no sign or
// leading space, and a number past 64 bits comes back as an error. The end test refuses a tail:
// "12x" stops at the x and fails, though out already holds 12, so out counts only when the result
// is true.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Both bounds are inclusive. lo must not be negative: cast to uint64_t it would become a huge
// number and every ordinary value would fall below it. out is written only on success, so a
// refused value leaves the caller's field as it was.
bool ParseIntIn(const std::string& s, int lo, int hi, int& out) {
  uint64_t v = 0;
  if (!ParseUnsigned(s, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
  out = static_cast<int>(v);
  return true;
}

// Sets the message and returns a copy of r, which lets a caller refuse in a single return. Options
// read before the failure stay filled in.
ParseResult Fail(ParseResult& r, std::string message) {
  r.error = std::move(message);
  return r;
}

}  // namespace

// Takes the numbers that --variant stores: 0 classic, 1 quick, 2 private. Any other number counts
// as Classic.
int DefaultRounds(int variant) {
  switch (variant) {
    case 1:
      return 1;  // Quick
    case 2:
      return 3;  // Private: the popup's default
    default:
      return 5;  // Classic
  }
}

// The ranges and defaults in this text are written by hand, so a change to DefaultRounds or to a
// range in ParseCommandLine has to be repeated here.
std::string UsageText() {
  return "Quillane, a trick-taking card game.\n"
         "\n"
         "Usage:\n"
         "  quillane [--data-dir DIR] [--history FILE] [--seed N]\n"
         "      Opens the game's window.\n"
         "  quillane --headless --script FILE [--seed N] [--data-dir DIR] [--history FILE]\n"
         "      Runs the game with no window under a virtual clock and plays the script FILE.\n"
         "  quillane --sim N [--seed S] [--variant classic|quick|private] [--rounds R]\n"
         "           [--boot-index I|auto] [--user-policy robot|random|nil] [--history FILE] [--data-dir DIR]\n"
         "           [--rules [--jobs J] [--first-table K]]\n"
         "      Plays N tables with no window, as fast as the machine allows.\n"
         "  quillane --help\n"
         "  quillane --version\n"
         "      Prints the version.\n"
         "\n"
         "Options:\n"
         "  --seed N          seed of the run's random source (a seed replays a whole run)\n"
         "  --data-dir DIR    keep the game's files under DIR instead of the XDG folders\n"
         "  --history FILE    append the hand history (JSON Lines) to FILE\n"
         "  --variant V       table variant for --sim (default classic)\n"
         "  --rounds R        rounds per table for --sim, 1 to 5 (default 5 classic, 1 quick, 3 private)\n"
         "  --boot-index I    stake for --sim, 0 to 7 (2,000 up to 150,000; default 0), or auto:\n"
         "                    each table at the lobby's automatic stake for the balance\n"
         "  --user-policy P   how --sim plays the user's seat (default robot)\n"
         "  --rules           --sim plays whole tables with the rules alone: no scene, no clock;\n"
         "                    each table seeded from the seed and its number, every table from a\n"
         "                    fresh roster and a new profile's chips\n"
         "  --jobs J          --rules tables on J threads (default 1); the history is the same for every J\n"
         "  --first-table K   --rules numbering starts at table K (default 1), to continue a split run\n";
}

// Works in two stages. The loop reads each argument and stops at the first bad one; only
// afterwards are the options checked against the mode, so their order does not matter: "--rounds 3
// --sim 10" equals "--sim 10 --rounds 3". When an option with a value is repeated, the last one
// wins.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  bool headless = false, help = false, sim = false;
  bool sim_only_given = false;  // --variant, --rounds, --boot-index, --user-policy, --rules
  // Holds the latest such option for the error message: "--rounds 3 --rules" without --sim is
  // refused naming --rules.
  std::string sim_only_name;
  bool rules_only_given = false;  // --jobs, --first-table
  std::string rules_only_name;
  bool script_given = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. Whatever comes
    // next is taken, even if it looks like an option: in "--history --sim" the file name is
    // "--sim". The reference a still names the option itself.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = fmt::format("{} needs a value", a);
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line is still reported instead
      // of the help.
      help = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--script") {
      if (!value(v)) return r;
      if (v.empty()) return Fail(r, "--script needs a file name");
      o.script = v;
      script_given = true;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      // Read into a local first, because ParseUnsigned may write its output even when it fails.
      uint64_t s = 0;
      if (!ParseUnsigned(v, s)) return Fail(r, fmt::format("--seed wants a whole number, not '{}'", v));
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      if (v.empty()) return Fail(r, "--data-dir needs a folder");
      o.data_dir = v;
    } else if (a == "--history") {
      if (!value(v)) return r;
      if (v.empty()) return Fail(r, "--history needs a file name");
      o.history = v;
    } else if (a == "--sim") {
      if (!value(v)) return r;
      // Zero tables is accepted, which is why the separate sim flag, not the count, selects the
      // mode.
      if (!ParseIntIn(v, 0, 100'000'000, o.sim_tables))
        return Fail(r, fmt::format("--sim wants a number of tables, not '{}'", v));
      sim = true;
    } else if (a == "--variant") {
      if (!value(v)) return r;
      if (v == "classic")
        o.variant = 0;
      else if (v == "quick")
        o.variant = 1;
      else if (v == "private")
        o.variant = 2;
      else
        return Fail(r, fmt::format("--variant wants classic, quick or private, not '{}'", v));
      sim_only_given = true;
      sim_only_name = a;
    } else if (a == "--rounds") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseIntIn(v, 1, 5, n)) return Fail(r, fmt::format("--rounds wants 1 to 5, not '{}'", v));
      o.rounds = n;
      sim_only_given = true;
      sim_only_name = a;
    } else if (a == "--boot-index") {
      if (!value(v)) return r;
      // "auto" is matched before the number is parsed, as ParseIntIn would refuse it.
      if (v == "auto")
        o.boot_index = kAutoBootIndex;
      else if (!ParseIntIn(v, 0, 7, o.boot_index))
        return Fail(r, fmt::format("--boot-index wants 0 to 7 or auto, not '{}'", v));
      sim_only_given = true;
      sim_only_name = a;
    } else if (a == "--user-policy") {
      if (!value(v)) return r;
      if (v == "robot")
        o.user_policy = UserPolicy::Robot;
      else if (v == "random")
        o.user_policy = UserPolicy::Random;
      else if (v == "nil")
        o.user_policy = UserPolicy::Nil;
      else
        return Fail(r, fmt::format("--user-policy wants robot, random or nil, not '{}'", v));
      sim_only_given = true;
      sim_only_name = a;
    } else if (a == "--rules") {
      o.rules = true;
      sim_only_given = true;
      sim_only_name = a;
    } else if (a == "--jobs") {
      if (!value(v)) return r;
      if (!ParseIntIn(v, 1, 4096, o.jobs)) return Fail(r, fmt::format("--jobs wants 1 to 4096, not '{}'", v));
      rules_only_given = true;
      rules_only_name = a;
    } else if (a == "--first-table") {
      if (!value(v)) return r;
      if (!ParseIntIn(v, 1, 1'000'000'000, o.first_table))
        return Fail(r, fmt::format("--first-table wants a table number from 1, not '{}'", v));
      rules_only_given = true;
      rules_only_name = a;
    } else {
      r.error = fmt::format("unknown option '{}'", a);
      return r;
    }
  }
  // Comes before the help check, so "--help --jobs 4" is refused while "--help --rounds 3" still
  // shows the help. --sim needs no test here: with --rules given but no --sim, the sim-only checks
  // below refuse the line.
  if (rules_only_given && !o.rules) return Fail(r, fmt::format("{} belongs to --sim --rules", rules_only_name));

  // Help wins over the mode conflicts below, even with both --headless and --sim present.
  if (help) {
    o.mode = RunMode::Help;
    return r;
  }
  // Has to precede the branches, which test headless first and would otherwise drop --sim without
  // a word.
  if (headless && sim) return Fail(r, "--headless and --sim cannot be used together");
  if (headless) {
    if (!script_given) return Fail(r, "--headless needs --script FILE");
    if (sim_only_given) return Fail(r, fmt::format("{} belongs to --sim", sim_only_name));
    o.mode = RunMode::Headless;
  } else if (sim) {
    if (script_given) return Fail(r, "--script belongs to --headless");
    o.mode = RunMode::Sim;
  } else {
    if (script_given) return Fail(r, "--script needs --headless");
    if (sim_only_given) return Fail(r, fmt::format("{} belongs to --sim", sim_only_name));
    // The mode when neither --headless nor --sim is given, including an empty command line.
    // --seed, --data-dir and --history are accepted in every mode, so no branch checks them.
    o.mode = RunMode::Desktop;
  }
  return r;
}

ParseResult ParseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace eng
