// The sentence on standard error after a run that a picture's failure report ended, with the terminal
// given back: which file, where it was looked for, and what became of it, which the screen's report
// cannot tell. Each way of starting the viewer adds its own advice.
#pragma once

#include <string>

// "the picture NAME was not found in FOLDER" and the like, for the failure number `failure` of the
// file `fileName` (as the program opened it, from the current folder).
std::string pictureFailure(const std::string& fileName, int failure);

// Whether the files are the likely cause, so that advice on where they should be helps; not when the
// machine itself failed (no file descriptor left, a device's error).
bool filesAreTheLikelyCause(int failure);
