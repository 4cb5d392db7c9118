/*
 * Moves carets by user-perceived characters and by words over UTF-8 text, and cleans text for
 * one-line and multi-line inputs. Character steps run QTextBoundaryFinder on the UTF-16 text from
 * Utf16Index and convert the result back to bytes. Word moves classify the code points held by
 * CodePoints. Every call rebuilds its tables from the whole text.
 */
#include "orvo_ui/text/text_boundaries.hpp"

#include "orvo_ui/text/qt_text.hpp"

#include <QTextBoundaryFinder>
#include <vector>

namespace orvo_ui::detail {
namespace {

// A text seen as code points with their byte offsets, for word classification.
struct CodePoints {
    std::vector<char32_t> points;
    std::vector<size_t> offsets; // one more than points: the end

    // offsets holds the start byte of each code point, taken from the Utf16Index table, plus the
    // end.
    explicit CodePoints(std::string_view text) {
        const Utf16Index index(text);
        const QString& q = index.text();
        for (int i = 0; i < q.size(); ++i) {
            offsets.push_back(index.byte_of(i));
            if (q.at(i).isHighSurrogate() && i + 1 < q.size()) {
                points.push_back(QChar::surrogateToUcs4(q.at(i), q.at(i + 1)));
                ++i;
            } else {
                points.push_back(q.at(i).unicode());
            }
        }
        offsets.push_back(index.byte_of(q.size()));
    }

    // Index of the code point that starts at or contains an offset.
    [[nodiscard]] size_t at(size_t offset) const {
        // A linear scan giving the last code point that starts at or before the offset, or
        // points.size() at or past the end. In "héllo", offset 2, inside é, gives 1.
        size_t i = 0;
        while (i + 1 < offsets.size() && offsets[i + 1] <= offset)
            ++i;
        return i;
    }

    [[nodiscard]] bool word(size_t i) const {
        const char32_t c = points[i];
        // Letters, digits, combining marks and underscores are word characters. Spaces and
        // punctuation alike are not.
        return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
    }
};

size_t character_step(std::string_view text, size_t offset, bool forwards) {
    const Utf16Index index(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, index.text());
    finder.setPosition(index.unit_of(offset));
    const int unit = forwards ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // With no boundary left in that direction, the result is clamped to the end or the start.
    if (unit < 0)
        return forwards ? text.size() : 0;
    return index.byte_of(unit);
}

} // namespace

size_t next_character(std::string_view text, size_t offset) {
    return character_step(text, offset, true);
}

size_t previous_character(std::string_view text, size_t offset) {
    return character_step(text, offset, false);
}

size_t next_word_end(std::string_view text, size_t offset) {
    const CodePoints cps(text);
    size_t i = cps.at(offset);
    // Skips non-word characters and then the word, so from inside a word it stops at that word's
    // end: "foo  bar" from 3 gives 8.
    while (i < cps.points.size() && !cps.word(i))
        ++i;
    while (i < cps.points.size() && cps.word(i))
        ++i;
    return cps.offsets[i];
}

size_t previous_word_start(std::string_view text, size_t offset) {
    const CodePoints cps(text);
    size_t i = cps.at(offset);
    // The mirror of next_word_end, looking at the character before i: "foo  bar" from 5 gives 0,
    // and from 8 gives 5.
    while (i > 0 && !cps.word(i - 1))
        --i;
    while (i > 0 && cps.word(i - 1))
        --i;
    return cps.offsets[i];
}

std::pair<size_t, size_t> word_around(std::string_view text, size_t offset) {
    const CodePoints cps(text);
    if (cps.points.empty())
        return {0, 0};
    // At the end of the text, or just after a word, the word before the offset is meant.
    size_t i = std::min(cps.at(offset), cps.points.size() - 1);
    // Offset 3 in "foo bar" is the space after foo, so foo's range 0..3 is returned rather than
    // the space.
    if (i > 0 && (i == cps.points.size() || !cps.word(i)) && cps.word(i - 1))
        --i;
    // The run extends over neighbours of the same class, so offset 2 in "a  b" gives the two
    // spaces, 1..3.
    const bool kind = cps.word(i);
    size_t start = i;
    size_t end = i + 1;
    while (start > 0 && cps.word(start - 1) == kind)
        --start;
    while (end < cps.points.size() && cps.word(end) == kind)
        ++end;
    return {cps.offsets[start], cps.offsets[end]};
}

namespace {

QString cleaned_text(std::string_view text, bool keep_line_breaks) {
    QString q = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    if (keep_line_breaks)
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString cleaned;
    cleaned.reserve(q.size());
    // In single-line mode CR is a control character and is dropped, so CR LF becomes one space. In
    // multi-line mode the breaks were already folded to LF and are kept.
    for (const QChar c : q) {
        if (c == QLatin1Char('\n') && keep_line_breaks)
            cleaned.append(c);
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            cleaned.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            cleaned.append(c);
    }
    return cleaned;
}

} // namespace

std::string single_line_text(std::string_view text) {
    return to_utf8(cleaned_text(text, false));
}

std::string multi_line_text(std::string_view text) {
    return to_utf8(cleaned_text(text, true));
}

} // namespace orvo_ui::detail
