/*
 * Keeps one object alive across scene changes that loads scenes, holds the sprite sets and hands
 * out pictures. Awake settles which copy is that object and registers it; a later copy destroys
 * itself and leaves the registration alone. LoadScene forgets the home screen's objects, and once
 * "Home" is loaded it searches until both exist before showing the wanted view. Bundled pictures
 * are found by name in the sets, while user pictures come through CallRestAPI and its cache.
 */
#include "server/GameUtility.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "server/Settings.h"

namespace Carrom {

namespace {

// "a/b/Ruby" gives "Ruby"; an extension would stay. The result points into pictureName, so it must
// not outlive that string.
std::string_view Stem(const std::string& pictureName) {
    const auto slash = pictureName.rfind('/');
    return slash == std::string::npos ? std::string_view(pictureName)
                                      : std::string_view(pictureName).substr(slash + 1);
}

}  // namespace

GameUtility* GameUtility::Instance(engine::Application& app) {
    return app.Find<GameUtility>();
}

// The stored pointer can outlast its object, so the lifetime token decides whether it is handed
// out. Without a token the answer is null as well.
SessionHomeController* GameUtility::HomeController() const {
    return homeControllerAlive_.expired() ? nullptr : homeController_;
}

SessionHome* GameUtility::home() const {
    return homeAlive_.expired() ? nullptr : home_;
}

const std::vector<std::pair<std::string_view, std::string_view>>& GameUtility::strikerPower() {
    // Built once, on the first call. The views stay valid because they refer to string literals.
    static const std::vector<std::pair<std::string_view, std::string_view>> table = [] {
        std::vector<std::pair<std::string_view, std::string_view>> t;
        for (std::string_view name :
             {"Common",  "Bali",   "BlueDot", "BullStriker", "DarkBlue", "Dazzel", "Dragon",
              "Flower",  "Heart",  "Ruby",    "Moksha",      "Orizon",   "Shader", "Shine",
              "Shooter", "Spring", "Star",    "Taj",         "Thunder",  "Wind",   "Wood"})
            t.emplace_back(name, name);
        return t;
    }();
    return table;
}

void GameUtility::Awake() {
    if (GameUtility* existing = Instance(app()); existing && existing != this) {
        // Every load of "Home" brings a copy; the first one stays.
        duplicate_ = true;
        app().world().Destroy(gameObject());
        return;
    }
    // The services are given a plain pointer to this component, so OnDestroy has to withdraw it.
    app().services().Provide<GameUtility>(this);
    IsEveryThingsStopTime = 0.03f;
    mensPocketWaitTimeStriker = 0.15f;
    mensPocketWaitTimeCarromMen = 0.03f;
    IsTakeActionToChangeScene = false;
    // This component may sit on a child object, so the topmost parent is looked up and the whole
    // tree is kept.
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    app().world().DontDestroyOnLoad(*root);
    strikerSprites = LoadSet(kStrikerFolder);
    strikerPowerSprites = LoadSet(kStrikerPowerFolder);
}

// Until this has run, lookups in these three sets find nothing; the striker sets are already
// loaded in Awake.
void GameUtility::Start() {
    if (duplicate_) return;
    AvatarSprites = LoadSet(kAvatarFolder);
    FlagSprites = LoadSet(kFlagFolder);
    turnIndicator = LoadSet(kIndicatorFolder);
}

void GameUtility::OnDestroy() {
    // A duplicate never registered itself, so it has nothing to withdraw.
    if (!duplicate_) app().services().Withdraw<GameUtility>(this);
}

std::vector<Sprite> GameUtility::LoadSet(std::string_view folder) const {
    engine::Resources* resources = app().Find<engine::Resources>();
    if (!resources) {
        engine::LogWarning("no resources registered: the sprite set " + std::string(folder) + " stays empty");
        return {};
    }
    return resources->LoadPictureFolder(folder);
}

void GameUtility::LoadScene(std::string_view sceneName, bool IsReturnToHome, ViewId viewId) {
    if (IsReturnToHome) IsTakeActionToChangeScene = false;
    // The name is copied because the caller's view may be gone before the routine finishes.
    StartCoroutine(LoadSceneRoutine(std::string(sceneName), viewId));
}

engine::Routine GameUtility::LoadSceneRoutine(std::string sceneName, ViewId viewId) {
    // Cleared before loading starts, so HomeController() and home() answer null during the change
    // and the loop below cannot accept objects of the old scene.
    homeController_ = nullptr;
    home_ = nullptr;
    homeControllerAlive_.reset();
    homeAlive_.reset();
    const auto operation = app().scenes().LoadSceneAsync(sceneName);
    // Named: g++ 12 destroys a closure made inside a co_await twice (see engine/coro/Routine.h).
    auto loaded = [operation] { return operation->isDone; };
    co_await engine::WaitUntil{loaded};
    if (sceneName != "Home") co_return;

    engine::World& world = app().world();
    // Looks again every 0.1 s of real time until both objects are found in a live state; the
    // "Home" scene must therefore contain both.
    for (;;) {
        if (auto* controller = world.FindObjectOfType<SessionHomeController>()) {
            homeController_ = controller;
            // The token comes from engine::Component, hence the cast. If the cast fails the token
            // stays empty and HomeController() keeps answering null.
            if (auto* component = dynamic_cast<engine::Component*>(controller))
                homeControllerAlive_ = component->LifetimeToken();
            controller->SetSpinWheelButtonActive(false);
        }
        if (auto* screen = world.FindObjectOfType<SessionHome>()) {
            home_ = screen;
            if (auto* component = dynamic_cast<engine::Component*>(screen))
                homeAlive_ = component->LifetimeToken();
        }
        // Asks the accessors, not the raw fields, so an object destroyed between two passes is
        // searched for again.
        if (HomeController() && home()) break;
        co_await engine::WaitForSecondsRealtime{0.1};
    }
    HomeController()->GoToHome(viewId);
    // Runs after GoToHome, so the hooks are called once the view has been requested.
    for (auto& hook : homeShown) hook(viewId);
}

void GameUtility::SetSprite(int imageId, std::weak_ptr<const void> targetAlive,
                            std::function<void(Sprite)> show) {
    // Numbers up to 100 name bundled avatars, larger ones are user pictures on the server: 100
    // looks for the avatar "100", 101 requests key=101.
    if (imageId > 100) {
        const Settings* settings = app().Find<Settings>();
        const std::string base = settings ? settings->serverBaseUrl : Settings{}.serverBaseUrl;
        // The answer may come long after the call, so the target's token is tested on arrival. A
        // null sprite leaves the target's present picture in place.
        LoadSprite(base + "?action=getImage&image_type=USER&key=" + std::to_string(imageId),
                   [targetAlive, show = std::move(show)](Sprite sprite) {
                       if (sprite && !targetAlive.expired()) show(std::move(sprite));
                   });
        return;
    }
    if (Sprite avatar = GetAvatar(std::to_string(imageId)); avatar && !targetAlive.expired())
        show(std::move(avatar));
}

void GameUtility::SetSprite(int imageId, engine::SpriteRenderer& spriteRenderer) {
    // The lambda holds a plain pointer to the renderer; the overload above calls it only while the
    // token passed with it is alive.
    SetSprite(imageId, spriteRenderer.LifetimeToken(),
              [target = &spriteRenderer](Sprite sprite) { target->picture = std::move(sprite); });
}

void GameUtility::SetSprite(std::string_view imagePath, engine::SpriteRenderer& spriteRenderer) {
    engine::Resources* resources = app().Find<engine::Resources>();
    if (!resources) return;
    if (Sprite picture = resources->LoadPicture(imagePath)) spriteRenderer.picture = std::move(picture);
}

// The name must match exactly, case included, and the first match wins. Null entries are skipped.
Sprite GameUtility::FindSprite(const std::vector<Sprite>& sprites, std::string_view name) {
    for (const Sprite& sprite : sprites)
        if (sprite && Stem(sprite->name) == name) return sprite;
    return nullptr;
}

Sprite GameUtility::GetAvatar(std::string_view name) const {
    if (Sprite found = FindSprite(AvatarSprites, name)) return found;
    // An unknown name falls back to the avatar "0"; the result is null only if that is not in the
    // set either.
    return FindSprite(AvatarSprites, "0");
}

Sprite GameUtility::GetCountryFlag(std::string_view name) const {
    if (Sprite found = FindSprite(FlagSprites, name)) return found;
    return FindSprite(FlagSprites, "World");
}

Sprite GameUtility::GetIndicator(std::string_view name) const {
    // No fallback here, unlike avatars and flags: an unknown name gives null.
    return FindSprite(turnIndicator, name);
}

std::string GameUtility::FindStrikerPowerName(std::string_view keyName) {
    for (const auto& [design, ring] : strikerPower())
        if (design == keyName) return std::string(ring);
    // A design that is not in the table gets the ring "Common".
    return "Common";
}

void GameUtility::LoadSprite(std::string url, std::function<void(Sprite)> callback) {
    CallRestAPI* api = app().Find<CallRestAPI>();
    if (!api) {
        engine::LogWarning("no server client registered: picture " + url + " not loaded");
        // The callback still gets its answer, a null sprite, but before this call returns.
        if (callback) callback(nullptr);
        return;
    }
    // Runs on this lasting object and not on the screen that asked, so it can finish after that
    // screen is gone; callers must guard their targets as SetSprite does.
    StartCoroutine(api->LoadSprite(std::move(url), std::move(callback)));
}

std::filesystem::path GameUtility::GetPath(std::string_view url) const {
    CallRestAPI* api = app().Find<CallRestAPI>();
    // An empty path means that no client is registered.
    return api ? api->GetPath(url) : std::filesystem::path();
}

}  // namespace Carrom
