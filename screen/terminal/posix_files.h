// Files read with the POSIX calls, for the terminal platform's readFile (platform.h): errno turned into
// the platform's FileFailure, here and nowhere else.
//
// Only a regular file is read. The file is opened without blocking and looked at before any read, so
// that a FIFO, a device or a folder named as the file is refused at once, whoever holds its other end:
// none of them can keep the program asleep before its screen, deaf to the keys and signals that end it.
// The descriptor is closed before the call returns, whatever it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "screen/platform.h"

// Reads `name` from its start into `buffer`, all of it or as much as the buffer takes. When a signal
// cuts a call short, `interrupted` runs before the call is made again: it may throw to give the read
// up, so that a signal that ends the program is never held up by a file.
FileRead readPosixFile(const std::string& name, std::span<std::uint8_t> buffer,
                       const std::function<void()>& interrupted);
