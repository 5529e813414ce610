// The shell's fresh game home with a built game database, settings and services
// back at their defaults, and helpers to point the game at a fake store and to
// wait for replies.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "../shell/shell_fixture.h"
#include "fake_stores.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/services.h"
#include "platform/settings.h"

class OnlineHome : public ShellHome {
 protected:
  void SetUp() override {
    ShellHome::SetUp();
    pf::resetSettings();
    pf::resetServices();
    pf::clearMainQueue();
    pf::setSystemClockForTests(std::nullopt);
    ASSERT_TRUE(kv::dbSetup());
  }
  void TearDown() override {
    pf::resetSettings();
    pf::resetServices();
    pf::clearMainQueue();
    pf::setSystemClockForTests(std::nullopt);
    pf::setTrustedCertificates("");
    ShellHome::TearDown();
  }

  // Record store and file store settings for a fake.
  static void pointAt(const fake::Stores& stores) {
    pf::setSetting("record_store.endpoint", stores.base());
    pf::setSetting("record_store.access_key", stores.accessKey);
    pf::setSetting("record_store.secret_key", stores.secretKey);
    pf::setSetting("file_store.endpoint", stores.base());
    pf::setSetting("file_store.access_key", stores.fileAccessKey);
    pf::setSetting("file_store.secret_key", stores.fileSecretKey);
  }

  // Runs the main queue until `done` holds or the time is up.
  static bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      pf::drainMainQueue();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};
