#pragma once
// One screen of the main catalogue: its number and the names of its eligible slots (only the
// count is used).
#include <string>
#include <vector>

namespace sky::ads {

struct XPR_Grouping {
    int ScreenID = 0;
    std::vector<std::string> SlotIDs;
};

}  // namespace sky::ads
