// Fixture for tests that run the probe app in the testbed.
#ifndef ORVAT_TESTS_ENGINE_EMBEDDING_API_APP_TEST_H_
#define ORVAT_TESTS_ENGINE_EMBEDDING_API_APP_TEST_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_host.h"

namespace orvat::test {

class AppTest : public testing::Test {
 protected:
  void SetUp() override { Notes::Clear(); }

  // Starts the probe app; use through ASSERT_NO_FATAL_FAILURE.
  void Start(const std::vector<std::string>& arguments, int width = 400, int height = 300) {
    controller_ = StartApp(arguments, width, height);
    ASSERT_NE(controller_, nullptr);
    engine_ = FlutterDesktopViewControllerGetEngine(controller_.get());
    messenger_ = FlutterDesktopEngineGetMessenger(engine_);
    view_ = FlutterDesktopViewControllerGetView(controller_.get());
    view_window_ = FlutterDesktopViewGetHWND(view_);
    ASSERT_NE(view_window_, nullptr);
  }
  void Stop() { controller_.reset(); }

  const DWORD window_thread_ = GetCurrentThreadId();
  UniqueController controller_;
  FlutterDesktopEngineRef engine_ = nullptr;
  FlutterDesktopMessengerRef messenger_ = nullptr;
  FlutterDesktopViewRef view_ = nullptr;
  HWND view_window_ = nullptr;
};

// "<what> <value>" notes as the probe writes them.
inline std::string NoteOf(const std::string& what, unsigned long long value) {
  return what + " " + std::to_string(value);
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_ENGINE_EMBEDDING_API_APP_TEST_H_
