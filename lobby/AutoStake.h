// The stake the dashboard's play buttons pick for the player's balance.
#pragma once
#include <cstdint>
#include <span>

// Index into bets of the dearest bet the balance covers more than five times
// over (strictly), walking from the last bet down; 0 when none does, so the
// smallest bet needs no threshold of its own.
int fetchAutoassignChipToPlay(double balance, std::span<const int32_t> bets);
