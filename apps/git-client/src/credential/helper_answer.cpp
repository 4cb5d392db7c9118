#include "credential/helper_answer.hpp"

namespace git_client {

void take_answer(std::string_view answer, std::optional<std::string>& username,
                 std::optional<std::string>& password) {
    while (!answer.empty()) {
        const std::size_t end = answer.find('\n');
        std::string_view line = answer.substr(0, end);
        answer = end == std::string_view::npos ? std::string_view() : answer.substr(end + 1);
        // A CR before the line feed belongs to the line end, as git reads it; a CR on a last line
        // without a line feed stays part of the value.
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        // An empty line ends the answer, as git stops reading there.
        if (line.empty())
            return;
        if (line.starts_with("username=") && !username)
            username = std::string(line.substr(9));
        else if (line.starts_with("password=") && !password)
            password = std::string(line.substr(9));
    }
}

} // namespace git_client
