#include "http_transport/www_authenticate.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

TEST(WwwAuthenticate, FindsBasicAmongChallenges) {
    struct Case {
        std::vector<std::string> values;
        bool basic;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{"Basic"}, true},
        {{"basic realm=\"git\""}, true},
        {{"BASIC realm=git"}, true},
        {{"  Basic   realm=\"x\"  "}, true},
        {{"Bearer realm=\"test\""}, false},
        {{"Negotiate"}, false},
        {{"Bearer realm=\"a\"", "Negotiate", "Basic realm=\"b\""}, true},
        {{"Bearer realm=\"a\", Basic realm=\"b\""}, true},
        // A quoted comma does not split; what follows it is still inside the realm.
        {{"Basic realm=\"git, test\", charset=\"UTF-8\""}, true},
        {{"Bearer realm=\"a, Basic b\""}, false},
        {{"Bearer realm=\"a \\\", Basic b\""}, false},
        {{"Bearer error=\"x\\\\\", Basic realm=y"}, true},
        // An auth-param named basic is not a challenge.
        {{"Bearer realm=a, basic =x"}, false},
        {{"Bearer realm=a, basic=x"}, false},
        {{"Basicish realm=a"}, false},
        // An element whose quote never closes is not considered.
        {{"Bearer, Basic realm=\"open"}, false},
        {{"Basic realm=\"open"}, false},
    };
    for (const auto& [values, basic] : cases)
        EXPECT_EQ(offers_basic_authentication(values), basic)
            << (values.empty() ? "(none)" : values.back());
}

} // namespace
} // namespace git_client
