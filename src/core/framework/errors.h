#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace cd {

// Every failure the program reports is a DisplayError: a kind name (shown by the fatal report)
// and the message text the user sees.
class DisplayError : public std::runtime_error {
  public:
    DisplayError(std::string kind, std::u16string message);

    const std::string& kind() const { return kind_; }
    const std::u16string& message() const { return message_; }

  private:
    std::string kind_;
    std::u16string message_;
};

namespace error_kind {
inline constexpr std::string_view fileOpen = "EFileOpenError";
inline constexpr std::string_view encoding = "EEncodingError";
inline constexpr std::string_view listIndex = "EListError";
inline constexpr std::string_view picture = "EInvalidGraphic";
inline constexpr std::string_view media = "EMediaError";
// A drop file left in place because nothing could tell whether a writer still has it open, a
// cause that lasts until the set-up changes: reported once, not at every poll.
inline constexpr std::string_view writersUnknown = "EWritersUnknown";
}  // namespace error_kind

// "Cannot open file "<fullPath>". <description>", the description with trailing full stops,
// blanks and line breaks removed.
DisplayError fileOpenError(std::u16string_view fullPath, std::u16string_view osDescription);
// "Loading bitmap failed (<name>)." with the name as it was passed to the load.
DisplayError pictureLoadError(std::u16string_view name);
// "List index out of bounds (<index>)".
DisplayError listIndexError(long long index);
// Invalid UTF-8 after a byte-order mark.
DisplayError encodingError();
// Failures of the video player: "File not found", "Unsupported media file 1.AVI".
DisplayError mediaError(std::u16string message);

// Strips trailing '.', ' ', '\r', '\n' (and tabs) from an operating system's error text.
std::u16string trimOsDescription(std::u16string_view description);

}  // namespace cd
