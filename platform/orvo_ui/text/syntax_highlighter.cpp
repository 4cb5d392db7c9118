/*
 * Adapts the KSyntaxHighlighting library to byte-offset TokenSpans. for_token_or_plain looks up a
 * grammar and caches one shared Impl per token string, plain when no grammar matched. start gives
 * a SyntaxState that holds a copy of the highlighter handle and the library's line state.
 * highlight_line converts the line to UTF-16 through Utf16Index and lets SpanCollector gather the
 * library's formats through its applyFormat callback. It then maps styles to TokenKind, converts
 * offsets back to bytes and fills the gaps with Plain. Each call advances the stored state, so the
 * lines of a text are fed in order.
 */
#include "orvo_ui/text/syntax_highlighter.hpp"

#include "orvo_ui/text/qt_text.hpp"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <unordered_map>

namespace orvo_ui {
namespace {

namespace ksh = KSyntaxHighlighting;
using Style = ksh::Theme::TextStyle;

// Styles not mapped here, Normal and Others included, give Plain.
TokenKind kind_of(Style style) {
    switch (style) {
    case Style::Keyword:
    case Style::ControlFlow:
        return TokenKind::Keyword;
    case Style::DataType:
    case Style::BuiltIn:
    case Style::Extension:
        return TokenKind::Type;
    case Style::Function:
        return TokenKind::Function;
    case Style::DecVal:
    case Style::BaseN:
    case Style::Float:
        return TokenKind::Number;
    case Style::String:
    case Style::VerbatimString:
        return TokenKind::String;
    case Style::Char:
    case Style::SpecialChar:
    case Style::SpecialString:
        return TokenKind::Character;
    case Style::Comment:
    case Style::Documentation:
    case Style::Annotation:
    case Style::CommentVar:
    case Style::RegionMarker:
    case Style::Information:
        return TokenKind::Comment;
    case Style::Variable:
        return TokenKind::Variable;
    case Style::Operator:
        return TokenKind::Operator;
    case Style::Preprocessor:
    case Style::Import:
    case Style::Attribute:
        return TokenKind::Preprocessor;
    case Style::Warning:
    case Style::Alert:
    case Style::Error:
        return TokenKind::Error;
    case Style::Constant:
        return TokenKind::Constant;
    case Style::Normal:
    case Style::Others:
        break;
    }
    return TokenKind::Plain;
}

// One grammar's line highlighter. The library reports formats through a callback; this
// collects them for one line at a time.
class SpanCollector : public ksh::AbstractHighlighter {
  public:
    // The definition is fixed at construction. One collector serves every SyntaxState of its
    // grammar, because the per-text position lives in the ksh::State passed to run.
    explicit SpanCollector(const ksh::Definition& definition) { setDefinition(definition); }

    struct Format {
        int offset;
        int length;
        TokenKind kind;
    };

    // Points the callback at the caller's vector for one highlightLine call only, and returns the
    // state that the next line must start from.
    ksh::State run(QStringView line, const ksh::State& state, std::vector<Format>& formats) {
        formats_ = &formats;
        ksh::State next = highlightLine(line, state);
        formats_ = nullptr;
        return next;
    }

  protected:
    // Zero-length formats are skipped. Offsets and lengths are UTF-16 units of the line.
    void applyFormat(int offset, int length, const ksh::Format& format) override {
        if (length > 0)
            formats_->push_back({offset, length, kind_of(format.textStyle())});
    }

  private:
    std::vector<Format>* formats_ = nullptr;
};

// The grammars are loaded once; the library keeps them compiled in.
ksh::Repository& repository() {
    static ksh::Repository instance;
    return instance;
}

// Tries "file.<token>" so that a bare extension matches file-name patterns, then the token as a
// file name, then as a grammar name. All three lookups run before the first valid one is returned.
ksh::Definition definition_for(std::string_view token) {
    if (token.empty())
        return {};
    const QString name = QString::fromUtf8(token.data(), static_cast<int>(token.size()));
    for (const ksh::Definition& definition :
         {repository().definitionForFileName(QStringLiteral("file.") + name),
          repository().definitionForFileName(name), repository().definitionForName(name)})
        if (definition.isValid())
            return definition;
    return {};
}

// Empty or inverted ranges are ignored. A span that continues the last one with the same kind
// extends it, which gives the merged spans the header promises.
void append(std::vector<TokenSpan>& spans, size_t start, size_t end, TokenKind kind) {
    if (start >= end)
        return;
    if (!spans.empty() && spans.back().kind == kind && spans.back().end == start)
        spans.back().end = end;
    else
        spans.push_back({start, end, kind});
}

} // namespace

struct SyntaxHighlighter::Impl {
    // Empty for the plain highlighter.
    std::unique_ptr<SpanCollector> collector;
};

struct SyntaxState::Impl {
    SyntaxHighlighter highlighter;
    ksh::State state;
};

SyntaxState::SyntaxState(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Copying duplicates Impl: the highlighter handle still shares its grammar, while the ksh::State
// is copied so both states advance separately.
SyntaxState::SyntaxState(const SyntaxState& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
SyntaxState& SyntaxState::operator=(const SyntaxState& other) {
    impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
SyntaxState::SyntaxState(SyntaxState&&) noexcept = default;
SyntaxState& SyntaxState::operator=(SyntaxState&&) noexcept = default;
SyntaxState::~SyntaxState() = default;

std::vector<TokenSpan> SyntaxState::highlight_line(std::string_view line) {
    std::vector<TokenSpan> spans;
    if (line.empty())
        return spans;
    const auto& collector = impl_->highlighter.impl_->collector;
    if (!collector) {
        // The plain highlighter makes the whole line one Plain span.
        spans.push_back({0, line.size(), TokenKind::Plain});
        return spans;
    }
    const detail::Utf16Index index(line);
    std::vector<SpanCollector::Format> formats;
    // The returned state replaces the stored one, so the next call continues from the end of this
    // line.
    impl_->state = collector->run(index.text(), impl_->state, formats);
    // covered is the byte up to which spans exist. Gaps become Plain and overlaps are cut at
    // covered. On a 10-byte ASCII line, formats 0+3 Keyword and 5+3 String give Keyword 0-3, Plain
    // 3-5, String 5-8, Plain 8-10. Formats 0+3 Keyword then 2+4 Type give Keyword 0-3, Type 3-6.
    size_t covered = 0;
    for (const SpanCollector::Format& format : formats) {
        const size_t start = index.byte_of(format.offset);
        const size_t end = index.byte_of(format.offset + format.length);
        append(spans, covered, start, TokenKind::Plain);
        append(spans, std::max(start, covered), end, format.kind);
        covered = std::max(covered, end);
    }
    append(spans, covered, line.size(), TokenKind::Plain);
    return spans;
}

SyntaxHighlighter SyntaxHighlighter::for_token_or_plain(std::string_view token) {
    // Static cache keyed by the token string, with no eviction and no locking. Unknown tokens are
    // cached too, as plain Impls, so each token's grammar search runs once.
    static std::unordered_map<std::string, std::shared_ptr<const Impl>> by_token;
    auto& found = by_token[std::string(token)];
    if (!found) {
        auto impl = std::make_shared<Impl>();
        if (const ksh::Definition definition = definition_for(token); definition.isValid())
            impl->collector = std::make_unique<SpanCollector>(definition);
        found = std::move(impl);
    }
    return SyntaxHighlighter(found);
}

bool SyntaxHighlighter::is_plain() const {
    return !impl_->collector;
}

std::string SyntaxHighlighter::name() const {
    return is_plain() ? std::string() : detail::to_utf8(impl_->collector->definition().name());
}

SyntaxState SyntaxHighlighter::start() const {
    // A default-constructed ksh::State is the state before the first line.
    return SyntaxState(std::make_unique<SyntaxState::Impl>(SyntaxState::Impl{*this, {}}));
}

} // namespace orvo_ui
