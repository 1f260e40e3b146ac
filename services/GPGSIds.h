// Game-service resource identifiers of this game's configuration.
#pragma once

// Names the game service's leaderboard, achievements and events by fixed text, held as
// compile-time constants, so callers need no instance and a misspelt name fails to build.
struct GPGSIds {
  static constexpr const char* leaderboard_leaderboard = "quillane_leaderboard_chips";
  static constexpr const char* achievement_beginner = "quillane_achievement_beginner";
  static constexpr const char* achievement_intermediate = "quillane_achievement_intermediate";
  static constexpr const char* achievement_master = "quillane_achievement_master";
  static constexpr const char* achievement_intermediate_master = "quillane_achievement_intermediate_master";
  static constexpr const char* achievement_king = "quillane_achievement_king";
  // Event ids suit LeaderboardManager::IncrementEvent, whose step defaults to 1, not
  // UnLockAchivement; both take plain strings, so the compiler won't catch a mix-up.
  static constexpr const char* event_watch_reward_video = "quillane_event_watch_reward_video";
  static constexpr const char* event_classic_game_play = "quillane_event_classic_game_play";
};
