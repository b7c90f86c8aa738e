// Items, beams and coins.
#pragma once

#include <cstdint>

// Right button steps the selection forward; the wheel steps it by one slot per frame.
void SelectItem();
// The item keys choose a slot directly (Z, X, C, V, B, N, M for 0..6).
void SelectItemSlot(std::int32_t slot);
// Spends the selected item when the confirm button was pressed.
void UseItem();
// Puts up to n free extra balls where the main ball is, flying in random directions.
void SpawnExtraBalls(std::int32_t n);
// Item timers, the end of their effects, and beam firing; once per play frame.
void TickItems();
void FireBeam(std::int32_t side, std::int32_t x);
// Beams rise 4 pixels and coins fall 2 pixels per frame.
void MoveBeamsAndCoins();
// Coins caught by the paddle this frame.
void CatchCoins();
// Coins that fell past the paddle.
void DropMissedCoins();
// Every coin still in the air is paid out as if caught (normal-game stage clear).
void CollectCoins();
