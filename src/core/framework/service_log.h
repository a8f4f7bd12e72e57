#pragma once

#include <functional>
#include <string_view>

namespace cd {

// The areas of the service log, named as Qt's logging categories are, so that one rule can
// switch an area on or off once the log goes through Qt.
namespace log_area {
inline constexpr std::string_view exchange = "display.exchange";
inline constexpr std::string_view files = "display.files";
inline constexpr std::string_view timers = "display.timers";
inline constexpr std::string_view video = "display.video";
inline constexpr std::string_view startup = "display.startup";
}  // namespace log_area

// One line for whoever services the till: "<area>: <text>" on standard error, the form of Qt's
// own warnings. Safe from any thread; never throws (a line that cannot be written is lost).
void writeServiceLog(std::string_view area, std::string_view text) noexcept;

// Where lines go instead of standard error (a test's recorder, a journal); an empty function
// puts standard error back.
using ServiceLogSink = std::function<void(std::string_view area, std::string_view text)>;
void setServiceLogSink(ServiceLogSink sink);

}  // namespace cd
