/*
 * Lists the striker designs, sells them for coins and sets the one a user plays with. The two
 * handlers that change something check the form and look the design up in the content before they
 * open the store, so a bad request costs no write. Each handler then does its work in a single
 * ReadStore or WriteStore call and builds its catalogue inside that call, so the list and the
 * balance sent back come from the same view of the store as the decision.
 */
#include "services/gameserver/StoreActions.h"

namespace Carrom::GameServer {

namespace {

// The balance and the selected design come from the row passed in, not from a fresh read. A caller
// that has changed either must pass a row that already shows the change.
strikerResponse Catalogue(const ServerParts& parts, GameStoreReader& reader, const UserRow& user) {
    strikerResponse response;
    response.coin = static_cast<int>(user.coin);
    const auto owned = reader.OwnedStrikers(user.id);
    // Each design is taken by value, because the flags set below belong to one user while
    // parts.content is shared by all requests.
    for (auto striker : parts.content.strikers) {
        // The first design is everyone's, whether or not the row exists (accounts made by older servers).
        striker.isPurchase = owned.count(striker.id) != 0 || striker.id == 1;
        striker.isSelected = striker.id == user.strikerId;
        response.strikerDatas.push_back(std::move(striker));
    }
    return response;
}

// Points into the content's own list, so the result lasts as long as that list stays unchanged;
// null when no design has the id.
const StrikerData* FindStriker(const GameContent& content, std::int64_t id) {
    for (const auto& striker : content.strikers)
        if (striker.id == id) return &striker;
    return nullptr;
}

}  // namespace

void StoreActions::Register(ActionRouter& router) {
    router.Add("getStrikerProducts", SignIn::UserAndToken,
               [this](ActionContext& c) { return GetStrikerProducts(c); });
    router.Add("purchaseStriker", SignIn::UserAndToken,
               [this](ActionContext& c) { return PurchaseStriker(c); });
    router.Add("updateStriker", SignIn::UserAndToken, [this](ActionContext& c) { return UpdateStriker(c); });
}

AnswerJson StoreActions::GetStrikerProducts(ActionContext& c) {
    AnswerJson answer;
    ReadStore(c, [&](GameStoreReader& r) {
        if (auto user = r.FindUser(c.userId)) answer = Ok(Catalogue(parts_, r, *user));
    });
    return answer;
}

AnswerJson StoreActions::PurchaseStriker(ActionContext& c) {
    // The upper bound keeps the id within 32 bits, so the narrowing to int in UpdateStriker loses
    // nothing.
    const auto id = c.form.RequiredInteger("striker_id", 1, std::numeric_limits<std::int32_t>::max());
    const auto paymentMode = c.form.OptionalText("payment_mode", 16, "COIN");
    if (c.form.Failed()) return Fail<strikerResponse>(c.form.Error());
    const StrikerData* striker = FindStriker(parts_.content, *id);
    if (!striker) return Fail<strikerResponse>("This striker is not in the store.", ResponseCode::NotFound);
    if (paymentMode != striker->paymentMode)
        return Fail<strikerResponse>("This striker is sold for " + striker->paymentMode + " only.");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        const bool owned = striker->id == 1 || w.OwnedStrikers(user->id).count(striker->id) != 0;
        // Starting from Duplicate lets a design already owned take the same path as a repeated
        // ledger reference: nothing is charged and the answer is AlreadyDone.
        CoinChange change = CoinChange::Duplicate;
        if (!owned)
            change = w.ChangeCoins(user->id, -std::int64_t{striker->price}, "STRIKER",
                                   "striker:" + std::to_string(striker->id), c.nowMs);
        if (change != CoinChange::Applied) {
            const bool poor = change == CoinChange::Insufficient;
            answer = Answer(Catalogue(parts_, w, *user), "FAIL",
                            poor ? ResponseCode::Refused : ResponseCode::AlreadyDone,
                            poor ? "Insufficient Balance!" : "You own this striker already.", "Sorry");
            // Returning false refuses the write. The answer was assigned before that and still
            // reaches the client, with the catalogue as it stands.
            return false;
        }
        w.AddOwnedStriker(user->id, striker->id, c.nowMs);
        // The user is read again because ChangeCoins was given the id, not this row: with 500
        // coins and a price of 200, the row read earlier still says 500.
        answer = Ok(Catalogue(parts_, w, *w.FindUser(user->id)));
        return true;
    });
    return answer;
}

AnswerJson StoreActions::UpdateStriker(ActionContext& c) {
    const auto id = c.form.RequiredInteger("striker_id", 1, std::numeric_limits<std::int32_t>::max());
    if (c.form.Failed()) return Fail<strikerResponse>(c.form.Error());
    if (!FindStriker(parts_.content, *id))
        return Fail<strikerResponse>("This striker is not in the store.", ResponseCode::NotFound);
    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        // Design 1 passes without an ownership row, by the same rule as in Catalogue; otherwise
        // accounts lacking that row could not go back to it.
        if (*id != 1 && w.OwnedStrikers(user->id).count(static_cast<int>(*id)) == 0) {
            answer = Answer(Catalogue(parts_, w, *user), "FAIL", ResponseCode::Refused,
                            "Buy this striker first.", "Sorry");
            return false;
        }
        // Set on the row before Catalogue runs, so the answer marks the new design as selected.
        // The coins do not change here, so the row needs no second read.
        user->strikerId = static_cast<int>(*id);
        w.UpdateUser(*user);
        answer = Ok(Catalogue(parts_, w, *user));
        return true;
    });
    return answer;
}

}  // namespace Carrom::GameServer
