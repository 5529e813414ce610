// Outside services the desktop has no package for: analytics, advertising, push and
// local notifications, the game network, social share, the web browser, the network
// activity indicator and the cloud file store. Each is a small interface; the desktop runs stand-ins that record every
// call (name and arguments) in "services.log" in the documents folder and in memory,
// so behaviour is visible and tests can assert on it. Tests swap in fakes with the
// setters. Keys and secrets are never recorded: only whether one was given.
// Listener callbacks always arrive later, on the main thread, through the main queue.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pf {

// ---- The record of calls ----

struct ServiceCall {
  std::string service;  // "analytics", "ads", "push", "notifications", "game_network", "share", "web",
                        // "activity_indicator", "cloud_store"
  std::string name;     // the call, e.g. "designEvent"
  std::vector<std::string> args;
};

// Appends one call to the record and to services.log.
void recordServiceCall(const std::string& service, const std::string& name, std::vector<std::string> args = {});
const std::vector<ServiceCall>& serviceCalls();
// Calls of one service, in order.
std::vector<ServiceCall> serviceCallsOf(const std::string& service);
void clearServiceCalls();

// ---- Analytics ----

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void configureBuild(const std::string& build) = 0;
  virtual void configureUserId(const std::string& userId) = 0;
  virtual void initialize(const std::string& gameKey, const std::string& gameSecret) = 0;
  // A design event: an id such as "NewUserIntro:04_Test:05_Go_To_Test" and an optional value.
  virtual void designEvent(const std::string& eventId, std::optional<double> value) = 0;
};

// ---- Advertising ----

struct AdEvent {
  std::string phase;  // "init", "loaded", "failed", ...
  std::string type;
  bool isError = false;
  std::string response;
};

class Advertising {
 public:
  virtual ~Advertising() = default;
  virtual void initialize(std::function<void(const AdEvent&)> listener, const std::string& appKey, bool testMode) = 0;
};

// ---- Push notifications ----

// The message text and two further values (additional data, whether the game was active).
using PushMessageCallback = std::function<void(const std::string& message, const std::string& data, bool isActive)>;

class PushNotifications {
 public:
  virtual ~PushNotifications() = default;
  virtual void setAutoRegister(bool on) = 0;
  virtual void initialize(const std::string& appId, const std::string& senderId, PushMessageCallback onMessage) = 0;
  virtual void registerForNotifications() = 0;
  virtual void sendTags(const std::vector<std::pair<std::string, std::string>>& tags) = 0;
};

// ---- Local notifications ----

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void cancelAll() = 0;
  // Schedules a notification at a UTC moment (Unix seconds); returns its id.
  virtual int schedule(int64_t utcUnixSeconds, const std::string& text, int badge) = 0;
};

// ---- Game network (leaderboards and achievements) ----

struct GameNetworkEvent {
  std::string type;  // "init", "login", "setHighScore"
  bool isError = false;
  std::string errorMessage;
  int errorCode = 0;
};
using GameNetworkListener = std::function<void(const GameNetworkEvent&)>;

class GameNetwork {
 public:
  virtual ~GameNetwork() = default;
  // provider: "gamecenter" or "google".
  virtual void initialize(const std::string& provider, GameNetworkListener listener) = 0;
  // A sign-in the player asked for.
  virtual void signIn(GameNetworkListener listener) = 0;
  virtual void submitScore(const std::string& leaderboardId, double score, GameNetworkListener listener) = 0;
  virtual void unlockAchievement(const std::string& achievementId, double percentComplete, bool showBanner) = 0;
  virtual void showLeaderboards() = 0;
  virtual void showAchievements() = 0;
};

// ---- Social share ----

struct ShareResult {
  std::string service;
  bool completed = false;  // false when the player cancelled
};

class SocialShare {
 public:
  virtual ~SocialShare() = default;
  // Whether the share popup can serve this service ("facebook", "twitter").
  virtual bool canShare(const std::string& service) = 0;
  virtual void share(const std::string& service, const std::string& message, const std::string& imagePath,
                     std::function<void(const ShareResult&)> listener) = 0;
};

// ---- Web pages ----

class WebBrowser {
 public:
  virtual ~WebBrowser() = default;
  virtual void open(const std::string& url) = 0;
};

// Opens an outside page in the browser. Only http:// and https:// addresses with a host
// are passed on; anything else is refused with a log line and gives false.
bool openWebPage(const std::string& url);
bool isWebAddress(const std::string& url);

// ---- Network activity indicator ----

// The platform's sign that the game is using the network (a spinner in the status bar).
class ActivityIndicator {
 public:
  virtual ~ActivityIndicator() = default;
  virtual void setVisible(bool on) = 0;
};

// ---- Cloud file store ----

struct CloudStoreResult {
  bool answered = false;  // the store replied (status is its answer); false: error says why
  long status = 0;
  std::string error;
  bool ok() const { return answered && status == 200; }
};

// Blocking calls: each returns when the store has answered or the request failed.
class CloudFileStore {
 public:
  virtual ~CloudFileStore() = default;
  virtual void setCredentials(const std::string& accessKey, const std::string& secretKey) = 0;
  virtual CloudStoreResult openBucket(const std::string& bucket) = 0;
  // Writes the object into filePath only when the store answers 200 with a body;
  // otherwise the file stays as it was.
  virtual CloudStoreResult fetchObject(const std::string& key, const std::string& filePath) = 0;
  virtual CloudStoreResult storeFile(const std::string& filePath, const std::string& key) = 0;
};

// ---- The services in use, and the setters for fakes (nullptr puts the stand-in back) ----

Analytics& analytics();
Advertising& advertising();
PushNotifications& pushNotifications();
LocalNotifications& localNotifications();
GameNetwork& gameNetwork();
SocialShare& socialShare();
WebBrowser& webBrowser();
ActivityIndicator& activityIndicator();
CloudFileStore& cloudFileStore();

void setAnalytics(std::shared_ptr<Analytics> s);
void setAdvertising(std::shared_ptr<Advertising> s);
void setPushNotifications(std::shared_ptr<PushNotifications> s);
void setLocalNotifications(std::shared_ptr<LocalNotifications> s);
void setGameNetwork(std::shared_ptr<GameNetwork> s);
void setSocialShare(std::shared_ptr<SocialShare> s);
void setWebBrowser(std::shared_ptr<WebBrowser> s);
void setActivityIndicator(std::shared_ptr<ActivityIndicator> s);
void setCloudFileStore(std::shared_ptr<CloudFileStore> s);

// Fresh stand-ins for every service and an empty record (tests).
void resetServices();

// ---- Desktop stand-ins (what runs unless a fake is set) ----

// Notifications stay pending until cancelled, so tests can read them.
class LocalNotificationsStandIn : public LocalNotifications {
 public:
  struct Pending {
    int id;
    int64_t utcUnixSeconds;
    std::string text;
    int badge;
  };
  void cancelAll() override;
  int schedule(int64_t utcUnixSeconds, const std::string& text, int badge) override;
  const std::vector<Pending>& pending() const { return pending_; }

 private:
  std::vector<Pending> pending_;
  int nextId_ = 1;
};

// Signs in and accepts scores; set signInError to make sign-ins fail with that text.
class GameNetworkStandIn : public GameNetwork {
 public:
  void initialize(const std::string& provider, GameNetworkListener listener) override;
  void signIn(GameNetworkListener listener) override;
  void submitScore(const std::string& leaderboardId, double score, GameNetworkListener listener) override;
  void unlockAchievement(const std::string& achievementId, double percentComplete, bool showBanner) override;
  void showLeaderboards() override;
  void showAchievements() override;
  std::string signInError;

 private:
  void answerSignIn(const char* type, GameNetworkListener listener);
};

// Serves every service unless it is listed in `unavailable`; shares complete.
class SocialShareStandIn : public SocialShare {
 public:
  bool canShare(const std::string& service) override;
  void share(const std::string& service, const std::string& message, const std::string& imagePath,
             std::function<void(const ShareResult&)> listener) override;
  std::set<std::string> unavailable;
};

// Keeps objects as files under caches/cloud-store/<bucket>/<key>, so backups and
// restores can be tried without the network. Keys that could leave the folder
// (absolute, "..", empty segments, backslashes) are refused with status 400.
class CloudFileStoreStandIn : public CloudFileStore {
 public:
  void setCredentials(const std::string& accessKey, const std::string& secretKey) override;
  CloudStoreResult openBucket(const std::string& bucket) override;
  CloudStoreResult fetchObject(const std::string& key, const std::string& filePath) override;
  CloudStoreResult storeFile(const std::string& filePath, const std::string& key) override;
  // Where an object of the open bucket lives ("" for a refused key or no bucket).
  std::string objectPath(const std::string& key) const;

 private:
  std::string bucket_;
};

}  // namespace pf
