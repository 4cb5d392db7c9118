/*
 * Measures, elides and wraps text against a 1×1 image set to the measuring resolution, and records
 * drawing as text commands on a Scene. Impl keeps one Face per style key and caches widths and
 * elisions by a byte key of style, optional width and text, emptying each cache whole at
 * cache_limit. Wrapping splits the display text at line breaks and lays out each paragraph with
 * QTextLayout. caret_stops lays the text as one unwrapped line and reports an x for each caret
 * position.
 */
#include "orvo_ui/text/text_renderer.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/runtime/gui_runtime.hpp"
#include "orvo_ui/text/qt_text.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace orvo_ui {
namespace {

// Past this many entries a cache starts over: a frame needs far fewer, and stale entries from
// texts no longer shown should not pile up.
constexpr size_t cache_limit = 50'000;

// Wrapped lines sit this many font sizes apart (or at least one line height).
constexpr double paragraph_pitch = 1.45;

using StyleKey = uint64_t;

// Packs a style into 64 bits: the size in 1/64 units (negative as 0) from bit 16, the weight
// capped at 3 in bits 8 to 15, the family in the low byte. Size 13.5 and weight 2 give 864 << 16 |
// 2 << 8 | family. Weights above 3 share a key, since they all resolve to bold.
StyleKey key_of(const TextStyle& style) {
    const auto size = static_cast<uint64_t>(std::lround(std::max(style.size, 0.0) * 64));
    return size << 16 | static_cast<uint64_t>(std::min<uint8_t>(style.weight, 3)) << 8 |
           static_cast<uint64_t>(style.family);
}

// The style key and the extra value are copied in as a fixed 16-byte raw prefix, so no text can be
// confused with them. Widths pass extra 0; elisions pass max_width.
std::string cache_key(StyleKey style, std::string_view text, double extra = 0) {
    std::string key(sizeof style + sizeof extra, '\0');
    std::memcpy(key.data(), &style, sizeof style);
    std::memcpy(key.data() + sizeof style, &extra, sizeof extra);
    key.append(text);
    return key;
}

// Runs before an insert: a full cache is dropped entirely rather than evicted entry by entry.
template <typename Value> void bound(std::unordered_map<std::string, Value>& cache) {
    if (cache.size() >= cache_limit)
        cache.clear();
}

// A device at the measuring resolution: font metrics taken against it match what a painter
// draws on any device once sizes are converted through that device's resolution.
QImage measuring_device() {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 96 / 0.0254 is about 3779.5, stored as 3780 dots per metre.
    const int dots_per_metre = static_cast<int>(std::lround(detail::measuring_dpi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
}

} // namespace

struct TextRenderer::Impl {
    struct Face {
        QFont font;
        QFontMetricsF metrics;
    };

    // The image lives in the heap Impl, so moving a TextRenderer keeps the address handed to
    // metrics and layouts.
    QImage device = measuring_device();
    std::unordered_map<StyleKey, Face> faces;
    std::unordered_map<std::string, double> widths;
    std::unordered_map<std::string, std::string> elisions;
    std::unordered_map<std::string, std::string> path_elisions;

    // Built on first use at the measuring resolution. Styles with equal keys share the first Face
    // built.
    Face& face(const TextStyle& style) {
        const StyleKey key = key_of(style);
        auto found = faces.find(key);
        if (found == faces.end()) {
            QFont font = detail::font_for(style, detail::measuring_dpi);
            QFontMetricsF metrics(font, &device);
            found = faces.emplace(key, Face{std::move(font), std::move(metrics)}).first;
        }
        return found->second;
    }

    // Measures the display text, with tabs expanded. Empty text gives 0 without touching the
    // cache.
    double width(std::string_view text, const TextStyle& style) {
        if (text.empty())
            return 0;
        std::string key = cache_key(key_of(style), text);
        if (const auto found = widths.find(key); found != widths.end())
            return found->second;
        bound(widths);
        const double w = face(style).metrics.horizontalAdvance(detail::display_text(text));
        widths.emplace(std::move(key), w);
        return w;
    }

    std::string elide(std::string_view text, const TextStyle& style, double max_width) {
        // Text that fits is returned unchanged and is not cached.
        if (width(text, style) <= max_width)
            return std::string(text);
        std::string key = cache_key(key_of(style), text, max_width);
        if (const auto found = elisions.find(key); found != elisions.end())
            return found->second;
        bound(elisions);
        // The result comes from display_text, so elided text has its tabs as spaces and no
        // carriage returns.
        const QString elided =
            face(style).metrics.elidedText(detail::display_text(text), Qt::ElideRight, max_width);
        return elisions.emplace(std::move(key), detail::to_utf8(elided)).first->second;
    }

    std::string elide_path(std::string_view path, const TextStyle& style, double max_width) {
        const size_t last_slash = path.rfind('/');
        // Paths that fit, and names with no slash, go through plain right elision.
        if (width(path, style) <= max_width || last_slash == std::string_view::npos)
            return elide(path, style, max_width);
        std::string key = cache_key(key_of(style), path, max_width);
        if (const auto found = path_elisions.find(key); found != path_elisions.end())
            return found->second;
        bound(path_elisions);
        return path_elisions
            .emplace(std::move(key), elide_folders(path, last_slash, style, max_width))
            .first->second;
    }

    // Drops folders from the middle of a path too wide for `max_width`.
    std::string elide_folders(std::string_view path, size_t last_slash, const TextStyle& style,
                              double max_width) {
        // Splits everything before the last slash into folders, and a leading slash yields an
        // empty first folder: "/home/a/src/x.cpp" gives "", "home", "a", "src" and last "x.cpp".
        std::vector<std::string_view> folders;
        for (size_t start = 0; start <= last_slash;) {
            const size_t end = path.find('/', start);
            folders.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        const std::string_view last = path.substr(last_slash + 1);
        std::string front;
        std::string back = "/" + std::string(last);
        const auto fits = [&](std::string_view f, std::string_view b) {
            return width(std::string(f) + "…" + std::string(b), style) <= max_width;
        };
        // If even "…/x.cpp" is too wide, only the file name is elided on the right.
        if (!fits(front, back))
            return elide(last, style, max_width);
        // At least one folder stays elided: the whole path does not fit.
        size_t taken_front = 0;
        size_t taken_back = 0;
        // Each round tries one more folder at the front, then one at the back. It stops when
        // neither grew or when one folder would remain, giving results such as
        // "/home/…/src/x.cpp".
        for (bool grew = true; grew && taken_front + taken_back + 1 < folders.size();) {
            grew = false;
            if (std::string f = front + std::string(folders[taken_front]) + "/"; fits(f, back)) {
                front = std::move(f);
                ++taken_front;
                grew = true;
            }
            // Rechecked after the front step, so the back step never takes the last remaining
            // folder.
            if (taken_front + taken_back + 1 >= folders.size())
                break;
            const std::string_view folder = folders[folders.size() - 1 - taken_back];
            if (std::string b = "/" + std::string(folder) + back; fits(front, b)) {
                back = std::move(b);
                ++taken_back;
                grew = true;
            }
        }
        return front + "…" + back;
    }

    // One paragraph (no line breaks) broken into lines.
    void wrap_paragraph(const QString& paragraph, const TextStyle& style, double wrap_width,
                        std::vector<std::string>& lines) {
        // An empty paragraph still yields one empty line, so blank lines keep their height.
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            return;
        }
        QTextLayout layout(paragraph, face(style).font, &device);
        QTextOption option;
        // Words wider than the line are broken inside the word.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Zero or negative widths are treated as 1.
            line.setLineWidth(std::max(wrap_width, 1.0));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces where a line broke are dropped from both measured and drawn text.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.push_back(detail::to_utf8(part));
        }
        layout.endLayout();
    }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {
    detail::ensure_gui(detail::Display::Headless);
}
TextRenderer::~TextRenderer() = default;
TextRenderer::TextRenderer(TextRenderer&&) noexcept = default;
TextRenderer& TextRenderer::operator=(TextRenderer&&) noexcept = default;

TextSize TextRenderer::measure(std::string_view text, double size) {
    return measure_styled(text, TextStyle::plain(size));
}

TextSize TextRenderer::measure_weighted(std::string_view text, double size, uint8_t weight) {
    return measure_styled(text, TextStyle::weighted(size, weight));
}

TextSize TextRenderer::measure_styled(std::string_view text, const TextStyle& style) {
    return {impl_->width(text, style), line_height(style)};
}

TextSize TextRenderer::measure_wrapped(std::string_view text, const TextStyle& style,
                                       double wrap_width) {
    const std::vector<std::string> lines = wrap(text, style, wrap_width);
    // Empty text has no lines and gives a default TextSize.
    if (lines.empty())
        return {};
    double widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, impl_->width(line, style));
    // The width is that of the widest wrapped line. The height is one pitch per line, the same
    // total that draw_wrapped returns.
    return {widest, static_cast<double>(lines.size()) * line_pitch(style)};
}

double TextRenderer::line_height(const TextStyle& style) {
    return impl_->face(style).metrics.height();
}

double TextRenderer::line_pitch(const TextStyle& style) {
    // Never less than the line height: size 13 gives round(18.85) = 19 unless the metrics report
    // more.
    return std::max(line_height(style), std::round(style.size * paragraph_pitch));
}

std::string TextRenderer::elide_to_width(std::string_view text, double size, double max_width) {
    return impl_->elide(text, TextStyle::plain(size), max_width);
}

std::string TextRenderer::elide_to_width_weighted(std::string_view text, double size,
                                                  uint8_t weight, double max_width) {
    return impl_->elide(text, TextStyle::weighted(size, weight), max_width);
}

std::string TextRenderer::elide_to_width_style(std::string_view text, const TextStyle& style,
                                               double max_width) {
    return impl_->elide(text, style, max_width);
}

std::string TextRenderer::elide_path_middle(std::string_view path, const TextStyle& style,
                                            double max_width) {
    return impl_->elide_path(path, style, max_width);
}

std::vector<std::string> TextRenderer::wrap(std::string_view text, const TextStyle& style,
                                            double wrap_width) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    const QString display = detail::display_text(text);
    // display_text already removed carriage returns, so LF alone separates lines: "a\n\nb" gives
    // three paragraphs, the middle one empty.
    for (const QString& paragraph : display.split(QLatin1Char('\n')))
        impl_->wrap_paragraph(paragraph, style, wrap_width, lines);
    return lines;
}

void TextRenderer::draw_text(Scene& scene, std::string_view text, Point origin, double size,
                             Color color) {
    draw_text_styled(scene, text, origin, TextStyle::plain(size), color);
}

void TextRenderer::draw_text_weighted(Scene& scene, std::string_view text, Point origin,
                                      double size, uint8_t weight, Color color) {
    draw_text_styled(scene, text, origin, TextStyle::weighted(size, weight), color);
}

void TextRenderer::draw_text_styled(Scene& scene, std::string_view text, Point origin,
                                    const TextStyle& style, Color color) {
    // Text goes to the scene as given, without display_text.
    scene.text(std::string(text), origin, style, color);
}

double TextRenderer::draw_wrapped(Scene& scene, std::string_view text, Point origin,
                                  const TextStyle& style, double wrap_width, Color color) {
    const std::vector<std::string> lines = wrap(text, style, wrap_width);
    const double pitch = line_pitch(style);
    // Each line is centred in its slot: pitch 19 and height 16 place it 1.5 below the slot's top.
    const double centring = (pitch - line_height(style)) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        scene.text(lines[i], {origin.x, origin.y + centring + static_cast<double>(i) * pitch},
                   style, color);
    return static_cast<double>(lines.size()) * pitch;
}

std::vector<CaretStop> TextRenderer::caret_stops(std::string_view text, const TextStyle& style) {
    const detail::Utf16Index index(text);
    // Lays the UTF-16 text as one unwrapped line against the measuring device.
    QTextLayout layout(index.text(), impl_->face(style).font, &impl_->device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<CaretStop> stops;
    const int length = index.text().size();
    // Stops exist at valid cursor positions and at the end, so "a" followed by U+1F600 gives bytes
    // 0, 1 and 5. If no line was created, every x is 0.
    for (int unit = 0; unit <= length; ++unit)
        if (unit == length || layout.isValidCursorPosition(unit))
            stops.push_back({index.byte_of(unit), line.isValid() ? line.cursorToX(unit) : 0.0});
    return stops;
}

std::string TextRenderer::family_name(FontFamily family) const {
    return detail::to_utf8(detail::family_name(family));
}

} // namespace orvo_ui
