#pragma once

#include <exception>
#include <functional>
#include <string>

// The message of the exception an action raises, or "(no error)": for tests that check what a
// failure tells the user.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}
