#include "screen/screen_image_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/program_end.h"
#include "screen/screen_image.h"
#include "screen/text_screen.h"

namespace {

// The failure number of a file that could not be read for `failure` (kNone has none: 0).
int failureNumberFor(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone: return 0;
    case FileFailure::kNotFound: return kFailureFileNotFound;
    case FileFailure::kFolderNotFound: return kFailurePathNotFound;
    // A folder, a FIFO or a device named as a picture is a file that cannot be used as one, which the
    // failure numbers have no word for but access denied (as opening a folder as a file gives).
    case FileFailure::kDenied:
    case FileFailure::kNotAFile: return kFailureAccessDenied;
    case FileFailure::kTooManyOpen: return kFailureTooManyFiles;
    case FileFailure::kDeviceFailure: return kFailureDeviceFailure;
    case FileFailure::kOther: return kFailureOtherFile;
  }
  return kFailureOtherFile;
}

}  // namespace

void loadScreenImage(const std::string& fileName) {
  // Room for the longest file the header can ask for, and static, so that showing a picture leaves the
  // heap as it was; what a longer file holds beyond it is never read.
  static std::array<std::uint8_t, kScreenImageHeaderBytes + 0xFFFF> buffer;
  const FileRead read = readFile(fileName, buffer);
  if (read.failure != FileFailure::kNone) reportFileFailure(failureNumberFor(read.failure), fileName);
  const std::span<const std::uint8_t> bytes(buffer.data(), read.size);
  const std::optional<ScreenImageHeader> header = parseScreenImageHeader(bytes);
  if (!header) reportFileFailure(kFailureNotScreenImage, fileName);
  placeScreenImageData(*header, bytes.subspan(kScreenImageHeaderBytes), textScreen().memory);
}
