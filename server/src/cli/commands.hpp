#pragma once
#include <string>
#include <vector>

namespace vantoria {

// Runs `vantoria-operator <sub-command> <options...>`; returns the exit
// status (0 done, 1 failed, 2 wrong usage).
int run_command_line(const std::vector<std::string>& arguments);

}  // namespace vantoria
