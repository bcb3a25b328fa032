// libFuzzer target: any bytes, as a server answer, through the records decoder and the debug-log
// redaction. Neither may crash, overflow the stack, leak or hit undefined behaviour, and a record that
// decodes must encode to text that decodes to the same record again (what the device stores is read
// back at the next start).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/AnswerRedaction.h"
#include "server/records/ServerRecords.h"

namespace {

template <class T>
void RoundTrip(std::string_view text) {
    const auto parsed = Carrom::ParseRecord<T>(text);
    if (!parsed.value) return;
    const std::string stored = Carrom::RecordToText(*parsed.value);
    const auto again = Carrom::ParseRecord<T>(stored);
    if (!again.value || Carrom::RecordToText(*again.value) != stored) std::abort();
}

template <class T>
void Decode(std::string_view text) {
    (void)Carrom::ParseRecord<T>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Carrom::RedactAnswer(text);
    RoundTrip<Carrom::SyncResponse>(text);
    RoundTrip<Carrom::LoginResponse>(text);
    RoundTrip<Carrom::TrickShotResponse>(text);
    RoundTrip<Carrom::CountryStateCityData>(text);
    RoundTrip<Carrom::MatchData>(text);
    RoundTrip<Carrom::AdsImpression>(text);
    RoundTrip<Carrom::AllCoinRewards>(text);
    RoundTrip<Carrom::FriendResponse>(text);
    RoundTrip<Carrom::LeaderBoardResponse>(text);
    RoundTrip<Carrom::strikerResponse>(text);
    RoundTrip<Carrom::PromotionalRewardsData>(text);
    RoundTrip<Carrom::NotificationData>(text);
    Decode<Carrom::UserDetailAnswer>(text);
    Decode<Carrom::CoinAnswer>(text);
    return 0;
}
