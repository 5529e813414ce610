#include "platform/services.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/toast.h"

namespace pf {

// ---- The record ----

namespace {

std::vector<ServiceCall>& calls() {
  static std::vector<ServiceCall> list;
  return list;
}

// Secrets and keys appear in the record only as whether one was given.
std::string secretArg(const std::string& value) { return value.empty() ? "(empty)" : "(set)"; }

// Writes whole values without a decimal point or exponent, so 3.0 is recorded as "3" and 2.5 as
// "2.5". From 1e15 upward the exponent form takes over, which also keeps the text well within the
// buffer.
std::string num(double v) {
  char buf[32];
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string flag(bool b) { return b ? "true" : "false"; }

}  // namespace

// A call such as designEvent with the id "A:B" and the value 3 becomes a timestamp followed by
// analytics.designEvent("A:B", "3"). Callers must mask keys and secrets with secretArg beforehand,
// because the arguments are written as given.
void recordServiceCall(const std::string& service, const std::string& name, std::vector<std::string> args) {
  // The cloud file store is also called from transfer threads.
  static std::mutex recording;
  // One lock covers both the file and the list, so lines do not mix and the two keep the same
  // order.
  std::lock_guard<std::mutex> hold(recording);
  std::string line = isoTimestampNow() + " " + service + "." + name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ", ";
    // JSON quoting keeps a line a line, whatever the argument holds.
    line += nlohmann::json(args[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  line += ")\n";
  std::ofstream out(documentsPath("services.log"), std::ios::app);
  // If the log cannot be opened the call is still kept in memory. The arguments are moved only
  // afterwards, once the line has been built from them.
  if (out) out << line;
  calls().push_back(ServiceCall{service, name, std::move(args)});
}

// This is the live list, not a copy: later calls add to it and clearServiceCalls empties it. Use
// serviceCallsOf for a copy that stays as it is.
const std::vector<ServiceCall>& serviceCalls() { return calls(); }

std::vector<ServiceCall> serviceCallsOf(const std::string& service) {
  std::vector<ServiceCall> out;
  for (const ServiceCall& c : calls())
    if (c.service == service) out.push_back(c);
  return out;
}

// Empties the list in memory; services.log keeps its lines.
void clearServiceCalls() { calls().clear(); }

// ---- Stand-ins that only record ----

namespace {

class AnalyticsStandIn : public Analytics {
 public:
  void configureBuild(const std::string& build) override { recordServiceCall("analytics", "configureBuild", {build}); }
  void configureUserId(const std::string& userId) override {
    recordServiceCall("analytics", "configureUserId", {userId});
  }
  void initialize(const std::string& gameKey, const std::string& gameSecret) override {
    recordServiceCall("analytics", "initialize", {secretArg(gameKey), secretArg(gameSecret)});
  }
  void designEvent(const std::string& eventId, std::optional<double> value) override {
    std::vector<std::string> args{eventId};
    // An event without a value is recorded with one argument and an event with the value 0 with
    // two, so the record tells them apart.
    if (value) args.push_back(num(*value));
    recordServiceCall("analytics", "designEvent", std::move(args));
  }
};

class AdvertisingStandIn : public Advertising {
 public:
  void initialize(std::function<void(const AdEvent&)> listener, const std::string& appKey, bool testMode) override {
    recordServiceCall("ads", "initialize", {secretArg(appKey), flag(testMode)});
    // The listener is captured by copy, because the parameter is gone by the time the main queue
    // runs the closure. Initialising always reports success here.
    if (listener) postToMain([listener] { listener(AdEvent{"init", "stand-in", false, ""}); });
  }
};

class PushNotificationsStandIn : public PushNotifications {
 public:
  void setAutoRegister(bool on) override { recordServiceCall("push", "setAutoRegister", {flag(on)}); }
  void initialize(const std::string& appId, const std::string& senderId, PushMessageCallback) override {
    recordServiceCall("push", "initialize", {secretArg(appId), secretArg(senderId)});
  }
  void registerForNotifications() override { recordServiceCall("push", "registerForNotifications"); }
  void sendTags(const std::vector<std::pair<std::string, std::string>>& tags) override {
    std::vector<std::string> args;
    // Each pair becomes one "key=value" argument, in the order given.
    for (const auto& [key, value] : tags) args.push_back(key + "=" + value);
    recordServiceCall("push", "sendTags", std::move(args));
  }
};

class WebBrowserStandIn : public WebBrowser {
 public:
  void open(const std::string& url) override { recordServiceCall("web", "open", {url}); }
};

// The desktop has no status bar: the game's own spinner stands in for the platform's.
class ActivityIndicatorStandIn : public ActivityIndicator {
 public:
  void setVisible(bool on) override {
    recordServiceCall("activity_indicator", "setVisible", {flag(on)});
    setNetworkActivityIndicator(on);
  }
};

}  // namespace

// ---- Local notifications ----

void LocalNotificationsStandIn::cancelAll() {
  recordServiceCall("notifications", "cancelAll");
  pending_.clear();
}

int LocalNotificationsStandIn::schedule(int64_t utcUnixSeconds, const std::string& text, int badge) {
  recordServiceCall("notifications", "schedule", {isoTimestampUtc(utcUnixSeconds), text, std::to_string(badge)});
  pending_.push_back(Pending{nextId_, utcUnixSeconds, text, badge});
  return nextId_++;
}

// ---- Game network ----

void GameNetworkStandIn::answerSignIn(const char* type, GameNetworkListener listener) {
  if (!listener) return;
  // The event is built now, so changing signInError after the call does not alter an answer
  // already on its way.
  GameNetworkEvent e{type, !signInError.empty(), signInError, signInError.empty() ? 0 : 1};
  postToMain([listener, e] { listener(e); });
}

void GameNetworkStandIn::initialize(const std::string& provider, GameNetworkListener listener) {
  recordServiceCall("game_network", "initialize", {provider});
  answerSignIn("init", std::move(listener));
}

void GameNetworkStandIn::signIn(GameNetworkListener listener) {
  recordServiceCall("game_network", "signIn");
  answerSignIn("login", std::move(listener));
}

void GameNetworkStandIn::submitScore(const std::string& leaderboardId, double score, GameNetworkListener listener) {
  recordServiceCall("game_network", "submitScore", {leaderboardId, num(score)});
  // Scores are accepted whatever signInError says; that text affects only initialize and signIn.
  if (listener) postToMain([listener] { listener(GameNetworkEvent{"setHighScore", false, "", 0}); });
}

void GameNetworkStandIn::unlockAchievement(const std::string& achievementId, double percentComplete, bool showBanner) {
  recordServiceCall("game_network", "unlockAchievement", {achievementId, num(percentComplete), flag(showBanner)});
}

void GameNetworkStandIn::showLeaderboards() { recordServiceCall("game_network", "showLeaderboards"); }
void GameNetworkStandIn::showAchievements() { recordServiceCall("game_network", "showAchievements"); }

// ---- Social share ----

bool SocialShareStandIn::canShare(const std::string& service) {
  // An empty service name is refused even though it is not listed. The answer is worked out before
  // recording, so the record shows it next to the name.
  bool can = !service.empty() && !unavailable.count(service);
  recordServiceCall("share", "canShare", {service, flag(can)});
  return can;
}

void SocialShareStandIn::share(const std::string& service, const std::string& message, const std::string& imagePath,
                               std::function<void(const ShareResult&)> listener) {
  recordServiceCall("share", "share", {service, message, imagePath});
  // Reports a completed share without looking at unavailable, which only canShare reads.
  if (listener) postToMain([listener, service] { listener(ShareResult{service, true}); });
}

// ---- Web pages ----

bool isWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url) {
    // The cast matters where char is signed: bytes of UTF-8 text would be negative and would count
    // as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no spaces or control characters
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const char* scheme : {"http://", "https://"}) {
    std::string s = scheme;
    if (lower.compare(0, s.size(), s) == 0) {
      std::string rest = lower.substr(s.size());
      size_t hostEnd = rest.find_first_of("/?#");
      std::string host = rest.substr(0, hostEnd);
      // A user part before the host is cut off, up to the last "@", so "user@:80" leaves ":80",
      // which has a port but no host and is refused.
      if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
      return !host.empty() && host[0] != ':';
    }
  }
  return false;
}

// True means the address was handed to the browser service, not that a page was shown.
bool openWebPage(const std::string& url) {
  if (!isWebAddress(url)) {
    // Quoted, so an address with line breaks cannot forge log lines.
    log("Web page refused, only http and https addresses open: " + nlohmann::json(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return false;
  }
  webBrowser().open(url);
  return true;
}

// ---- Cloud file store ----

namespace {

// Accepts a relative path made of plain segments, since bucket names and keys become folders and
// files on disk. "a/b" passes; "a//b", "a/../b", "/a" and "a/" do not. Dots inside a longer
// segment, as in "a..b", are allowed.
bool safePathPart(const std::string& part) {
  if (part.empty() || part.front() == '/' || part.back() == '/' || part.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes part.size() so that an empty last segment would be looked at too. For "a/b"
  // start goes 0, 2, 4, and the loop ends past the size of 3.
  while (start <= part.size()) {
    size_t end = part.find('/', start);
    if (end == std::string::npos) end = part.size();
    std::string segment = part.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  for (unsigned char c : part)
    if (c < ' ') return false;
  return true;
}

// A refusal such as 400 or 404 is still an answer from the store, whereas noAnswer stands for a
// request that failed, with the reason as text. CloudStoreResult::ok needs an answer with status
// 200.
CloudStoreResult answer(long status) { return CloudStoreResult{true, status, ""}; }
CloudStoreResult noAnswer(std::string error) { return CloudStoreResult{false, 0, std::move(error)}; }

// Copies through a temporary file beside the target, so a failure leaves the old file.
bool copyFileSafely(const std::string& from, const std::string& to) {
  std::string data;
  if (!readFile(from, data)) return false;
  // The temporary file shares the target's folder, so the rename stays on one file system and does
  // not have to copy data.
  std::string part = to + ".part";
  if (!writeFile(part, data)) return false;
  if (!renameFile(part, to)) {
    removeFile(part);
    return false;
  }
  return true;
}

}  // namespace

// The keys are neither kept nor checked; the other calls work without them.
void CloudFileStoreStandIn::setCredentials(const std::string& accessKey, const std::string& secretKey) {
  recordServiceCall("cloud_store", "setCredentials", {secretArg(accessKey), secretArg(secretKey)});
}

CloudStoreResult CloudFileStoreStandIn::openBucket(const std::string& bucket) {
  recordServiceCall("cloud_store", "openBucket", {bucket});
  // A bucket is one folder, so a name with "/" is refused although keys may have one. After a
  // refusal the bucket opened before stays open.
  if (!safePathPart(bucket) || bucket.find('/') != std::string::npos) return answer(400);
  bucket_ = bucket;
  return answer(200);
}

// With bucket "b" and key "dev/save" the file is cloud-store/b/dev/save in the caches folder.
// Empty stands for both no bucket and a bad key, so fetchObject and storeFile test bucket_ first
// to report the two differently.
std::string CloudFileStoreStandIn::objectPath(const std::string& key) const {
  if (bucket_.empty() || !safePathPart(key)) return "";
  return cachesPath("cloud-store/" + bucket_ + "/" + key);
}

CloudStoreResult CloudFileStoreStandIn::fetchObject(const std::string& key, const std::string& filePath) {
  recordServiceCall("cloud_store", "fetchObject", {key, filePath});
  if (bucket_.empty()) return noAnswer("no bucket is open");
  std::string from = objectPath(key);
  if (from.empty()) return answer(400);
  std::string data;
  if (!readFile(from, data)) return answer(404);
  // An empty object answers 200 but leaves filePath untouched, so a caller cannot take 200 as
  // proof that the file was written.
  if (data.empty()) return answer(200);  // nothing to write
  if (!copyFileSafely(from, filePath)) return noAnswer("cannot write " + filePath);
  return answer(200);
}

CloudStoreResult CloudFileStoreStandIn::storeFile(const std::string& filePath, const std::string& key) {
  recordServiceCall("cloud_store", "storeFile", {filePath, key});
  if (bucket_.empty()) return noAnswer("no bucket is open");
  std::string to = objectPath(key);
  if (to.empty()) return answer(400);
  // Checked before any folder is made, so a missing source leaves nothing behind in the store.
  if (!fileExists(filePath)) return noAnswer("cannot read " + filePath);
  // The object's folders (the device id) are made on demand, as the store would.
  std::string folder = to.substr(0, to.rfind('/'));
  std::error_code ec;
  // The error code keeps this from throwing. It is not examined, because without the folder the
  // copy below fails and reports the problem.
  std::filesystem::create_directories(folder, ec);
  if (!copyFileSafely(filePath, to)) return noAnswer("cannot store " + key);
  return answer(200);
}

// ---- The services in use ----

namespace {

template <class Interface, class StandIn>
struct Slot {
  std::shared_ptr<Interface> current = std::make_shared<StandIn>();
  void set(std::shared_ptr<Interface> s) { current = s ? std::move(s) : std::make_shared<StandIn>(); }
};

Slot<Analytics, AnalyticsStandIn> analyticsSlot;
Slot<Advertising, AdvertisingStandIn> advertisingSlot;
Slot<PushNotifications, PushNotificationsStandIn> pushSlot;
Slot<LocalNotifications, LocalNotificationsStandIn> notificationsSlot;
Slot<GameNetwork, GameNetworkStandIn> gameNetworkSlot;
Slot<SocialShare, SocialShareStandIn> shareSlot;
Slot<WebBrowser, WebBrowserStandIn> browserSlot;
Slot<ActivityIndicator, ActivityIndicatorStandIn> activitySlot;
Slot<CloudFileStore, CloudFileStoreStandIn> cloudSlot;

}  // namespace

// The reference lasts as long as the object does. A setter or resetServices releases the slot's
// share, so fetch the service again for each use instead of keeping the reference.
Analytics& analytics() { return *analyticsSlot.current; }
Advertising& advertising() { return *advertisingSlot.current; }
PushNotifications& pushNotifications() { return *pushSlot.current; }
LocalNotifications& localNotifications() { return *notificationsSlot.current; }
GameNetwork& gameNetwork() { return *gameNetworkSlot.current; }
SocialShare& socialShare() { return *shareSlot.current; }
WebBrowser& webBrowser() { return *browserSlot.current; }
ActivityIndicator& activityIndicator() { return *activitySlot.current; }
CloudFileStore& cloudFileStore() { return *cloudSlot.current; }

void setAnalytics(std::shared_ptr<Analytics> s) { analyticsSlot.set(std::move(s)); }
void setAdvertising(std::shared_ptr<Advertising> s) { advertisingSlot.set(std::move(s)); }
void setPushNotifications(std::shared_ptr<PushNotifications> s) { pushSlot.set(std::move(s)); }
void setLocalNotifications(std::shared_ptr<LocalNotifications> s) { notificationsSlot.set(std::move(s)); }
void setGameNetwork(std::shared_ptr<GameNetwork> s) { gameNetworkSlot.set(std::move(s)); }
void setSocialShare(std::shared_ptr<SocialShare> s) { shareSlot.set(std::move(s)); }
void setWebBrowser(std::shared_ptr<WebBrowser> s) { browserSlot.set(std::move(s)); }
void setActivityIndicator(std::shared_ptr<ActivityIndicator> s) { activitySlot.set(std::move(s)); }
void setCloudFileStore(std::shared_ptr<CloudFileStore> s) { cloudSlot.set(std::move(s)); }

void resetServices() {
  setAnalytics(nullptr);
  setAdvertising(nullptr);
  setPushNotifications(nullptr);
  setLocalNotifications(nullptr);
  setGameNetwork(nullptr);
  setSocialShare(nullptr);
  setWebBrowser(nullptr);
  setActivityIndicator(nullptr);
  setCloudFileStore(nullptr);
  clearServiceCalls();
}

}  // namespace pf
