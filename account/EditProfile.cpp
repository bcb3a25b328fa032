/*
 * Lets the player edit name, country, state, picture and referral code. Build creates the widgets
 * once and leaves the page hidden; Show fills them from the preferences, and choosing a country
 * rebuilds the state list. Saving has two halves: SaveProfile writes the choices to the
 * preferences, then SaveUserData reads them back from there and sends them, so their order
 * matters. OnAnswer reports a failure or leaves for the HOME tab. Show pauses the session's sync
 * and Dismiss resumes it, so the two have to stay paired.
 */
#include "account/EditProfile.h"

#include <algorithm>
#include <cctype>

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "server/AlertDialog.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "shell/AudioManager.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/TabController.h"

namespace Carrom {

using engine::Color;

namespace {

// Empty text counts as blank too, since all_of holds for an empty range. The parameter is unsigned
// char because std::isspace is undefined for negative values, which a plain char can have for
// non-ASCII bytes.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Without a session the message is dropped. The single button does nothing but close the dialog.
void Alert(engine::Application& app, std::string message) {
    if (ServerSession* session = ServerSession::Instance(app))
        session->ShowAlert(std::move(message), "OK", "", [](AlertDialog& dialog) { dialog.Dismiss(); });
}

engine::InputField& Field(engine::GameObject& parent, std::string name, std::string hint,
                          engine::Vec2 position) {
    engine::Image& box = HomeUi::Rect(parent, std::move(name), Color::Black().WithAlpha(0.45f), {0.5f, 0},
                                      position, {800, 100});
    engine::InputField& field = box.gameObject().AddComponent<engine::InputField>();
    // Typed text and hint lie over the same 760 by 80 area of the 800 by 100 box, with the same
    // size and alignment, so the hint stands where the text will appear.
    engine::Text& typed = HomeUi::Label(box.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {760, 80}, 44);
    typed.alignment = engine::TextAnchor::MiddleLeft;
    engine::Text& placeholder = HomeUi::Label(box.gameObject(), "Placeholder", std::move(hint), {0.5f, 0.5f},
                                              {0, 0}, {760, 80}, 44, HomeUi::kCream.WithAlpha(0.45f));
    placeholder.alignment = engine::TextAnchor::MiddleLeft;
    field.textComponent = &typed;
    field.placeholder = &placeholder;
    return field;
}

// A value with arrows to step through its list.
engine::Text& Selector(engine::Application& app, engine::GameObject& parent, const std::string& name, float y,
                       std::function<void(int)> step) {
    engine::GameObject& row =
        HomeUi::Rect(parent, name, Color::Black().WithAlpha(0.3f), {0.5f, 0}, {0, y}, {800, 100})
            .gameObject();
    // The arrows take 100 at each end of the 800 wide row, which leaves 600 for the 580 wide
    // label. The listeners copy step, as they outlive this call.
    HomeUi::Button(app, row, name + "Prev", "<", {0, 0.5f}, {0, 0}, {100, 100}, 56)
        .onClick.AddListener([step] { step(-1); });
    HomeUi::Button(app, row, name + "Next", ">", {1, 0.5f}, {0, 0}, {100, 100}, 56)
        .onClick.AddListener([step] { step(1); });
    // The label is returned so that the editor can write the current value into it; the row itself
    // keeps no index.
    return HomeUi::Label(row, name + "Text", "", {0.5f, 0.5f}, {0, 0}, {580, 80}, 42);
}

}  // namespace

// With A (priority 0), B (2) and C (1) the result is C, B, A, B, C: a country with a priority is
// listed twice. Show's search stops at the first match, so a stored B selects index 1, not 3.
std::vector<std::string> EditProfile::CountryEntries(const std::vector<Country>& countries) {
    std::vector<const Country*> priority;
    for (const Country& c : countries)
        if (c.priority != 0) priority.push_back(&c);
    // Stable, so that countries of equal priority keep the order in which they were given.
    std::stable_sort(priority.begin(), priority.end(),
                     [](const Country* a, const Country* b) { return a->priority < b->priority; });
    std::vector<std::string> entries;
    for (const Country* c : priority) entries.push_back(c->name);
    for (const Country& c : countries) entries.push_back(c.name);
    return entries;
}

EditProfile& EditProfile::Build(engine::Application& app, engine::GameObject& popups,
                                HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(popups, "EditProfile");
    EditProfile& editor = root.AddComponent<EditProfile>();
    editor.homeController = &controller;
    HomeUi::Dimmer(root, "EditProfileDimmer");
    engine::GameObject& panel =
        HomeUi::Panel(app, root, "EditProfilePanel", {0, 0}, {980, 1640}).gameObject();
    HomeUi::Label(panel, "EditProfileTitle", "Your Profile", {0.5f, 0}, {0, 40}, {700, 90}, 66, HomeUi::kGold)
        .bold = true;
    HomeUi::Label(panel, "NameLabel", "Name", {0.5f, 0}, {0, 150}, {800, 50}, 36, HomeUi::kGold);
    editor.nameField = &Field(panel, "NameField", "Your name", {0, 200});
    editor.nameField->contentType = engine::InputField::ContentType::Name;
    editor.nameField->characterLimit = 15;
    HomeUi::Label(panel, "CountryLabel", "Country", {0.5f, 0}, {0, 320}, {800, 50}, 36, HomeUi::kGold);
    // Steps with wrap-around. In a list of 5, going back from 0 gives (0 + 5 + 4) % 5 = 4, and
    // going on from 4 gives (4 + 5 + 6) % 5 = 0. Adding size to by as an int keeps the sum from
    // going negative before it becomes unsigned, and an empty list returns 0 instead of dividing
    // by zero.
    const auto step = [](size_t index, size_t size, int by) {
        return size == 0 ? 0 : (index + size + static_cast<size_t>(by + static_cast<int>(size))) % size;
    };
    editor.countryText = &Selector(app, panel, "CountrySelector", 370, [e = &editor, step](int by) {
        e->SelectCountry(step(e->countryIndex, e->countryEntries.size(), by));
    });
    // Label and selector share one parent, so that FillStates can hide or show both with a single
    // call.
    editor.stateRow = &HomeUi::Page(panel, "StateRow");
    HomeUi::Label(*editor.stateRow, "StateLabel", "State", {0.5f, 0}, {0, 490}, {800, 50}, 36, HomeUi::kGold);
    editor.stateText = &Selector(app, *editor.stateRow, "StateSelector", 540, [e = &editor, step](int by) {
        e->SelectState(step(e->stateIndex, e->stateLists.size(), by));
    });
    HomeUi::Label(panel, "ReferralLabel", "Referral code", {0.5f, 0}, {0, 660}, {800, 50}, 36, HomeUi::kGold);
    editor.referralField = &Field(panel, "ReferralField", "Optional", {0, 710});
    editor.referralField->contentType = engine::InputField::ContentType::Alphanumeric;
    editor.referralField->characterLimit = 16;
    HomeUi::Label(panel, "AvatarLabel", "Picture", {0.5f, 0}, {0, 830}, {800, 50}, 36, HomeUi::kGold);
    editor.avatarGrid = &HomeUi::ScrollList(panel, "AvatarGrid", {0.5f, 0}, {0, 880}, {880, 500}, 12);
    editor.saveButton =
        &HomeUi::Button(app, panel, "SaveProfileButton", "Save", {0.5f, 1}, {0, -50}, {520, 140}, 56);
    editor.saveButton->onClick.AddListener([e = &editor] { e->SaveProfile(); });
    editor.saveLoading =
        &HomeUi::Label(panel, "SaveLoading", "Saving...", {0.5f, 1}, {0, -200}, {600, 50}, 38, HomeUi::kGold)
             .gameObject();
    // Hidden until Show. isShow is still false as well, so a Dismiss before the first Show does
    // nothing.
    root.SetActive(false);
    return editor;
}

const std::string& EditProfile::SaveLabel() const {
    return saveLabel_;
}

void EditProfile::Show(bool isNewLogin) {
    saveLabel_ = isNewLogin ? "Continue" : "Save";
    HomeUi::SetButtonText(*saveButton, saveLabel_);
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::ButtonClick);
    // Held until Dismiss; hiding the page in another way would leave the sync paused.
    if (ServerSession* session = ServerSession::Instance(app())) session->PauseSync = true;
    isShow = true;
    gameObject().SetActive(true);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    auto parsed = ParseRecord<CountryStateCityData>(prefs.CountryStateList());
    // A record that does not parse gives empty data: the country list is then empty, the selected
    // name is "" and the state row is hidden. This has to precede SelectCountry, since FillStates
    // reads the states from it.
    countryStateCity = parsed.value ? std::move(*parsed.value) : CountryStateCityData{};
    saveLoading->SetActive(false);
    nameField->SetTextWithoutNotify(prefs.UserName());
    nameField->interactable = prefs.LoginType() != Constant::LoginType::FB_LOGIN;
    referralField->SetTextWithoutNotify(prefs.UsedReferralCode());
    // Once a code has been used the field merely displays it. SaveProfile reads this flag to
    // decide whether a code is sent.
    referralField->interactable = prefs.UsedReferralCode().empty();

    countryEntries = CountryEntries(countryStateCity.countryStateList);
    // A user without a stored country starts on "World"; a name that is not in the list falls back
    // to the first entry.
    const std::string stored = prefs.countryName().empty() ? "World" : prefs.countryName();
    const auto found = std::find(countryEntries.begin(), countryEntries.end(), stored);
    SelectCountry(found == countryEntries.end() ? 0 : static_cast<size_t>(found - countryEntries.begin()));
    FillAvatars();
}

void EditProfile::SelectCountry(size_t index) {
    countryIndex = index;
    // An index beyond the list, as 0 is for an empty one, selects the empty name.
    selectedCountryName = index < countryEntries.size() ? countryEntries[index] : "";
    countryText->text = selectedCountryName;
    // Cleared first because FillStates returns without choosing a state when the country has none;
    // the previous country's state would otherwise be saved with the new country.
    selectedStateName.clear();
    FillStates();
}

void EditProfile::FillStates() {
    stateLists.clear();
    for (const Country& c : countryStateCity.countryStateList)
        if (c.name == selectedCountryName)
            for (const State& s : c.states) stateLists.push_back(s.name);
    if (stateLists.empty()) {
        stateRow->SetActive(false);
        return;
    }
    stateRow->SetActive(true);
    // Sorted before the search, because the position found becomes the index into the sorted list.
    // A stored state that the selected country does not have falls back to the first one.
    std::sort(stateLists.begin(), stateLists.end());
    const std::string stored = PreferenceManager::Of(app()).UserState();
    const auto found = std::find(stateLists.begin(), stateLists.end(), stored);
    SelectState(found == stateLists.end() ? 0 : static_cast<size_t>(found - stateLists.begin()));
}

void EditProfile::SelectState(size_t index) {
    stateIndex = index;
    selectedStateName = index < stateLists.size() ? stateLists[index] : "";
    stateText->text = selectedStateName;
}

void EditProfile::FillAvatars() {
    // A tile's parent is its AvatarRow, so the rows go along with their tiles. The list is cleared
    // right after, as its pointers must not be used again.
    for (auto& [id, tile] : avatarTiles) tile->gameObject().parent()->Destroy();
    avatarTiles.clear();
    PreferenceManager& prefs = PreferenceManager::Of(app());
    std::vector<int> ids;
    // An FB_LOGIN user gets one tile in front of the avatars: the stored picture id if it is above
    // 100, else 0. A stored 250 gives 250, a stored 7 gives 0.
    if (prefs.LoginType() == Constant::LoginType::FB_LOGIN)
        ids.push_back(prefs.UserImageId() > 100 ? prefs.UserImageId() : 0);
    std::vector<Sprite> avatars;
    // GameUtility's sprites are preferred; the picture folder is loaded only when there is no
    // GameUtility. With neither, the avatar set stays empty.
    if (GameUtility* session = GameUtility::Instance(app()))
        avatars = session->AvatarSprites;
    else if (auto* resources = app().Find<engine::Resources>())
        avatars = resources->LoadPictureFolder(Constant::AvatarFolder);
    for (const Sprite& s : avatars) {
        if (!s) continue;
        // Takes the part after the last '/': "x/12" gives "12". Without a slash rfind returns
        // npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string name = s->name.substr(s->name.rfind('/') + 1);
        // Only names of one to three digits pass, so std::stoi below cannot throw and the ids stay
        // within 0 to 999.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 3)
            continue;
        ids.push_back(std::stoi(name));
    }
    // In the avatars' numeric order (the set comes sorted by name: 0, 1, 10, 11, ...).
    std::stable_sort(ids.begin() + (prefs.LoginType() == Constant::LoginType::FB_LOGIN ? 1 : 0), ids.end());
    selectedImageId = prefs.UserImageId();
    // Rows of five tiles.
    constexpr int kPerRow = 5;
    engine::GameObject* row = nullptr;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Twelve ids give rows of 5, 5 and 2. ids[7] lands in the second row at x = 2 * 170 + 10 =
        // 350; the last column ends at 690 + 150 = 840, inside the 880 wide grid.
        if (i % kPerRow == 0) {
            engine::RectTransform& r =
                engine::UiFactory::CreateElement(avatarGrid->gameObject(), "AvatarRow");
            r.sizeDelta = {0, 150};
            row = &r.gameObject();
        }
        const int id = ids[i];
        engine::Button& tile = HomeUi::Button(app(), *row, "Avatar_" + std::to_string(id), "", {0, 0.5f},
                                              {static_cast<float>(i % kPerRow) * 170 + 10, 0}, {150, 150});
        engine::Image& picture =
            HomeUi::Icon(app(), tile.gameObject(), "Picture", "", {0.5f, 0.5f}, {0, 0}, {126, 126});
        HomeUi::ShowUserPicture(app(), id, picture);
        tile.onClick.AddListener([this, id] { SelectAvatar(id); });
        avatarTiles.emplace_back(id, &tile);
    }
    // The id equals the current selection, so this paints the new tiles without playing the click.
    SelectAvatar(selectedImageId);
}

// Repaints all tiles, so the earlier choice loses its gold without being remembered. An id that
// has no tile stays selected but leaves no tile gold.
void EditProfile::SelectAvatar(int imageId) {
    if (imageId != selectedImageId)
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
    selectedImageId = imageId;
    for (auto& [id, tile] : avatarTiles)
        tile->gameObject().GetComponent<engine::Image>()->color =
            id == imageId ? HomeUi::kGold : Color::Rgb(0x5a, 0x4a, 0x3a);
}

void EditProfile::SaveProfile() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // A blank name falls back to the stored one, which is put into the field so that the player
    // sees what is saved.
    if (Blank(nameField->text())) nameField->SetTextWithoutNotify(prefs.UserName());
    if (Blank(referralField->text())) referralField->SetTextWithoutNotify("");
    // A locked field shows a code that was already used, so an empty code is sent instead of
    // repeating it.
    referralCode = referralField->interactable ? referralField->text() : "";
    prefs.WriteTogether([&] {
        prefs.UserName(nameField->text());
        prefs.UserImageId(selectedImageId);
        prefs.countryName(selectedCountryName);
        prefs.UserState(selectedStateName);
        prefs.IsNewUser(false);
    });
    SaveUserData();
}

void EditProfile::SaveUserData() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    ProfileFields fields;
    fields.userName = prefs.UserName();
    fields.imageId = prefs.UserImageId();
    fields.countryName = prefs.countryName();
    fields.state = prefs.UserState();
    fields.referralCode = referralCode;
    // Locked before sending, so that a second click cannot send the profile again while the
    // request is under way; OnAnswer unlocks the button.
    saveLoading->SetActive(true);
    saveButton->interactable = false;
    const bool sent = SendAction(
        *this, "updateUserProfile", ServerActions::UpdateUserProfile(ClientFields::Of(app()), fields),
        [this](const std::string&, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(code, result); });
    // OnAnswer is called directly if nothing was sent, since it is what hides the label and
    // unlocks the button.
    if (!sent) OnAnswer(0, std::nullopt);
}

void EditProfile::OnAnswer(int resultCode, const std::optional<std::string>& result) {
    // Undone ahead of the returns below, so that the editor can be used again whatever the
    // outcome.
    saveLoading->SetActive(false);
    saveButton->interactable = true;
    const auto answer = DecodeAnswer<LoginResponse>("updateUserProfile", resultCode, result);
    // Three cases return early: no usable answer shows the fixed message, a refusal shows the
    // outcome's own, and an outcome with neither an alert nor a stored profile ends silently.
    if (!answer.answered) return Alert(app(), std::string(kSaveFailed));
    const ProfileOutcome outcome = HandleUpdateProfileAnswer(app(), answer);
    if (outcome.alert) return Alert(app(), *outcome.alert);
    if (!outcome.stored) return;
    // The hook may be unset, and calling an empty std::function throws, so it is tested along with
    // the session.
    if (ServerSession* session = ServerSession::Instance(app()); session && session->hooks.refreshHeader)
        session->hooks.refreshHeader();
    homeController->tabController->ChangeTab(FooterTab::HOME, ViewId::NONE, false);
}

void EditProfile::Dismiss() {
    // Without this guard, dismissing an editor that is not open would lift a pause it had not set.
    if (!isShow) return;
    isShow = false;
    if (ServerSession* session = ServerSession::Instance(app())) session->PauseSync = false;
    // Country data and tiles are held only while the editor is open; Show loads and builds them
    // anew.
    countryStateCity = {};
    for (auto& [id, tile] : avatarTiles) tile->gameObject().parent()->Destroy();
    avatarTiles.clear();
    gameObject().SetActive(false);
}

}  // namespace Carrom
