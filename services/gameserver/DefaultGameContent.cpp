// The game's own content: levels, rewards, store, tables, countries and bot users.
// Generated once from the design notes in each section and then edited by hand; positions are in
// board units (centre 0,0; 1 = half the playing surface width), see GameContent.h.
#include "services/gameserver/GameContent.h"

namespace Carrom::GameServer {

namespace {

// Trick-shot levels, easy to hard: one or two men beside an upper pocket first; the queen from
// level 10 on; from level 16 a crowded centre; from level 25 men on the rails as well. The time
// limit tightens from about 115% to 70% of a steady pace of 14 s per man; each level needs two
// stars per earlier level on average (less at the start).
std::vector<TrickShot> Levels() {
    auto level = [](int id, int winCoin, int requiredStar, int maxTime, std::vector<TrickShotMen> men) {
        TrickShot t;
        t.id = id;
        t.winCoin = winCoin;
        t.requiredStar = requiredStar;
        t.maxTime = maxTime;
        t.threeStarMinTime = maxTime * 30 / 100;
        t.twoStarMinTime = maxTime * 70 / 100;
        t.trickShotMens = std::move(men);
        return t;
    };
    constexpr int W = 0, B = 1, Q = 2;
    return {
        level(1, 50, 0, 45, {{W, 0.647f, 0.584f}}),
        level(2, 75, 0, 60, {{W, 0.660f, 0.603f}, {B, -0.673f, 0.722f}}),
        level(3, 100, 2, 60, {{W, -0.633f, 0.557f}, {B, 0.601f, 0.619f}}),
        level(4, 125, 4, 60, {{W, 0.638f, 0.712f}, {B, 0.164f, -0.058f}}),
        level(5, 150, 6, 75, {{W, -0.770f, 0.681f}, {B, 0.724f, 0.605f}, {W, 0.019f, -0.107f}}),
        level(6, 175, 8, 90,
              {{W, -0.085f, 0.231f}, {B, -0.744f, 0.728f}, {W, -0.174f, -0.252f}, {B, 0.412f, -0.132f}}),
        level(7, 200, 10, 70, {{W, -0.211f, 0.794f}, {B, 0.639f, 0.745f}, {W, -0.490f, 0.247f}}),
        level(8, 225, 12, 85,
              {{W, 0.122f, 0.138f}, {B, -0.755f, 0.663f}, {W, -0.124f, -0.376f}, {B, 0.618f, 0.600f}}),
        level(9, 250, 14, 100,
              {{W, -0.752f, -0.096f},
               {B, 0.096f, -0.046f},
               {W, -0.421f, 0.496f},
               {B, 0.073f, 0.063f},
               {W, 0.761f, -0.193f}}),
        level(10, 275, 16, 70, {{Q, 0.162f, 0.006f}, {W, 0.743f, 0.734f}, {B, -0.619f, 0.742f}}),
        level(11, 300, 18, 70, {{Q, -0.184f, -0.123f}, {W, -0.777f, 0.672f}, {B, -0.315f, -0.424f}}),
        level(12, 325, 20, 80,
              {{Q, -0.196f, -0.035f}, {W, -0.298f, -0.449f}, {B, 0.760f, -0.271f}, {W, -0.783f, -0.376f}}),
        level(13, 350, 22, 80,
              {{Q, -0.174f, 0.140f}, {W, 0.439f, -0.098f}, {B, 0.280f, -0.095f}, {W, 0.774f, 0.724f}}),
        level(14, 375, 24, 90,
              {{Q, 0.172f, -0.008f},
               {W, -0.100f, -0.383f},
               {B, -0.100f, 0.758f},
               {W, -0.333f, 0.058f},
               {B, -0.038f, 0.330f}}),
        level(15, 400, 26, 90,
              {{Q, -0.077f, 0.024f},
               {W, 0.741f, 0.308f},
               {B, -0.725f, 0.723f},
               {W, 0.498f, 0.135f},
               {B, -0.403f, 0.782f}}),
        level(16, 425, 28, 90,
              {{Q, 0.103f, 0.042f},
               {W, -0.002f, -0.091f},
               {B, -0.005f, 0.139f},
               {W, 0.765f, 0.203f},
               {B, -0.297f, -0.010f}}),
        level(17, 450, 30, 90,
              {{Q, 0.195f, -0.069f},
               {W, -0.344f, 0.149f},
               {B, 0.746f, 0.771f},
               {W, 0.094f, 0.169f},
               {B, -0.144f, 0.083f}}),
        level(18, 475, 32, 85,
              {{Q, -0.216f, -0.129f},
               {W, 0.185f, 0.136f},
               {B, -0.774f, 0.423f},
               {W, -0.311f, 0.183f},
               {B, -0.761f, -0.073f}}),
        level(19, 500, 34, 100,
              {{Q, -0.142f, -0.167f},
               {W, 0.766f, 0.157f},
               {B, 0.138f, -0.324f},
               {W, 0.058f, -0.110f},
               {B, 0.004f, 0.148f},
               {W, 0.111f, 0.182f}}),
        level(20, 525, 36, 95,
              {{Q, 0.187f, -0.075f},
               {W, -0.105f, 0.185f},
               {B, 0.112f, 0.186f},
               {W, -0.250f, 0.740f},
               {B, 0.017f, 0.085f},
               {W, -0.762f, 0.018f}}),
        level(21, 550, 38, 95,
              {{Q, 0.158f, -0.220f},
               {W, 0.186f, -0.082f},
               {B, 0.030f, 0.066f},
               {W, 0.186f, 0.146f},
               {B, 0.032f, -0.077f},
               {W, -0.032f, -0.167f}}),
        level(22, 575, 40, 105,
              {{Q, 0.077f, -0.199f},
               {W, 0.774f, -0.051f},
               {B, -0.172f, 0.172f},
               {W, 0.123f, 0.173f},
               {B, -0.069f, 0.091f},
               {W, -0.092f, 0.480f},
               {B, 0.164f, -0.043f}}),
        level(23, 600, 42, 105,
              {{Q, -0.099f, -0.073f},
               {W, 0.121f, 0.016f},
               {B, -0.080f, 0.212f},
               {W, 0.006f, -0.196f},
               {B, -0.294f, -0.117f},
               {W, 0.203f, 0.248f},
               {B, 0.099f, -0.112f}}),
        level(24, 625, 44, 105,
              {{Q, -0.062f, 0.115f},
               {W, 0.059f, 0.052f},
               {B, 0.760f, -0.116f},
               {W, 0.154f, 0.111f},
               {B, -0.156f, 0.499f},
               {W, -0.095f, -0.024f},
               {B, -0.036f, 0.773f}}),
        level(25, 650, 46, 100,
              {{Q, 0.112f, 0.142f},
               {W, 0.198f, 0.464f},
               {B, -0.778f, 0.397f},
               {W, -0.352f, -0.328f},
               {B, -0.505f, 0.743f},
               {W, -0.108f, 0.157f},
               {B, 0.731f, 0.799f}}),
        level(26, 675, 48, 100,
              {{Q, -0.007f, 0.210f},
               {W, -0.187f, 0.008f},
               {B, 0.067f, -0.014f},
               {W, 0.435f, 0.751f},
               {B, -0.077f, -0.381f},
               {W, -0.750f, 0.646f},
               {B, 0.026f, -0.195f}}),
        level(27, 700, 50, 100,
              {{Q, -0.001f, 0.197f},
               {W, -0.449f, -0.388f},
               {B, -0.763f, 0.115f},
               {W, 0.147f, 0.021f},
               {B, -0.183f, 0.208f},
               {W, 0.055f, -0.074f},
               {B, -0.001f, -0.219f}}),
        level(28, 725, 52, 105,
              {{Q, 0.168f, 0.186f},
               {W, 0.753f, 0.037f},
               {B, 0.145f, -0.426f},
               {W, -0.809f, 0.684f},
               {B, 0.023f, 0.189f},
               {W, -0.365f, -0.433f},
               {B, 0.228f, -0.087f},
               {W, -0.094f, 0.023f}}),
        level(29, 750, 54, 105,
              {{Q, 0.197f, 0.040f},
               {W, 0.771f, -0.206f},
               {B, 0.485f, 0.756f},
               {W, -0.800f, -0.399f},
               {B, -0.142f, -0.080f},
               {W, -0.233f, -0.389f},
               {B, 0.053f, -0.170f},
               {W, 0.103f, 0.159f}}),
        level(30, 775, 56, 105,
              {{Q, -0.044f, -0.147f},
               {W, -0.092f, 0.047f},
               {B, -0.549f, 0.757f},
               {W, 0.082f, -0.024f},
               {B, -0.114f, 0.797f},
               {W, 0.373f, -0.402f},
               {B, -0.759f, -0.036f},
               {W, -0.345f, -0.266f}}),
        level(31, 800, 58, 110,
              {{Q, -0.060f, 0.201f},
               {W, 0.437f, 0.786f},
               {B, -0.790f, 0.093f},
               {W, -0.778f, -0.367f},
               {B, -0.186f, 0.217f},
               {W, 0.166f, 0.246f},
               {B, 0.116f, 0.074f},
               {W, 0.747f, 0.793f},
               {B, 0.291f, -0.344f}}),
        level(32, 825, 60, 110,
              {{Q, 0.095f, -0.077f},
               {W, -0.600f, 0.801f},
               {B, 0.572f, 0.765f},
               {W, -0.025f, -0.111f},
               {B, -0.371f, 0.747f},
               {W, 0.256f, -0.408f},
               {B, 0.033f, 0.759f},
               {W, 0.765f, 0.038f},
               {B, -0.772f, 0.156f}}),
        level(33, 850, 62, 110,
              {{Q, 0.033f, 0.019f},
               {W, -0.104f, 0.115f},
               {B, 0.490f, 0.805f},
               {W, -0.147f, 0.405f},
               {B, 0.048f, 0.780f},
               {W, 0.771f, 0.373f},
               {B, 0.206f, -0.198f},
               {W, -0.655f, 0.809f},
               {B, 0.160f, 0.797f}}),
        level(34, 875, 64, 115,
              {{Q, 0.062f, -0.216f},
               {W, 0.803f, -0.187f},
               {B, -0.410f, -0.182f},
               {W, -0.792f, -0.031f},
               {B, -0.095f, 0.807f},
               {W, 0.484f, 0.797f},
               {B, 0.151f, -0.003f},
               {W, 0.779f, 0.667f},
               {B, 0.727f, 0.789f},
               {W, -0.779f, 0.213f}}),
    };
}

// Seven days that grow towards the weekly prize; a missed day starts the week again.
std::vector<DailyRewardsData> DailyCalendar() {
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
    return {10, 25, 50, 15, 100, 20, 75, 30, 200, 40, 60, 35, 150, 45, 80, 500};
}

std::vector<GiftDefinition> Gifts() {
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
    auto striker = [](int id, const char* name, const char* display, int price, int discount) {
        StrikerData s;
        s.id = id;
        s.name = name;
        s.display = display;
        s.paymentMode = "COIN";
        s.price = price;
        s.discount = discount;
        return s;
    };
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
        c.winAmounts = {fee * 2 * 9 / 10};
        c.isDefault = isDefault;
        return c;
    };
    return {club("Bronze", 50, false),    club("Silver", 100, true),    club("Gold", 250, false),
            club("Platinum", 500, false), club("Diamond", 1000, false), club("Master", 2500, false),
            club("Royal", 5000, false)};
}

Country MakeCountry(const char* id, int priority, const char* name, std::vector<const char*> states) {
    Country country;
    country.id = id;
    country.priority = priority;
    country.name = name;
    int index = 1;
    for (const char* state : states)
        country.states.push_back({std::string(id) + "-" + std::to_string(index++), state});
    return country;
}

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
    struct Seed {
        const char* name;
        int imageId;
        const char* country;
        const char* state;
        int skill;
        const char* striker;
    };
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
        const int wonPercent = 35 + seed.skill * 8 + (index * 7) % 10;
        bot.matches.online = {played, played * wonPercent / 100, played - played * wonPercent / 100};
        const int computer = 10 + (index * 13) % 90;
        bot.matches.computer = {computer, computer * 6 / 10, computer - computer * 6 / 10};
        bot.coin = 800 + (index * 977) % 24000 + seed.skill * 3000;
        bot.actualLevel = 2 + played / 25;
        bots.push_back(bot);
        ++index;
    }
    return bots;
}

}  // namespace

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
