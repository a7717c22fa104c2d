#pragma once
// The flash window's four most recent image names, slot 0 on top, and the three ways the list
// changes. Names compare exactly, case counting.

#include <array>
#include <string>

namespace vindle {

inline constexpr int kRecentImageSlots = 4;
using RecentImages = std::array<std::string, kRecentImageSlots>;

// A name chosen with the open dialog goes on top; slot 3 drops out. The list is not searched
// first, so it may then hold the name twice.
void PushRecentImage(RecentImages& recent, const std::string& name);

// The entry picked from the drop-down at `index` moves to the top; 0 or no pick (-1) changes
// nothing.
void PickRecentImage(RecentImages& recent, int index);

// After a press of Upgrade: a name already in the list moves to the top; a new one goes on
// top, into an empty slot 0 without moving the others, else pushing slot 3 out.
void UseRecentImage(RecentImages& recent, const std::string& name);

}  // namespace vindle
