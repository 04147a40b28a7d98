/*
 * Builds the sentence for a failed picture from its name, the current folder and a wording chosen
 * by failure number, and tells which failures point to the files themselves.
 */
#include "viewer/picture_failure.h"

#include <unistd.h>

#include "screen/program_end.h"
#include "screen/terminal/printable.h"

namespace {

// The fallback, used when getcwd fails, still reads well after " in ".
std::string currentFolder() {
  char folder[4096];
  return ::getcwd(folder, sizeof folder) != nullptr ? printable(folder) : "the current folder";
}

// What became of a picture file, to follow "the picture NAME"; `inFolder` (" in FOLDER") names where
// it was looked for.
std::string whatFailed(int failure, const std::string& inFolder) {
  // Only "not found" puts the folder last: "was not found in /books", but "in /books is not a
  // screen image".
  switch (failure) {
    case kFailureFileNotFound:
    case kFailurePathNotFound: return " was not found" + inFolder;
    case kFailureNotScreenImage: return inFolder + " is not a screen image";
    case kFailureAccessDenied: return inFolder + " may not be read (access denied, or it is not a regular file)";
    case kFailureTooManyFiles: return inFolder + " could not be opened: too many files are open";
    case kFailureDeviceFailure: return inFolder + " could not be read: a device input/output error";
    default: return inFolder + " could not be read";
  }
}

}  // namespace

std::string pictureFailure(const std::string& fileName, int failure) {
  return "the picture " + printable(fileName) + whatFailed(failure, " in " + currentFolder());
}

// Numbers with no wording of their own count as the files' fault too.
bool filesAreTheLikelyCause(int failure) {
  return failure != kFailureTooManyFiles && failure != kFailureDeviceFailure;
}
