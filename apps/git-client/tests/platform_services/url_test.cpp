/*
 * Checks that `parse_url` splits an absolute URL into its parts and normalises it, lowercasing
 * scheme and host and dropping the scheme's default port. It also checks that `to_string` rebuilds
 * the URL from those parts, and that text without a scheme, without a host, with a space, with an
 * out-of-range port or with an empty host is refused.
 */
#include "orvo_net/url.hpp"

#include <gtest/gtest.h>

namespace orvo_net {
namespace {

TEST(ParseUrl, SplitsAndNormalisesHttpUrls) {
    // Scheme and host are lowercased, but the percent-encoded username is kept byte for byte. Port
    // 443 under https is the default, so it parses as no port and disappears from the rebuilt
    // text.
    const auto url = parse_url("HTTPS://Us%40er@Example.COM:443/a/b/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->username, "Us%40er");
    EXPECT_EQ(url->password, "");
    EXPECT_EQ(url->host, "example.com");
    EXPECT_EQ(url->port, std::nullopt);
    EXPECT_EQ(url->path, "/a/b/");
    EXPECT_EQ(url->to_string(), "https://Us%40er@example.com/a/b/");

    // An IPv6 host keeps its brackets. A non-default port is kept, and query and fragment are
    // stored without their `?` and `#`.
    const auto full = parse_url("http://u:p@[::1]:8080/x?y=1#z");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->host, "[::1]");
    EXPECT_EQ(full->port, 8080);
    EXPECT_EQ(full->password, "p");
    EXPECT_EQ(full->query, "y=1");
    EXPECT_EQ(full->fragment, "z");
    EXPECT_EQ(full->to_string(), "http://u:p@[::1]:8080/x?y=1#z");

    const auto bare = parse_url("http://host");
    ASSERT_TRUE(bare);
    // A URL with no path gets "/". A missing query is nullopt, not an empty string.
    EXPECT_EQ(bare->path, "/");
    EXPECT_EQ(bare->query, std::nullopt);
}

TEST(ParseUrl, RefusesWhatIsNotAnAbsoluteUrl) {
    for (const char* text :
         {"", "host/path", "/just/a/path", "http://h/a b", "http://h:99999/", "http://u@/x"})
        EXPECT_FALSE(parse_url(text)) << text;
}

} // namespace
} // namespace orvo_net
