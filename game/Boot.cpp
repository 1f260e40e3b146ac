// The game's one start-up and end; see Scenes.h.
#include <fmt/format.h>

#include "game/Scenes.h"
#include "lobby/AutoStake.h"
#include "lobby/QuestManager.h"
#include "lobby/TimerController.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "services/AdmobManagar.h"
#include "table/AppHooks.h"
#include "table/GS.h"
#include "table/HandHistory.h"

namespace game {
namespace {

constexpr const char* kFirstScene = "Splash";

// With no splash in this program: the table opens once GS has started (its
// Start runs first, in the same frame), so the profile's balance picks the stake.
class FirstTable : public eng::Behaviour {
 public:
  void Start() override { OpenClassicTable(); }
};

}  // namespace

std::string BootGame(const BootOptions& options) {
  if (const std::string& in_use = eng::Paths::data_folder_in_use(); !in_use.empty()) return in_use;
  if (!options.history.empty()) {
    std::string why;
    if (!HandHistory::Open(options.history, &why))
      return fmt::format("cannot write the hand history to {}: {}", options.history, why);
  }
  eng::PreferenceStore::open(eng::Paths::join(eng::Paths::persistent_data(), "prefs.json"));
  AppHooks::OnSceneMissing = options.on_scene_missing;
  RegisterScenes();

  // The objects kept for the whole run. The managers still to come (game
  // services, analytics) join them here; until then their Inst stays null
  // and callers skip them.
  GS* gs = GS::CreateGameState(nullptr);
  CreateTimerController();
  CreateQuestManager();
  CreateAdmobManagar();

  if (!options.open_first_scene) return {};
  auto& engine = eng::Engine::get();
  if (engine.has_scene(kFirstScene)) {
    engine.load_scene(kFirstScene);
  } else {
    eng::log::info(fmt::format("boot: no \"{}\" scene in this program; opening a Classic table", kFirstScene));
    gs->node()->add<FirstTable>();
  }
  return {};
}

void ShutdownGame() {
  AppHooks::OnSceneMissing = nullptr;
  HandHistory::Close();
  // A closed game hears no more from the platform.
  eng::Services::drop_posted();
}

void OpenClassicTable() {
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo) return;
  gs->_tableInfo->gameVarient = Varient::Classic;
  gs->_tableInfo->TotalRound = 5;
  gs->LoadGameWithTableInfo(fetchAutoassignChipToPlay(gs->myProfile.myInfo->chip, gs->_BetValues));
}

}  // namespace game
