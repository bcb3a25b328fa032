// The game's own content: levels, rewards, store, tables, countries and bot users.
// Generated once from the design notes in each section and then edited by hand; the trick-shot
// levels come from the level file the game ships (see GameContent.h for their coordinates).
#include "services/gameserver/GameContent.h"

#include "engine/core/Log.h"
#include "server/records/RecordParse.h"
#include "services/gameserver/TrickShotLevelsData.h"

namespace Carrom::GameServer {

namespace {

// Trick-shot levels: the game's built-in level file (server/data/TrickShotData.json, the same the
// client falls back on), each level shipped with a solution that clears it with three stars. A file
// that does not read leaves the server without levels, and says so.
std::vector<TrickShot> Levels() {
    const auto parsed = ParseRecord<TrickShotResponse>(kTrickShotLevelsJson);
    // A parse failure is logged and turned into an empty list instead of an exception, so the rest
    // of the content is still built.
    if (!parsed.value) {
        engine::LogError("game server: the built-in trick-shot levels do not read: " + parsed.error);
        return {};
    }
    return parsed.value->trickShots;
}

// Seven days that grow towards the weekly prize; a missed day starts the week again.
std::vector<DailyRewardsData> DailyCalendar() {
    // Day numbers start at 1, not 0. The rewards rise by 50 up to day 5, then by 100 and finally
    // by 350, so a full week adds up to 2150.
    return {
        {1, 100, "Day 1", "Welcome back!"},          {2, 150, "Day 2", "Two days in a row."},
        {3, 200, "Day 3", "Keep the streak going."}, {4, 250, "Day 4", "Halfway to the big prize."},
        {5, 300, "Day 5", "Five days strong."},      {6, 400, "Day 6", "One more day to the jackpot."},
        {7, 750, "Day 7", "Weekly jackpot!"},
    };
}

// Sixteen segments in wheel order. The device decides where the wheel stops, so the server can only
// check that a claim is one of these values: the top prize is kept modest for that reason.
std::vector<int> SpinnerSegments() {
    // The position in the list is the position on the wheel, so sorting the values would change
    // the wheel. All sixteen amounts differ, which lets an amount stand for exactly one segment.
    return {10, 25, 50, 15, 100, 20, 75, 30, 200, 40, 60, 35, 150, 45, 80, 500};
}

// Each row holds the gift's name, its amount and a time span in milliseconds. The name is the
// gift's identity, so two rows should never share one.
std::vector<GiftDefinition> Gifts() {
    // One hour is 3,600,000 ms, so FREE_GIFT carries 7,200,000 and the three ADS_REWARD gifts
    // 10,800,000 each. The 64-bit type leaves room for much longer spans without overflow.
    constexpr std::int64_t hour = 3600 * 1000;
    return {
        {"FREE_GIFT", 50, 2 * hour},
        {"ADS_REWARD_GIFT_1", 100, 3 * hour},
        {"ADS_REWARD_GIFT_2", 150, 3 * hour},
        {"ADS_REWARD_GIFT_3", 200, 3 * hour},
    };
}

// The 21 designs the game draws, cheapest first; "Common" is everyone's from the start.
std::vector<StrikerData> Strikers() {
    // Builds one store entry from the values that differ between designs; every entry gets the
    // payment mode "COIN", and fields not set here keep the record's defaults. Price and discount
    // are stored side by side and not combined: Heart carries 1500 and 20 as written.
    auto striker = [](int id, const char* name, const char* display, int price, int discount) {
        StrikerData s;
        s.id = id;
        // The name is the key that other content uses, as the bots do with "BlueDot" and
        // "BullStriker"; display is the spaced form, such as "Blue Dot". Renaming a design
        // therefore means changing the bot rows too.
        s.name = name;
        s.display = display;
        s.paymentMode = "COIN";
        s.price = price;
        s.discount = discount;
        return s;
    };
    // Ids run from 1 to 21 without gaps, in the same order as the prices. A new design placed in
    // the middle by price needs an unused id of its own, because renumbering the others would
    // change which design an existing id means.
    return {
        striker(1, "Common", "Common", 0, 0),         striker(2, "Wood", "Wood", 500, 0),
        striker(3, "BlueDot", "Blue Dot", 750, 0),    striker(4, "DarkBlue", "Dark Blue", 1000, 0),
        striker(5, "Flower", "Flower", 1250, 0),      striker(6, "Heart", "Heart", 1500, 20),
        striker(7, "Spring", "Spring", 1750, 0),      striker(8, "Star", "Star", 2000, 0),
        striker(9, "Wind", "Wind", 2500, 0),          striker(10, "Shine", "Shine", 3000, 0),
        striker(11, "Bali", "Bali", 3500, 10),        striker(12, "Shader", "Shader", 4000, 0),
        striker(13, "Orizon", "Orizon", 5000, 0),     striker(14, "Dazzel", "Dazzel", 6000, 0),
        striker(15, "Ruby", "Ruby", 7500, 15),        striker(16, "Shooter", "Shooter", 9000, 0),
        striker(17, "Moksha", "Moksha", 10000, 0),    striker(18, "Taj", "Taj", 12500, 0),
        striker(19, "Thunder", "Thunder", 15000, 25), striker(20, "BullStriker", "Bull Striker", 17500, 0),
        striker(21, "Dragon", "Dragon", 20000, 0),
    };
}

// Every table pays its winner 90% of the two entry fees.
std::vector<OnlineClub> OnlineClubs() {
    auto club = [](const char* name, int fee, bool isDefault) {
        OnlineClub c;
        c.clubName = name;
        c.fee = fee;
        // Multiplying before dividing keeps the integer result exact for these fees: 50 gives 50 *
        // 2 * 9 / 10 = 90, and 5000 gives 9000. A fee that is not a multiple of 5 would be rounded
        // down, so 52 would give 93 instead of 93.6. The list holds a single amount, for the
        // winner alone.
        c.winAmounts = {fee * 2 * 9 / 10};
        c.isDefault = isDefault;
        return c;
    };
    // Fees rise from table to table, and Silver is the only one marked as default. Keep exactly
    // one marked when adding or removing a table.
    return {club("Bronze", 50, false),    club("Silver", 100, true),    club("Gold", 250, false),
            club("Platinum", 500, false), club("Diamond", 1000, false), club("Master", 2500, false),
            club("Royal", 5000, false)};
}

// Builds a country and numbers its states from their place in the list. An empty list is fine and
// gives a country without states.
Country MakeCountry(const char* id, int priority, const char* name, std::vector<const char*> states) {
    Country country;
    country.id = id;
    country.priority = priority;
    country.name = name;
    // Numbering starts at 1, so India's first state becomes "IN-1" and its last, West Bengal,
    // "IN-36". Inserting or reordering names shifts the ids of all later states; appending at the
    // end keeps the existing ones.
    int index = 1;
    for (const char* state : states)
        country.states.push_back({std::string(id) + "-" + std::to_string(index++), state});
    return country;
}

// The first four entries have priorities 1 to 4 and all the others 0. Ids must stay unique,
// because they are also the prefix of the state ids: "Punjab" appears under both India and
// Pakistan and is told apart only by "IN-28" and "PK-6".
std::vector<Country> Countries() {
    return {
        MakeCountry("WW", 1, "World", {}),
        MakeCountry("IN", 2, "India",
                    {"Andaman and Nicobar Islands",
                     "Andhra Pradesh",
                     "Arunachal Pradesh",
                     "Assam",
                     "Bihar",
                     "Chandigarh",
                     "Chhattisgarh",
                     "Dadra and Nagar Haveli and Daman and Diu",
                     "Delhi",
                     "Goa",
                     "Gujarat",
                     "Haryana",
                     "Himachal Pradesh",
                     "Jammu and Kashmir",
                     "Jharkhand",
                     "Karnataka",
                     "Kerala",
                     "Ladakh",
                     "Lakshadweep",
                     "Madhya Pradesh",
                     "Maharashtra",
                     "Manipur",
                     "Meghalaya",
                     "Mizoram",
                     "Nagaland",
                     "Odisha",
                     "Puducherry",
                     "Punjab",
                     "Rajasthan",
                     "Sikkim",
                     "Tamil Nadu",
                     "Telangana",
                     "Tripura",
                     "Uttar Pradesh",
                     "Uttarakhand",
                     "West Bengal"}),
        MakeCountry("PK", 3, "Pakistan",
                    {"Azad Kashmir", "Balochistan", "Gilgit-Baltistan", "Islamabad", "Khyber Pakhtunkhwa",
                     "Punjab", "Sindh"}),
        MakeCountry(
            "BD", 4, "Bangladesh",
            {"Barishal", "Chattogram", "Dhaka", "Khulna", "Mymensingh", "Rajshahi", "Rangpur", "Sylhet"}),
        MakeCountry("LK", 0, "Sri Lanka",
                    {"Central", "Eastern", "North Central", "North Western", "Northern", "Sabaragamuwa",
                     "Southern", "Uva", "Western"}),
        MakeCountry("NP", 0, "Nepal",
                    {"Bagmati", "Gandaki", "Karnali", "Koshi", "Lumbini", "Madhesh", "Sudurpashchim"}),
        MakeCountry(
            "AE", 0, "United Arab Emirates",
            {"Abu Dhabi", "Ajman", "Dubai", "Fujairah", "Ras Al Khaimah", "Sharjah", "Umm Al Quwain"}),
        MakeCountry("SA", 0, "Saudi Arabia",
                    {"Asir", "Eastern Province", "Makkah", "Madinah", "Qassim", "Riyadh", "Tabuk"}),
        MakeCountry("QA", 0, "Qatar", {}),
        MakeCountry("KW", 0, "Kuwait", {}),
        MakeCountry("OM", 0, "Oman", {}),
        MakeCountry("BH", 0, "Bahrain", {}),
        MakeCountry("MV", 0, "Maldives", {}),
        MakeCountry("MY", 0, "Malaysia",
                    {"Johor", "Kedah", "Kelantan", "Kuala Lumpur", "Melaka", "Negeri Sembilan", "Pahang",
                     "Penang", "Perak", "Perlis", "Sabah", "Sarawak", "Selangor", "Terengganu"}),
        MakeCountry("SG", 0, "Singapore", {}),
        MakeCountry("GB", 0, "United Kingdom", {"England", "Northern Ireland", "Scotland", "Wales"}),
        MakeCountry("CA", 0, "Canada",
                    {"Alberta", "British Columbia", "Manitoba", "New Brunswick", "Newfoundland and Labrador",
                     "Northwest Territories", "Nova Scotia", "Nunavut", "Ontario", "Prince Edward Island",
                     "Quebec", "Saskatchewan", "Yukon"}),
        MakeCountry("US", 0, "United States",
                    {"Alabama",       "Alaska",      "Arizona",        "Arkansas",      "California",
                     "Colorado",      "Connecticut", "Delaware",       "Florida",       "Georgia",
                     "Hawaii",        "Idaho",       "Illinois",       "Indiana",       "Iowa",
                     "Kansas",        "Kentucky",    "Louisiana",      "Maine",         "Maryland",
                     "Massachusetts", "Michigan",    "Minnesota",      "Mississippi",   "Missouri",
                     "Montana",       "Nebraska",    "Nevada",         "New Hampshire", "New Jersey",
                     "New Mexico",    "New York",    "North Carolina", "North Dakota",  "Ohio",
                     "Oklahoma",      "Oregon",      "Pennsylvania",   "Rhode Island",  "South Carolina",
                     "South Dakota",  "Tennessee",   "Texas",          "Utah",          "Vermont",
                     "Virginia",      "Washington",  "West Virginia",  "Wisconsin",     "Wyoming"}),
        MakeCountry("AU", 0, "Australia",
                    {"Australian Capital Territory", "New South Wales", "Northern Territory", "Queensland",
                     "South Australia", "Tasmania", "Victoria", "Western Australia"}),
        MakeCountry("DE", 0, "Germany", {}),
        MakeCountry("FR", 0, "France", {}),
        MakeCountry("ZA", 0, "South Africa", {}),
        MakeCountry("KE", 0, "Kenya", {}),
        MakeCountry("NG", 0, "Nigeria", {}),
    };
}

// Opponents for tables when nobody else is searching. Skills spread over all five levels, with the
// middle ones most common; statistics roughly fit the skill.
std::vector<BotProfile> Bots() {
    // The hand-picked part of a bot; its match counts, coins and level are computed below from the
    // skill and the row's position. Country and state are plain names, not ids, and the striker is
    // a StrikerData name rather than its display text.
    struct Seed {
        const char* name;
        int imageId;
        const char* country;
        const char* state;
        int skill;
        const char* striker;
    };
    // Skills run from 0 to 4. Country, state and striker texts match entries of Countries() and
    // Strikers(), with an empty state where the country lists none; nothing here checks this, so a
    // rename there has to be repeated in these rows. Image ids go from 1 to 20 and then start
    // over, so two bots share each image.
    const Seed seeds[] = {
        {"Aarav", 1, "India", "Maharashtra", 2, "Wood"},
        {"Priya", 2, "India", "Kerala", 3, "Flower"},
        {"Rohan", 3, "India", "Delhi", 1, "Common"},
        {"Ananya", 4, "India", "Karnataka", 2, "Heart"},
        {"Vikram", 5, "India", "Punjab", 4, "Dragon"},
        {"Sneha", 6, "India", "Tamil Nadu", 2, "BlueDot"},
        {"Arjun", 7, "India", "Gujarat", 3, "Thunder"},
        {"Kavya", 8, "India", "West Bengal", 1, "Spring"},
        {"Imran", 9, "Pakistan", "Sindh", 3, "Star"},
        {"Ayesha", 10, "Pakistan", "Punjab", 2, "Shine"},
        {"Bilal", 11, "Pakistan", "Islamabad", 4, "Ruby"},
        {"Farhan", 12, "Bangladesh", "Dhaka", 2, "Wind"},
        {"Nusrat", 13, "Bangladesh", "Sylhet", 1, "Common"},
        {"Tanvir", 14, "Bangladesh", "Khulna", 3, "Bali"},
        {"Dilshan", 15, "Sri Lanka", "Western", 2, "Shader"},
        {"Nimali", 16, "Sri Lanka", "Central", 0, "Common"},
        {"Suman", 17, "Nepal", "Bagmati", 2, "Orizon"},
        {"Omar", 18, "United Arab Emirates", "Dubai", 3, "Taj"},
        {"Fatima", 19, "Saudi Arabia", "Riyadh", 2, "Dazzel"},
        {"Hassan", 20, "Qatar", "", 1, "Wood"},
        {"Zain", 1, "Kuwait", "", 2, "Moksha"},
        {"Sara", 2, "Oman", "", 3, "Shooter"},
        {"Ahmed", 3, "Bahrain", "", 0, "Common"},
        {"Mariyam", 4, "Maldives", "", 2, "Flower"},
        {"Hafiz", 5, "Malaysia", "Selangor", 3, "BullStriker"},
        {"Mei", 6, "Singapore", "", 2, "Star"},
        {"Oliver", 7, "United Kingdom", "England", 1, "BlueDot"},
        {"Amelia", 8, "United Kingdom", "Scotland", 2, "Heart"},
        {"Liam", 9, "Canada", "Ontario", 3, "Thunder"},
        {"Emma", 10, "Canada", "Quebec", 1, "Spring"},
        {"Noah", 11, "United States", "California", 2, "Wind"},
        {"Ava", 12, "United States", "Texas", 4, "Dragon"},
        {"Jack", 13, "Australia", "Victoria", 2, "Shine"},
        {"Chloe", 14, "Australia", "Queensland", 0, "Common"},
        {"Lukas", 15, "Germany", "", 3, "Orizon"},
        {"Camille", 16, "France", "", 2, "Bali"},
        {"Thabo", 17, "South Africa", "", 2, "Ruby"},
        {"Wanjiru", 18, "Kenya", "", 1, "Wood"},
        {"Chidi", 19, "Nigeria", "", 3, "Taj"},
        {"Meera", 20, "World", "", 4, "Moksha"},
    };
    std::vector<BotProfile> bots;
    // The row's position feeds every formula below in place of a random number, so each build
    // gives the same bots. Inserting or moving a row changes the statistics of the rows whose
    // position shifts; appending leaves the earlier ones as they were.
    int index = 0;
    for (const auto& seed : seeds) {
        BotProfile bot;
        bot.nickName = seed.name;
        bot.imageId = seed.imageId;
        bot.countryName = seed.country;
        bot.state = seed.state;
        bot.botIntelligencyType = seed.skill;
        bot.strikerName = seed.striker;
        // Deterministic, varied statistics: more matches and a better record for stronger bots.
        const int played = 40 + (index * 37) % 260 + seed.skill * 60;
        // The base of 35 grows by 8 for each skill step, plus 0 to 9 from the position, so the
        // result stays between 35 and 76. A skill step outweighs most of the position's share but
        // not all of it, so neighbouring skills can overlap slightly.
        const int wonPercent = 35 + seed.skill * 8 + (index * 7) % 10;
        // Wins are rounded down and losses are the remainder, so the two always add up to the
        // matches played. The first row, position 0 with skill 2, has 40 + 0 + 120 = 160 matches
        // at 51 percent: 81 won and 79 lost.
        bot.matches.online = {played, played * wonPercent / 100, played - played * wonPercent / 100};
        // Between 10 and 99 matches, independent of skill, with six tenths of them won, rounded
        // down. The second row gets 10 + 13 = 23 matches, of which 13 are won and 10 lost.
        const int computer = 10 + (index * 13) % 90;
        bot.matches.computer = {computer, computer * 6 / 10, computer - computer * 6 / 10};
        // The remainder keeps the position's share below 24000, so coins range from 800 to at most
        // 36799. The second row, with skill 3, gets 800 + 977 + 9000 = 10777.
        bot.coin = 800 + (index * 977) % 24000 + seed.skill * 3000;
        // Integer division gives one level for each full 25 online matches, on top of 2: 160
        // matches give level 8. With at least 40 matches played, no bot falls below level 3.
        bot.actualLevel = 2 + played / 25;
        bots.push_back(bot);
        ++index;
    }
    return bots;
}

}  // namespace

// Builds a complete, independent set on each call and returns it by value. The sections are filled
// separately and do not read one another, so their order here is free, although the bots refer by
// name to strikers and countries and have to be kept in step with them.
GameContent MakeDefaultGameContent() {
    GameContent content;
    content.trickShots = Levels();
    content.dailyCalendar = DailyCalendar();
    content.spinnerSegments = SpinnerSegments();
    content.gifts = Gifts();
    content.strikers = Strikers();
    content.onlineClubs = OnlineClubs();
    content.countries = Countries();
    content.bots = Bots();
    content.welcome = {"Welcome!", "A gift to start your carrom career.", 500};
    // The two sides of a referral have separate messages and amounts: 500 for the player who
    // invited and 250 for the one who joined.
    content.referralForReferrer = {"Your friend joined", "Thanks for inviting a friend to the game.", 500};
    content.referralForNewUser = {"Referral bonus", "You joined with a friend's referral code.", 250};
    // Our own advertisements: the store's strikers, the trick-shot levels and the online tables.
    content.houseAds = {
        {"Strikers",
         "New strikers in the store",
         "Gold, fire and ice: pick your striker.",
         "carrom://store",
         {}},
        {"TrickShots", "Trick shots", "Clear a level, earn three stars.", "carrom://trickshot", {}},
        {"Tables", "Play on the big tables", "Bigger fees, bigger prizes.", "carrom://tables", {}},
    };
    return content;
}

}  // namespace Carrom::GameServer
