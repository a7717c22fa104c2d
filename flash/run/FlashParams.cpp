#include "FlashParams.h"

namespace vindle {

bool FlashFileNameFits(std::string_view name) {
    return name.size() <= kFlashFileNameMax;
}

}  // namespace vindle
