/*
 * Checks the wire form of every repository operation: each variant encodes to a compact JSON text
 * under the "git_client.operation" type, reports a fixed operation type, and decodes back to an
 * equal value. The decoder is also held to the looser forms it accepts, such as null payloads,
 * positional arrays, any key order and ignored extra keys. It is held as well to the exact text of
 * each refusal, which names the problem and the line and column where reading stopped.
 * every_operation feeds the round-trip test, while the other tests build their inputs inline.
 */
#include "actions/operation.hpp"
#include "repo/model.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace git_client;
using orvo_actions::EncodedAction;

// One row of the round-trip table: a variant value, the exact JSON it must encode to, and the
// operation type that operation_type must report for it.
struct OperationForm {
    GitClientOperation operation;
    std::string json;
    orvo_actions::OperationType type;
};

// One value of every variant, in variant order, with its encoded form. Added one by one: a
// braced list of this many variants makes the compiler's cleanup paths grow beyond memory in the
// sanitized build.
std::vector<OperationForm> every_operation() {
    std::vector<OperationForm> forms;
    // Takes each row's parts by value and moves them into one push_back per variant, as the
    // comment above requires.
    const auto add = [&forms](GitClientOperation operation, std::string json,
                              orvo_actions::OperationType type) {
        forms.push_back({std::move(operation), std::move(json), type});
    };
    // Variants without fields encode as their bare name in a JSON string. Variants with fields,
    // from OpenChange on, encode as a one-key object whose value holds the fields by name in
    // declaration order.
    add(ShowChanges{}, R"("ShowChanges")", 2);
    add(ShowHistory{}, R"("ShowHistory")", 2);
    add(ShowBranches{}, R"("ShowBranches")", 2);
    add(OpenChange{"unstaged", "docs/rendering.md"},
        R"({"OpenChange":{"area":"unstaged","path":"docs/rendering.md"}})", 2);
    add(OpenCommit{"a1b2c3d"}, R"({"OpenCommit":{"id":"a1b2c3d"}})", 2);
    add(StageAll{}, R"("StageAll")", 1);
    add(UnstageAll{}, R"("UnstageAll")", 1);
    add(StageFile{"src/app.cpp"}, R"({"StageFile":{"path":"src/app.cpp"}})", 1);
    add(UnstageFile{"src/app.cpp"}, R"({"UnstageFile":{"path":"src/app.cpp"}})", 1);
    add(DiscardFile{"src/app.cpp"}, R"({"DiscardFile":{"path":"src/app.cpp"}})", 1);
    // The quotes and line feeds in the message must come out escaped, so this row checks string
    // escaping in both directions.
    add(Commit{"Fix \"quoted\" leak\n\nBody"},
        R"({"Commit":{"message":"Fix \"quoted\" leak\n\nBody"}})", 1);
    add(CreateBranch{"feature/x"}, R"({"CreateBranch":{"name":"feature/x"}})", 1);
    add(CheckoutBranch{"main"}, R"({"CheckoutBranch":{"name":"main"}})", 1);
    add(DeleteBranch{"old"}, R"({"DeleteBranch":{"name":"old"}})", 1);
    add(SaveStash{"wip"}, R"({"SaveStash":{"message":"wip"}})", 1);
    // The stash index is written as a JSON number, not a string; the decode failures below refuse
    // a string, a negative or a fractional index.
    add(ApplyStash{0}, R"({"ApplyStash":{"index":0}})", 1);
    add(Fetch{"origin"}, R"({"Fetch":{"remote":"origin"}})", 1);
    add(Pull{"origin"}, R"({"Pull":{"remote":"origin"}})", 1);
    add(Push{"upstream"}, R"({"Push":{"remote":"upstream"}})", 1);
    add(ShowReference{"tag", "v1.0"}, R"({"ShowReference":{"kind":"tag","name":"v1.0"}})", 2);
    add(StageLines{"src/app.cpp", "-3, +4..6"},
        R"({"StageLines":{"path":"src/app.cpp","lines":"-3, +4..6"}})", 1);
    add(UnstageLines{"src/app.cpp", "+7"},
        R"({"UnstageLines":{"path":"src/app.cpp","lines":"+7"}})", 1);
    add(DiscardLines{"src/app.cpp", "-1"},
        R"({"DiscardLines":{"path":"src/app.cpp","lines":"-1"}})", 1);
    add(AmendCommit{"Fix leak\n\nBody"}, R"({"AmendCommit":{"message":"Fix leak\n\nBody"}})", 1);
    return forms;
}

TEST(OperationEncoding, EveryVariantHasItsCompactFormTypeAndRoundTrips) {
    const std::vector<OperationForm> forms = every_operation();
    // Comparing against the variant's size makes a newly added variant fail here until it gets a
    // row.
    ASSERT_EQ(forms.size(), std::variant_size_v<GitClientOperation>);
    for (size_t i = 0; i < forms.size(); ++i) {
        const OperationForm& form = forms[i];
        // index() must equal the row position, so a row placed out of order or built from the
        // wrong alternative is caught before any encoding.
        ASSERT_EQ(form.operation.index(), i) << "the table follows variant order";
        auto encoded = encode_operation(form.operation);
        ASSERT_TRUE(encoded) << form.json;
        // The action's type name is the same for all operations; only the JSON text varies from
        // row to row.
        EXPECT_EQ(*encoded, (EncodedAction{"git_client.operation", form.json}));
        EXPECT_EQ(operation_type(form.operation), form.type) << form.json;
        auto decoded = decode_operation(*encoded);
        // gtest evaluates the streamed message only when the assertion fails, so error() is read
        // only after an actual decode failure.
        ASSERT_TRUE(decoded) << form.json << ": " << decoded.error().text();
        EXPECT_EQ(*decoded, form.operation) << form.json;
    }
}

TEST(OperationEncoding, TextThatIsNotUtf8CannotBeSerialized) {
    // Encoding can fail: the message holds a byte that is not valid UTF-8, and the error gives its
    // byte index, 4 after the four bytes of "bad ", and its value.
    auto encoded = encode_operation(Commit{"bad \xff byte"});
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error(), (orvo_actions::ActionError{"orvo.serialization_failed",
                                                          "invalid UTF-8 byte at index 4: 0xFF"}));
}

TEST(OperationEncoding, LargestStashIndexRoundTrips) {
    // SIZE_MAX, the largest size_t, must pass through JSON as an integer without losing precision,
    // so the decoded index equals it.
    const GitClientOperation apply = ApplyStash{SIZE_MAX};
    // decode_operation also takes the bare JSON text, here the json member of the encoded action.
    auto decoded = decode_operation(encode_operation(apply)->json);
    ASSERT_TRUE(decoded) << decoded.error().text();
    EXPECT_EQ(*decoded, apply);
}

struct DecodeCase {
    std::string json;
    GitClientOperation expected;
};

TEST(OperationDecoding, AcceptsTheOtherForms) {
    const DecodeCase cases[] = {
        {R"({"StageAll":null})", StageAll{}},
        {R"( { "ShowHistory" : null } )", ShowHistory{}},
        {R"({"OpenChange":["staged","docs/rendering.md"]})",
         OpenChange{"staged", "docs/rendering.md"}},
        {R"({"ApplyStash":[3]})", ApplyStash{3}},
        {R"({"OpenChange":{"path":"a.txt","area":"untracked"}})", OpenChange{"untracked", "a.txt"}},
        // keys that are not the variant's fields are ignored, even twice
        {R"({"StageFile":{"path":"docs/rendering.md","remote":"origin"}})",
         StageFile{"docs/rendering.md"}},
        {R"({"Fetch":{"x":1,"remote":"origin","x":2}})", Fetch{"origin"}},
        {"{\n  \"Push\": {\n    \"remote\": \"\\u00fcber\"\n  }\n}\n", Push{"\xC3\xBC"
                                                                            "ber"}},
        // the area is checked when the request is carried out, not here
        {R"({"OpenChange":{"area":"Staged","path":"a.txt"}})", OpenChange{"Staged", "a.txt"}},
    };
    // Each case must decode and equal the expected value; the JSON is streamed so that a failure
    // names its case.
    for (const DecodeCase& c : cases) {
        auto decoded = decode_operation(c.json);
        ASSERT_TRUE(decoded) << c.json << ": " << decoded.error().text();
        EXPECT_EQ(*decoded, c.expected) << c.json;
    }
}

// The area string is kept as sent, and change_area_from_wire is where it gets matched. Matching
// there is case-sensitive, so "Staged" maps to no area.
TEST(OperationDecoding, AnAreaSpelledWithACapitalIsNoChangeArea) {
    auto decoded = decode_operation(R"({"OpenChange":{"area":"Staged","path":"a.txt"}})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(change_area_from_wire(std::get<OpenChange>(*decoded).area), std::nullopt);
}

struct FailureCase {
    std::string json;
    std::string error;
};

// Every refusal carries a message plus the position of the last character read. For example, in
// {"ApplyStash":{"index":-1}} the brace is column 1, "ApplyStash" spans 2 to 13, the colon is 14
// and the inner brace 15. "index" then spans 16 to 22 and its colon is 23, so the value -1 ends at
// column 25. Empty input reports column 0.
TEST(OperationDecoding, RefusesWithTheProblemAndItsPosition) {
    // 18446744073709551616 is one more than the largest 64-bit unsigned value, so it is read as a
    // floating point number and refused as one. Two hundred opening brackets stop at column 129,
    // the 129th bracket. Unknown keys are ignored, but a known field given twice is refused.
    const FailureCase cases[] = {
        // type mismatches
        {R"("StageFile")", R"(invalid type: string "StageFile", expected struct variant )"
                           "GitClientOperation::StageFile at line 1 column 11"},
        {R"({"ApplyStash":{"index":-1}})",
         "invalid value: integer `-1`, expected an unsigned integer at line 1 column 25"},
        {R"({"ApplyStash":{"index":"0"}})",
         R"(invalid type: string "0", expected an unsigned integer at line 1 column 26)"},
        {R"({"ApplyStash":{"index":1.0}})",
         "invalid type: floating point `1.0`, expected an unsigned integer at line 1 column 26"},
        {R"({"ApplyStash":{"index":18446744073709551616}})",
         "invalid type: floating point `18446744073709551616`, expected an unsigned integer at "
         "line 1 column 43"},
        {R"({"Fetch":{"remote":null}})",
         "invalid type: null, expected a string at line 1 column 23"},
        {R"({"OpenChange":[1,"a"]})",
         "invalid type: integer `1`, expected a string at line 1 column 16"},
        {R"({"Fetch":5})", "invalid type: integer `5`, expected struct variant "
                           "GitClientOperation::Fetch at line 1 column 10"},
        {R"({"Fetch":null})", "invalid type: null, expected struct variant "
                              "GitClientOperation::Fetch at line 1 column 13"},
        {R"({"StageAll":{}})", "invalid type: object, expected null at line 1 column 14"},
        {"true",
         "invalid type: boolean `true`, expected enum GitClientOperation at line 1 column 4"},
        {R"(["StageAll"])",
         "invalid type: array, expected enum GitClientOperation at line 1 column 12"},
        {"{}",
         "invalid type: object with 0 keys, expected enum GitClientOperation at line 1 column 2"},
        {R"({"StageAll":null,"UnstageAll":null})", "invalid type: object with 2 keys, expected "
                                                   "enum GitClientOperation at line 1 column 35"},
        // names and fields
        {R"("stageAll")",
         "unknown variant `stageAll`, expected one of `ShowChanges`, `ShowHistory`, "
         "`ShowBranches`, `OpenChange`, `OpenCommit`, `StageAll`, `UnstageAll`, `StageFile`, "
         "`UnstageFile`, `DiscardFile`, `Commit`, `CreateBranch`, `CheckoutBranch`, "
         "`DeleteBranch`, `SaveStash`, `ApplyStash`, `Fetch`, `Pull`, `Push`, `ShowReference`, "
         "`StageLines`, `UnstageLines`, `DiscardLines`, `AmendCommit` at line 1 column 10"},
        {R"({"OpenChange":{"path":"docs/rendering.md"}})",
         "missing field `area` at line 1 column 42"},
        {R"({"OpenChange":{}})", "missing field `area` at line 1 column 16"},
        {R"({"StageFile":{"path":"a","path":"b"}})", "duplicate field `path` at line 1 column 31"},
        {R"({"OpenChange":["staged"]})", "invalid length 1, expected struct variant "
                                         "GitClientOperation::OpenChange with 2 elements at line "
                                         "1 column 24"},
        {R"({"OpenChange":["staged","a","b"]})",
         "invalid length 3, expected struct variant GitClientOperation::OpenChange with 2 "
         "elements at line 1 column 32"},
        {R"({"Push":[]})", "invalid length 0, expected struct variant GitClientOperation::Push "
                           "with 1 element at line 1 column 10"},
        // malformed text
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or "
             "a literal at line 1 column 0"},
        {"{\n  \"Fetch\": {\n    \"remote\" \"origin\"\n  }\n}",
         "syntax error while parsing object separator - unexpected string literal; expected ':' "
         "at line 3 column 21"},
        {"{\"Fetch\":{\"remote\":\"origin\"}", "syntax error while parsing object - unexpected "
                                               "end of input; expected '}' at line 1 column 28"},
        {R"("StageAll" "UnstageAll")", "syntax error while parsing value - unexpected string "
                                       "literal; expected end of input at line 1 column 23"},
        {"\"Stage\xff\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 "
                          "byte; last read: '\"Stage\xff' at line 1 column 7"},
        {std::string(200, '['), "recursion limit exceeded at line 1 column 129"},
        {"\xEF\xBB\xBF\"StageAll\"", "syntax error while parsing value - byte order mark; "
                                     "expected '[', '{', or a literal at line 1 column 1"},
        {R"({"ApplyStash":{"index":1e999}})",
         "number overflow parsing '1e999' at line 1 column 28"},
        // a text that C would end early names what a request cannot carry
        {R"({"DeleteBranch":{"name":"other\u0000zzz"}})",
         R"(invalid value: string "other\u0000zzz", expected a string without U+0000 at line 1 )"
         "column 40"},
        {R"({"Commit":{"message":"\u0000"}})",
         R"(invalid value: string "\u0000", expected a string without U+0000 at line 1 column 29)"},
    };
    // Each case must fail, and the whole error text, position included, must match exactly.
    for (const FailureCase& c : cases) {
        auto decoded = decode_operation(c.json);
        ASSERT_FALSE(decoded) << c.json;
        EXPECT_EQ(decoded.error().text(), c.error) << c.json;
    }
}

// Given an EncodedAction, decode_operation checks the type name before parsing, so a view action's
// type is refused even though its JSON would decode.
TEST(OperationDecoding, EncodedActionMustCarryTheOperationType) {
    auto decoded = decode_operation(EncodedAction{"git_client.action", R"("StageAll")"});
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().text(),
              R"(expected an action of type "git_client.operation", found "git_client.action")");
}

} // namespace
