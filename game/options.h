// The application's command line: which front end runs and with what.
//
//   quillane                                   the desktop window
//   quillane --headless --script FILE [--seed N] [--data-dir DIR] [--history FILE]
//   quillane --sim N [--seed S] [--variant classic|quick|private] [--rounds R]
//            [--boot-index I|auto] [--user-policy robot|random|nil] [--history FILE] [--data-dir DIR]
//            [--rules [--jobs J] [--first-table K]]
//   quillane --help
//
// --data-dir and --history also work with the window.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class RunMode { Desktop, Headless, Sim, Help };
// --boot-index auto: each table at the lobby's automatic stake for the balance.
inline constexpr int kAutoBootIndex = -1;
enum class UserPolicy { Robot, Random, Nil };

struct AppOptions {
  RunMode mode = RunMode::Desktop;
  std::string script;            // --script FILE (headless)
  std::optional<uint64_t> seed;  // --seed N; absent: a fixed default headless, the time in a window
  std::string data_dir;          // --data-dir DIR; empty: the XDG folders
  std::string history;           // --history FILE; empty: none
  int sim_tables = 0;            // --sim N
  int variant = 0;               // --variant: 0 classic, 1 quick, 2 private (as Varient)
  std::optional<int> rounds;     // --rounds R, 1..5; absent: 5, 1 or 3 by variant
  int boot_index = 0;            // --boot-index I, 0..7 (entry of the bet list), or kAutoBootIndex
  UserPolicy user_policy = UserPolicy::Robot;
  bool rules = false;   // --rules: tables with the rules alone
  int jobs = 1;         // --jobs J (rules mode): threads
  int first_table = 1;  // --first-table K (rules mode): number of the first table
};

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line was understood
  bool ok() const { return error.empty(); }
};

// Understands argv[1..]; never exits.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
ParseResult ParseCommandLine(int argc, char** argv);

// The --help text.
std::string UsageText();

// Rounds a table of the given variant gets without --rounds.
int DefaultRounds(int variant);

}  // namespace eng
