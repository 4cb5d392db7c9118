/*
 * Resolves the interface and code font families once per process, builds QFonts for a TextStyle at
 * a device resolution, normalises text for display and maps positions between UTF-8 and UTF-16.
 * Utf16Index stores, for each UTF-16 unit, the UTF-8 byte offset where its character starts, plus
 * the end offset. byte_of reads that table directly, and unit_of binary-searches it, which works
 * because the offsets never decrease.
 */
#include "orvo_ui/text/qt_text.hpp"

#include "orvo_ui/runtime/gui_runtime.hpp"

#include <QFontInfo>
#include <algorithm>
#include <cstdio>

namespace orvo_ui::detail {
namespace {

struct FamilyChoice {
    const char* wanted;
    const char* fallback;
};

constexpr FamilyChoice interface_family = {"Inter", "DejaVu Sans"};
constexpr FamilyChoice code_family = {"JetBrains Mono", "DejaVu Sans Mono"};

// Asks the font database which family a request really gets: a missing family is silently
// replaced by a substitute, which only QFontInfo reveals.
QString resolve(const FamilyChoice& choice) {
    // The GUI runtime is set up before any QFont or QFontInfo is built.
    ensure_gui(Display::Headless);
    for (const char* name : {choice.wanted, choice.fallback}) {
        const QFont font{QString::fromUtf8(name)};
        // Equal families mean the font database really has this one; otherwise Qt substituted
        // another.
        if (QFontInfo(font).family() == font.family()) {
            if (name != choice.wanted)
                std::fprintf(stderr, "orvo_ui: font \"%s\" is not installed, using \"%s\"\n",
                             choice.wanted, name);
            return font.family();
        }
    }
    std::fprintf(stderr, "orvo_ui: neither \"%s\" nor \"%s\" is installed\n", choice.wanted,
                 choice.fallback);
    // When neither is installed, this gives whatever substitute Qt picks for the fallback request.
    return QFontInfo(QFont(QString::fromUtf8(choice.fallback))).family();
}

// Weights 0 to 2 map to normal, medium and demi-bold; 3 and every larger value give bold.
int qt_weight(uint8_t weight) {
    switch (weight) {
    case 0:
        return QFont::Normal;
    case 1:
        return QFont::Medium;
    case 2:
        return QFont::DemiBold;
    default:
        return QFont::Bold;
    }
}

size_t utf8_length(char32_t code_point) {
    if (code_point < 0x80)
        return 1;
    if (code_point < 0x800)
        return 2;
    if (code_point < 0x10000)
        return 3;
    return 4;
}

} // namespace

QString family_name(FontFamily family) {
    // Each family is resolved, and any missing-font message printed, once on the first call.
    static const QString interface = resolve(interface_family);
    static const QString code = resolve(code_family);
    return family == FontFamily::Code ? code : interface;
}

QFont font_for(const TextStyle& style, double device_dpi) {
    QFont font(family_name(style.family));
    // Converts logical pixels to points: size 12 at 96 dpi gives 12 * 72 / 96 = 9 points.
    font.setPointSizeF(style.size * 72.0 / device_dpi);
    font.setWeight(qt_weight(style.weight));
    // Light hinting keeps glyph advances at their design widths, so a text measures the same at
    // every device pixel ratio and painted runs line up with measured positions.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // Code is shown as written: no ligatures turning "!=" into one glyph.
    if (style.family == FontFamily::Code)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString display_text(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    // Each tab becomes four spaces regardless of column, so the display text can be longer than
    // the input and its offsets differ.
    if (text.contains(QLatin1Char('\t')))
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    if (text.contains(QLatin1Char('\r')))
        text.remove(QLatin1Char('\r'));
    return text;
}

Utf16Index::Utf16Index(std::string_view utf8)
    : text_(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()))) {
    byte_of_unit_.reserve(static_cast<size_t>(text_.size()) + 1);
    size_t byte = 0;
    for (int i = 0; i < text_.size(); ++i) {
        byte_of_unit_.push_back(byte);
        // Both units of a surrogate pair record the same start byte, and the pair advances 4
        // bytes: for a, U+1F600, b the table is 0, 1, 1, 5 and the end 6.
        if (QChar::isHighSurrogate(text_.at(i).unicode()) && i + 1 < text_.size() &&
            QChar::isLowSurrogate(text_.at(i + 1).unicode())) {
            byte_of_unit_.push_back(byte);
            byte += 4;
            ++i;
        } else {
            byte += utf8_length(text_.at(i).unicode());
        }
    }
    byte_of_unit_.push_back(byte);
}

size_t Utf16Index::byte_of(int unit) const {
    const size_t index =
        std::clamp<size_t>(static_cast<size_t>(std::max(unit, 0)), 0, byte_of_unit_.size() - 1);
    return byte_of_unit_[index];
}

int Utf16Index::unit_of(size_t byte) const {
    // lower_bound finds the first unit whose start is at or after the byte. Past the last entry
    // the byte lies beyond the text, which gives its length.
    const auto found = std::lower_bound(byte_of_unit_.begin(), byte_of_unit_.end(), byte);
    if (found == byte_of_unit_.end())
        return text_.size();
    int unit = static_cast<int>(std::distance(byte_of_unit_.begin(), found));
    // No exact match means the byte is inside the previous character: for a, U+1F600, b, byte 3
    // finds 5 at unit 3 and steps back to 2.
    if (*found != byte)
        --unit;
    // Unit 2 there is a low surrogate, so it steps once more to 1, the start of the pair.
    if (unit > 0 && unit < text_.size() && QChar::isLowSurrogate(text_.at(unit).unicode()))
        --unit;
    return unit;
}

} // namespace orvo_ui::detail
