#pragma once
// A player's match counts as the server keeps them; carried by PlayerDetail into every play mode.

namespace Carrom {

struct MatchesData {
    int totalmatches = 0;
    int totalWonmatches = 0;
    int totalLosematches = 0;
};

struct MatchSummary {
    MatchesData computer;
    MatchesData online;
};

}  // namespace Carrom
