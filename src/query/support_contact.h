#pragma once

// Where users are sent for help when a view cannot be built.
inline constexpr const char* kSupportEmailAddress = "support@hexvane.example";
inline constexpr const char* kSupportTelephoneNumber = "1-800-555-0199";
