#pragma once
// Starting other programs: always with an argument vector, never through a shell.
#include <string>
#include <vector>

#include "core/error.h"

namespace mailer {

// Runs program (looked up on PATH unless it holds a slash) with args and waits for it to end.
// Standard output and standard error are collected together. A start failure or a non-zero
// exit is an error; output holds whatever the program wrote either way.
core::Status runAndWait(const std::string& program, const std::vector<std::string>& args,
                        std::string& output);

// Starts the program at path with args and returns without waiting; only a start failure is an
// error. The child is reaped in the background so it never lingers as a zombie.
core::Status startDetached(const std::string& path, const std::vector<std::string>& args);

// Full path of an executable name found on PATH, or empty.
std::string lookPath(const std::string& name);

}  // namespace mailer
