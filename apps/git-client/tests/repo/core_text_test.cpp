// The text helpers behind the cards' filters: matching without case and taking back the last
// character typed, which may be several bytes long.
#include "core/text.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace git_client {
namespace {

TEST(CoreText, ContainsIgnoringCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string_view text;
        std::string_view part;
        bool contains;
    };
    const Case cases[] = {
        {"release/V2.40", "v2.4", true},
        {"release/v2.40", "V2.40", true},
        {"v2.40", "v2.41", false},
        {"main", "", true},
        {"", "", true},
        {"", "a", false},
        {"Ärger", "ärger", false},
        {"topic-39", "39", true},
        {"short", "longer than text", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contains_ignoring_case(c.text, c.part), c.contains)
            << "'" << c.text << "' / '" << c.part << "'";
}

TEST(CoreText, WithoutLastCharacterTakesBackAWholeCharacter) {
    struct Case {
        std::string_view text;
        std::string_view left;
    };
    const Case cases[] = {
        {"", ""},
        {"ab", "a"},
        {"a\xC3\xA9", "a"},         // é
        {"a\xE2\x9C\x95", "a"},     // ✕
        {"a\xF0\x9F\x8C\xBF", "a"}, // a four-byte character
        {"a\x80", "a"},             // a stray continuation byte goes alone
        {"a\xE2\x9C", "a\xE2"},     // a cut sequence goes byte by byte
        {"\x80\x80\x80\x80\x80", "\x80\x80\x80\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(without_last_character(c.text), c.left) << c.text;
}

} // namespace
} // namespace git_client
