// What a command printed, cut into its non-empty lines (or parts between another separator,
// such as the NULs of `-z` output).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace git_client::testing {

inline std::vector<std::string> nonempty_parts(const std::string& text, char separator = '\n') {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

} // namespace git_client::testing
