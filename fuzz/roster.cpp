// The robot roster: the avatar art's id list and the robots a table seats.
// Dictionary: fuzz/json.dict
#include <algorithm>
#include <set>

#include "fuzz/common.h"
#include "table/GS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One GS serves every input of the process, so BaseXmlFile is set anew before each AddRobot
  // call.
  static GS* gs = new GS();
  const std::string text = fuzz::Text(data, size);
  const std::vector<int32_t> ids = GS::RosterIds(text);
  // The set drops repeats: ids 4, 7, 4 would give 2 against 3 and fail.
  FUZZ_CHECK(std::set<int32_t>(ids.begin(), ids.end()).size() == ids.size(), "roster ids are distinct");

  gs->BaseXmlFile = text;
  PlayersData players;
  const int added = gs->AddRobot(players);
  // The sign is tested first because a negative count cast to size_t would become a huge number.
  FUZZ_CHECK(added >= 0 && static_cast<size_t>(added) == players.RoboPlayerDetails.size(),
             "AddRobot counts the robots it added");
  for (const auto& robot : players.RoboPlayerDetails) {
    FUZZ_CHECK(robot != nullptr, "every added robot is a record");
    // ids came from the same text that BaseXmlFile holds.
    FUZZ_CHECK(std::find(ids.begin(), ids.end(), robot->userId) != ids.end(),
               "a seated robot's id is one of the roster's ids");
    FUZZ_CHECK(std::find(gs->_boyName.begin(), gs->_boyName.end(), robot->username) != gs->_boyName.end(),
               "a robot is named from the name list");
  }
  fuzz::DropLog();
  return 0;
}
