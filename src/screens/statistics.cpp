#include "screens/statistics.h"

namespace Game {

UIStatistics::UIStatistics(const sLevelResult& result, bool won) : won_(won) {
    (void)result;
    Load("data/menu/statistics.ini", "Main");
}

} // namespace Game
