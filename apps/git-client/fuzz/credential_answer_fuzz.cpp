// A credential helper's answer, any bytes: the user name and password are the rests of the
// first lines before an empty line that carry them, without the line end (a line feed, or a
// carriage return and a line feed), and what was known before is never replaced.
#include "credential/helper_answer.hpp"
#include "fuzz_support.hpp"

using namespace git_client;
using fuzz::require;

namespace {

std::optional<std::string> first_value(const std::vector<std::string_view>& lines,
                                       std::string_view key) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i + 1 < lines.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            return std::nullopt;
        if (line.starts_with(key))
            return std::string(line.substr(key.size()));
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer = fuzz::text_of(data, size);
    const auto lines = fuzz::pieces_of(answer, "\n");

    std::optional<std::string> username;
    std::optional<std::string> password;
    take_answer(answer, username, password);
    require(username == first_value(lines, "username="));
    require(password == first_value(lines, "password="));

    std::optional<std::string> known_user = std::string("known");
    std::optional<std::string> known_password = std::string("secret");
    take_answer(answer, known_user, known_password);
    require(known_user == "known" && known_password == "secret");
    return 0;
}
