// Pieces of the runner kept apart from runner.cpp: the game's start-up, the
// relaunch and the script lines that steer the service fakes (headless/boot.cpp).
#pragma once
#include <vector>

#include "headless/runner.h"

namespace eng {

// Ends the game (game::ShutdownGame) and its engine; the fakes stay installed.
void ShutdownHeadless();
// Appends the fake-steering lines to the handler table.
void AddFakeLines(std::vector<LineHandler>& table);
// Appends the relaunch line.
void AddRelaunchLine(std::vector<LineHandler>& table);

}  // namespace eng
