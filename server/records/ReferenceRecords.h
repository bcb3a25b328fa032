#pragma once
// Reference data: countries and their states.
#include "server/records/RequestStatus.h"

#include <string>
#include <vector>

namespace Carrom {

struct State {
    std::string id;
    std::string name;
};
CARROM_RECORD(State, id, name)

struct Country {
    std::string id;
    int priority = 0;  // ordering weight; 0 means no priority
    std::string name;
    std::vector<State> states;
};
CARROM_RECORD_LIMITS(Country, {"states", 0, 128})
CARROM_RECORD(Country, id, priority, name, states)

// Answer of "getAllCountry".
struct CountryStateCityData {
    RequestStatus requestStatus;
    std::vector<Country> countryStateList;
};
// Every country of the world, with room to spare.
CARROM_RECORD_LIMITS(CountryStateCityData, {"countryStateList", 0, 300})
CARROM_RECORD(CountryStateCityData, requestStatus, countryStateList)

}  // namespace Carrom
