/*
 * Derives the initials an avatar shows from a name, and paints the avatar. The name is decoded
 * from UTF-8 and its whitespace is simplified, then it is split into words. Only words holding a
 * letter or digit count, and the first and last of those give the initials. Drawing fills a circle
 * in the square part of the rectangle and centres the measured initials on it at 0.4 of its
 * diameter.
 */
#include "orvo_ui/widgets/avatar.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/qt_text.hpp"
#include "orvo_ui/text/text_renderer.hpp"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace orvo_ui {
namespace {

// Initials take this share of the circle's diameter.
constexpr double initials_scale = 0.4;

// The first letter or digit of a word, upper-cased ("<ada" gives "A").
QString initial_of(const QString& word) {
    for (int i = 0; i < word.size(); ++i) {
        // A surrogate pair is joined into one code point so that letters outside the basic plane
        // are tested whole; a high surrogate at the word's end is tested by itself.
        const char32_t code = word.at(i).isHighSurrogate() && i + 1 < word.size()
                                  ? QChar::surrogateToUcs4(word.at(i), word.at(i + 1))
                                  : word.at(i).unicode();
        // For a code point above 0xFFFF, mid takes two UTF-16 units, so the pair is never split.
        if (QChar::isLetterOrNumber(code))
            return word.mid(i, code > 0xFFFF ? 2 : 1).toUpper();
    }
    return {};
}

} // namespace

std::string Avatar::initials_for_name(std::string_view name) {
    QStringList words;
    const QString simplified =
        QString::fromUtf8(name.data(), static_cast<int>(name.size())).simplified();
    // Words with no letter or digit are dropped before first and last are chosen, so "Ada -
    // Lovelace" gives "AL".
    for (const QString& word : simplified.split(QLatin1Char(' ')))
        if (!initial_of(word).isEmpty())
            words.push_back(word);
    if (words.isEmpty())
        return {};
    QString initials = initial_of(words.front());
    if (words.size() > 1)
        initials += initial_of(words.back());
    return detail::to_utf8(initials);
}

void Avatar::draw_at(Scene& scene, TextRenderer& text, const Rect& rect) const {
    // A rectangle with no positive width or height draws nothing.
    const double diameter = std::min(rect.w, rect.h);
    if (diameter <= 0)
        return;
    const Point centre = rect.centre();
    scene.fill_circle(centre, diameter / 2, color);
    const TextStyle style = TextStyle::weighted(diameter * initials_scale, 2);
    const TextSize size = text.measure_styled(initials, style);
    text.draw_text_styled(scene, initials, {centre.x - size.width / 2, centre.y - size.height / 2},
                          style, white);
}

} // namespace orvo_ui
