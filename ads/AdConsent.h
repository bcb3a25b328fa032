#pragma once
// What every ad request carries about the player's consent and age, worked out in one place so
// that every provider gets the same answer:
//  - personalised ads only after an explicit "AGREE"; "NONE" (not asked yet, or no answer) and
//    "DISAGREE" ask for non-personalised ones ("npa" "1" in the AdMob convention, "0" with AGREE);
//  - the child-directed and under-age-of-consent tags both follow the stored COPPA value ("true"
//    unless stored otherwise), whatever the consent.
#include <string>
#include <string_view>

namespace Carrom {

struct AdConsent {
    std::string status = "NONE";  // "AGREE", "DISAGREE" or "NONE"
    bool personalised = false;
    bool childDirected = true;
    bool underAgeOfConsent = true;

    std::string Npa() const { return personalised ? "0" : "1"; }

    static AdConsent From(std::string_view consentStatus, std::string_view coppa) {
        AdConsent consent;
        consent.status = consentStatus == "AGREE" || consentStatus == "DISAGREE" ? std::string(consentStatus)
                                                                                 : std::string("NONE");
        consent.personalised = consent.status == "AGREE";
        consent.childDirected = consent.underAgeOfConsent = coppa != "false";
        return consent;
    }
};

}  // namespace Carrom
