/*
 * Parses JSON text into a JsonValue tree through the library's SAX interface, recording for each
 * value the byte offset just past it. read_json wraps the text in CountingIterators that share one
 * counter with a TreeBuilder, and each builder callback reads that counter when the parser reports
 * a token, so offsets come from how far the parser has read. The builder keeps a stack of pointers
 * to open containers and adds each value as a child of the innermost one. A parse error or too
 * deep a nesting becomes an error_at text. error_at and describe format positions and values for
 * the decoders' messages.
 */
#include "actions/json_reader.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

namespace git_client {
namespace {

using Kind = JsonValue::Kind;

// Hands the text to the parser byte by byte and counts what it has taken: when the parser reports
// a value, the count is the offset just past it (plus the one byte it looks past a number).
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Copies share one counter through taken, so every advance of any copy adds to the same total.
    // The end iterator is only compared against, never advanced by the counting.
    CountingIterator(const char* at, size_t* taken) : at_(at), taken_(taken) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*taken_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Only positions are compared, so the parser stops when the reading copy reaches the address
    // of last whatever the counter holds.
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

  private:
    const char* at_;
    size_t* taken_;
};

// The bytes that can occur inside a JSON number; number_end uses them to tell a number's own last
// byte from the byte the parser read past it.
bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The parser's message without its exception name ("[json.exception.out_of_range.406] ") and,
// for a syntax error, its own position ("parse error at line 1, column 5: "), which counts
// differently.
std::string problem_of(const nlohmann::detail::exception& error) {
    // The name is cut only when the text starts with '['. The parser's position is cut only for
    // parse errors, since read_json adds its own through error_at.
    std::string_view what = error.what();
    if (const size_t name_end = what.find("] "); what.starts_with('[') && name_end != what.npos)
        what.remove_prefix(name_end + 2);
    if (what.starts_with("parse error"))
        if (const size_t colon = what.find(": "); colon != what.npos)
            what.remove_prefix(colon + 2);
    return std::string(what);
}

// The parser skips a UTF-8 byte order mark on its own; a request is JSON text, which has none.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Turns the parser's events into a JsonValue tree. Every callback returns true to go on; a false
// from parse_error or from a too-deep container stops sax_parse, after which error() holds the
// text.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
  public:
    // taken is held by reference and read at each event, so it must be the counter the iterators
    // advance and must outlive the builder.
    TreeBuilder(std::string_view text, const size_t& taken) : text_(text), taken_(taken) {}

    bool null() override {
        add(Kind::Null, taken_);
        return true;
    }
    bool boolean(bool value) override {
        add(Kind::Boolean, taken_).boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        add(Kind::Integer, number_end()).integer = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        add(Kind::Unsigned, number_end()).unsigned_integer = value;
        return true;
    }
    // The number is kept as its written text rather than the parsed double, so describe shows what
    // the request held: "1.50" stays "1.50".
    bool number_float(number_float_t, const string_t& written) override {
        add(Kind::Float, number_end()).text = written;
        return true;
    }
    bool string(string_t& value) override {
        add(Kind::String, taken_).text = std::move(value);
        return true;
    }
    bool binary(binary_t&) override { return true; } // JSON text holds no binary values

    bool start_object(std::size_t) override { return open(Kind::Object); }
    // The key and its end wait here until the member's value arrives; add then attaches both to
    // that value.
    bool key(string_t& key) override {
        pending_key_ = std::move(key);
        pending_key_end_ = taken_;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Kind::Array); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // position is the parser's byte count at the error, turned into a line and column by
        // error_at.
        error_ = error_at(text_, position, problem_of(error));
        return false;
    }

    // Moves the tree out, so it is meant to be called once, after a successful parse.
    [[nodiscard]] JsonValue take_root() { return std::move(root_); }
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    // Example "[12]": after the number the count is 4 ('[', '1', '2', ']'), text_[3] is ']', not a
    // number byte, so the end is 3. For "12" alone the count stays 2 and text_[1] is '2', so the
    // end is 2. The bounds check keeps text_[taken_ - 1] inside the text.
    size_t number_end() const {
        const bool looked_past =
            taken_ > 0 && taken_ <= text_.size() && !is_number_byte(text_[taken_ - 1]);
        return looked_past ? taken_ - 1 : taken_;
    }

    // With no open container the value becomes the root; otherwise it is appended to the innermost
    // one, taking the waiting key when that is an object. The reference lets the caller set the
    // payload field.
    JsonValue& add(Kind kind, size_t end) {
        JsonValue value;
        value.kind = kind;
        value.end = end;
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        JsonValue& parent = *open_.back();
        if (parent.kind == Kind::Object) {
            value.key = std::move(pending_key_);
            value.key_end = pending_key_end_;
        }
        parent.children.push_back(std::move(value));
        return parent.children.back();
    }

    // A container's parent only grows while the container is closed again, so the pointers on
    // the stack stay valid.
    bool open(Kind kind) {
        // open_ holds the enclosing containers, so with 128 already open the 129th opening bracket
        // is refused at the offset just past it.
        if (open_.size() >= json_depth_limit) {
            error_ = error_at(text_, taken_, "recursion limit exceeded");
            return false;
        }
        // The container's end starts as the offset past its opening bracket and is overwritten by
        // close.
        open_.push_back(&add(kind, taken_));
        return true;
    }

    bool close() {
        // The count is then just past the closing bracket.
        open_.back()->end = taken_;
        open_.pop_back();
        return true;
    }

    std::string_view text_;
    const size_t& taken_;
    JsonValue root_;
    // Innermost container last.
    std::vector<JsonValue*> open_;
    std::string pending_key_;
    size_t pending_key_end_ = 0;
    std::string error_;
};

} // namespace

Result<JsonValue> read_json(std::string_view text) {
    if (text.starts_with(byte_order_mark))
        return fail(error_at(text, 1,
                             "syntax error while parsing value - byte order mark; expected '[', "
                             "'{', or a literal"));
    size_t taken = 0;
    TreeBuilder builder(text, taken);
    const CountingIterator first(text.data(), &taken);
    const CountingIterator last(text.data() + text.size(), &taken);
    // sax_parse parses strictly, so text after the value other than white space fails too. Every
    // failure reaches parse_error or open first, so error() is set.
    if (!nlohmann::json::sax_parse(first, last, &builder))
        return fail(builder.error());
    return builder.take_root();
}

std::string error_at(std::string_view text, size_t offset, std::string_view problem) {
    const std::string_view read = text.substr(0, std::min(offset, text.size()));
    const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
    const size_t last_break = read.rfind('\n');
    const size_t column =
        last_break == std::string_view::npos ? read.size() : read.size() - last_break - 1;
    return fmt::format("{} at line {} column {}", problem, line, column);
}

std::string describe(const JsonValue& value) {
    switch (value.kind) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return fmt::format("boolean `{}`", value.boolean);
    case Kind::Integer:
        return fmt::format("integer `{}`", value.integer);
    case Kind::Unsigned:
        // Non-negative and negative integers are both named "integer".
        return fmt::format("integer `{}`", value.unsigned_integer);
    case Kind::Float:
        return fmt::format("floating point `{}`", value.text);
    case Kind::String:
        // The text is quoted and escaped as JSON (a"b becomes "a\"b"). The replace handler puts
        // U+FFFD for invalid UTF-8 instead of throwing.
        return "string " + nlohmann::json(value.text)
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case Kind::Array:
        return "array";
    case Kind::Object:
        return "object";
    }
    // Reached only for a kind outside the enumerators.
    return "value";
}

} // namespace git_client
