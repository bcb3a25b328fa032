#pragma once
// The application-wide session object: one per Application, alive from the first "Home" scene to the
// end; the copy every later "Home" brings destroys itself on arrival. It carries a match from the
// menus into a play scene (the hand-over fields), loads scenes and finds the home controllers again
// on return, and looks up the shipped pictures of players, flags, turn indicators and strikers.
//
// Needs in the Application's services: engine::Resources (pictures), and for uploaded user pictures
// CallRestAPI and Settings (the server base URL). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "common/Types.h"
#include "engine/core/Component.h"
#include "server/CallRestAPI.h"
#include "server/HomeControllers.h"
#include "server/records/TrickShotRecords.h"

namespace engine {
class SpriteRenderer;
}

namespace Carrom {

class GameUtility : public engine::Component {
public:
    // The one session object of `app`, or null before the first "Home" scene.
    static GameUtility* Instance(engine::Application& app);

    // The home scene's controllers; null while a play scene is loaded.
    SessionHomeController* HomeController() const;
    SessionHome* home() const;

    float IsEveryThingsStopTime = 0.03f;        // seconds between the play managers' "all still" polls
    float mensPocketWaitTimeCarromMen = 0.03f;  // seconds a man stays in a pocket to count as pocketed
    float mensPocketWaitTimeStriker = 0.15f;    // the same for the striker

    // Hand-over from the menu that starts a match to the play scene.
    PlayerDetail CarromPlayerDetail1;  // the device's user
    PlayerDetail CarromPlayerDetail2;  // the opponent
    std::string matchId;
    int currentMatchWinningCoins = 0;  // 0 for offline matches
    ::Carrom::TrickShot TrickShot;     // the level about to be played
    bool IsTakeActionToChangeScene = false;

    std::vector<Sprite> strikerSprites, strikerPowerSprites;        // loaded on creation
    std::vector<Sprite> AvatarSprites, FlagSprites, turnIndicator;  // loaded on start

    // Design name to the name of its ring picture.
    static const std::vector<std::pair<std::string_view, std::string_view>>& strikerPower();

    // Loads a scene by name (Constant::SceneName); play scenes return with IsReturnToHome true. On
    // "Home" it looks for the home controllers every 0.1 s of real time until both exist, then opens
    // `viewId` and runs homeShown.
    void LoadScene(std::string_view sceneName, bool IsReturnToHome = false, ViewId viewId = ViewId::NONE);
    // Called once the home view is open after a LoadScene of "Home" (banners, advertisement, music).
    std::vector<std::function<void(ViewId)>> homeShown;

    // Shows picture id `imageId` on the target: above 100 the uploaded picture (through the cache,
    // shown when it arrives, if the target is still there); otherwise the built-in avatar of that id.
    void SetSprite(int imageId, engine::SpriteRenderer& spriteRenderer);
    // The same for any target: `show` runs only while `targetAlive` has not expired.
    void SetSprite(int imageId, std::weak_ptr<const void> targetAlive, std::function<void(Sprite)> show);
    // Shows the shipped picture at a resource path ("Bot"); changes nothing when it is missing.
    void SetSprite(std::string_view imagePath, engine::SpriteRenderer& spriteRenderer);

    Sprite GetAvatar(std::string_view name) const;       // else the avatar "0"
    Sprite GetCountryFlag(std::string_view name) const;  // else the flag "World"
    Sprite GetIndicator(std::string_view name) const;    // else null
    static Sprite FindSprite(const std::vector<Sprite>& sprites, std::string_view name);
    static std::string FindStrikerPowerName(std::string_view keyName);  // else "Common"

    // The picture at `url` through the cache, delivered to `callback` (null when none was decoded).
    void LoadSprite(std::string url, std::function<void(Sprite)> callback);
    std::filesystem::path GetPath(std::string_view url) const;
    static std::string GetFileExtensionFromUrl(std::string_view url) {
        return CallRestAPI::GetFileExtensionFromUrl(url);
    }

    // Resource folders of the sprite sets.
    static constexpr std::string_view kStrikerFolder = "Striker/Striker";
    static constexpr std::string_view kStrikerPowerFolder = "Striker/StrikerPower";
    static constexpr std::string_view kAvatarFolder = Constant::AvatarFolder;
    static constexpr std::string_view kFlagFolder = "UISprite/Flags";
    static constexpr std::string_view kIndicatorFolder = "UISprite/turnIndicator";

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine LoadSceneRoutine(std::string sceneName, ViewId viewId);
    std::vector<Sprite> LoadSet(std::string_view folder) const;

    bool duplicate_ = false;
    SessionHomeController* homeController_ = nullptr;
    SessionHome* home_ = nullptr;
    std::weak_ptr<const void> homeControllerAlive_, homeAlive_;
};

}  // namespace Carrom
