#include "RecentImages.h"

#include <algorithm>

namespace vindle {

namespace {

void MoveToTop(RecentImages& recent, int index) {
    std::rotate(recent.begin(), recent.begin() + index, recent.begin() + index + 1);
}

}  // namespace

void PushRecentImage(RecentImages& recent, const std::string& name) {
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = name;
}

void PickRecentImage(RecentImages& recent, int index) {
    if (index > 0 && index < kRecentImageSlots) {
        MoveToTop(recent, index);
    }
}

void UseRecentImage(RecentImages& recent, const std::string& name) {
    const auto found = std::find(recent.begin(), recent.end(), name);
    if (found != recent.end()) {
        MoveToTop(recent, static_cast<int>(found - recent.begin()));
    } else if (recent[0].empty()) {
        recent[0] = name;
    } else {
        PushRecentImage(recent, name);
    }
}

}  // namespace vindle
